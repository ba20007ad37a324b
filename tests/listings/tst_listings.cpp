/*
 * Drives the listing windows as a clerk would and compares the text, cells or page items they
 * produce with what the seeded rows must give. A typical case fills the database, creates a
 * ListingsCase, opens a window, sets its filters and presses "Gera PDF" through pdf(); others
 * export a spreadsheet or call prepare() to inspect positions on the page. The working context is
 * global and read by the windows, so cases set it after ListingsCase, whose constructor resets it.
 * Many cases keep one window open through several presses, so each filter stays as last set until
 * a later step changes it.
 */
#include "tests/listings/listings_fixture.h"
#include "tests/report/spreadsheet_cells.h"

#include "reports/listings/listing_windows.h"
#include "reports/listings/service_time.h"
#include "reports/sheets/rest_interval_days.h"
#include "reports/sheets/rest_interval_sheet.h"

#include "core/output/listing_filter.h"
#include "platform/widgets/editors/date_edit.h"
#include "tests/support/scripted_dialogs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include <cmath>

#include "platform/report/output/preview.h"

namespace {

// The button is found by the group's object name and the id inside that group, so ids are local:
// id 1 of "Tipo" means something different in each window. The group must exist in the window,
// since the lookup's result is used at once.
QAbstractButton *radio(ListingWindow &w, const char *group, int id)
{
    return w.findChild<QButtonGroup *>(QLatin1String(group))->button(id);
}

// Serves the date fields that are reached by object name, such as DateEdit3 of the vacation
// window; the common period goes through fromDate() and toDate() instead.
DateEdit *dateEdit(ListingWindow &w, const char *name)
{
    return w.findChild<DateEdit *>(QLatin1String(name));
}

// Sets the state outright instead of clicking, so a call gives the same result whatever the box
// showed before.
void tick(ListingWindow &w, const char *name, bool on)
{
    w.findChild<QCheckBox *>(QLatin1String(name))->setChecked(on);
}

} // namespace

// Qt Test runs the private slots as cases and takes the rows of a case from the slot of the same
// name ending in _data. The class has no fields: what a case needs is local to it, so the
// database, window and captured output end with the case.
class TestListings : public QObject {
    Q_OBJECT
private slots:
    void serviceTime_data();
    void serviceTime();
    void employeeModes();
    void vacationsOfTheLastThreeYears();
    void employeeExportReadBack();
    void vacationKinds();
    void vacationChecks();
    void birthdays_data();
    void birthdays();
    void birthdaysWithABoundLeftEmpty_data();
    void birthdaysWithABoundLeftEmpty();
    void examsContractsAndLicences();
    void admittedDismissedOnLeave();
    void asoListing();
    void coursesAlimoniesAndWorkHours();
    void occurrencesAndFunctionHistory();
    void restIntervalSheets();
    void timeCardLabels();
};

// The expected texts follow from counting both end days and then splitting by 360 days a year and
// 30 a month. An invalid dismissal date means the employee is still there, and the count runs to
// the fixed day.
void TestListings::serviceTime_data()
{
    QTest::addColumn<QDate>("admission");
    QTest::addColumn<QDate>("dismissal");
    QTest::addColumn<QString>("text");
    const QDate today(2024, 3, 15);
    // Going back 1535 days gives 1536 days with both ends: 4 x 360 = 1440, and the 96 left are 3 x
    // 30 + 6.
    QTest::newRow("1536 days") << today.addDays(-1535) << QDate() << "4 anos 3 meses 6 dias";
    // 395 is 360 + 30 + 5, one of each larger unit, so the singular forms are used. The two spaces
    // after "mês" belong to the expected text.
    QTest::newRow("395 days") << today.addDays(-394) << QDate() << "1 ano 1 mês  5 dias";
    // Exactly one counted year: months and days of zero are left out, while the space after "ano"
    // stays.
    QTest::newRow("360 days") << today.addDays(-359) << QDate() << "1 ano ";
    QTest::newRow("admitted today") << today << QDate() << "1 dia";
    // 1 to 31 January is 31 days with both ends, hence one month of 30 and one day, although it is
    // one calendar month.
    QTest::newRow("dismissal ends it") << QDate(2024, 1, 1) << QDate(2024, 1, 31) << "1 mês  1 dia";
    // Dates in reverse order give the smallest length, one day, and no negative count.
    QTest::newRow("admission after dismissal") << QDate(2024, 2, 1) << QDate(2024, 1, 1) << "1 dia";
    // Without an admission there is nothing to count from, so the text is empty even though a
    // dismissal is given.
    QTest::newRow("no admission") << QDate() << QDate(2024, 1, 1) << "";
}

// The third argument is the day the count ends on when there is no dismissal. It must equal the
// day the rows were built from, or the expected lengths shift.
void TestListings::serviceTime()
{
    QFETCH(QDate, admission);
    QFETCH(QDate, dismissal);
    QFETCH(QString, text);
    QCOMPARE(ServiceTime::of(admission, dismissal, QDate(2024, 3, 15)), text);
    QCOMPARE(ServiceTime::DiferencaDias(QDate(2024, 1, 1), QDate(2024, 2, 1)), 0);
}

// Takes one window through three modes. The context's mode chooses the title and columns, while
// the status, sector and order choices narrow and sort the rows, so each step sets what it needs
// before pressing and the earlier choices carry on.
void TestListings::employeeModes()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedListings(db));
    ListingsCase out;
    ScriptedDialogs script;

    // Set before the window is built and shown, because the title checked below depends on it.
    context().ModoListagem = 0;
    ListingWindow w(Listings::employeesByCompany());
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Relação de funcionários por empresas"));
    QCOMPARE(w.companyList()->itemText(0), QStringLiteral("Todas as empresas"));
    // With the active employees, the first company sums ANA 1,000.00 and BRUNO 2,000.50 to
    // 3,000.50. DIEGO's 1,500.00 brings the group to three people and 4,500.50.
    QString text = out.pdf(w);
    for (const QString &expected :
         {QStringLiteral("Matriz Central"), QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS"), QStringLiteral("ATIVOS"),
          QStringLiteral("Empresa: Filial 01 Serviços Ltda"), QStringLiteral("00000001 ANA Obra Pedreira 1,000.00 Insalubridade 10/01/20"),
          QStringLiteral("Nº de funcionários da empresa 2 3,000.50"), QStringLiteral("Empresa: Padaria Pão Dourado Ltda"),
          QStringLiteral("Nº de funcionários do Grupo 3 4,500.50")})
        QVERIFY2(text.contains(expected), qPrintable(expected + "\n---\n" + text));
    // CARLA was dismissed on 10/03/2024, five days before the clock's date, so she is no longer
    // active.
    QVERIFY(!text.contains(QStringLiteral("CARLA")));

    // The mode is read again at every press and at every show.
    context().ModoListagem = 3;
    w.statusChoice()->button(1)->click(); // "Inativos"
    text = out.pdf(w);
    QVERIFY2(text.contains(QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS - TEMPO DE SERVIÇO")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("INATIVOS")));
    // 01/06/2019 to 10/03/2024: 1745 days, counted 360 a year and 30 a month.
    QVERIFY2(text.contains(QStringLiteral("00000003 CARLA Obra Servente 01/06/19 10/03/24 4 anos 10 meses 5 dias")),
             qPrintable(text));
    // CARLA is the one dismissed employee of the company, so the count is 1 and the total is her
    // salary alone.
    QVERIFY(text.contains(QStringLiteral("Nº de funcionários da empresa 1 900.00")));
    // The window was already visible when the mode changed. Hiding and showing it makes it take
    // the new title; a second show() without hide() would not be a new show.
    w.hide();
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Relação de funcionários pelo tempo de serço"));

    context().ModoListagem = 2;
    w.statusChoice()->button(2)->click(); // "Ambos"
    // With both statuses, "Obra" holds ANA and CARLA in the first company and DIEGO in the second:
    // 2 for the company, 3 for the group. BRUNO works in "Escritório" and drops out.
    w.sectorList()->setEditText(QStringLiteral("Obra"));
    w.orderChoice()->button(1)->click(); // "Nome"
    text = out.pdf(w);
    QVERIFY2(text.contains(QStringLiteral("00000001 ANA 111 RG1 P1")), qPrintable(text));
    QVERIFY(text.indexOf(QStringLiteral("ANA")) < text.indexOf(QStringLiteral("CARLA")));
    QVERIFY(text.contains(QStringLiteral("Nº de funcionários da empresa 2")));
    QVERIFY(text.contains(QStringLiteral("Nº de funcionários do Grupo 3")));
    QVERIFY(!text.contains(QStringLiteral("BRUNO")));
    // Checked at the end, so it covers the three presses: none of them raised a message.
    QCOMPARE(script.texts(), QStringList{});
}

// Checks where the three-year window starts, the order inside an employee's group, and that
// vacations are matched by company as well as by number, since ANA and DIEGO share 00000001.
void TestListings::vacationsOfTheLastThreeYears()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedListings(db));
    // Number 00000001 is ANA at Filial 01 Serviços Ltda and DIEGO at Padaria Pão Dourado Ltda: each shows only his own vacations.
    QVERIFY(db.exec("INSERT INTO ferias (Matricula, Empresa, Referencia, DataDe, DataAte, Observacao, Observa) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', '2020', '2021-02-28', '2021-03-29', 'no corte', 'memo'),"
                    "('00000001', 'Filial 01 Serviços Ltda', '2019', '2021-02-27', '2021-03-28', 'antes do corte', NULL),"
                    "('00000001', 'Filial 01 Serviços Ltda', '2022', '2023-05-02', '2023-05-31', 'recente', NULL),"
                    "('00000001', 'Padaria Pão Dourado Ltda', '2023', '2024-01-10', '2024-01-30', 'da Padaria Pão Dourado Ltda', NULL)"));
    // On 29 February the cut-off is 28 February three years back.
    ListingsCase out(QDateTime(QDate(2024, 2, 29), QTime(9, 0)));
    context().ModoListagem = 1;
    ListingWindow w(Listings::employeesByCompany());
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Relação de funcionários por empresas - férias"));
    const QString text = out.pdf(w);
    QVERIFY2(text.contains(QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS - FÉRIAS")), qPrintable(text));
    // This vacation starts on the cut-off day itself and is kept. The one starting a day earlier
    // is dropped although it ended on 28/03/2021, after the cut-off, so it is the start date that
    // decides.
    QVERIFY(text.contains(QStringLiteral("28/02/21 a 29/03/21 2020 no corte")));
    QVERIFY(!text.contains(QStringLiteral("antes do corte")));
    // The latest first, inside the employee's group.
    QVERIFY(text.indexOf(QStringLiteral("recente")) < text.indexOf(QStringLiteral("no corte")));
    // The text is cut at the second company's heading: what stands before it belongs to the first
    // company, the rest to the second. This relies on the companies being printed in that order.
    const QString alfa = text.section(QStringLiteral("Empresa: Padaria Pão Dourado Ltda"), 0, 0);
    const QString beta = text.section(QStringLiteral("Empresa: Padaria Pão Dourado Ltda"), 1);
    QVERIFY(!alfa.contains(QStringLiteral("da Padaria Pão Dourado Ltda")));
    QVERIFY(beta.contains(QStringLiteral("Empregado: 00000001 DIEGO")));
    QVERIFY(beta.contains(QStringLiteral("da Padaria Pão Dourado Ltda")));
    QVERIFY(!beta.contains(QStringLiteral("recente")));
    QVERIFY(text.contains(QStringLiteral("OBS.: LISTAGEM DAS FÉRIAS GOZADAS NOS ÚLTIMOS 3 (TRÊS) ANOS, QUANDO APLICADO")));
}

// Exports the same window twice, in mode 3 and then in mode 1, and reads both workbooks back as a
// list with the sheet's name first and then entries of cell, type and value.
void TestListings::employeeExportReadBack()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedListings(db));
    QVERIFY(db.exec("INSERT INTO ferias (Matricula, Empresa, Referencia, DataDe, DataAte, Observacao, Observa, VlRemunera) "
                    "VALUES ('00000001', 'Filial 01 Serviços Ltda', '2023', '2023-05-02', '2023-05-31', 'recente', 'memo', 3000)"));
    ListingsCase out;
    context().ModoListagem = 3;
    ListingWindow w(Listings::employeesByCompany());
    w.show();
    w.companyList()->setEditText(QStringLiteral("Filial 01 Serviços Ltda"));
    QString path;
    QVERIFY(w.exportSpreadsheet(&path));
    const QStringList cells = readCells(path);
    // The first eleven entries are the sheet's name and ten headers, A1 to J1, so a column that is
    // moved or renamed shows here.
    QCOMPARE(cells.mid(0, 11), (QStringList{"sheet:QLista", "A1 str:Empresa", "B1 str:Admissao", "C1 str:Adicional",
                                            "D1 str:lotacao", "E1 str:DtDesligamento", "F1 str:Numero", "G1 str:Funcionario",
                                            "H1 str:Cargo", "I1 str:tempo", "J1 str:Salario"}));
    // In the listing's order, with the length of service filled.
    QVERIFY2(cells.contains(QStringLiteral("F2 str:00000001")) && cells.contains(QStringLiteral("F3 str:00000002")),
             qPrintable(cells.join('\n')));
    // BRUNO was admitted on 15/03/2024, the clock's date, and that day counts as one.
    QVERIFY(cells.contains(QStringLiteral("I3 str:1 dia")));
    // ANA's 10/01/2020 to 15/03/2024 is 1527 days with both ends: 4 x 360 = 1440, and the 87 left
    // are 2 x 30 + 27.
    QVERIFY(cells.contains(QStringLiteral("I2 str:4 anos 2 meses 27 dias")));

    // Mode 1: the vacation listing's fields in their order, the calculated pay included, without
    // the memo.
    context().ModoListagem = 1;
    // The same window exports again and the path is replaced, so the mode must be read at the
    // export and not kept from when the window was shown.
    QVERIFY(w.exportSpreadsheet(&path));
    const QStringList ferias = readCells(path);
    QCOMPARE(ferias.first(), QStringLiteral("sheet:QFerias"));
    // The order matters twice: it is compared with the header row, and a field's position here
    // gives the column where its value is looked up below.
    const QStringList fields{"Registro", "Referencia", "Observacao", "DataDe", "DataAte", "Admissao", "Empresa_1",
                             "RelatoDe", "RelatoAte", "lotacao", "Numero", "Funcionario", "Matricula", "Empresa", "DSR",
                             "Insalubridade", "Premios", "AjudaCusto", "AbonoHabitual", "DescAdiantados",
                             "AbonoPecuniario", "TercoAbPec", "Adiantamento13", "AliqINSS", "AliqINSSOutros", "AliqIRRF",
                             "INSSOutros", "NumDias", "DiasAbono", "NumDep", "Solicitacao", "VlRemunera", "Cosntitu",
                             "Descontos", "Adiantamentos", "VlLiquido", "VlMediaExtra", "DescontoIR", "AdNoturno",
                             "Periculosidade", "InssFerias"};
    // Turns a zero-based index into a column name of one or two letters: 0 is A, 25 is Z, 26 is
    // AA, and 27, the place of NumDias, is AB. It holds up to 701, which is ZZ.
    const auto column = [](int i) {
        return i < 26 ? QString(QChar('A' + i)) : QString(QChar('A' + i / 26 - 1)) + QChar('A' + i % 26);
    };
    QStringList header;
    for (int i = 0; i < fields.size(); ++i)
        header << column(i) + "1 str:" + fields[i];
    // Entry 0 is the sheet's name, so the headers start at entry 1.
    QCOMPARE(ferias.mid(1, fields.size()), header);
    // The pay worked out for the row: 30 days of 3,000.00 and their third.
    const auto cell = [&](const char *field) {
        // The row number and the space after it close the address, so that AB2 does not also match
        // AB20.
        const QString at = column(fields.indexOf(QLatin1String(field))) + "2 ";
        for (const QString &c : ferias)
            if (c.startsWith(at))
                return c.mid(at.size());
        // A cell that is missing gives an empty string, which makes the comparison fail with the
        // expected value shown.
        return QString();
    };
    // 2 to 31 May is 30 days with both ends.
    QCOMPARE(cell("NumDias"), QStringLiteral("int:30"));
    // A third of the 3,000.00 paid for the full 30 days.
    QCOMPARE(cell("Cosntitu"), QStringLiteral("int:1000"));
    // The line break after "Observa" matters: without it the search would also hit the header
    // "Observacao", which is expected. The second search looks for the memo's content.
    QVERIFY(!ferias.join('\n').contains(QStringLiteral("Observa\n")) && !ferias.join('\n').contains(QStringLiteral("memo")));
}

// Follows six vacation rows through the three kinds of listing. R1 and R2 are still to be taken,
// R3 was taken, R4 belongs to a dismissed employee, R5 has begun without an end, and R6 falls due
// in 2025. The 30 warning days come from the seeded TempoAvisoFerias: 31/12/2024 less 30 days is
// 01/12/2024.
void TestListings::vacationKinds()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedListings(db));
    QVERIFY(db.exec("INSERT INTO ferias (Matricula, Empresa, Referencia, RelatoDe, RelatoAte, DataDe, DataAte, Solicitacao) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', 'R1', '2023-01-01', '2023-12-31', NULL, NULL, 'janeiro'),"
                    "('00000001', 'Padaria Pão Dourado Ltda', 'R2', '2023-03-01', '2024-02-29', NULL, NULL, NULL),"
                    "('00000001', 'Filial 01 Serviços Ltda', 'R3', '2022-01-01', '2022-12-31', '2023-02-01', '2023-02-15', NULL),"
                    "('00000003', 'Filial 01 Serviços Ltda', 'R4', '2023-01-01', '2023-12-31', NULL, NULL, NULL),"
                    "('00000002', 'Filial 01 Serviços Ltda', 'R5', '2023-01-01', '2023-12-31', '2024-02-01', NULL, NULL),"
                    "('00000001', 'Padaria Pão Dourado Ltda', 'R6', '2024-06-01', '2025-05-31', NULL, NULL, NULL)"));
    ListingsCase out;
    ScriptedDialogs script;
    ListingWindow w(Listings::vacations());
    w.show();
    // In this window the entry for all companies stands last, while in the employee listing it
    // stands first.
    QCOMPARE(w.companyList()->itemText(w.companyList()->count() - 1), QStringLiteral("Todas as empresas"));
    QCOMPARE(w.orderChoice()->checkedId(), 4);

    // Falling due: both bounds included; taken, dismissed and out-of-range periods left out.
    radio(w, "Tipo", 0)->click();
    // The two bounds are the days on which R1 and R2 end, so each of them is listed only if its
    // bound counts as inside the period.
    dateEdit(w, "DateEdit1")->setDate(QDate(2023, 12, 31));
    dateEdit(w, "DateEdit2")->setDate(QDate(2024, 2, 29));
    QString text = out.pdf(w);
    QVERIFY2(text.contains(QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS COM FÉRIAS À VENCER")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Período: 31/12/2023 a 29/02/2024")));
    // 30 warning days: concession 01/01/2024 to 31/12/2024, warning by 01/12/2024.
    QVERIFY2(text.contains(QStringLiteral("janeiro R1 01/01/2023 a 31/12/2023 01/01/2024 a 31/12/2024 01/12/2024")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("R2")));
    // R4 and CARLA are the same row, looked for both by its reference and by the employee's name.
    for (const char *absent : {"R3", "R4", "R5", "R6", "CARLA"})
        QVERIFY2(!text.contains(QLatin1String(absent)), absent);

    // Taken from a date: the days counted with both ends; an unfinished vacation has none.
    radio(w, "Tipo", 1)->click();
    // This kind has a date field of its own; the two bounds set earlier remain filled. R3 began on
    // 01/02/2023, after this date, and its 1 to 15 February gives 15 days.
    dateEdit(w, "DateEdit3")->setDate(QDate(2023, 1, 1));
    text = out.pdf(w);
    // The date follows the title on its line.
    QVERIFY2(text.contains(QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS COM FÉRIAS GOZADAS A PARTIR DE 01/01/2023 Página 1 de 1\n")), qPrintable(text));
    // Shows that the date is not printed a second time in the form with a dash.
    QVERIFY(!text.contains(QStringLiteral("- 01/01/2023")));
    // The period captions span their two dates whole.
    QVERIFY(text.contains(QStringLiteral("REF PERÍODO AQUISITIVO GOZADAS DIAS")));
    QVERIFY(text.contains(QStringLiteral("01/02/2023 a 15/02/2023 15")));
    // The line break right after "a" proves that both the end date and the number of days stay
    // blank for R5.
    QVERIFY2(text.contains(QStringLiteral("R5 01/01/2023 a 31/12/2023 01/02/2024 a\n")), qPrintable(text));

    // Due by today.
    radio(w, "Tipo", 2)->click();
    // This kind needs no date from the clerk. With the clock on 15/03/2024, the periods ending
    // 31/12/2023 and 29/02/2024 are past, while R6 ends on 31/05/2025 and R4's employee has been
    // dismissed.
    text = out.pdf(w);
    QVERIFY2(text.contains(QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS COM FÉRIAS VENCIDAS ATÉ")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("15/03/2024")));
    QVERIFY(text.contains(QStringLiteral("R1")) && text.contains(QStringLiteral("R2")));
    QVERIFY(!text.contains(QStringLiteral("R6")) && !text.contains(QStringLiteral("R4")));
    QCOMPARE(script.texts(), QStringList{});
}

// Presses the buttons with input missing. No vacation is inserted beyond the seed, so even a
// complete request finds no row, and each refusal must leave the captured output empty.
void TestListings::vacationChecks()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedListings(db));
    ListingsCase out;
    ScriptedDialogs script;
    ListingWindow w(Listings::vacations());
    w.show();
    // No choice: nothing happens.
    QCOMPARE(out.pdf(w), QString());
    // The second button is tried as well, so that both ways of printing stay silent when no kind
    // is chosen.
    w.button(QStringLiteral("Imprimir"))->click();
    QCOMPARE(script.texts(), QStringList{});
    radio(w, "Tipo", 0)->click();
    // Only the first of the two bounds is given, which is still not a period.
    dateEdit(w, "DateEdit1")->setDate(QDate(2024, 1, 1));
    QCOMPARE(out.pdf(w), QString());
    radio(w, "Tipo", 1)->click();
    QCOMPARE(out.pdf(w), QString());
    radio(w, "Tipo", 2)->click();
    QCOMPARE(out.pdf(w), QString());
    // The dialogs are collected in the order of the presses: the half-filled period, the missing
    // date of kind 1, and the empty result of kind 2. The presses without a choice added none.
    QCOMPARE(script.texts(), (QStringList{"Informe período do vencimento das férias", "Informe data!",
                                          "Nenhum registro para o filtro"}));
    QVERIFY(out.opened.isEmpty());
}

// The seeded birthdays are ANA 15/03, BRUNO 10/04, CARLA 20/12 and DIEGO 05/01. Birth years play
// no part; only day and month are held against the period.
void TestListings::birthdays_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("dismissed");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("March") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << false << QStringList{"ANA"};
    // Both bounds are birthdays, ANA's and BRUNO's, so this row fails if either end is left out.
    QTest::newRow("15/03 to 10/04") << QDate(2024, 3, 15) << QDate(2024, 4, 10) << false << QStringList{"ANA", "BRUNO"};
    // The period runs from 20/12 past 31/12 to 10/01, so its last day and month come before its
    // first. CARLA's birthday is the first day, but she was dismissed and shows only in the next
    // row.
    QTest::newRow("over the year's end") << QDate(2024, 12, 20) << QDate(2025, 1, 10) << false << QStringList{"DIEGO"};
    QTest::newRow("over the year's end, dismissed too")
        << QDate(2024, 12, 20) << QDate(2025, 1, 10) << true << QStringList{"CARLA", "DIEGO"};
}

// Each row is printed once for its period, then the same window is moved to July, where no seeded
// employee has a birthday.
void TestListings::birthdays()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, dismissed);
    QFETCH(QStringList, names);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedListings(db));
    ListingsCase out;
    ScriptedDialogs script;
    ListingWindow w(Listings::dueDates());
    w.show();
    radio(w, "Tipo", 1)->click();
    w.fromDate()->setDate(from);
    w.toDate()->setDate(to);
    tick(w, "CheckBox3", dismissed);
    const QString text = out.pdf(w);
    QVERIFY2(text.contains(QStringLiteral("RELAÇÃO DE ANIVERSARIANTES")), qPrintable(text));
    // Holds the position of the last name found. It starts at -1 so that the first expected name
    // passes wherever it stands.
    int at = -1;
    for (const QString name : {"ANA", "BRUNO", "CARLA", "DIEGO"}) {
        // Compares presence both ways: an expected name must be there, and a name not expected
        // must be absent.
        QCOMPARE(text.contains(name), names.contains(name));
        if (names.contains(name) && name != QStringLiteral("DIEGO")) { // Padaria Pão Dourado Ltda comes after Filial 01 Serviços Ltda
            QVERIFY2(text.indexOf(name) > at, qPrintable(name));
            at = text.indexOf(name);
        }
    }
    // December first, then January, inside each company.
    if (names.contains(QStringLiteral("CARLA")))
        QVERIFY(text.contains(QStringLiteral("20/12")));
    // Nobody: the message, nothing printed.
    w.fromDate()->setDate(QDate(2024, 7, 1));
    w.toDate()->setDate(QDate(2024, 7, 31));
    QCOMPARE(out.pdf(w), QString());
    // The whole list of dialogs is compared, so this also shows that the first press, which found
    // names, raised no message.
    QCOMPARE(script.texts(), QStringList{"Nenhum aniversariante para o período"});
}

// An invalid QDate stands for a field left empty. The rows cover the first bound, the second, and
// both.
void TestListings::birthdaysWithABoundLeftEmpty_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("first bound empty") << QDate() << QDate(2024, 3, 31);
    QTest::newRow("second bound empty") << QDate(2024, 3, 1) << QDate();
    QTest::newRow("both empty") << QDate() << QDate();
}

void TestListings::birthdaysWithABoundLeftEmpty()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedListings(db));
    ListingsCase out;
    ScriptedDialogs script;
    ListingWindow w(Listings::dueDates());
    w.show();
    radio(w, "Tipo", 1)->click();
    w.fromDate()->setDate(from);
    w.toDate()->setDate(to);
    // No period, no listing: the clerk is asked for one, once.
    QCOMPARE(out.pdf(w), QString());
    // A list of exactly one text: had the search gone on after the request for a period, a second
    // message about finding nobody would stand here too.
    QCOMPARE(script.texts(), QStringList{"Informe o período!"});
}

// Uses three kinds of the due-date window in turn. The dates are changed only where a kind needs
// it, so the upper bound of the exam part still holds for the contracts.
void TestListings::examsContractsAndLicences()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedListings(db));
    // ANA has one exam still to do and two done, BRUNO's falls due a day after the period, and
    // CARLA's belongs to a dismissed employee. The Cargo texts serve as marks to tell the rows
    // apart.
    QVERIFY(db.exec("INSERT INTO aso (Matricula, Empresa, data, vencto, lotacao, Cargo) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', '2023-03-20', '2023-03-31', 'Obra', 'Pedreira'),"
                    "('00000001', 'Filial 01 Serviços Ltda', NULL, '2024-03-31', 'Obra', 'Pedreira'),"
                    "('00000001', 'Filial 01 Serviços Ltda', '2024-03-20', '2024-03-31', 'Obra', 'Feito'),"
                    "('00000002', 'Filial 01 Serviços Ltda', NULL, '2024-04-01', 'Escritório', 'Depois'),"
                    "('00000003', 'Filial 01 Serviços Ltda', NULL, '2024-03-20', 'Obra', 'Desligada')"));
    ListingsCase out;
    ListingWindow w(Listings::dueDates());
    w.show();
    radio(w, "Tipo", 0)->click();
    w.fromDate()->setDate(QDate(2024, 3, 1));
    w.toDate()->setDate(QDate(2024, 3, 31));
    // In the birthday listing this box lets dismissed employees in. Here it is on as well, and
    // CARLA must still stay out of the exam listing.
    tick(w, "CheckBox3", true);
    QString text = out.pdf(w);
    QVERIFY2(text.contains(QStringLiteral("RELAÇÃO DE EMPREGADOS X EXAME MÉDICO")), qPrintable(text));
    // Due on the last day, not done; the last exam date read from the exam rows.
    QVERIFY2(text.contains(QStringLiteral("00000001 ANA Obra 20/03/2024 31/03/2024")), qPrintable(text));
    // The row "Feito" is not listed, yet its date 20/03/2024 is the last exam printed on ANA's
    // line, being later than the one of 2023.
    QVERIFY(!text.contains(QStringLiteral("Feito")) && !text.contains(QStringLiteral("Depois")));
    QVERIFY(!text.contains(QStringLiteral("CARLA")));

    radio(w, "Tipo", 2)->click();
    w.fromDate()->setDate(QDate(2024, 3, 1));
    text = out.pdf(w);
    QVERIFY2(text.contains(QStringLiteral("Término de contrato")), qPrintable(text));
    // ANA's contract ends on 01/03/2024, the first day of the period, so the lower bound counts.
    // The other employees have no contract dates.
    QVERIFY(text.contains(QStringLiteral("00000001 ANA Obra 01/01/2024 01/03/2024")));

    radio(w, "Tipo", 3)->click();
    // ANA's licence expires on 31/03/2024. A period ending on the 30th leaves it out, and moving
    // the end by one day brings it in.
    w.toDate()->setDate(QDate(2024, 3, 30));
    text = out.pdf(w);
    QVERIFY2(text.contains(QStringLiteral("RELAÇÃO DE EMPREGADOS X VENCTO CNH")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("CNH1")));
    w.toDate()->setDate(QDate(2024, 3, 31));
    QVERIFY(out.pdf(w).contains(QStringLiteral("00000001 ANA Obra CNH1 31/03/2024")));
}

// Checks the combined listing section by section, then for one company, then each item of "Tipo"
// used here: 0 combines the sections, 1 drops those on leave, 2 gives the admitted and 4 those on
// leave.
void TestListings::admittedDismissedOnLeave()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedListings(db));
    // EVA is admitted on 02/03 and dismissed on 12/03, both inside the period, so she must appear
    // in two sections.
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, admissao, DtDesligamento, salario) VALUES "
                    "('00000009', 'Filial 01 Serviços Ltda', 'EVA', '2024-03-02', '2024-03-12', 500)"));
    QVERIFY(db.exec("INSERT INTO licencas (Matricula, Empresa, DataDe, DataRetorno) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', '2019-05-01', '2019-06-01'),"   // long over
                    "('00000001', 'Filial 01 Serviços Ltda', '2024-01-10', NULL),"           // open since before the period
                    "('00000002', 'Filial 01 Serviços Ltda', '2024-04-02', NULL),"           // opens after the period
                    "('00000001', 'Padaria Pão Dourado Ltda', '2024-03-05', '2024-03-08')"));
    ListingsCase out;
    ListingWindow w(Listings::admittedDismissed());
    w.show();
    w.fromDate()->setDate(QDate(2024, 3, 1));
    w.toDate()->setDate(QDate(2024, 3, 31));
    QString text = out.pdf(w);
    QVERIFY2(text.contains(QStringLiteral("RELAÇÃO DE ADMITIDOS E DEMITIDOS")), qPrintable(text));
    // The text is cut at the section headings. The main title reads "ADMITIDOS E DEMITIDOS" and so
    // does not contain the heading used for the cut, which keeps the first part whole.
    const QString admitted = text.section(QStringLiteral("RELAÇÃO DE DEMITIDOS"), 0, 0);
    const QString dismissed = text.section(QStringLiteral("RELAÇÃO DE DEMITIDOS"), 1).section(QStringLiteral("RELAÇÃO DE AFASTADOS"), 0, 0);
    const QString onLeave = text.section(QStringLiteral("RELAÇÃO DE AFASTADOS"), 1);
    QVERIFY(admitted.contains(QStringLiteral("BRUNO")) && admitted.contains(QStringLiteral("EVA")));
    QVERIFY(dismissed.contains(QStringLiteral("CARLA")) && dismissed.contains(QStringLiteral("EVA")));
    // The open leave since January, dated by the leaves that qualify; the leave of April not.
    QVERIFY2(onLeave.contains(QStringLiteral("00000001 ANA C1 S1 10/01/2020 10/01/2024")), qPrintable(onLeave));
    // DIEGO's leave of 5 to 8 March lies wholly inside the period, while BRUNO's starts on 02/04,
    // after its end.
    QVERIFY(onLeave.contains(QStringLiteral("DIEGO")) && !onLeave.contains(QStringLiteral("BRUNO")));
    QVERIFY(onLeave.contains(QStringLiteral("Empresa: Padaria Pão Dourado Ltda")));

    // One company: no other company's employee in any section; wide form with totals.
    w.companyList()->setEditText(QStringLiteral("Padaria Pão Dourado Ltda"));
    tick(w, "CheckBox1", true);
    text = out.pdf(w);
    QVERIFY(!text.contains(QStringLiteral("ANA")) && !text.contains(QStringLiteral("EVA")));
    // DIEGO was neither admitted nor dismissed in March, so this line comes from his leave, dated
    // 05/03/2024. He is the only one in it, which makes the total equal to his salary.
    QVERIFY2(text.contains(QStringLiteral("00000001 DIEGO Obra Vendedor C4 S4 05/03/2024 1,500.00")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Total............................ 1,500.00")));

    // Item 1 without the on-leave section, item 4 with it alone.
    w.companyList()->setEditText(QStringLiteral("Todas as empresas"));
    tick(w, "CheckBox1", false);
    radio(w, "Tipo", 1)->click();
    text = out.pdf(w);
    QVERIFY(text.contains(QStringLiteral("RELAÇÃO DE DEMITIDOS")) && !text.contains(QStringLiteral("RELAÇÃO DE AFASTADOS")));
    radio(w, "Tipo", 4)->click();
    text = out.pdf(w);
    // EVA has no leave, so her absence shows that the other sections are really gone and not
    // merely without a title.
    QVERIFY(text.contains(QStringLiteral("RELAÇÃO DE AFASTADOS")) && !text.contains(QStringLiteral("EVA")));
    radio(w, "Tipo", 2)->click();
    text = out.pdf(w);
    // CARLA was admitted in 2019 and counts only as dismissed; EVA stays because her admission is
    // in March.
    QVERIFY(text.contains(QStringLiteral("EVA")) && !text.contains(QStringLiteral("CARLA")));

    // Nobody on leave: the combined listing leaves out that section's title, which would stand
    // alone at its end.
    QVERIFY(db.exec("DELETE FROM licencas"));
    // The window was opened before the rows were deleted, so the press must read the database
    // again.
    radio(w, "Tipo", 0)->click();
    text = out.pdf(w);
    QVERIFY2(text.contains(QStringLiteral("RELAÇÃO DE DEMITIDOS")) && !text.contains(QStringLiteral("RELAÇÃO DE AFASTADOS")),
             qPrintable(text));
}

// Goes from what is overdue today, through the wider list with done exams and dismissed employees,
// to a chosen period. The marks in Cargo name each row's part in the case.
void TestListings::asoListing()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedListings(db));
    QVERIFY(db.exec("INSERT INTO aso (Matricula, Empresa, data, vencto, lotacao, Cargo) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', NULL, '2024-03-15', 'Obra', 'Hoje'),"
                    "('00000001', 'Filial 01 Serviços Ltda', '2023-03-10', '2023-03-15', 'Obra', 'Feito'),"
                    "('00000002', 'Filial 01 Serviços Ltda', NULL, '2024-03-16', 'Obra', 'Amanha'),"
                    "('00000003', 'Filial 01 Serviços Ltda', NULL, '2024-03-01', 'Obra', 'Desligada'),"
                    "('00000001', 'Padaria Pão Dourado Ltda', NULL, '2024-03-14', 'Obra', 'DaBeta')"));
    ListingsCase out;
    ListingWindow w(Listings::asoDueDates());
    w.show();
    // As the window opens, the listing runs up to the clock's date and the period cannot be
    // edited; clearing CheckBox2 further down opens the dates.
    QVERIFY(!w.fromDate()->isEnabled());
    QString text = out.pdf(w);
    QVERIFY2(text.contains(QStringLiteral("Todos as ASOS vencidas até 15/03/2024")), qPrintable(text));
    // "Hoje" falls due on 15/03/2024, the clock's date, and counts as overdue; "Amanha", one day
    // later, does not.
    QVERIFY(text.contains(QStringLiteral("Hoje")) && text.contains(QStringLiteral("DaBeta")));
    QVERIFY(!text.contains(QStringLiteral("Amanha")) && !text.contains(QStringLiteral("Feito")) && !text.contains(QStringLiteral("Desligada")));
    // By due date across companies, with the last exam read from the exam rows.
    QVERIFY(text.indexOf(QStringLiteral("DaBeta")) < text.indexOf(QStringLiteral("Hoje")));
    // 10/03/23 is the date of ANA's done exam, taken from a row that is itself left out at this
    // point.
    QVERIFY2(text.contains(QStringLiteral("10/03/23 15/03/2024")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Qtdade..... 2")));

    // Together the two changes add the done exam and the dismissed employee's, taking the count
    // from 2 to 4.
    tick(w, "CheckBox1", false);
    tick(w, "CheckBox3", true);
    text = out.pdf(w);
    QVERIFY(text.contains(QStringLiteral("Feito")) && text.contains(QStringLiteral("Desligada")));
    QVERIFY(text.contains(QStringLiteral("Qtdade..... 4")));
    // "Realiz." ticked for the exam done, in its row, and for that one alone.
    Report::Document doc;
    // prepare() gives the laid-out document itself, since a tick box and its position cannot be
    // read from the PDF's text.
    QVERIFY(w.prepare(doc));
    QList<bool> ticks;
    // Takes the top edge of the ticked box, to be compared with the row's text below.
    double doneAt = -1;
    for (const Report::Item &item : doc.pages.first().items) {
        if (item.kind == Report::Item::Kind::Check)
            ticks << item.checked;
        if (item.kind == Report::Item::Kind::Check && item.checked)
            doneAt = item.rect.top();
    }
    // One box for each of the four listed exams, ticked or not.
    QCOMPARE(ticks.size(), 4);
    QCOMPARE(ticks.count(true), 1);
    bool sameRow = false;
    // Text and box need not share the very same top edge within a row, so a difference below 2 is
    // accepted.
    for (const Report::Item &item : doc.pages.first().items)
        if (item.text == QStringLiteral("Feito"))
            sameRow = std::abs(item.rect.top() - doneAt) < 2;
    QVERIFY(sameRow);

    // The period starts the day after the clock's date, which leaves out the four rows listed
    // before and keeps "Amanha", due on its first day.
    tick(w, "CheckBox2", false);
    QVERIFY(w.fromDate()->isEnabled());
    w.fromDate()->setDate(QDate(2024, 3, 16));
    w.toDate()->setDate(QDate(2024, 3, 31));
    text = out.pdf(w);
    QVERIFY2(text.contains(QStringLiteral("Período: 16/03/2024 a 31/03/2024")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Amanha")) && text.contains(QStringLiteral("Qtdade..... 1")));
}

// Opens three windows one after the other, each in its own block so that it is gone before the
// next one's rows are inserted.
void TestListings::coursesAlimoniesAndWorkHours()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedListings(db));
    QVERIFY(db.exec("INSERT INTO cursosrealizados (Numero, Empresa, Curso, DataConclusao, DtVencimento) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', 'NR-35', '2024-03-05', '2025-03-05'),"
                    "('00000001', 'Filial 01 Serviços Ltda', 'NR-10', '2023-01-05', '2024-03-10'),"
                    "('00000002', 'Filial 01 Serviços Ltda', 'Primeiros socorros', '2024-03-01', NULL)"));
    ListingsCase out;
    {
        ListingWindow w(Listings::courses());
        w.show();
        w.fromDate()->setDate(QDate(2024, 3, 1));
        w.toDate()->setDate(QDate(2024, 3, 31));
        QString text = out.pdf(w);
        QVERIFY2(text.contains(QStringLiteral("Período: 01/03/2024 a 31/03/2024 - ATIVOS Tipo: Realização")), qPrintable(text));
        // By completion date, NR-35 (05/03/2024) and the first-aid course (01/03/2024) fall in
        // March, which gives two employees. NR-10 was completed in 2023.
        QVERIFY(text.contains(QStringLiteral("NR-35")) && !text.contains(QStringLiteral("NR-10")));
        QVERIFY(text.contains(QStringLiteral("Nº de funcionários do Grupo 2")));
        // Switches the same period to the expiry date. NR-10 expires on 10/03/2024, NR-35 only in
        // 2025, and the first-aid course has no expiry and so cannot match.
        radio(w, "TipoRelatorio", 1)->click();
        w.statusChoice()->button(2)->click();
        w.orderChoice()->button(2)->click();
        text = out.pdf(w);
        QVERIFY2(text.contains(QStringLiteral("- ATIVOS E INATIVOS Tipo: Vencimento")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("NR-10")) && !text.contains(QStringLiteral("NR-35"))
                && !text.contains(QStringLiteral("socorros")));
    }
    QVERIFY(db.exec("INSERT INTO pensaoalimenticia (Matricula, Empresa, Beneficiario, Valor, Datainicio, datafinal, BrLiq) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', 'FILHA DE ANA', 300, '2024-03-01', NULL, 'D'),"
                    "('00000001', 'Padaria Pão Dourado Ltda', 'FILHO DE DIEGO', 200, '2024-03-02', NULL, 'B'),"
                    "('00000001', 'Filial 01 Serviços Ltda', 'ENCERRADA', 100, '2024-03-03', '2024-03-10', 'L'),"
                    "('00000003', 'Filial 01 Serviços Ltda', 'DE CARLA', 100, '2024-03-03', NULL, 'L')"));
    {
        ListingWindow w(Listings::alimonies());
        w.show();
        // This window opens on one company and offers no entry for all of them, unlike the
        // listings above.
        QCOMPARE(w.companyList()->currentText(), QStringLiteral("Filial 01 Serviços Ltda"));
        QCOMPARE(w.companyList()->findText(QStringLiteral("Todas as empresas")), -1);
        w.fromDate()->setDate(QDate(2024, 3, 1));
        w.toDate()->setDate(QDate(2024, 3, 31));
        QString text = out.pdf(w);
        QVERIFY2(text.contains(QStringLiteral("00000001 ANA 1,000.00 FILHA DE ANA")), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("FILHA DE ANA")), 1);
        // DIEGO belongs to the other company, ENCERRADA ended on 10/03/2024, and CARLA was
        // dismissed. That leaves 300.00 as the total.
        QVERIFY(!text.contains(QStringLiteral("DIEGO")) && !text.contains(QStringLiteral("ENCERRADA"))
                && !text.contains(QStringLiteral("CARLA")));
        QVERIFY(text.contains(QStringLiteral("Totais........................ 300.00")));
        // The other status brings up the alimony that has ended and hides the one still running.
        w.statusChoice()->button(1)->click();
        text = out.pdf(w);
        QVERIFY(text.contains(QStringLiteral("ENCERRADA")) && !text.contains(QStringLiteral("FILHA DE ANA")));
    }
    // Fills one day's four times for ANA and leaves the rest empty, so that her line shows how
    // empty days print.
    QVERIFY(db.exec("UPDATE registro SET HD2 = '08:00', ID2 = '12:00', IA2 = '13:00', HA2 = '17:00' WHERE funcionario = 'ANA'"));
    {
        ListingWindow w(Listings::workHours());
        w.show();
        const QString text = out.pdf(w);
        QVERIFY2(text.contains(QStringLiteral("SEGUNDA-FEIRA")) && text.contains(QStringLiteral("DOMINGO")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("De às das ate De às das até")));
        // An empty Sunday prints nothing under "DOMINGO".
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\n00000001 ANA 08:00 12:00 13:00 17:00\\n"))), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("CARLA")));
        QVERIFY(text.indexOf(QStringLiteral("Empresa: Filial 01 Serviços Ltda")) < text.indexOf(QStringLiteral("Empresa: Padaria Pão Dourado Ltda")));
        // One company: its employees only, under the head office's name.
        w.companyList()->setEditText(QStringLiteral("Padaria Pão Dourado Ltda"));
        // The first company's employee must vanish, and the heading still has to be the one seeded
        // in titular, not the chosen company.
        const QString beta = out.pdf(w);
        QVERIFY2(beta.startsWith(QStringLiteral("Matriz Central")) && !beta.contains(QStringLiteral("ANA")), qPrintable(beta));
    }
}

// Narrows the occurrences by day, status and selected employee, then switches the window to the
// history of changes with its percentages.
void TestListings::occurrencesAndFunctionHistory()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedListings(db));
    QVERIFY(db.exec("INSERT INTO ocorrencias (Numero, Empresa, Data, Ocorrencia) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', '2024-03-05', 'Chegou atrasada'),"
                    "('00000003', 'Filial 01 Serviços Ltda', '2024-03-06', 'Desligada no mês'),"
                    "('00000001', 'Padaria Pão Dourado Ltda', '2024-03-07', 'Outra empresa')"));
    QVERIFY(db.exec("INSERT INTO historicofs (Numero, Empresa, Data, SetorOrigem, SetorDestino, SalarioOrigem, SalarioDestino, Motivo) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', '2024-03-01', 'Obra', 'Obra', 1000, 1100, 'Mérito'),"
                    "('00000002', 'Filial 01 Serviços Ltda', '2024-03-02', 'Escritório', 'Obra', 2000, 2000, 'Transferência'),"
                    "('00000001', 'Padaria Pão Dourado Ltda', '2024-03-03', 'Obra', 'Loja', 0, 1500, 'Início')"));
    ListingsCase out;
    ListingWindow w(Listings::occurrences());
    w.show();
    QCOMPARE(w.sectorList()->currentText(), QStringLiteral("Todas as unidades"));
    w.fromDate()->setDate(QDate(2024, 3, 5));
    // A period of a single day must still match, so both bounds are included.
    w.toDate()->setDate(QDate(2024, 3, 5));
    QString text = out.pdf(w);
    QVERIFY2(text.contains(QStringLiteral("Período: 05/03/2024 a 05/03/2024 - ATIVOS")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("00000001 ANA 05/03/2024 Chegou atrasada")));
    QVERIFY(!text.contains(QStringLiteral("Outra empresa")));
    w.toDate()->setDate(QDate(2024, 3, 31));
    // CARLA's occurrence of 06/03 is now inside the period, and the inactive status picks hers and
    // drops ANA's.
    w.statusChoice()->button(1)->click();
    text = out.pdf(w);
    QVERIFY(text.contains(QStringLiteral("Desligada no mês")) && !text.contains(QStringLiteral("Chegou atrasada")));
    // "Selecionado" lists the employee the working context holds.
    w.statusChoice()->button(2)->click();
    w.findChild<QButtonGroup *>(QStringLiteral("Empregado"))->button(1)->click();
    context().MatriculaAtual = QStringLiteral("00000001");
    // Number and company are both needed: 00000001 alone would also fit ANA. They are set after
    // the click, so they must be read at the press.
    context().EmpresaAtual = QStringLiteral("Padaria Pão Dourado Ltda");
    text = out.pdf(w);
    QVERIFY(text.contains(QStringLiteral("Outra empresa")) && !text.contains(QStringLiteral("Chegou atrasada")));

    w.findChild<QButtonGroup *>(QStringLiteral("Empregado"))->button(0)->click();
    // The period starts earlier because ANA's change is dated 01/03, before the occurrences.
    w.fromDate()->setDate(QDate(2024, 3, 1));
    tick(w, "Historico", true);
    text = out.pdf(w);
    QVERIFY2(text.contains(QStringLiteral("RELAÇÃO DE MUDANÇAS DE FUNÇÃO E LOTAÇÃO")), qPrintable(text));
    // From 1,000 to 1,100 is a rise of 100, which is 10% of the old salary.
    QVERIFY2(text.contains(QStringLiteral("Obra 1,100.00 Percentual 10.000%")), qPrintable(text));
    // The first company's old salaries are 1,000 + 2,000 = 3,000 and the new ones 1,100 + 2,000 =
    // 3,100. The rise of 100 over 3,000 is 3.333%, so the total's percentage comes from the sums
    // and is not the mean of the lines.
    QVERIFY(text.contains(QStringLiteral("Totais............ 3,000.00")));
    QVERIFY(text.contains(QStringLiteral("3,100.00 Percentual...... 3.333%")));
    // No salary before: no percentage, and the listing goes on.
    QVERIFY2(text.contains(QStringLiteral("Loja 1,500.00 Percentual\n")), qPrintable(text));
    // DIEGO's is the only change in his company, so the old total is zero as well and the total
    // line also ends without a figure.
    QVERIFY(text.contains(QStringLiteral("1,500.00 Percentual......\n")));
}

// Checks the days of the sheet first, which need no database, then the window that prints one
// sheet for each checked employee.
void TestListings::restIntervalSheets()
{
    // 2024 is a leap year, so the three days run over 29 February; both ends are included.
    const auto days = restIntervalDays(QDate(2024, 2, 28), QDate(2024, 3, 1));
    QCOMPARE(days->rows(), (QVector<QVariantList>{{"Quarta", "28/02/2024"}, {"Quinta", "29/02/2024"}, {"Sexta", "01/03/2024"}}));
    // Dates in reverse order give a table without rows.
    QCOMPARE(restIntervalDays(QDate(2024, 3, 1), QDate(2024, 2, 28))->rowCount(), 0);

    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedListings(db));
    QVERIFY(db.exec("UPDATE empresas SET EnderecoEmpresa = 'Rua da Padaria Pão Dourado Ltda, 10', CNPJEmpresa = '11.222.333/0001-44' WHERE NomeEmpresa = 'Padaria Pão Dourado Ltda'"));
    ListingsCase out;
    QStringList previews;
    // Turns each previewed document into text and keeps it, so the number of entries is the number
    // of sheets and their order is the order of printing.
    Report::Preview::setHandler([&](const Report::Document &doc, Report::Preview::Mode) {
        QTemporaryDir dir;
        previews << squeezedLines(documentText(doc, dir)).join('\n');
    });
    TForm93 w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Planilha Intervalo de Descando"));
    // Active employees of every company, by name; none checked.
    QCOMPARE(w.Empregados->count(), 3);
    QCOMPARE(w.Empregados->item(2)->text(), QStringLiteral("00000001 DIEGO"));
    QCOMPARE(w.DataFim->date(), QDate(2024, 3, 30));
    // With nobody checked there is nothing to print, and the returned number of sheets is 0.
    QCOMPARE(w.imprimeSelecionados(), 0);
    for (int i = 0; i < 3; ++i)
        w.Empregados->item(i)->setCheckState(Qt::Checked);
    w.DataInicio->setDate(QDate(2024, 2, 28));
    w.DataFim->setDate(QDate(2024, 3, 1));
    // The return value and the previews must agree: one sheet for each of the three checked
    // employees, in the list's order, so DIEGO's is the third.
    QCOMPARE(w.imprimeSelecionados(), 3);
    QCOMPARE(previews.size(), 3);
    QVERIFY2(previews[0].contains(QStringLiteral("00000001")) && previews[0].contains(QStringLiteral("ANA")), qPrintable(previews[0]));
    QVERIFY(previews[1].contains(QStringLiteral("BRUNO")));
    QVERIFY(previews[0].contains(QStringLiteral("Quarta 28/02/2024")) && previews[0].contains(QStringLiteral("Sexta 01/03/2024")));
    QVERIFY(previews[0].contains(QStringLiteral("Período: 28/02/2024 a 01/03/2024")));
    // Each sheet heads with the employee's own company.
    QVERIFY2(previews[2].contains(QStringLiteral("Padaria Pão Dourado Ltda")) && previews[2].contains(QStringLiteral("Rua da Padaria Pão Dourado Ltda, 10"))
                 && previews[2].contains(QStringLiteral("CNPJ nº 11.222.333/0001-44")),
             qPrintable(previews[2]));
    QVERIFY(!previews[0].contains(QStringLiteral("Rua da Padaria Pão Dourado Ltda")));
    // An end before the start is no period: refused, naming both dates, and no sheet printed.
    previews.clear();
    // The start is still 28/02/2024 and the three employees remain checked, so the 0 returned
    // below can come only from the period.
    w.DataFim->setDate(QDate(2024, 2, 27));
    {
        ScriptedDialogs script;
        QCOMPARE(w.imprimeSelecionados(), 0);
        QCOMPARE(script.shown.size(), 1);
        QVERIFY2(script.last().contains(QStringLiteral("O período \"Período\" termina (27/02/2024) antes de começar")), qPrintable(script.last()));
    }
    QVERIFY(previews.isEmpty());
    // Choosing a sector rebuilds the list, every check cleared.
    w.Lotacao->setCurrentIndex(w.Lotacao->findText(QStringLiteral("Obra")));
    w.ListaAtivos();
    // "Obra" has ANA and DIEGO among the active. Item 0 was checked before, so finding it
    // unchecked shows that the list was really rebuilt.
    QCOMPARE(w.Empregados->count(), 2);
    QCOMPARE(w.Empregados->item(0)->checkState(), Qt::Unchecked);
}

// Lays out labels for 40 employees and works out from their positions how the page is filled,
// without fixing the number of labels in a column.
void TestListings::timeCardLabels()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedListings(db));
    QStringList values;
    for (int i = 1; i <= 40; ++i)
        values << QStringLiteral("('9%1', 'Gama', 'EMPREGADO %1', 'Obra', 'Das 8 às 17\\nSábado das 8 às 12')").arg(i, 2, 10, QLatin1Char('0'));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO empresas (NomeEmpresa) VALUES ('Gama')")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO registro (numero, Empresa, funcionario, lotacao, DescreveHorario) VALUES ")
                    + values.join(',')));
    ListingsCase out;
    ListingWindow w(Listings::timeCardLabels());
    w.show();
    QCOMPARE(w.companyList()->currentText(), QString());
    Report::Document doc;
    // Preparing succeeds even with no company chosen; the document just holds no label.
    QVERIFY(w.prepare(doc));
    QVERIFY2(doc.texts().filter(QStringLiteral("EMPREGADO")).isEmpty(), "no company: no label");

    w.companyList()->setEditText(QStringLiteral("Gama"));
    // The same document is prepared again, now with the company's labels, and replaces the result
    // checked above.
    QVERIFY(w.prepare(doc));
    // Where each label starts: column by column, then the next page.
    QMap<QString, std::pair<int, double>> at;
    for (int p = 0; p < doc.pages.size(); ++p)
        for (const Report::Item &item : doc.pages[p].items)
            if (item.text.startsWith(QStringLiteral("9")))
                at.insert(item.text, {p, item.rect.x()});
    // One entry for each number from 901 to 940. The count also shows that no other text beginning
    // with 9 was caught.
    QCOMPARE(at.size(), 40);
    QCOMPARE(at.value("901").first, 0);
    const double first = at.value("901").second;
    // Counts how many labels, starting from 901, share the first one's left edge. If 901 to 910
    // do, the column holds 10, 911 opens the second column, 921 the third, and 931 the next page.
    int perColumn = 0;
    while (at.value(QStringLiteral("9%1").arg(perColumn + 1, 2, 10, QLatin1Char('0'))).second == first)
        ++perColumn;
    // The checks below need label 3 x perColumn + 1 to exist, which 40 employees allow up to 13 in
    // a column: 3 x 13 + 1 = 40.
    QVERIFY(perColumn >= 5 && perColumn < 20);
    const auto label = [](int n) { return QStringLiteral("9%1").arg(n, 2, 10, QLatin1Char('0')); };
    QCOMPARE(at.value(label(perColumn + 1)).first, 0);
    QCOMPARE(at.value(label(perColumn + 1)).second - first, 68.0);
    // The third column stands two steps of 68 from the first, so the spacing is even.
    QCOMPARE(at.value(label(2 * perColumn + 1)).second - first, 136.0);
    // Pages count from 0, so this is the second page, and its first label returns to the first
    // column's left edge.
    QCOMPARE(at.value(label(3 * perColumn + 1)).first, 1);
    QCOMPARE(at.value(label(3 * perColumn + 1)).second, first);
    // The second line of the working hours may be an item of its own or part of a longer text;
    // either form is accepted.
    QVERIFY(doc.texts().contains(QStringLiteral("Sábado das 8 às 12")) || doc.texts().join('\n').contains(QStringLiteral("Sábado das 8 às 12")));
    // "Imprimir" after "Gera PDF" still previews.
    QVERIFY(!out.pdf(w).isEmpty());
    int previews = 0;
    // Counts previews only, so the check after the click tells whether the button still leads to
    // the preview once a PDF has been made.
    Report::Preview::setHandler([&](const Report::Document &, Report::Preview::Mode) { ++previews; });
    w.button(QStringLiteral("Imprimir"))->click();
    QCOMPARE(previews, 1);
}

QTEST_MAIN(TestListings)
#include "tst_listings.moc"
