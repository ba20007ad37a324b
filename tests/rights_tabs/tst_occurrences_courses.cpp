/*
 * Drives the occurrence, CIPA, accident and course parts of the employee record through their
 * widgets, and checks the outcome in the printed text and in the database. Each test builds a
 * fixture, seeds the same two employees, who share a number in different companies, then opens the
 * record or calls the report directly. Answers to questions are queued in f.script before the
 * click that asks them, and the steps inside the course dialog are handed over before the click
 * that opens it.
 */
#include "core/commands/command_registry.h"
#include "core/data/table_rules.h"
#include "employees/record/dialogs/course_dialog.h"
#include "employees/record/documents/occurrence_record.h"
#include "employees/record/employee_record.h"
#include "employees/record/panels/record_panel.h"
#include "employees/record/tabs/detail_tab.h"
#include "employees/record/tabs/tab_cursos.h"
#include "employees/record/tabs/tab_ocorrencias.h"
#include "platform/dataset/dataset.h"
#include "platform/report/output/preview.h"
#include "platform/widgets/choices/choice_combo.h"
#include "platform/widgets/choices/radio_choice.h"
#include "platform/widgets/editors/date_edit.h"
#include "tests/employees/record_fixture.h"
#include "tests/report/pdf_text.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Stops at the first statement refused. The occurrences lie on and just outside the limits of
// February 2025, and the last day is inserted before the first, so a right print order cannot come
// from the insertion.
bool seed(RecordFixture &f)
{
    return f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa'), ('Beta')")
        && f.sql("INSERT INTO funcao (Funcao) VALUES ('Pedreiro')")
        && f.sql("INSERT INTO cursos (Cursos, CargaHoraria) VALUES ('NR-35', '8'), ('NR-10', '40')")
        && f.sql("INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Pedreiro', 'NR-35'), ('pedreiro', 'NR-10')")
        && f.sql("INSERT INTO registro (numero, Empresa, funcionario, cargo, Chapa) VALUES "
                 "('00000001', 'Alfa', 'ANA', 'Pedreiro', '77'), ('00000001', 'Beta', 'OUTRA', 'Pedreiro', NULL)")
        && f.sql("INSERT INTO ocorrencias (Numero, Empresa, Data, Ocorrencia) VALUES "
                 "('00000001', 'Alfa', '2025-01-31', 'ANTES DO PERIODO'), ('00000001', 'Alfa', '2025-02-28', 'ULTIMO DIA'),"
                 "('00000001', 'Alfa', '2025-02-01', 'PRIMEIRO DIA'), ('00000001', 'Alfa', '2025-03-01', 'DEPOIS'),"
                 "('00000001', 'Beta', '2025-02-10', 'DE OUTRA EMPRESA')");
}

template <typename T>
T *tab(EmployeeRecordArea &a, const char *name)
{
    return a.PageControl1->findChild<T *>(QLatin1String(name));
}

QPushButton *button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QLatin1String(name));
}

// The cursor goes to the start after the focus is set, so the keys fill the field from its first
// position. Dates are typed as digits alone.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, text);
}

} // namespace

class TestOccurrencesCourses : public QObject {
    Q_OBJECT
private slots:
    // Runs after a failed test too. The handler and the openers capture a test's locals by
    // reference, so one left registered could reach variables that no longer exist.
    void cleanup()
    {
        Report::Preview::setHandler({});
        for (const char *id : {"TForm28", "TForm30", "TForm74"})
            Commands::unregisterOpener(QLatin1String(id));
        TableRegistry::table(QStringLiteral("TblCipa")).beforePost.remove(QStringLiteral("teste.recusa"));
    }
    void occurrenceRecordOfAPeriod();
    void printButtonWaitsForThePeriodWindow();
    void cipaAndAccidentPanels();
    void courseDialog();
};

void TestOccurrencesCourses::occurrenceRecordOfAPeriod()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    Report::Document doc;
    // Both ends of the period are included: 01/02 and 28/02 print, 31/01 and 01/03 do not.
    QVERIFY(OccurrenceRecord::FichaOcorre(QStringLiteral("00000001"), QStringLiteral("Alfa"), QDate(2025, 2, 1),
                                          QDate(2025, 2, 28), doc));
    QTemporaryDir dir;
    const QString text = documentText(doc, dir);
    for (const char *key : {"FICHA DE OCORRÊNCIAS", "Registro", "Reg. Livro", "ANA", "77", "OCORRÊNCIA", "01/02/2025",
                            "PRIMEIRO DIA", "ULTIMO DIA"})
        QVERIFY2(text.contains(QString::fromUtf8(key)), key);
    // They were seeded in the opposite order, so this needs a report sorted by date.
    QVERIFY(text.indexOf(QLatin1String("PRIMEIRO DIA")) < text.indexOf(QLatin1String("ULTIMO DIA")));
    for (const char *absent : {"ANTES DO PERIODO", "DEPOIS", "DE OUTRA EMPRESA"})
        QVERIFY2(!text.contains(QLatin1String(absent)), absent);
}

// The buttons stay disabled until an opener is registered for their window. Lambdas stand for the
// windows here and exchange values with the record through the context.
void TestOccurrencesCourses::printButtonWaitsForThePeriodWindow()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    DetailTab *t = tab<DetailTab>(a, "TabSheet9");
    QVERIFY(t);
    QVERIFY(!button(t, "sButton44")->isEnabled());
    QVERIFY(!button(t, "sButton42")->isEnabled());
    QVERIFY(!button(t, "sBitBtn19")->isEnabled());
    QStringList printed;
    // Keeps the document's texts instead of showing it; an empty list means that nothing was
    // printed.
    Report::Preview::setHandler([&](const Report::Document &doc, Report::Preview::Mode) { printed = doc.texts(); });
    // Captured by reference, so the test changes what the opener answers between two clicks.
    QDate de, ate;
    Commands::registerOpener(QStringLiteral("TForm30"), [&](QWidget *) {
        context().DataInicialOcorrencia = de.isValid() ? QDateTime(de, QTime()) : QDateTime();
        context().DataFinalOcorrencia = ate.isValid() ? QDateTime(ate, QTime()) : QDateTime();
    });
    // Registering the opener enables the button at once, without opening the record again.
    QVERIFY(button(t, "sButton44")->isEnabled());
    // Closed without both dates: nothing prints.
    de = QDate(2025, 2, 1);
    button(t, "sButton44")->click();
    QVERIFY(printed.isEmpty());
    ate = QDate(2025, 2, 28);
    button(t, "sButton44")->click();
    QVERIFY(printed.join('\n').contains(QLatin1String("ULTIMO DIA")));
    QVERIFY(!printed.join('\n').contains(QLatin1String("DE OUTRA EMPRESA")));

    // "Ocorrência" hands the employee to the window without posting it.
    QString nome;
    Commands::registerOpener(QStringLiteral("TForm28"), [&](QWidget *) { nome = context().NomeEmpregadoAtual; });
    button(t, "sButton42")->click();
    QCOMPARE(nome, QStringLiteral("ANA"));
}

void TestOccurrencesCourses::cipaAndAccidentPanels()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    // A widget counts as visible only while its parents are, so the page that holds the panels
    // must be the current one.
    a.PageControl1->setCurrentWidget(tab<DetailTab>(a, "TabSheet9"));
    DetailTab *t = tab<DetailTab>(a, "TabSheet9");
    button(t, "sBitBtn12")->click();
    RecordPanel *cipa = OcorrenciasTab::cipaPanel(*t);
    QVERIFY(cipa && cipa->isVisible());
    cipa->button(QStringLiteral("Novo"))->click();
    auto *inicio = qobject_cast<DateEdit *>(cipa->editor(QStringLiteral("DataInicio")));
    type(inicio, QStringLiteral("01022025"));
    cipa->findChild<RadioChoice *>(QStringLiteral("Tipo"))->setValue(QStringLiteral("TF"));
    cipa->findChild<RadioChoice *>(QStringLiteral("Tipo"))->edited();
    // A refused row keeps the panel open with it.
    TableRegistry::table(QStringLiteral("TblCipa")).beforePost.add(QStringLiteral("teste.recusa"), [](Dataset &d) {
        // An empty text accepts the row; any other refuses it and is shown to the clerk.
        return d.value(QStringLiteral("DataTermino")).isNull() ? QStringLiteral("Informe o término") : QString();
    });
    cipa->button(QStringLiteral("Fecha"))->click();
    QVERIFY(cipa->isVisible());
    QVERIFY(f.script.texts().join('|').contains(QStringLiteral("Informe o término")));
    type(qobject_cast<DateEdit *>(cipa->editor(QStringLiteral("DataTermino"))), QStringLiteral("31012027"));
    cipa->button(QStringLiteral("Fecha"))->click();
    QVERIFY(!cipa->isVisible());
    // Number and company were not typed: they come from the employee on screen.
    QCOMPARE(f.scalar("SELECT CONCAT(Matricula, Empresa, Tipo, DataTermino) FROM cipa").toString(),
             QStringLiteral("00000001AlfaTF2027-01-31"));
    cipa->open();
    // Queued first, because the question comes up while the click is being handled.
    f.script.no();
    cipa->button(QStringLiteral("Exclui"))->click();
    QCOMPARE(f.script.last(), QStringLiteral("Deseja apagar o participação Cipa de \"01/02/2025\" ?"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM cipa").toInt(), 1);
    cipa->closePanel();

    button(t, "sBitBtn13")->click();
    RecordPanel *acc = OcorrenciasTab::accidentPanel(*t);
    QVERIFY(acc && acc->isVisible());
    acc->button(QStringLiteral("Novo"))->click();
    type(qobject_cast<DateEdit *>(acc->editor(QStringLiteral("Data"))), QStringLiteral("05032025"));
    auto *obs = acc->editor(QStringLiteral("Observacao"));
    obs->setFocus();
    QTest::keyClicks(obs, "Corte leve");
    // Return must break the line inside the text and not leave the field, or the next words would
    // miss Observacao.
    QTest::keyClick(obs, Qt::Key_Return);
    QTest::keyClicks(obs, "sem afastamento");
    acc->button(QStringLiteral("Fecha"))->click();
    QCOMPARE(f.scalar("SELECT Observacao FROM acidentes").toString(), QStringLiteral("Corte leve\nsem afastamento"));
    acc->open();
    f.script.yes();
    acc->button(QStringLiteral("Exclui"))->click();
    QCOMPARE(f.script.last(), QStringLiteral("Deseja o registro da data \"05/03/2025\" ?"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM acidentes").toInt(), 0);
}

void TestOccurrencesCourses::courseDialog()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    CursosTab *c = tab<CursosTab>(a, "TabSheet13");
    QVERIFY(c);
    c->fillRequired();
    // The function's courses by its exact name.
    QCOMPARE(c->necessarios->count(), 1);
    QCOMPARE(c->necessarios->item(0)->text(), QStringLiteral("NR-35"));

    // "Novo" and closing without a course leaves no row.
    whenShown<TForm38>([&](TForm38 *d) {
        button(d, "sButton1")->click();
        button(d, "sButton2")->click();
    });
    button(c, "sButton25")->click();
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM cursosrealizados").toInt(), 0);

    // A course chosen: its workload comes when the workload field is entered, by a click too,
    // selected, so that what the clerk types replaces it.
    whenShown<TForm38>([&](TForm38 *d) {
        button(d, "sButton1")->click();
        d->curso->setFocus();
        d->curso->setCurrentIndex(d->curso->findText(QStringLiteral("NR-35")));
        // In Qt setCurrentIndex does not emit activated, which is kept for a choice by the user,
        // so it is emitted by hand.
        d->curso->activated(d->curso->currentIndex());
        QTest::mouseClick(d->cargaHoraria, Qt::LeftButton);
        // Focus and selection may settle only after the click has returned, so both are waited
        // for. Typing before the 8 is selected would add to it instead of leaving just 16.
        QTRY_VERIFY(d->cargaHoraria->hasFocus());
        QCOMPARE(d->cargaHoraria->text(), QStringLiteral("8"));
        QTRY_COMPARE(d->cargaHoraria->selectedText(), QStringLiteral("8"));
        QTest::keyClicks(d->cargaHoraria, "16");
        QCOMPARE(d->cargaHoraria->text(), QStringLiteral("16"));
        button(d, "sButton2")->click();
    });
    button(c, "sButton25")->click();
    QCOMPARE(f.scalar("SELECT CONCAT(Numero, Empresa, Curso, '/', CargaHoraria) FROM cursosrealizados").toString(),
             QStringLiteral("00000001AlfaNR-35/16"));

    // The dialog opens again on the course saved before, and sButton27 deletes it once the
    // question is answered yes.
    whenShown<TForm38>([&](TForm38 *d) {
        f.script.yes();
        button(d, "sButton27")->click();
        button(d, "sButton2")->click();
    });
    button(c, "sButton25")->click();
    QCOMPARE(f.script.last(), QStringLiteral("Deseja excluir realmente o curso \"NR-35\" ?"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM cursosrealizados").toInt(), 0);
    // The employee's own row must be in editing after the three trips through the dialog.
    QVERIFY(a.record().dataset().isEditing());
}

QTEST_MAIN(TestOccurrencesCourses)
#include "tst_occurrences_courses.moc"
