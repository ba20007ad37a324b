/*
 * Drives the meal windows as a clerk would and checks both what they show and what reaches the
 * database. TForm63 browses the stored meals by company, work place, period and employee; TForm62
 * loads an employee's usual meals, generates meals for a period or a date, and deletes them; the
 * listing is read back from its PDF. Each test seeds its own DataFixture before it creates a
 * window, and the fixture's script gives the answers to questions and records the messages. Some
 * tests set fields directly, while others type and press Tab because leaving a field is what they
 * examine.
 */
#include "tests/data/data_fixture.h"
#include "tests/report/output_seams.h"
#include "tests/report/pdf_text.h"

#include "core/listing/listing_window.h"
#include "events/meals/meal_browser.h"
#include "events/meals/meal_listing.h"
#include "events/meals/meal_window.h"
#include "platform/printing/printers.h"
#include "platform/widgets/editors/date_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// ANA and EVA share number 00000001 in different companies, and BRUNO is dismissed. registro holds
// the usual meals of each employee, refeicao the meals of single days. ANA's row of April has 5 in
// every column, so a period that let it in would show in any sum.
bool seed(DataFixture &f)
{
    return f.sql("insert into titular (Empresa) values ('Matriz')")
        && f.sql("insert into empresas (NomeEmpresa) values ('Alfa'), ('Beta')")
        && f.sql("insert into registro (numero, Empresa, funcionario, cargo, lotacao, admissao, DtDesligamento, DesjejumM, "
                 "Almoco, DesjejumT, Janta, Ceia, Ticket, Valor) values "
                 "('00000001', 'Alfa', 'ANA', 'SOLDADOR', 'OBRA', '2020-01-02', NULL, 1, 1, 0, 0, 0, 1, 2.5),"
                 "('00000002', 'Alfa', 'BRUNO', 'PEDREIRO', 'OBRA', '2021-05-03', '2025-01-31', 0, 0, 0, 0, 0, 0, 0),"
                 "('00000001', 'Beta', 'EVA', 'CAIXA', 'LOJA', '2019-07-01', NULL, 0, 2, 0, 0, 0, 0, 0)")
        && f.sql("insert into refeicao (Matricula, Empresa, data, DesjejumM, Almoco, DesjejumT, Janta, Ceia, Ticket, Valor) values "
                 "('00000001', 'Alfa', '2025-03-03', 1, 1, 0, 0, 0, 1, 2.50),"
                 "('00000001', 'Alfa', '2025-03-04', 0, 2, 1, 0, 0, 0, 1.25),"
                 "('00000001', 'Alfa', '2025-04-04', 5, 5, 5, 5, 5, 5, 5),"
                 "('00000001', 'Beta', '2025-03-03', 0, 2, 0, 0, 0, 0, 0)");
}

} // namespace

class TestMealWindows : public QObject {
    Q_OBJECT
private slots:
    void listingOneLinePerEmployee();
    void windowLoadsDefaultsAndGenerates();
    void browserFilters();
    void browserPeriodTypedInPart_data();
    void browserPeriodTypedInPart();
    void typedAmountAndEmptyStartDate();
    void deletingOverAPeriodThatIsNoneIsRefused_data();
    void deletingOverAPeriodThatIsNoneIsRefused();
};

void TestMealWindows::browserFilters()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    // Fills the list of work places, from which "OBRA" is picked further down.
    QVERIFY(f.sql("insert into unidades (Unidade) values ('LOJA'), ('OBRA')"));
    // Opened before the window is made; the reference is kept to see which meal record the window
    // makes current.
    TDM &dm = f.open();
    TForm63 w;
    w.show();
    // Asks the grid for its model on each call, so the count holds even if filtering puts another
    // model in place.
    const auto rows = [&w] { return w.Grade->model()->rowCount(); };
    QCOMPARE(rows(), 4);
    // Newest first; the name is each row's own company's employee.
    QCOMPARE(w.Grade->model()->index(0, 0).data().toString(), QStringLiteral("04/04/2025"));
    // Column 10 is the amount, shown with two decimals.
    QCOMPARE(w.Grade->model()->index(0, 10).data().toString(), QStringLiteral("5.00"));
    w.Empresa->setCurrentText(QStringLiteral("Beta"));
    // The filter is run by hand after each change of the fields, so each count below belongs to a
    // known set of choices.
    w.Filtro();
    QCOMPARE(rows(), 1);
    QCOMPARE(w.Grade->model()->index(0, 2).data().toString(), QStringLiteral("EVA"));
    // Each reading keeps the company, needed to find the row again, out of sight.
    QCOMPARE(w.Grade->model()->headerData(11, Qt::Horizontal).toString(), QStringLiteral("Empresa"));
    QVERIFY(w.Grade->isColumnHidden(11));
    w.Empresa->setCurrentText(QStringLiteral("Todas as empresas"));
    w.Local->setCurrentText(QStringLiteral("OBRA"));
    w.Filtro();
    // ANA's three rows: EVA works in LOJA, and BRUNO of OBRA has no meals.
    QCOMPARE(rows(), 3);
    w.De->setDate(QDate(2025, 3, 1));
    w.Ate->setDate(QDate(2025, 3, 31));
    w.Filtro();
    // The period drops ANA's row of 4 April and leaves those of 3 and 4 March.
    QCOMPARE(rows(), 2);
    w.Local->setCurrentText(QStringLiteral("Todos os locais de trabalho"));
    // The bare 2 is taken as 00000002, who is BRUNO, and a dismissed employee is refused with a
    // message.
    w.Matricula->setText(QStringLiteral("2"));
    w.Edit1Exit();
    QCOMPARE(f.script.last(), QStringLiteral("Empregado desligado!"));
    w.Matricula->setText(QStringLiteral("1"));
    w.Edit1Exit();
    // With all companies and work places chosen, number 1 means both ANA and EVA: two rows of ANA
    // and one of EVA within March.
    QCOMPARE(rows(), 3);
    // Row 0 is 4 March, and rows 1 and 2 are both of 3 March, one from each company. As the order
    // of those two is not fixed here, the company expected is read from the hidden column of the
    // same row.
    w.escolhe(1);
    QCOMPARE(dm.TblRefeicao->value(QStringLiteral("data")).toDate(), QDate(2025, 3, 3));
    QCOMPARE(dm.TblRefeicao->value(QStringLiteral("Empresa")).toString(), w.Grade->model()->index(1, 11).data().toString());
}

// The browser's list follows the dates as the clerk types them, one field at a time: a start with
// the end still empty lists from the start on, never nothing; a date typed in part is refused by
// the date itself and the list waits; a period ending before it starts says so, once.
void TestMealWindows::browserPeriodTypedInPart_data()
{
    QTest::addColumn<QString>("fromKeys");
    QTest::addColumn<int>("rowsFromStart"); // once the start is left for "até", still empty
    QTest::addColumn<QString>("toKeys");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    // From 4 March on there are two rows, of 4 March and 4 April, and leaving the end empty
    // changes nothing.
    QTest::newRow("início sem fim") << "04032025" << 2 << "" << 2 << "";
    // The end on 31 March takes away the row of April, so 2 becomes 1.
    QTest::newRow("período inteiro") << "04032025" << 2 << "31032025" << 1 << "";
    // The date is refused in part, with the untyped places shown as underscores, and the list
    // keeps the 2 rows of the start alone.
    QTest::newRow("fim pela metade") << "04032025" << 2 << "31/0" << 2 << "\"31/0_/____\" não é uma data válida.";
    // From 31 March on only the row of April is left, and the refused end does not alter that.
    QTest::newRow("invertido") << "31032025" << 1 << "04032025" << 1
                               << "A data de \"até\" (04/03/2025) é anterior à data de \"Data de\" (31/03/2025). Corrija o período.";
}

void TestMealWindows::browserPeriodTypedInPart()
{
    QFETCH(QString, fromKeys);
    QFETCH(int, rowsFromStart);
    QFETCH(QString, toKeys);
    QFETCH(int, rows);
    QFETCH(QString, message);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    TForm63 w;
    w.show();
    // Keys and focus need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.Grade->model()->rowCount(), 4);
    w.De->setFocus();
    // Puts the cursor at the first place without selecting, so the digits fill the date from its
    // beginning.
    w.De->home(false);
    QTest::keyClicks(w.De, fromKeys);
    // Leaving the field is what makes the list follow the new start.
    QTest::keyClick(w.De, Qt::Key_Tab);
    // Focus may arrive a little later; the next keys must not be sent before "até" has it.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.Ate));
    QCOMPARE(w.Grade->model()->rowCount(), rowsFromStart);
    w.Ate->home(false);
    QTest::keyClicks(w.Ate, toKeys);
    // Only messages caused by leaving "até" are to be counted below.
    f.script.clear();
    QTest::keyClick(w.Ate, Qt::Key_Tab);
    if (message.isEmpty()) {
        // No event marks the absence of a message, so a late one is given 50 ms to appear.
        QTest::qWait(50);
        QVERIFY2(f.script.texts().isEmpty(), qPrintable(f.script.texts().join(" | ")));
    } else {
        // Waits for the message and also demands that there is only one.
        QTRY_COMPARE(f.script.texts().size(), 1);
        QVERIFY2(f.script.last().contains(message), qPrintable(f.script.last()));
    }
    QCOMPARE(w.Grade->model()->rowCount(), rows);
}

void TestMealWindows::listingOneLinePerEmployee()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    QTemporaryDir dir;
    QStringList opened;
    // Captured before the window is made; dir and opened are local and have to stay alive until
    // releaseOutput().
    captureOutput(QDateTime(QDate(2025, 4, 9), QTime(9, 30)), dir.filePath(QStringLiteral("Documentos")), &opened);
    context().ImpressoraPDF = Printers::LegacyPdfName;
    context().IndiceImpressoraPDF = Printers::indexOf(context().ImpressoraPDF);
    ListingWindow w(Meals::mealListing());
    w.show();
    // Every company and no "all" entry: the first one is chosen.
    QCOMPARE(w.companyList()->currentText(), QStringLiteral("Alfa"));
    QCOMPARE(w.companyList()->count(), 2);
    w.findChild<DateEdit *>(QStringLiteral("RefeicaoDe"))->setDate(QDate(2025, 3, 1));
    w.findChild<DateEdit *>(QStringLiteral("RefeicaoAte"))->setDate(QDate(2025, 3, 31));
    w.companyList()->setCurrentText(QStringLiteral("Alfa"));
    // Each press adds one document to opened, so the first is Alfa's and the last is Beta's, the
    // one held in "all" below.
    w.button(QStringLiteral("Gera PDF"))->click();
    w.companyList()->setCurrentText(QStringLiteral("Beta"));
    w.button(QStringLiteral("Gera PDF"))->click();
    // The capture was given the address of a local list, so it is ended here, before that list
    // goes away.
    releaseOutput();
    QCOMPARE(opened.size(), 2);
    const QString alfa = squeezedLines(pdfText(opened.first())).join('\n');
    const QString all = squeezedLines(pdfText(opened.last())).join('\n');
    // ANA's line sums her two days of March column by column: 1 + 0, 1 + 2, 0 + 1, 0, 0, 1 + 0,
    // and 2.50 + 1.25 = 3.75. The April row would have added 5 to each.
    for (const QString &expected : {QStringLiteral("CONTROLE DE REFEIÇÕES"),
                                    QStringLiteral("Período: 01/03/2025 a 31/03/2025 Empresa: Alfa"),
                                    QStringLiteral("00000001 ANA SOLDADOR OBRA 02/01/2020 1 3 1 0 0 1 3.75")})
        QVERIFY2(alfa.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + alfa));
    // Two stored days still give a single line for the employee.
    QCOMPARE(alfa.count(QStringLiteral("00000001 ")), 1);
    QVERIFY(!alfa.contains(QStringLiteral("EVA")));
    QVERIFY(all.contains(QStringLiteral("00000001 EVA CAIXA LOJA 01/07/2019 0 2 0 0 0 0 0.00")));
    QVERIFY(!all.contains(QStringLiteral("00000001 ANA")));
}

void TestMealWindows::windowLoadsDefaultsAndGenerates()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    // Company and unit are both "Todas", so the main window's filter hides neither ANA nor EVA
    // from the generation at the end of this test.
    context().ModoFiltro = 2;
    context().FiltroEmpresa = QStringLiteral("Todas");
    context().FiltroUnidade = QStringLiteral("Todas");
    TForm62 w;
    w.show();
    // The entry fields start on the first company, while the maintenance panel starts on all of
    // them.
    QCOMPARE(w.Empresa->currentText(), QStringLiteral("Alfa"));
    QCOMPARE(w.EmpresaPainel->currentText(), QStringLiteral("Todas as empresas"));
    w.Matricula->setText(QStringLiteral("1"));
    // Leaving the number pads it to eight digits and loads the usual meals from registro. Valores
    // follows the order of the meal columns: 1 is Almoco and 6 the amount.
    w.Edit1Exit();
    QCOMPARE(w.Matricula->text(), QStringLiteral("00000001"));
    QCOMPARE(w.Nome->text(), QStringLiteral("ANA"));
    QCOMPARE(w.Valores[1]->text(), QStringLiteral("1"));
    QCOMPARE(w.Valores[6]->text(), QStringLiteral("2.50"));

    w.Matricula->setText(QStringLiteral("2"));
    w.Edit1Exit();
    QCOMPARE(f.script.last(), QStringLiteral("Empregado desligado!"));
    // The refused number is also cleared, so no later button can act on the dismissed employee.
    QCOMPARE(w.Matricula->text(), QString());

    // Typed again because the refusal emptied the field. The changed lunch count is set only
    // afterwards, as loading the employee fills the values.
    w.Matricula->setText(QStringLiteral("00000001"));
    w.Edit1Exit();
    w.Valores[1]->setText(QStringLiteral("3"));
    w.De->setDate(QDate(2025, 3, 10));
    w.Ate->setDate(QDate(2025, 3, 12));
    w.button(QStringLiteral("Gera movimento para a matrícula"))->click();
    // Both ends of the period count, so 10 to 12 March makes three rows; with 3 lunches each the
    // sum is 9.
    QCOMPARE(f.script.last(), QStringLiteral("3 registros realizados"));
    QCOMPARE(f.db.scalar("select sum(Almoco) from refeicao where data between '2025-03-10' and '2025-03-12'").toInt(), 9);

    // The usual meals of the employee, stored.
    w.button(QStringLiteral("Grava valores por padrão para a matrícula"))->click();
    QCOMPARE(f.script.last(), QStringLiteral("Valores gravados no registro do empregado!"));
    // The typed 3 replaces the seeded 1 as the employee's usual lunch count.
    QCOMPARE(f.db.scalar("select Almoco from registro where numero = '00000001' and Empresa = 'Alfa'").toInt(), 3);

    // The answer has to be ready before the click, since the question comes up while the click is
    // handled.
    f.script.yes();
    w.button(QStringLiteral("Exclui"))->click();
    // The same fields still hold ANA and 10 to 12 March, so exactly the three rows generated above
    // go.
    QCOMPARE(f.script.last(), QStringLiteral("3 exclusões realizadas"));

    w.button(QStringLiteral("Gera movimentação para uma data para todas as matrículas"))->click();
    QVERIFY(w.Manutencao->isVisible());
    w.DataPainel->setDate(QDate(2025, 3, 20));
    // The button is found by its object name inside the panel. Adding for the date also closes the
    // panel.
    w.Manutencao->findChild<QPushButton *>(QStringLiteral("PainelAdiciona"))->click();
    QVERIFY(!w.Manutencao->isVisible());
    // One row each for ANA and EVA; BRUNO is dismissed and gets none.
    QCOMPARE(f.db.scalar("select count(*) from refeicao where data = '2025-03-20'").toInt(), 2);
}

// The amount typed the clerk's way is stored by "Grava valores por padrão"; a start date left
// empty is named as such.
void TestMealWindows::typedAmountAndEmptyStartDate()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    context().ModoFiltro = 2;
    context().FiltroEmpresa = QStringLiteral("Todas");
    context().FiltroUnidade = QStringLiteral("Todas");
    TForm62 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Matricula->setFocus();
    QTRY_VERIFY(w.Matricula->hasFocus());
    QTest::keyClicks(w.Matricula, "1");
    // Tab leaves the number field, which loads ANA. The name is awaited because the amount typed
    // next would otherwise be overwritten by the loading.
    QTest::keyClick(w.Matricula, Qt::Key_Tab);
    QTRY_COMPARE(w.Nome->text(), QStringLiteral("ANA"));
    w.Valores[6]->setFocus();
    // Selects the loaded amount so that the typed one replaces it instead of being added to it.
    w.Valores[6]->selectAll();
    QTest::keyClicks(w.Valores[6], "12,50");
    QTest::mouseClick(w.button(QStringLiteral("Grava valores por padrão para a matrícula")), Qt::LeftButton);
    QCOMPARE(f.script.last(), QStringLiteral("Valores gravados no registro do empregado!"));
    // The decimal comma is understood: 12,50 is stored as 12.5.
    QCOMPARE(f.db.scalar("select Valor from registro where numero = '00000001' and Empresa = 'Alfa'").toDouble(), 12.5);

    w.De->setFocus();
    w.De->selectAll();
    // Empties the date through the keyboard. The end is then given a valid date, so the missing
    // start is the only thing to refuse.
    QTest::keyClick(w.De, Qt::Key_Delete);
    w.Ate->setDate(QDate(2025, 3, 12));
    QTest::mouseClick(w.button(QStringLiteral("Gera movimento para a matrícula")), Qt::LeftButton);
    QCOMPARE(f.script.last(), QStringLiteral("Data de não pode ser vazia"));
}

// "Exclui" over a period typed as none (the end left empty, typed in part, or before the start)
// is refused at the click with one message, before the question, and deletes nothing.
void TestMealWindows::deletingOverAPeriodThatIsNoneIsRefused_data()
{
    // Only the end varies; the start is typed as 10/03/2025 in each case.
    QTest::addColumn<QString>("toKeys");
    QTest::addColumn<QString>("message");
    QTest::newRow("fim vazio") << "" << "Informe o período!";
    // Day and month without a year count as no end at all and give the same message as an empty
    // one.
    QTest::newRow("fim pela metade") << "1203" << "Informe o período!";
    QTest::newRow("invertido") << "09032025" << "O período \"Período\" termina (09/03/2025) antes de começar (10/03/2025)";
}

void TestMealWindows::deletingOverAPeriodThatIsNoneIsRefused()
{
    QFETCH(QString, toKeys);
    QFETCH(QString, message);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    // Three rows from 10 to 12 March, all of ANA, which a deletion that ran by mistake would be
    // able to hit.
    QVERIFY(f.sql("insert into refeicao (Matricula, Empresa, data, Almoco) values ('00000001', 'Alfa', '2025-03-10', 1), "
                  "('00000001', 'Alfa', '2025-03-11', 1), ('00000001', 'Alfa', '2025-03-12', 1)"));
    f.open();
    TForm62 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Matricula->setFocus();
    QTest::keyClicks(w.Matricula, QStringLiteral("1"));
    w.De->setFocus();
    QTest::keyClicks(w.De, QStringLiteral("10032025"));
    w.Ate->setFocus();
    QTest::keyClicks(w.Ate, toKeys);
    f.script.clear();
    // A yes stands ready, so if the question were asked it would be accepted and the rows would
    // go. The single recorded text shows that it was not asked.
    f.script.yes();
    // The second round shows that the first refusal leaves the fields as they were: the same click
    // is refused again in the same way.
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(w.button(QStringLiteral("Exclui")), Qt::LeftButton);
        QTRY_VERIFY2(f.script.texts().size() == 1, qPrintable(f.script.texts().join(QStringLiteral(" | "))));
        // Only the beginning is compared, so the message may go on after the dates.
        QVERIFY2(f.script.texts().first().startsWith(message), qPrintable(f.script.texts().first()));
        QCOMPARE(f.db.scalar("select count(*) from refeicao where data between '2025-03-10' and '2025-03-12'").toInt(), 3);
        f.script.clear();
        f.script.yes();
        // Past the time in which a second press counts as part of the first click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
}

QTEST_MAIN(TestMealWindows)
#include "tst_meal_windows.moc"
