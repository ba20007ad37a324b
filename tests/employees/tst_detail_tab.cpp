/*
 * Drives a detail tab, built from a plain description, against a seeded database and a real
 * employee record. The tab follows the record: moving the record to another employee reloads the
 * grid and editors, and posting or moving the record also stores the tab's pending row. A row the
 * tab cannot store therefore holds the record where it is. The remaining tests look up the right a
 * description names and compare how amounts read in the grid and in the editor. Dialog answers and
 * messages go through the fixture's script, so answers are queued before the click that asks.
 */
#include "core/login/rights.h"
#include "employees/record/employee_record.h"
#include "employees/record/panels/supervisor_panel.h"
#include "employees/record/tabs/detail_tab.h"
#include "employees/record/tabs/tab_event_lists.h"
#include "platform/dataset/dataset.h"
#include "platform/widgets/editors/date_edit.h"
#include "tests/employees/record_fixture.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// A tab of the pattern over the employee's occurrences, as the record's own tabs are described.
DetailTabConfig occurrencesTab()
{
    DetailTabConfig c;
    c.objectName = QStringLiteral("TabSheet9");
    c.right = QStringLiteral("TabSheet9");
    c.title = QStringLiteral("Registro de Ocorrências funcionais...");
    c.dataset = QStringLiteral("TblOcorrencias");
    // The second pair gives the heading "Ocorrência", which the first test reads back from section
    // 1 of the grid's header.
    c.grid = {{QStringLiteral("Data"), {}}, {QStringLiteral("Texto"), QStringLiteral("Ocorrência")}};
    c.fields = {{QStringLiteral("Data"), QStringLiteral("Data"), DetailField::Kind::Date},
                {QStringLiteral("Ocorrência"), QStringLiteral("Ocorrencia"), DetailField::Kind::Memo}};
    c.keyField = QStringLiteral("Ocorrencia");
    return c;
}

// The chain stops at the first statement that fails, and runs from companies to employees to
// occurrences. The tests count on its result: the record opens on ANA, one step forward is DAVI,
// and three occurrences are stored, two of them ANA's.
bool seed(RecordFixture &f)
{
    return f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa'), ('Beta')")
        && f.sql("INSERT INTO registro (numero, Empresa, funcionario) VALUES "
                 "('00000005', 'Alfa', 'ANA'), ('00000005', 'Beta', 'DAVI')")
        // The same number in another company is another employee.
        && f.sql("INSERT INTO ocorrencias (Numero, Empresa, Data, Ocorrencia) VALUES "
                 "('00000005', 'Alfa', '2025-01-10', 'ATRASO'), ('00000005', 'Alfa', '2025-02-11', 'ELOGIO'),"
                 "('00000005', 'Beta', '2025-01-20', 'FALTA')");
}

// Reads the displayed text of column `c` from top to bottom, so a comparison also checks row
// order; an empty model gives an empty list. Inside QTRY_COMPARE it is called again on each
// attempt and sees rows that arrive late.
QStringList column(QTableView *grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

} // namespace

class TestDetailTab : public QObject {
    Q_OBJECT
private slots:
    void readsNothingUntilShownThenFollowsTheEmployee();
    void newRowAndRefusedRow();
    void descriptionsNameAViewRight();
    void amountsReadAsMoney();
};

void TestDetailTab::readsNothingUntilShownThenFollowsTheEmployee()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    QCOMPARE(a.record().funcionario(), QStringLiteral("ANA"));

    // Taken after the record is open, so its own statements are not counted and a difference could
    // come only from constructing the tab.
    const qint64 before = Dataset::statementCount();
    DetailTab tab(occurrencesTab(), a.record());
    QCOMPARE(Dataset::statementCount(), before);
    QVERIFY(!tab.isAttached());
    QCOMPARE(tab.objectName(), QStringLiteral("TabSheet9"));

    // Showing the tab is what attaches it to its data; until then it has sent no statement.
    tab.show();
    QVERIFY(tab.isAttached());
    QCOMPARE(tab.grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Ocorrência"));
    // The rows may arrive after show() returns, so the comparison is retried while events are
    // processed.
    QTRY_COMPARE(column(tab.grid(), 1), (QStringList{"ATRASO", "ELOGIO"}));
    QCOMPARE(tab.findChild<QLineEdit *>("funcionario")->text(), QStringLiteral("ANA"));

    // Both employees have number 00000005, so only the company tells their rows apart: a filter on
    // the number alone would list three rows here instead of one.
    QVERIFY(a.record().move(1));
    QCOMPARE(a.record().funcionario(), QStringLiteral("DAVI"));
    QTRY_COMPARE(column(tab.grid(), 1), QStringList{"FALTA"});
    QCOMPARE(tab.findChild<QPlainTextEdit *>("Ocorrencia")->toPlainText(), QStringLiteral("FALTA"));
    QCOMPARE(tab.findChild<QLineEdit *>("funcionario")->text(), QStringLiteral("DAVI"));
}

void TestDetailTab::newRowAndRefusedRow()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    DetailTab tab(occurrencesTab(), a.record());
    tab.show();
    auto *date = qobject_cast<DateEdit *>(tab.editor("Data"));
    auto *text = qobject_cast<QPlainTextEdit *>(tab.editor("Ocorrencia"));
    // qobject_cast gives null for a missing editor and for one of another class, so this stops the
    // test before either pointer is used.
    QVERIFY(date && text);

    // A new row belongs to the current employee and is stored when the employee is posted.
    tab.button("Novo")->click();
    QCOMPARE(tab.dataset()->state(), Dataset::State::Insert);
    // Only digits are typed, day first: 03032025 is stored as 2025-03-03, and the editor puts in
    // the slashes itself.
    QTest::keyClicks(date, "03032025");
    QTest::keyClicks(text, "ADVERTIDO");
    // The tab is not posted on its own: posting the employee has to carry the new row along, which
    // the query below confirms.
    QVERIFY(a.record().post());
    QCOMPARE(f.script.texts(), QStringList{});
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM ocorrencias WHERE Numero = '00000005' AND Empresa = 'Alfa' "
                      "AND Data = '2025-03-03' AND Ocorrencia = 'ADVERTIDO'").toInt(), 1);
    QTRY_COMPARE(column(tab.grid(), 1), (QStringList{"ATRASO", "ELOGIO", "ADVERTIDO"}));

    // A date that does not exist: the row is refused with its reason, stays in edit with what
    // was typed, and the employee does not move over it.
    tab.newRow();
    QTest::keyClicks(date, "31022025");
    QTest::keyClicks(text, "SAIU CEDO");
    // Moving has to store the pending row first. As 31/02 is no date, that fails, move() returns
    // false and the record stays on ANA.
    QVERIFY(!a.record().move(1));
    QCOMPARE(f.script.texts().size(), 1);
    QVERIFY2(f.script.last().contains("31/02/2025"), qPrintable(f.script.last()));
    QCOMPARE(a.record().funcionario(), QStringLiteral("ANA"));
    QCOMPARE(tab.dataset()->state(), Dataset::State::Insert);
    QCOMPARE(text->toPlainText(), QStringLiteral("SAIU CEDO"));
    QCOMPARE(date->displayText(), QStringLiteral("31/02/2025"));
    // Three seeded rows and the one posted above make four; the refused row added nothing.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM ocorrencias").toInt(), 4);

    // Corrected, it is stored and the employee moves on.
    f.script.clear();
    // Without the selection the new digits would not replace the refused date. The memo is left
    // alone, so the row stored next still carries "SAIU CEDO".
    date->selectAll();
    QTest::keyClicks(date, "28022025");
    // This time the move itself stores the corrected row, with no post() before it.
    QVERIFY(a.record().move(1));
    QCOMPARE(f.script.texts(), QStringList{});
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM ocorrencias WHERE Numero = '00000005' AND Empresa = 'Alfa' "
                      "AND Data = '2025-02-28' AND Ocorrencia = 'SAIU CEDO'").toInt(), 1);
    QCOMPARE(a.record().funcionario(), QStringLiteral("DAVI"));

    // "Exclui" names the row and deletes it after "Sim".
    QTRY_COMPARE(column(tab.grid(), 1), QStringList{"FALTA"});
    // The answer must be waiting before the click, because the question is asked while the click
    // is handled. The wait above makes sure DAVI's row is loaded, so there is a row to delete.
    f.script.yes();
    tab.button("Exclui")->click();
    QCOMPARE(f.script.last(), QStringLiteral("Deseja apagar realmente \"FALTA\" ?"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM ocorrencias WHERE Empresa = 'Beta'").toInt(), 0);
}

void TestDetailTab::descriptionsNameAViewRight()
{
    // The lookup goes from the tab name in the description to a right, whose `column` is the name
    // compared below. It needs no record or database.
    const Right *right = DetailTabs::rightOf(SupervisorPanel::description());
    QVERIFY(right);
    QCOMPARE(QString::fromLatin1(right->column), QStringLiteral("veradmissionais"));
    QCOMPARE(QString::fromLatin1(DetailTabs::rightOf(occurrencesTab())->column), QStringLiteral("verocorrencias"));
    // Only the right's name differs from the working description, so the null result comes from
    // that name alone.
    DetailTabConfig wrong = occurrencesTab();
    wrong.right = QStringLiteral("TabSheet99");
    QVERIFY(!DetailTabs::rightOf(wrong));
}

// The union contributions and the raises are amounts of money: their grid column and their field
// read in the program's money form, not as the stored double.
void TestDetailTab::amountsReadAsMoney()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    // The stored double has more decimals than money shows: 55.6166666666667 must read 55.62,
    // rounded and not cut to 55.61. The raise covers the other side, 3672.5 padded to two decimals
    // and grouped as 3,672.50.
    QVERIFY(f.sql("INSERT INTO contribsindicais (Matricula, Empresa, Referencia, Sindicato, Valor) VALUES "
                  "('00000005', 'Alfa', '03/25', 'SIND', 55.6166666666667)"));
    QVERIFY(f.sql("INSERT INTO aumentossalariais (Matricula, Empresa, Data, Motivo, Valor) VALUES "
                  "('00000005', 'Alfa', '2025-03-01', 'Promoção', 3672.5)"));
    EmployeeRecordArea &a = f.open();
    QCOMPARE(a.record().funcionario(), QStringLiteral("ANA"));
    const struct {
        DetailTab *tab;
        int column;
        QString shown;
    } cases[] = {{makeSindicalTab(a.record()), 3, QStringLiteral("55.62")},
                 {makeAumentosTab(a.record()), 3, QStringLiteral("3,672.50")}};
    for (const auto &c : cases) {
        // The factories return bare pointers; from here the tab is owned and is deleted at the end
        // of its turn in the loop.
        std::unique_ptr<DetailTab> tab(c.tab);
        tab->show();
        QTRY_COMPARE(column(tab->grid(), c.column), QStringList{c.shown});
        auto *field = qobject_cast<QLineEdit *>(tab->editor(QStringLiteral("Valor")));
        QVERIFY(field);
        QCOMPARE(field->text(), c.shown);
    }
}

// The test class is declared in a .cpp, so its generated moc code has to be included below for the
// slots to be found and linked.
QTEST_MAIN(TestDetailTab)
#include "tst_detail_tab.moc"
