/*
 * Checks vacation pay at three levels: the pure calculation on rows and bracket tables, the same
 * figures as calculated fields of the vacation dataset, and the receipt and window built on that
 * dataset. The worked examples use one set of brackets, which the dataset tests store again in SQL
 * so that both paths must reach the same cents. The window tests then change brackets while the
 * window is open and check that the next calculation uses them. Tests with a database create their
 * own fixture, insert rows, and only then open the data module.
 */
#include "events/vacations/vacation_pay.h"
#include "events/vacations/vacation_receipt.h"
#include "events/vacations/vacation_window.h"
#include "employees/registers/register_opener.h"
#include "employees/registers/register_window.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "tests/data/data_fixture.h"
#include "tests/report/pdf_text.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <QRandomGenerator>

using VacationPay::Result;
using VacationPay::Row;
using VacationPay::Tables;

// Lets QTest carry the two structs as data columns; addColumn and QFETCH need them known to the
// meta-type system.
Q_DECLARE_METATYPE(VacationPay::Row)
Q_DECLARE_METATYPE(VacationPay::Tables)

namespace {

// Passed to the calculation in place of the clock, so a period's status doesn't change with the
// day of the run.
const QDate Today(2025, 3, 10);

// The brackets of the worked examples.
Tables standardTables()
{
    // An INSS bracket is a limit and a rate in percent; an IRRF bracket adds an amount to deduct.
    // Limits must rise, and the last IRRF limit is so high that it works as having none.
    Tables t;
    t.inss = {{1518.00, 7.5}, {2793.88, 9}, {4190.83, 12}, {8157.41, 14}};
    t.irrf = {{2428.80, 0, 0}, {2826.65, 7.5, 182.16}, {3751.05, 15, 394.16}, {4664.68, 22.5, 675.49},
              {99999999.99, 27.5, 908.73}};
    t.headOfficeFound = true;
    t.deducaoIRdepende = 189.59;
    t.tempoAvisoFerias = 30;
    return t;
}

// Builds a row whose period starts on 1 January 2025 and lasts the given days. Both ends count,
// hence the minus one: 30 days end on 30 January. Other members keep their defaults until a case
// sets them.
Row taken(double remunera, int dias)
{
    Row r;
    r.vlRemunera = remunera;
    r.relatoAte = QDate(2024, 12, 31);
    r.dataDe = QDate(2025, 1, 1);
    r.dataAte = r.dataDe.addDays(dias - 1);
    return r;
}

// The calculated fields by name, as the data module shows them (empty: a null value).
QVariantMap fields(const Result &r)
{
    // Empty optionals and invalid dates become null variants, so a case can tell an empty field
    // from a zero.
    const auto v = [](const std::optional<double> &x) { return x ? QVariant(*x) : QVariant(); };
    const auto d = [](QDate x) { return x.isValid() ? QVariant(x) : QVariant(); };
    return {{"NumDias", r.numDias ? QVariant(*r.numDias) : QVariant()},
            {"Cosntitu", v(r.cosntitu)},
            {"AbonoPecuniario", v(r.abonoPecuniario)},
            {"TercoAbPec", v(r.tercoAbPec)},
            {"BaseINSSFerias", v(r.baseINSSFerias)},
            {"AliqINSS", v(r.aliqINSS)},
            {"BaseINSSOutros", v(r.baseINSSOutros)},
            {"AliqINSSOutros", v(r.aliqINSSOutros)},
            {"DescontoDep", v(r.descontoDep)},
            {"InssFerias", v(r.inssFerias)},
            {"INSSOutros", v(r.inssOutros)},
            {"BaseIRPF", v(r.baseIRPF)},
            {"AliqIRRF", v(r.aliqIRRF)},
            {"DescontoIR", v(r.descontoIR)},
            {"Situa", r.situa.isEmpty() ? QVariant() : QVariant(r.situa)},
            {"DataConDE", d(r.dataConDE)},
            {"DataConATE", d(r.dataConATE)},
            {"DataLimite", d(r.dataLimite)},
            {"TotalDescontos", v(r.totalDescontos)},
            {"TotalProventos", v(r.totalProventos)},
            {"VlLiquido", v(r.vlLiquido)}};
}

// Compares only the fields a case names; a double is compared exactly, since every value is the
// nearest double of an exact decimal.
void compareFields(const QVariantMap &actual, const QVariantMap &expected)
{
    // The type of the expected value picks the comparison, so amounts must be written as doubles
    // (1000.0) and day counts as ints (30). A name that fields() doesn't supply reads as null.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant a = actual.value(it.key());
        const QVariant e = it.value();
        if (e.isNull()) {
            // The QVERIFY macros only return from this helper, not from the test that called it,
            // so the call should be the last step of a test.
            QVERIFY2(a.isNull(), qPrintable(it.key() + QLatin1String(" should be empty, is ") + a.toString()));
        } else if (e.typeId() == QMetaType::Double) {
            QVERIFY2(!a.isNull(), qPrintable(it.key() + QLatin1String(" is empty")));
            QVERIFY2(a.toDouble() == e.toDouble(),
                     qPrintable(QStringLiteral("%1: %2, expected %3")
                                    .arg(it.key())
                                    .arg(a.toDouble(), 0, 'f', 6)
                                    .arg(e.toDouble(), 0, 'f', 6)));
        } else {
            QCOMPARE(a, e);
        }
    }
}

// Written in a case to demand that a field be empty; leaving the field out would not check it.
const QVariant Null;

} // namespace

// The class holds no members: whatever a test needs is local to it, so the slots can run singly or
// in another order.
class TestVacationPay : public QObject {
    Q_OBJECT
private slots:
    void cases_data();
    void cases();
    void randomRowsNeverFail();
    void fetchedRowsCarryTheSameValues();
    void receiptWordsFollowThePrintedNet();
    void windowDaySumPeriodCopyAndRemuneration();
    void bracketsTypedThroughTheWindowShowAtTheNextCalculation();
    void anotherClerksTablesShowAtTheNextCalculation_data();
    void anotherClerksTablesShowAtTheNextCalculation();
    void takenPeriodEndingBeforeItStartsIsRefused();
};

void TestVacationPay::cases_data()
{
    QTest::addColumn<Row>("row");
    QTest::addColumn<Tables>("tables");
    QTest::addColumn<QVariantMap>("expected");
    const Tables std = standardTables();

    {
        // The third is 1000.00, making the INSS base 4000.00. That lies under 4190.83, so 12%
        // gives 480.00. The IRRF base is 4000.00 - 480.00 - 189.59 = 3330.41; 15% of it is 499.56,
        // less 394.16 leaves 105.40. Net: 4000.00 - 480.00 - 105.40 = 3414.60.
        Row r = taken(3000.00, 30);
        r.numDep = 1;
        QTest::newRow("3000.00, 30 days, 1 dependant")
            << r << std
            << QVariantMap{{"NumDias", 30}, {"Cosntitu", 1000.0}, {"AbonoPecuniario", 0.0}, {"TercoAbPec", 0.0},
                           {"BaseINSSFerias", 4000.0}, {"AliqINSS", 12.0}, {"InssFerias", 480.0},
                           {"BaseINSSOutros", 0.0}, {"AliqINSSOutros", 7.5}, {"INSSOutros", 0.0},
                           {"DescontoDep", 189.59}, {"BaseIRPF", 3330.41}, {"AliqIRRF", 15.0},
                           {"DescontoIR", 105.40}, {"TotalProventos", 4000.0}, {"TotalDescontos", 585.40},
                           {"VlLiquido", 3414.60}};
    }
    {
        // Ten days sold at 2000.00 / 20 give 1000.00, plus a third of 333.33, and neither enters
        // the bases. The INSS base is 2000 + 666.666; 9% of it, cut to 239.999, leaves an IRRF
        // base of 2426.667, just under the exempt limit of 2428.80. The amount paid is 240.00, and
        // 4000.00 - 240.00 = 3760.00.
        Row r = taken(2000.00, 20);
        r.diasAbono = 10;
        QTest::newRow("2000.00, 20 days, 10 sold")
            << r << std
            // The bases keep the cut values; the amounts are paid to the cent and their sums add them.
            << QVariantMap{{"NumDias", 20}, {"Cosntitu", 666.67}, {"AbonoPecuniario", 1000.0},
                           {"TercoAbPec", 333.33}, {"BaseINSSFerias", 2666.666}, {"AliqINSS", 9.0},
                           {"InssFerias", 240.0}, {"BaseIRPF", 2426.667}, {"AliqIRRF", 0.0},
                           {"DescontoIR", 0.0}, {"TotalProventos", 4000.0}, {"VlLiquido", 3760.0}};
    }
    {
        // Pay and third reach 13333.33, but the INSS base stops at the top limit: 14% of 8157.41
        // is 1142.04. Other earnings have their own base and bracket: 7.5% of 500.00 is 37.50. The
        // IRRF base is uncapped: 13833.333 - 1142.037 - 37.50 - 379.18 = 12274.616. At 27.5%, less
        // 908.73, the tax is 2466.79.
        Row r = taken(10000.00, 30);
        r.premios = 500.00;
        r.numDep = 2;
        QTest::newRow("10000.00 capped, 500.00 other earnings, 2 dependants")
            << r << std
            << QVariantMap{{"Cosntitu", 3333.33}, {"BaseINSSFerias", 8157.41}, {"AliqINSS", 14.0},
                           {"InssFerias", 1142.04}, {"BaseINSSOutros", 500.0}, {"AliqINSSOutros", 7.5},
                           {"INSSOutros", 37.5}, {"DescontoDep", 379.18}, {"BaseIRPF", 12274.616},
                           {"AliqIRRF", 27.5}, {"DescontoIR", 2466.79}, {"VlLiquido", 10187.0}};
    }
    // Cuts on the decimal value: a binary 2000.01 / 3 would lose the last mill.
    QTest::newRow("2000.01 third") << taken(2000.01, 30) << std << QVariantMap{{"Cosntitu", 666.67}};
    QTest::newRow("1000.00 third") << taken(1000.00, 30) << std << QVariantMap{{"Cosntitu", 333.33}};
    QTest::newRow("100.00 third") << taken(100.00, 30) << std << QVariantMap{{"Cosntitu", 33.33}};
    // -333.333 must not become -333.34. A negative base still falls in the first bracket, while
    // the IRRF base stops at zero and so does the tax.
    QTest::newRow("negative cut toward zero") << taken(-1000.00, 30) << std
                                              << QVariantMap{{"Cosntitu", -333.33}, {"AliqINSS", 7.5},
                                                             {"BaseIRPF", 0.0}, {"DescontoIR", 0.0}};
    {
        // Zero days must not become a divisor when sold days are priced, so the 10 sold days pay
        // nothing. The third and the INSS come from the remuneration alone and stay as they were.
        Row r = taken(3000.00, 30);
        r.dataAte = r.dataDe.addDays(-1);
        r.diasAbono = 10;
        QTest::newRow("end before start") << r << std
                                          << QVariantMap{{"NumDias", 0}, {"AbonoPecuniario", 0.0},
                                                         {"TercoAbPec", 0.0}, {"Cosntitu", 1000.0},
                                                         {"InssFerias", 480.0}};
        // The row was copied into the test table above, so changing r here makes a new case
        // without touching the former one. A missing end also counts as zero days.
        r.dataAte = QDate();
        QTest::newRow("no end") << r << std << QVariantMap{{"NumDias", 0}, {"AbonoPecuniario", 0.0}};
    }
    // 1138.50 + 379.50 is exactly the first bracket's limit: that bracket's rate.
    QTest::newRow("base equal to a limit") << taken(1138.50, 30) << std
                                           << QVariantMap{{"BaseINSSFerias", 1518.0}, {"AliqINSS", 7.5},
                                                          {"InssFerias", 113.85}};
    {
        // Without brackets the rate reads 8.0, yet there is no limit to cap the base with, so base
        // and INSS are zero. The IRRF base is then the full 4000.00.
        Tables t = std;
        t.inss.clear();
        QTest::newRow("no INSS brackets") << taken(3000.00, 30) << t
                                          << QVariantMap{{"AliqINSS", 8.0}, {"BaseINSSFerias", 0.0},
                                                         {"InssFerias", 0.0}, {"BaseIRPF", 4000.0}};
    }
    {
        // Pay and third are 133.33; taking off the INSS and 189.59 would go below zero, and the
        // base stops there.
        Row r = taken(100.00, 30);
        r.numDep = 1;
        QTest::newRow("base below the dependants' deduction")
            << r << std << QVariantMap{{"BaseIRPF", 0.0}, {"AliqIRRF", 0.0}, {"DescontoIR", 0.0}};
    }
    {
        // The base is still worked out, 4000.00 - 480.00 = 3520.00; only the rate and the tax are
        // zero.
        Tables t = std;
        t.irrf.clear();
        QTest::newRow("no IRRF brackets") << taken(3000.00, 30) << t
                                          << QVariantMap{{"BaseIRPF", 3520.0}, {"AliqIRRF", 0.0}, {"DescontoIR", 0.0}};
    }
    {
        // A period that ends today already counts as "Venc". The next one starts tomorrow, and its
        // closing date lies 365 days after that start, hence 366 from today. The limit comes 30
        // days of notice earlier: 366 - 30 = 336.
        Row r = taken(1000.00, 30);
        r.dataDe = r.dataAte = QDate();
        r.relatoAte = Today;
        QTest::newRow("period ended today, nothing taken")
            << r << std
            << QVariantMap{{"Situa", "Venc"}, {"DataConDE", Today.addDays(1)},
                           {"DataConATE", Today.addDays(366)}, {"DataLimite", Today.addDays(336)}};
        // One day later and the status is empty, which pins the boundary to the end date itself.
        r.relatoAte = Today.addDays(1);
        QTest::newRow("period ends tomorrow") << r << std << QVariantMap{{"Situa", Null}};
        // The dates derived from the period are empty without it, but pay does not depend on the
        // period: a third of 1000.00 is still 333.33.
        r.relatoAte = QDate();
        QTest::newRow("no acquisition period")
            << r << std
            << QVariantMap{{"Situa", Null}, {"DataConDE", Null}, {"DataConATE", Null}, {"DataLimite", Null},
                           {"Cosntitu", 333.33}};
    }
    {
        // An empty notice period takes off no days, so the limit equals the closing date: 31
        // December 2024 plus 366 days is 1 January 2026.
        Tables t = std;
        t.tempoAvisoFerias.reset();
        QTest::newRow("notice period empty") << taken(1000.00, 30) << t
                                             << QVariantMap{{"DataConATE", QDate(2026, 1, 1)},
                                                            {"DataLimite", QDate(2026, 1, 1)}};
        // A missing head office is not the same as an empty notice period: 90 days are taken off
        // here. The deduction per dependant is lost as well, so three dependants deduct 0.00 and
        // the base is 4000.00 - 480.00.
        t.headOfficeFound = false;
        Row r = taken(3000.00, 30);
        r.numDep = 3;
        QTest::newRow("no head office") << r << t
                                        << QVariantMap{{"DataLimite", QDate(2026, 1, 1).addDays(-90)},
                                                       {"DescontoDep", 0.0}, {"BaseIRPF", 3520.0}};
    }
    {
        // In binary, 0.1 + 0.2 is not 0.3. On decimals the third of 0.29 is 0.10, the earnings are
        // 0.39, the INSS is 0.03, the deductions 0.1 + 0.2 + 0.03 = 0.33, and 0.06 is left.
        Row r = taken(0.29, 30);
        r.descontos = 0.1;
        r.descAdiantados = 0.2;
        QTest::newRow("decimal sums") << r << std
                                      << QVariantMap{{"Cosntitu", 0.1}, {"TotalProventos", 0.39},
                                                     {"InssFerias", 0.03}, {"TotalDescontos", 0.33},
                                                     {"VlLiquido", 0.06}};
    }
}

void TestVacationPay::cases()
{
    QFETCH(Row, row);
    QFETCH(Tables, tables);
    QFETCH(QVariantMap, expected);
    // Only the fields named by the case are compared, so a new calculated field breaks no existing
    // row.
    compareFields(fields(VacationPay::calcula(row, tables, Today)), expected);
}

// Feeds 5000 rows from a fixed seed to the calculation. Each must give a net value and no negative
// day count, and calcula must agree with calculaExato in each field, without tolerance. Change one
// of the two and this test shows where they part.
void TestVacationPay::randomRowsNeverFail()
{
    QRandomGenerator rng(18);
    const Tables tables = standardTables();
    // Some of these do not fit the 128-bit decimals and take the rationals' path.
    const double extremes[] = {0, -0.001, 1e-9, 123456789.123456, -99999999.99, 1e15, 0.1 + 0.2, 1e300, 5e-324,
                               1.0 / 3};
    for (int i = 0; i < 5000; ++i) {
        const auto amount = [&] {
            // One amount in four is an extreme; the others run from -2000.00 to 17999.99 in whole
            // cents.
            return rng.bounded(4) == 0 ? extremes[rng.bounded(int(std::size(extremes)))]
                                       : (rng.bounded(2000000) - 200000) / 100.0;
        };
        Row r;
        r.vlRemunera = amount();
        r.premios = amount();
        r.descontos = amount();
        r.dsr = amount();
        // The upper bound is exclusive: -5 to 39 days sold and -2 to 11 dependants, so negative
        // counts are covered too.
        r.diasAbono = rng.bounded(-5, 40);
        r.numDep = rng.bounded(-2, 12);
        // Each date is left out about once in five rows. The two ends are drawn independently, so
        // many periods end before they start.
        if (rng.bounded(5))
            r.dataDe = QDate(2025, 1, 1).addDays(rng.bounded(-400, 400));
        if (rng.bounded(5))
            r.dataAte = QDate(2025, 1, 1).addDays(rng.bounded(-400, 400));
        if (rng.bounded(5))
            r.relatoAte = QDate(2025, 1, 1).addDays(rng.bounded(-400, 400));
        const Result res = VacationPay::calcula(r, tables, Today);
        QVERIFY(res.vlLiquido.has_value());
        QVERIFY(res.numDias.value() >= 0);
        // The fast path gives exactly what the money module's rationals give.
        const QVariantMap fast = fields(res);
        const QVariantMap exact = fields(VacationPay::calculaExato(r, tables, Today));
        // Both maps come from fields() and have the same keys, so walking one of them covers the
        // other.
        for (auto it = exact.cbegin(); it != exact.cend(); ++it)
            QVERIFY2(fast.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("row %1, %2: %3 vs %4").arg(i).arg(it.key(), fast.value(it.key()).toString(),
                                                                              it.value().toString())));
    }
}

void TestVacationPay::fetchedRowsCarryTheSameValues()
{
    DataFixture f;
    REQUIRE_DB(f);
    // The brackets of standardTables() again, now as table rows; the figures below hold only while
    // the two agree.
    QVERIFY(f.sql("insert into tabelainss (Ate, Aliquota) values (1518.00, 7.5), (2793.88, 9), (4190.83, 12), "
                  "(8157.41, 14)"));
    QVERIFY(f.sql("insert into tabelairrf (Ate, Aliquota, Deducao) values (2428.80, 0, 0), (2826.65, 7.5, 182.16), "
                  "(3751.05, 15, 394.16), (4664.68, 22.5, 675.49), (99999999.99, 27.5, 908.73)"));
    QVERIFY(f.sql("insert into titular (Empresa, DeducaoIRdepende, TempoAvisoFerias) values ('MATRIZ', 189.59, 30)"));
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) values ('00000001', 'ACME', 'Ana')"));
    // The three worked examples: 30 days with one dependant, 20 days with 10 sold, and the capped
    // one with 500.00 of other earnings. The test steps through them in this order.
    QVERIFY(f.sql("insert into ferias (Matricula, Empresa, RelatoAte, DataDe, DataAte, VlRemunera, NumDep, DiasAbono, "
                  "Premios) values "
                  "('00000001', 'ACME', '2024-12-31', '2025-01-01', '2025-01-30', 3000.00, 1, null, null), "
                  "('00000001', 'ACME', '2024-12-31', '2025-02-01', '2025-02-20', 2000.00, null, 10, null), "
                  "('00000001', 'ACME', '2024-12-31', '2025-03-01', '2025-03-30', 10000.00, 2, null, 500.00)"));
    TDM &dm = f.open();
    Dataset &ferias = *dm.Tblferias;
    QVERIFY(ferias.first());
    QCOMPARE(ferias.value("VlLiquido").toDouble(), 3414.60);
    QCOMPARE(ferias.value("DescontoIR").toDouble(), 105.40);
    // 31 December 2024 plus 366 days, less the 30 days of notice from titular.
    QCOMPARE(ferias.value("DataLimite").toDate(), QDate(2025, 12, 2));
    QVERIFY(ferias.next());
    QCOMPARE(ferias.value("VlLiquido").toDouble(), 3760.0);
    QCOMPARE(ferias.value("BaseIRPF").toDouble(), 2426.667);
    QVERIFY(ferias.next());
    QCOMPARE(ferias.value("VlLiquido").toDouble(), 10187.0);
    QCOMPARE(ferias.value("INSSOutros").toDouble(), 37.5);

    // A bracket table edited by the program shows at the next calculation, even within the same
    // event; one edited elsewhere shows from the next event on.
    QVERIFY(f.sql("update tabelainss set Aliquota = 11 where Aliquota = 12"));
    // The update went round the datasets, so the notice has to say that the table changed. Without
    // it, a refresh within the same event could still use the brackets read before.
    ChangeNotices::instance().announce(ferias.connectionName(), "tabelainss");
    QVERIFY(ferias.refresh().ok());
    QVERIFY(ferias.first());
    QCOMPARE(ferias.value("AliqINSS").toDouble(), 11.0);
    // The base of 4000.00 at the new rate of 11%.
    QCOMPARE(ferias.value("InssFerias").toDouble(), 440.0);
    QVERIFY(f.sql("update tabelainss set Aliquota = 10 where Aliquota = 11"));
    // No notice this time: ending the current event is what makes the next refresh read the
    // brackets again.
    QCoreApplication::processEvents();
    QVERIFY(ferias.refresh().ok());
    QVERIFY(ferias.first());
    QCOMPARE(ferias.value("AliqINSS").toDouble(), 10.0);
}

void TestVacationPay::receiptWordsFollowThePrintedNet()
{
    // Figure and words must come from the same rounding to the cent, or the receipt could state
    // two different amounts.
    QCOMPARE(VacationReceipt::liquidoImpresso(3414.599), 3414.60);
    QCOMPARE(VacationReceipt::extenso(3414.599), QStringLiteral("TRES MIL E QUATROCENTOS E QUATORZE REAIS E SESSENTA CENTAVOS"));
    // Half a cent rounds up, to one centavo.
    QCOMPARE(VacationReceipt::extenso(0.005), QStringLiteral("UM CENTAVO"));
    // A negative net is spelled out with its reason instead of being printed as a plain amount.
    QCOMPARE(VacationReceipt::extenso(-10.0),
             QStringLiteral("MENOS DEZ REAIS (LÍQUIDO NEGATIVO: OS DESCONTOS EXCEDEM OS VENCIMENTOS)"));

    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into tabelainss (Ate, Aliquota) values (1518.00, 7.5), (2793.88, 9), (4190.83, 12), "
                  "(8157.41, 14)"));
    QVERIFY(f.sql("insert into tabelairrf (Ate, Aliquota, Deducao) values (2428.80, 0, 0), (2826.65, 7.5, 182.16), "
                  "(3751.05, 15, 394.16), (4664.68, 22.5, 675.49), (99999999.99, 27.5, 908.73)"));
    QVERIFY(f.sql("insert into titular (Empresa, DeducaoIRdepende, TempoAvisoFerias) values ('MATRIZ', 189.59, 30)"));
    QVERIFY(f.sql("insert into empresas (NomeEmpresa, CNPJEmpresa) values ('ACME', '12.345.678/0001-90')"));
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, CartTrabalho) values "
                  "('00000001', 'ACME', 'Ana Souza', '1234567')"));
    // The second row is made to go negative: 100.00 and its third give 133.33, against 500.00 of
    // deductions and 10.00 of INSS, so the net is -376.67.
    QVERIFY(f.sql("insert into ferias (Matricula, Empresa, RelatoDe, RelatoAte, DataDe, DataAte, VlRemunera, NumDep, "
                  "Descontos) values ('00000001', 'ACME', '2024-01-01', '2024-12-31', '2025-01-01', '2025-01-30', "
                  "3000.00, 1, null), ('00000001', 'ACME', '2024-01-01', '2024-12-31', '2025-02-01', '2025-02-10', "
                  "100.00, 0, 500)"));
    TDM &dm = f.open();
    QTemporaryDir dir;
    QVERIFY(dm.Tblferias->first());
    // Builds the receipt and returns its text. The dataset is captured by reference, so each call
    // prints the row that is current then. A failed build returns its message in angle brackets,
    // which the checks below then show in their output.
    const auto receipt = [&](const QString &name) {
        Report::Run run(VacationReceipt::layout());
        run.setSource(VacationReceipt::source(*dm.Tblferias, *dm.TblRegistro));
        Report::Document doc;
        QString error;
        if (!run.build(doc, &error))
            return QStringLiteral("<") + error + QLatin1Char('>');
        return documentText(doc, dir, name);
    };
    const QString text = receipt("positive");
    // Besides the registered data, the amounts of the first worked example are looked up as
    // printed: net, IRRF, INSS, IRRF base and third.
    for (const char *t : {"RECIBO DE PAGAMENTO DE FÉRIAS", "12.345.678/0001-90", "Ana Souza", "1234567", "01/01/2024",
                             "$3,414.60", "$105.40", "$480.00", "$3,330.41", "$1,000.00",
                             "TRES MIL E QUATROCENTOS E QUATORZE REAIS E SESSENTA CENTAVOS", "plena e irrevogável quitação",
                             "Impressão digital"})
        QVERIFY2(text.contains(t), qPrintable(QString(t) + " not in:\n" + text));
    QVERIFY(dm.Tblferias->next());
    // Makes sure that the row really is negative before its wording is checked.
    QVERIFY(dm.Tblferias->value("VlLiquido").toDouble() < 0);
    const QString negative = receipt("negative");
    QVERIFY2(negative.contains("($376.67)"), qPrintable(negative));
    QVERIFY2(negative.contains("MENOS TREZENTOS E SETENTA E SEIS REAIS"), qPrintable(negative));
}

void TestVacationPay::windowDaySumPeriodCopyAndRemuneration()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, salario, dependentes) values "
                  "('00000001', 'ACME', 'Ana', 1500.30, 2)"));
    // Two vacations with the same reference, 20 and 10 days long; only the first has its
    // acquisition period filled in.
    QVERIFY(f.sql("insert into ferias (Matricula, Empresa, Referencia, RelatoDe, RelatoAte, DataDe, DataAte) values "
                  "('00000001', 'ACME', '24/25', '2024-01-01', '2024-12-31', '2025-01-01', '2025-01-20'), "
                  "('00000001', 'ACME', '24/25', null, null, '2025-02-01', '2025-02-10')"));
    TDM &dm = f.open();
    // The window takes its employee from the context, so number and company are set before it is
    // built.
    context().MatriculaAtual = "00000001";
    context().EmpresaAtual = "ACME";
    TForm16 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // 20 days and 10 days, summed over both rows.
    QCOMPARE(w.somaDias->text(), QStringLiteral("30"));
    // The second vacation of the period inherits the period; the first keeps its own.
    QVERIFY(dm.Tblferias->last());
    // Called directly in place of moving the focus out of the reference field.
    w.saiReferencia();
    QCOMPARE(dm.Tblferias->value("RelatoDe").toDate(), QDate(2024, 1, 1));
    QCOMPARE(dm.Tblferias->value("RelatoAte").toDate(), QDate(2024, 12, 31));
    QVERIFY(dm.Tblferias->post().ok());
    // The first row now starts on another date than the second. Leaving the field again must not
    // copy it, since the second row already has a period; the row stays unmodified.
    QVERIFY(f.sql("update ferias set RelatoDe = '2023-06-01' where DataDe = '2025-01-01'"));
    w.saiReferencia();
    QVERIFY(!dm.Tblferias->isModified());
    // "C": a day of salary times the days taken, cut on the decimal value.
    QVERIFY(dm.Tblferias->edit().ok());
    // From 1 February to 2 March 2025 are 28 + 2 = 30 days. A day is 1500.30 / 30 = 50.01, and 30
    // of them give 1500.30 again.
    dm.Tblferias->setValue("DataAte", QDate(2025, 3, 2));
    w.calculaRemuneracao();
    QCOMPARE(dm.Tblferias->value("NumDias").toInt(), 30);
    QCOMPARE(dm.Tblferias->value("VlRemunera").toDouble(), 1500.3);
    // "Novo": the employee's key and dependants, the day sum back to 0.
    w.novo();
    QCOMPARE(w.somaDias->text(), QStringLiteral("0"));
    QCOMPARE(dm.Tblferias->value("NumDep").toInt(), 2);
    QCOMPARE(dm.Tblferias->value("Matricula").toString(), QStringLiteral("00000001"));
    w.referencia->setFocus();
    w.referencia->selectAll();
    // The field keeps five characters, so the rest of the typing is dropped.
    QTest::keyClicks(w.referencia, "25/26-extra");
    QCOMPARE(w.referencia->text(), QStringLiteral("25/26"));
    // Drops the new row, so that the window does not close over an unsaved record.
    dm.Tblferias->cancel();
    w.close();
}

// An empty INSS table, its four brackets typed through "T" while the vacation window is open: "C"
// computes with them at once, as a restart would, and so does a change another clerk makes.
void TestVacationPay::bracketsTypedThroughTheWindowShowAtTheNextCalculation()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into titular (Empresa, DeducaoIRdepende, TempoAvisoFerias) values ('Matriz Serviços Ltda', 189.59, 30)"));
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, salario, dependentes) values "
                  "('00000001', 'Filial 01 Serviços Ltda', 'ANA LÚCIA', 2466.67, 0), "
                  "('00000002', 'Filial 01 Serviços Ltda', 'JOÃO', 1800.00, 0)"));
    QVERIFY(f.sql("insert into ferias (Matricula, Empresa, Referencia, RelatoDe, RelatoAte, DataDe, DataAte, VlRemunera) "
                  "values ('00000001', 'Filial 01 Serviços Ltda', '24/25', '2024-01-01', '2024-12-31', '2025-01-01', "
                  "'2025-01-30', 2466.67), ('00000002', 'Filial 01 Serviços Ltda', '24/25', '2024-01-01', '2024-12-31', "
                  "'2025-01-01', '2025-01-30', 1800.00)"));
    TDM &dm = f.open();
    // Comes before the window is used, because "T" further down opens one of the register windows.
    Registers::registraJanelas();
    context().MatriculaAtual = "00000001";
    context().EmpresaAtual = "Filial 01 Serviços Ltda";
    TForm16 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Dataset &ferias = *dm.Tblferias;
    QVERIFY(ferias.locate("Matricula", "00000001"));
    // Without brackets the vacation owes no INSS.
    QCOMPARE(ferias.value("InssFerias").toDouble(), 0.0);

    QPushButton *t = nullptr, *c = nullptr;
    // The buttons are found by tooltip and caption, so renaming either in the window makes the
    // check below fail.
    for (QPushButton *b : w.findChildren<QPushButton *>()) {
        if (b->toolTip() == QLatin1String("Tabela de INSS"))
            t = b;
        if (b->text() == QLatin1String("C"))
            c = b;
    }
    QVERIFY(t && c);
    // The clerk types the brackets in the table's window, one "Novo" each, and closes it.
    bool typed = false;
    // Queued before the click because "T" opens a modal window and the click does not return until
    // it is closed. The timer fires inside that window's event loop and plays the clerk. If
    // another window is on top it returns early and typed stays false.
    QTimer::singleShot(0, [&] {
        auto *table = qobject_cast<RegisterWindow *>(QApplication::activeModalWidget());
        if (!table)
            return;
        // Selecting the old content first makes the typing replace it. The QVERIFY leaves only
        // this helper when the editor is no line edit.
        const auto typeInto = [](QWidget *editor, const QString &text) {
            auto *edit = qobject_cast<QLineEdit *>(editor);
            QVERIFY(edit);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, text);
        };
        // Lower limit, upper limit and rate; each bracket starts one cent after the one before.
        const QList<QStringList> brackets = {{"0", "1500.00", "8"}, {"1500.01", "3000.00", "9"},
                                             {"3000.01", "4500.00", "12"}, {"4500.01", "9000.00", "14"}};
        for (const QStringList &b : brackets) {
            // Each "Novo" starts the next bracket, and the count of 4 further down shows that
            // closing the window stored the last one too.
            QTest::mouseClick(table->button("Novo"), Qt::LeftButton);
            typeInto(table->editor("DE"), b[0]);
            typeInto(table->editor("Ate"), b[1]);
            typeInto(table->editor("Aliquota"), b[2]);
        }
        QTest::mouseClick(table->button("Fecha"), Qt::LeftButton);
        typed = true;
    });
    QTest::mouseClick(t, Qt::LeftButton);
    QVERIFY(typed);
    QCOMPARE(f.db.scalar("select count(*) from tabelainss").toInt(), 4);
    // The row shown is computed again with them before anything else is done.
    QCOMPARE(ferias.value("AliqINSS").toDouble(), 12.0);
    QTest::mouseClick(c, Qt::LeftButton);
    // The remuneration and its third, 3,288.89, fall in the third bracket.
    QCOMPARE(ferias.value("AliqINSS").toDouble(), 12.0);
    // The base is 2466.67 + 822.22 = 3288.89, and 12% of it is 394.67. No IRRF brackets exist
    // here, so nothing else is deducted and the net is 2894.22.
    QCOMPARE(ferias.value("InssFerias").toDouble(), 394.67);
    QCOMPARE(ferias.value("VlLiquido").toDouble(), 2894.22);
    QVERIFY(ferias.post().ok());

    // Another clerk raises the rate: the next calculation here takes it.
    QVERIFY(f.sql("update tabelainss set Aliquota = 11 where Aliquota = 12"));
    // Runs the event loop, so the following click belongs to a new event. No notice is sent for
    // the outside update, and this is what lets it be seen.
    QTest::qWait(10); // the clerk's next action
    QTest::mouseClick(c, Qt::LeftButton);
    QCOMPARE(ferias.value("AliqINSS").toDouble(), 11.0);
    // The second click left the row in edit; its values are not meant to be stored.
    ferias.cancel();
    w.close();
}

// "Gozada no período" from 20/01 to 10/01: told once, naming both dates, and nothing stored; the
// row stays as typed for the clerk to mend.
void TestVacationPay::takenPeriodEndingBeforeItStartsIsRefused()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, salario) values "
                  "('00000001', 'Filial 01 Serviços Ltda', 'ANA SOUZA', 2000), "
                  "('00000002', 'Filial 01 Serviços Ltda', 'BRUNO LIMA', 1800)"));
    TDM &dm = f.open();
    QVERIFY(dm.TblRegistro->locate("numero;Empresa", {"00000001", "Filial 01 Serviços Ltda"}));
    context().MatriculaAtual = "00000001";
    context().EmpresaAtual = "Filial 01 Serviços Ltda";
    TForm16 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Looks a button up by its caption and returns null when there is none.
    const auto button = [&w](const QString &caption) {
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        return static_cast<QPushButton *>(nullptr);
    };
    QTest::mouseClick(button("Novo"), Qt::LeftButton);
    // Only digits are typed, the separators belong to the date field. The cursor is sent to the
    // start without selecting, so the digits fill the field from its first position.
    for (auto [date, keys] : {std::pair{w.dataDe, "20012026"}, std::pair{w.dataAte, "10012026"}}) {
        date->setFocus();
        date->home(false);
        QTest::keyClicks(date, keys);
    }
    // Forgets earlier messages, so the comparison below proves that closing raises exactly one.
    // The scripted "no" answers its question whether to discard and close.
    f.script.clear();
    f.script.no();
    QTest::mouseClick(button("Fecha"), Qt::LeftButton);
    QCOMPARE(f.script.texts(), QStringList{"As férias não foram gravadas: A data de \"Gozada até\" (10/01/2026) é "
                                           "anterior à data de \"Gozada de\" (20/01/2026). Corrija o período.\n"
                                           "Descartar e fechar?"});
    // After the "no" the window is still open, nothing has reached the table, and the typed end
    // date is still in its field.
    QVERIFY(w.isVisible());
    QCOMPARE(f.db.scalar("select count(*) from ferias").toInt(), 0);
    QCOMPARE(w.dataAte->text(), QStringLiteral("10/01/2026"));
    dm.Tblferias->cancel();
    w.close();
}

void TestVacationPay::anotherClerksTablesShowAtTheNextCalculation_data()
{
    // Each row names one rule table, the update to it and the field that shows the effect, with
    // its value before and after.
    QTest::addColumn<QString>("change"); // what another clerk's program commits
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    QTest::newRow("INSS brackets") << "update tabelainss set Aliquota = 11 where Aliquota = 12" << "AliqINSS" << 12.0 << 11.0;
    // The IRRF base is 3288.893 - 394.667 - 189.59 = 2704.636, inside the bracket from 2259.21 to
    // 2826.65, so the 7.5% rate is the one to change.
    QTest::newRow("IRRF brackets") << "update tabelairrf set Aliquota = 8 where Aliquota = 7.5" << "AliqIRRF" << 7.5 << 8.0;
    QTest::newRow("head office's deduction per dependant") << "update titular set DeducaoIRdepende = 200"
                                                           << "DescontoDep" << 189.59 << 200.0;
}

// The rule tables are read again at each calculation the clerk starts: what another clerk's
// program commits in between is taken by the next "C", with no restart.
void TestVacationPay::anotherClerksTablesShowAtTheNextCalculation()
{
    QFETCH(QString, change);
    QFETCH(QString, field);
    QFETCH(double, before);
    QFETCH(double, after);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into titular (Empresa, DeducaoIRdepende, TempoAvisoFerias) values ('Matriz Serviços Ltda', 189.59, 30)"));
    // These brackets differ from standardTables(): the base of 3288.89 falls in the third INSS
    // bracket, at 12%.
    QVERIFY(f.sql("insert into tabelainss (DE, Ate, Aliquota) values (0, 1500, 8), (1500.01, 3000, 9), (3000.01, 4500, 12), "
                  "(4500.01, 9000, 14)"));
    QVERIFY(f.sql("insert into tabelairrf (DE, Ate, Aliquota, Deducao) values (0, 2259.20, 0, 0), "
                  "(2259.21, 2826.65, 7.5, 169.44), (2826.66, 3751.05, 15, 381.44), (3751.06, 99999, 22.5, 662.77)"));
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, salario, dependentes) values "
                  "('00000001', 'Filial 01 Serviços Ltda', 'ANA LÚCIA', 2466.67, 1), "
                  "('00000002', 'Filial 01 Serviços Ltda', 'JOÃO', 1800.00, 0)"));
    QVERIFY(f.sql("insert into ferias (Matricula, Empresa, Referencia, RelatoDe, RelatoAte, DataDe, DataAte, VlRemunera, NumDep) "
                  "values ('00000001', 'Filial 01 Serviços Ltda', '24/25', '2024-01-01', '2024-12-31', '2025-01-01', "
                  "'2025-01-30', 2466.67, 1), ('00000002', 'Filial 01 Serviços Ltda', '24/25', '2024-01-01', '2024-12-31', "
                  "'2025-01-01', '2025-01-30', 1800.00, 0)"));
    TDM &dm = f.open();
    context().MatriculaAtual = "00000001";
    context().EmpresaAtual = "Filial 01 Serviços Ltda";
    TForm16 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Dataset &ferias = *dm.Tblferias;
    // The table holds two employees; the expected values belong to the first, who has one
    // dependant.
    QVERIFY(ferias.locate("Matricula", "00000001"));
    QPushButton *c = nullptr;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == QLatin1String("C"))
            c = b;
    QVERIFY(c);
    // A first calculation with the old tables shows that they were read and used, so the later
    // value can't come from a first read.
    QTest::mouseClick(c, Qt::LeftButton);
    QCOMPARE(ferias.value(field).toDouble(), before);
    QVERIFY(f.sql(change));
    // Lets the event end before the second click, as it would between two actions of a real clerk;
    // the changed table is read again after that.
    QTest::qWait(10); // the clerk's next action
    QTest::mouseClick(c, Qt::LeftButton);
    QCOMPARE(ferias.value(field).toDouble(), after);
    ferias.cancel();
    w.close();
}

// As the tests open windows, they need the application object that this macro creates along with
// main.
QTEST_MAIN(TestVacationPay)
#include "tst_vacation_pay.moc"
