/*
 * Drives a RecordPanel over the employee's rows in prorroga, through its buttons and editors, and
 * checks the outcome on screen and in the database. Each case seeds one employee with one period,
 * opens the employee record, then builds the panel from a shared configuration over a plain widget
 * standing in for the tab. The configuration's handlers write to a Calls object, which is how a
 * case sees that the panel opened or closed and how it can forbid closing. Dialogs go to the
 * fixture's script, which supplies the answers and keeps the texts shown.
 */
#include "employees/record/employee_record.h"
#include "employees/record/panels/record_panel.h"
#include "platform/dataset/dataset.h"
#include "platform/widgets/editors/date_edit.h"
#include "tests/employees/record_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

struct Calls {
    int opened = 0;
    int closed = 0;
    // Returned by the close handler: true lets the panel close, false holds it open.
    bool letClose = true;
};

// A panel of the pattern over the employee's contract extensions, as the record's panels are described.
RecordPanelConfig periodsPanel(Calls &calls)
{
    // The handlers keep a reference to calls, so it must outlive the panel built from this
    // configuration.
    RecordPanelConfig c;
    c.detail.objectName = QStringLiteral("PainelTeste");
    c.detail.right = QStringLiteral("TabSheet3");
    c.detail.title = QStringLiteral("Períodos");
    c.detail.dataset = QStringLiteral("TblProrroga");
    c.detail.grid = {{QStringLiteral("DataDe"), QStringLiteral("De")}, {QStringLiteral("Motivo"), QStringLiteral("Motivo")}};
    // The caption comes first and the column second, the reverse of the grid's pairs. The cases
    // look editors up by column, as in editor("DataDe").
    c.detail.fields = {{QStringLiteral("De"), QStringLiteral("DataDe"), DetailField::Kind::Date},
                       {QStringLiteral("Motivo"), QStringLiteral("Motivo"), DetailField::Kind::Text, 80}};
    c.deleteQuestion = [](const Dataset &row) {
        return QStringLiteral("Apagar o período de \"%1\" ?").arg(row.value(QStringLiteral("Motivo")).toString());
    };
    c.onOpen = [&calls](RecordPanel &) { ++calls.opened; };
    c.onClose = [&calls](RecordPanel &) {
        ++calls.closed;
        return calls.letClose;
    };
    return c;
}

// Stops at the first insert that fails and returns false. The period carries the same number and
// company as the employee, which ties it to that record.
bool seed(RecordFixture &f)
{
    return f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa')")
        && f.sql("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000005', 'Alfa', 'ANA')")
        && f.sql("INSERT INTO prorroga (Numero, Empresa, DataDe, Motivo) VALUES ('00000005', 'Alfa', '2025-01-10', 'PRIMEIRO')");
}

} // namespace

class TestRecordPanel : public QObject {
    Q_OBJECT
private slots:
    void opensOverItsTabAndClosesWithTheRowStored();
    void refusedPostKeepsThePanelAndTheTyping();
    void deleteAsksTheConfiguredQuestion();
};

void TestRecordPanel::opensOverItsTabAndClosesWithTheRowStored()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    QWidget tab;
    tab.resize(800, 600);
    // Shown first because a child widget counts as visible only while its parent is.
    tab.show();
    Calls calls;
    // Declared last so that it is destroyed first, before the tab and the counters its handlers
    // use.
    RecordPanel panel(periodsPanel(calls), a.record(), &tab);
    QVERIFY(!panel.isVisible());

    panel.open();
    QVERIFY(panel.isVisible());
    QCOMPARE(calls.opened, 1);
    QVERIFY(tab.rect().contains(panel.geometry()));
    QCOMPARE(panel.heading()->text(), QStringLiteral("<b>Períodos</b>"));
    // Retried while events run, so the grid may fill after open() returns.
    QTRY_COMPARE(panel.grid()->model()->rowCount(), 1);

    panel.button("Novo")->click();
    QCOMPARE(panel.dataset()->state(), Dataset::State::Insert);
    QTest::keyClicks(panel.editor("DataDe"), "01032025");
    QTest::keyClicks(panel.editor("Motivo"), "SEGUNDO");
    // No separate post: closing has to store the pending insert itself.
    panel.button("Fecha")->click();
    QCOMPARE(f.script.texts(), QStringList{});
    QVERIFY(!panel.isVisible());
    QCOMPARE(calls.closed, 1);
    // Only the date and reason were typed, so a match on Numero and Empresa also proves the new
    // row took the employee's key. The keys 01032025 are day, month, year: 2025-03-01.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM prorroga WHERE Numero = '00000005' AND Empresa = 'Alfa' "
                      "AND DataDe = '2025-03-01' AND Motivo = 'SEGUNDO'").toInt(), 1);

    // A close handler that says no keeps the panel where it is.
    calls.letClose = false;
    panel.open();
    QVERIFY(!panel.closePanel());
    QVERIFY(panel.isVisible());
}

void TestRecordPanel::refusedPostKeepsThePanelAndTheTyping()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    QWidget tab;
    tab.resize(800, 600);
    tab.show();
    Calls calls;
    RecordPanel panel(periodsPanel(calls), a.record(), &tab);
    panel.open();
    panel.newRow();
    auto *date = qobject_cast<DateEdit *>(panel.editor("DataDe"));
    // 31 February has the right shape but does not exist, so the refusal comes when the row is
    // posted.
    QTest::keyClicks(date, "31022025");
    QTest::keyClicks(panel.editor("Motivo"), "TERCEIRO");

    panel.button("Fecha")->click();
    QCOMPARE(f.script.texts().size(), 1);
    QVERIFY2(f.script.last().contains("31/02/2025"), qPrintable(f.script.last()));
    QVERIFY(panel.isVisible());
    // The close handler is not consulted when the row cannot be stored.
    QCOMPARE(calls.closed, 0);
    QCOMPARE(panel.dataset()->state(), Dataset::State::Insert);
    QCOMPARE(date->displayText(), QStringLiteral("31/02/2025"));
    QCOMPARE(qobject_cast<QLineEdit *>(panel.editor("Motivo"))->text(), QStringLiteral("TERCEIRO"));

    // The employee does not move over it either, hidden or not.
    QVERIFY(!a.record().post());
    // Still only the seeded period.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM prorroga").toInt(), 1);

    f.script.clear();
    // Selected so that the new digits replace the refused date.
    date->selectAll();
    QTest::keyClicks(date, "28022025");
    QVERIFY(panel.closePanel());
    QVERIFY(!panel.isVisible());
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM prorroga WHERE DataDe = '2025-02-28' AND Motivo = 'TERCEIRO'").toInt(), 1);
}

void TestRecordPanel::deleteAsksTheConfiguredQuestion()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    QWidget tab;
    tab.resize(800, 600);
    tab.show();
    Calls calls;
    RecordPanel panel(periodsPanel(calls), a.record(), &tab);
    panel.open();
    QTRY_COMPARE(panel.grid()->model()->rowCount(), 1);

    // The same click is answered no, then yes: the count stays at 1, then drops to 0.
    f.script.no();
    panel.button("Exclui")->click();
    QCOMPARE(f.script.last(), QStringLiteral("Apagar o período de \"PRIMEIRO\" ?"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM prorroga").toInt(), 1);
    f.script.yes();
    panel.button("Exclui")->click();
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM prorroga").toInt(), 0);
}

QTEST_MAIN(TestRecordPanel)
#include "tst_record_panel.moc"
