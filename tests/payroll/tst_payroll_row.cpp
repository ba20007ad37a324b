// The payroll row's arithmetic per pay type, with the cuts that binary arithmetic gets wrong and
// the stored values that do not read.
#include "attendance/payroll/payroll_row.h"

#include <QTest>

using namespace Payroll;

namespace {

// A text that does not fit dd/MM/yyyy gives an invalid QDate and no error, so a mistyped date here
// shows only in the figures that come out.
QDate d(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy")); }

// A row of March 2024, period from the 1st to the 31st.
Row march(const QString &tipo, double salario, int carga = 220)
{
    // Columns not set here stay unset, and each test adds only those it is about. The admission in
    // 2020 lies well before the period, so by itself it takes no days off.
    Row r;
    r[Col::Matricula] = QStringLiteral("00000001");
    r[Col::Empresa] = QStringLiteral("A");
    r[Col::Mes] = QStringLiteral("03/2024");
    r[Col::TipoHM] = tipo;
    r[Col::Salario] = salario;
    r[Col::CargaHoraria] = carga;
    r[Col::DataDe] = d("01/03/2024");
    r[Col::DataAte] = d("31/03/2024");
    r[Col::Admissao] = d("01/01/2020");
    return r;
}

} // namespace

// Nearly every test goes the same way: march() builds a valid row, the test changes a few columns,
// computeTotals works out the figures from the row and an Inputs, and the result is compared with
// amounts worked out by hand. No database or shared state is involved, so the tests can run in any
// order.
class TestPayrollRow : public QObject {
    Q_OBJECT
private slots:
    void payPerType_data();
    void payPerType();
    void periodDays_data();
    void periodDays();
    void minuteValueAndDelays_data();
    void minuteValueAndDelays();
    void totalsAndBase();
    void totalsAddTheAmountsAsPaid();
    void voucherCutsExactly();
    void inssRule();
    void clockTexts_data();
    void clockTexts();
    void unreadableStoredValuesFailOnlyTheirStep_data();
    void unreadableStoredValuesFailOnlyTheirStep();
};

void TestPayrollRow::payPerType_data()
{
    // dias is the count after absences, while proporcional is the pay before them: absences come
    // off separately, through descontoFA.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("salario");
    QTest::addColumn<bool>("considera30");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<int>("faltas");
    QTest::addColumn<int>("dias");
    QTest::addColumn<double>("proporcional");
    QTest::addColumn<double>("descontoFA");
    QTest::addColumn<int>("diasnomes");
    // Monthly: 31 days at 100.0000 are capped at the salary; at 96.7741 they are not, and the
    // 2999.9971 they give is paid to the cent.
    QTest::newRow("M 30-day months, capped") << "M" << 3000.0 << true << "01/03/2024" << "31/03/2024" << 0 << 31 << 3000.0 << 0.0 << 30;
    QTest::newRow("M real month, 96.7741") << "M" << 3000.0 << false << "01/03/2024" << "31/03/2024" << 0 << 31 << 3000.0 << 0.0 << 31;
    // 3000 / 30 gives 100 a day. The 31 days make 3100, capped at 3000, and the two absences cost
    // 2 × 100 in descontoFA while dias falls to 29.
    QTest::newRow("M two absences at the day rate") << "M" << 3000.0 << true << "01/03/2024" << "31/03/2024" << 2 << 29 << 3000.0 << 200.0 << 30;
    // 1000.02 / 30 is 33.334 exactly (a binary quotient cut at four decimals gives 33.3339,
    // which would pay the same cent): paid 33.33.
    QTest::newRow("M 1000.02 one day is 33.3340") << "M" << 1000.02 << true << "15/03/2024" << "15/03/2024" << 0 << 1 << 33.33 << 0.0 << 30;
    // Hourly: Salario holds the month's hours times the wage, paid per day like a monthly salary.
    QTest::newRow("H 2200.00 real month") << "H" << 2200.0 << false << "01/03/2024" << "31/03/2024" << 0 << 31 << 2200.0 << 0.0 << 31;
    // 2200 / 30 is 73.3333, and 31 of those make 2273.33, so the cap at the salary is what brings
    // it back to 2200.
    QTest::newRow("H 2200.00 capped") << "H" << 2200.0 << true << "01/03/2024" << "31/03/2024" << 0 << 31 << 2200.0 << 0.0 << 30;
    // The pay is 31 × 80 = 2480 although dias is 30: the absent day is paid here and taken back as
    // a deduction of 80, so subtracting it from the pay as well would charge it twice.
    QTest::newRow("D daily wage times days") << "D" << 80.0 << false << "01/03/2024" << "31/03/2024" << 1 << 30 << 2480.0 << 80.0 << 31;
    QTest::newRow("C without salary") << "C" << 0.0 << false << "01/03/2024" << "31/03/2024" << 0 << 31 << 0.0 << 0.0 << 31;
    // The type decides the pay only. The days are counted as for the other types, and the pay is a
    // present 0, not an empty value.
    QTest::newRow("unknown type pays nothing") << "X" << 3000.0 << false << "01/03/2024" << "31/03/2024" << 0 << 31 << 0.0 << 0.0 << 31;
    // 2900 / 29 is exactly 100, so neither the cut at four decimals nor the cap plays a part here.
    QTest::newRow("February of a leap year") << "M" << 2900.0 << false << "01/02/2024" << "29/02/2024" << 0 << 29 << 2900.0 << 0.0 << 29;
}

void TestPayrollRow::payPerType()
{
    QFETCH(QString, tipo);
    QFETCH(double, salario);
    QFETCH(bool, considera30);
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(int, faltas);
    Row r = march(tipo, salario);
    r[Col::DataDe] = QDate::fromString(de, "dd/MM/yyyy");
    r[Col::DataAte] = QDate::fromString(ate, "dd/MM/yyyy");
    // Dropping the first three characters turns "01/02/2024" into "02/2024". diasnomes comes from
    // Mes, so without this the February row would still be worked out with the 31 days of March.
    r[Col::Mes] = de.mid(3);
    r[Col::Faltas] = faltas;
    Inputs in;
    in.considera30 = considera30;
    const Totals t = computeTotals(r, in);
    QTEST(t.diasnomes, "diasnomes");
    // Reading an empty std::optional is undefined behaviour, so presence is checked before the
    // value is taken.
    QVERIFY(t.DiasTrabalho.has_value());
    QTEST(*t.DiasTrabalho, "dias");
    QVERIFY(t.SalarioProporcional.has_value());
    QTEST(*t.SalarioProporcional, "proporcional");
    // Comparison of doubles in Qt Test is relative, with a tolerance of about one part in 10^12.
    // Against an expected 0.0 that leaves no tolerance, so a row without absences must give
    // exactly zero.
    QTEST(t.DescontoFA, "descontoFA");
}

void TestPayrollRow::periodDays_data()
{
    QTest::addColumn<QString>("admissao");
    QTest::addColumn<QString>("saida");
    QTest::addColumn<QString>("licencaDe");
    QTest::addColumn<QString>("licencaAte");
    QTest::addColumn<QString>("abonada");
    QTest::addColumn<bool>("ferias");
    QTest::addColumn<int>("dias");
    QTest::newRow("whole month") << "01/01/2020" << "" << "" << "" << "" << false << 31;
    // Both ends of the period count: from the 10th to the 31st is 31 - 10 + 1 = 22 days.
    QTest::newRow("admitted on the 10th") << "10/03/2024" << "" << "" << "" << "" << false << 22;
    QTest::newRow("dismissed on the 20th") << "01/01/2020" << "20/03/2024" << "" << "" << "" << false << 20;
    QTest::newRow("admitted 10th, dismissed 20th") << "10/03/2024" << "20/03/2024" << "" << "" << "" << false << 11;
    // The leave counts both its ends too, so the 5th to the 9th takes off five days: 31 - 5 = 26.
    QTest::newRow("leave 5-9 not excused") << "01/01/2020" << "" << "05/03/2024" << "09/03/2024" << "N" << false << 26;
    QTest::newRow("leave 5-9 excused") << "01/01/2020" << "" << "05/03/2024" << "09/03/2024" << "S" << false << 31;
    // An empty flag on a leave has the same effect as "S": no days are lost. Of the flags tried
    // here only "N" takes days off.
    QTest::newRow("leave with an empty flag") << "01/01/2020" << "" << "05/03/2024" << "09/03/2024" << "" << false << 31;
    // The span begins on 28 February, before DataDe, and is expected to take nothing off, even
    // with "N".
    QTest::newRow("leave starting before the period") << "01/01/2020" << "" << "28/02/2024" << "09/03/2024" << "N" << false << 31;
    // The same dates and the same empty flag as the leave that cost nothing, but in the vacations
    // list they take off five days.
    QTest::newRow("vacation 5-9") << "01/01/2020" << "" << "05/03/2024" << "09/03/2024" << "" << true << 26;
}

void TestPayrollRow::periodDays()
{
    QFETCH(QString, admissao);
    QFETCH(QString, saida);
    QFETCH(QString, licencaDe);
    QFETCH(QString, licencaAte);
    QFETCH(QString, abonada);
    QFETCH(bool, ferias);
    // With a daily wage of 100 the pay is the day count times 100, so a wrong count shows in both
    // checks below.
    Row r = march("D", 100.0);
    r[Col::Admissao] = QDate::fromString(admissao, "dd/MM/yyyy");
    // An unset dismissal date means still employed, so the column is left alone when the data row
    // has none.
    if (!saida.isEmpty())
        r[Col::DtDesligamento] = QDate::fromString(saida, "dd/MM/yyyy");
    Inputs in;
    if (!licencaDe.isEmpty()) {
        // The conditional yields the list itself, not a copy, so append reaches the Inputs that is
        // handed to computeTotals.
        const Span s{QDate::fromString(licencaDe, "dd/MM/yyyy"), QDate::fromString(licencaAte, "dd/MM/yyyy"), abonada};
        (ferias ? in.vacations : in.leaves).append(s);
    }
    const Totals t = computeTotals(r, in);
    QTEST(*t.DiasTrabalho, "dias");
    QFETCH(int, dias);
    QCOMPARE(*t.SalarioProporcional, dias * 100.0);
}

void TestPayrollRow::minuteValueAndDelays_data()
{
    QTest::addColumn<int>("carga");
    QTest::addColumn<QString>("atraso");
    QTest::addColumn<QString>("hextra60");
    QTest::addColumn<double>("perc");
    QTest::addColumn<double>("descontoFA");
    QTest::addColumn<double>("vhextra60");
    // 3000.00 over 220 hours: a minute is worth 0.22727; 90 minutes late cost 90 of them
    // (20.4543), paid to the cent.
    QTest::newRow("delay of 90 minutes") << 220 << "001:30" << "" << 0.0 << 20.45 << 0.0;
    // A percentage of 0 counts as not set and falls back to 50: 60 × 0.22727 × 1.5 = 20.4543, paid
    // as 20.45.
    QTest::newRow("overtime at 50 % when none set") << 220 << "" << "001:00" << 0.0 << 0.0 << 20.45;
    // 60 × 0.22727 × 1.7 = 23.18154, paid as 23.18.
    QTest::newRow("overtime at the company's 70 %") << 220 << "" << "001:00" << 70.0 << 0.0 << 23.18;
    // Without monthly hours there is nothing to divide the salary by. The minute is then worth 0,
    // and delays and overtime cost and pay nothing.
    QTest::newRow("no monthly hours: minute worth 0") << 0 << "001:30" << "001:00" << 70.0 << 0.0 << 0.0;
    QTest::newRow("leading blank counts 0") << 220 << " 12:30" << " 12:30" << 0.0 << 0.0 << 0.0;
}

void TestPayrollRow::minuteValueAndDelays()
{
    QFETCH(int, carga);
    QFETCH(QString, atraso);
    QFETCH(QString, hextra60);
    QFETCH(double, perc);
    Row r = march("M", 3000.0, carga);
    r[Col::Atraso] = atraso;
    r[Col::Hextra60] = hextra60;
    // Ten minutes at double value and ten at 1.2 times. These factors are fixed: the rows with 70
    // % expect the same amounts as those with none.
    r[Col::Hextra100] = QStringLiteral("000:10");
    r[Col::HoraNoturna] = QStringLiteral("000:10");
    Inputs in;
    in.considera30 = true;
    in.percHoraExtra = perc;
    const Totals t = computeTotals(r, in);
    QTEST(t.DescontoFA, "descontoFA");
    QTEST(t.VHextra60, "vhextra60");
    QCOMPARE(t.VHextra100, carga ? 4.55 : 0.0);  // 4.5454
    QCOMPARE(t.AdicionalN, carga ? 2.73 : 0.0);  // 2.72724
}

void TestPayrollRow::totalsAndBase()
{
    Row r = march("M", 3000.0);
    r[Col::Adiantado] = 1200.10;
    r[Col::PlanoSaude] = 0.1;
    r[Col::Refeicao] = 0.2;
    r[Col::ValeTransp] = 180.0;
    r[Col::inss] = 240.0;
    r[Col::Extra] = 0.3;
    r[Col::salariofamilia] = 50.0;
    r[Col::poutro00] = 100.0;
    r[Col::poutro01] = 10.0;
    r[Col::doutro05] = 35.0;
    Inputs in;
    in.considera30 = true;
    in.descontosmes = 15.5;
    // The flag at index 0 belongs to poutro00. It brings that 100 into the base, while poutro01,
    // unflagged, stays out.
    in.paymentCountsForBase[0] = true;
    const Totals t = computeTotals(r, in);
    QCOMPARE(t.Descontos, 1670.9); // 1200.10 + 0.1 + 0.2 + 180 + 240 + 35 + 15.50, exactly
    // 3000 + 0.3 + 50 + 100 + 10: salary, Extra, salariofamilia and both other payments.
    QCOMPARE(t.Acrescimo, 3160.3);
    // 3000 + 0.3 + 100. The 50 of salariofamilia and the unflagged 10 raise Acrescimo but not the
    // base.
    QCOMPARE(t.valorbase, 3100.3);
    QCOMPARE(t.Liquido, 1489.4);
    QCOMPARE(t.receberfora, t.Liquido); // no deposit
    r[Col::deposbanco] = 1500.0;
    // 1489.40 - 1500.00: a deposit larger than the net pay gives a negative remainder, which is
    // not raised to 0.
    QCOMPARE(computeTotals(r, in).receberfora, -10.6);
}

void TestPayrollRow::totalsAddTheAmountsAsPaid()
{
    // Cut and rounded values of more than two decimals: each line is paid to the cent (halves
    // up) and the totals are the sums of those cents, never the cent of a sum.
    Row r = march("M", 3000.0);          // 2999.9971 proportional (real month): 3000.00
    r[Col::Hextra60] = QStringLiteral("000:30");   // 30 × 0.22727 × 1.5 = 10.22715: 10.23
    r[Col::HoraNoturna] = QStringLiteral("000:30"); // 30 × 0.22727 × 1.2 = 8.18172: 8.18
    r[Col::Adiantado] = 493.8245;        // 493.82
    r[Col::ValeTransp] = 179.995;        // 180.00
    r[Col::PlanoSaude] = 0.005;          // 0.01
    r[Col::Refeicao] = 0.005;            // 0.01
    r[Col::inss] = 80.004;               // 80.00
    r[Col::poutro00] = 0.125;            // 0.13
    r[Col::doutro00] = 0.125;            // 0.13
    r[Col::deposbanco] = 1000.005;       // 1000.01
    Inputs in;
    in.descontosmes = 15.5;
    const Totals t = computeTotals(r, in);
    QCOMPARE(*t.SalarioProporcional, 3000.0);
    QCOMPARE(t.VHextra60, 10.23);
    QCOMPARE(t.AdicionalN, 8.18);
    // Adding the unrounded amounts first would give 3018.53097, paid as 3018.53, one cent less
    // than the lines printed on the row add up to.
    QCOMPARE(t.Acrescimo, 3018.54);   // 3000.00 + 10.23 + 8.18 + 0.13
    // Here too the order matters: the unrounded discounts add up to 769.4585, which would give
    // 769.46.
    QCOMPARE(t.Descontos, 769.47);    // 493.82 + 0.01 + 0.01 + 180.00 + 80.00 + 0.13 + 15.50
    QCOMPARE(t.Liquido, 2249.07);
    QCOMPARE(t.receberfora, 1249.06);

    // An INSS worked out from its percentage is paid to the cent too: 7.5 % of 3018.41.
    Row p = r;
    // The copy leaves r as it was. The base of 3018.41 is 3000.00 + 10.23 + 8.18; poutro00 is in
    // Acrescimo but has no flag in this Inputs, so it stays out.
    p[Col::inss] = QVariant();
    p[Col::percinss] = 7.5;
    QVERIFY(inssFromPercent(p, computeTotals(p, in)));
    QCOMPARE(p.number(Col::inss), 226.38); // 226.38075
}

void TestPayrollRow::voucherCutsExactly()
{
    // 6 % of 1000.35 is 60.021 exactly; a binary product cut at three decimals gives 60.020.
    QCOMPARE(voucherDiscount(8.6, 1000.35), 60.021);
    // 6 % is 179.999826, cut at three decimals and not rounded, which would give 180.000.
    QCOMPARE(voucherDiscount(8.6, 2999.9971), 179.999);
    // With a first argument of 0 there is no discount, whatever 6 % of the salary would be.
    QCOMPARE(voucherDiscount(0, 1000.35), 0.0);
}

void TestPayrollRow::inssRule()
{
    Row r = march("D", 2000.0);
    // Ending the period on its first day leaves one day of work, so the daily wage of 2000 is the
    // whole base.
    r[Col::DataAte] = d("01/03/2024");
    Inputs in;
    r[Col::percinss] = 8.0;
    Totals t = computeTotals(r, in);
    QCOMPARE(inssBase(r, t), 2000.0);
    QVERIFY(inssFromPercent(r, t));
    QCOMPARE(r.number(Col::inss), 160.0);
    // 150 on a base of 2000 is 7.5 %. The first call must leave the 8.0 in place; the same amount
    // gives 7.5 once the percentage is empty.
    r[Col::inss] = 150.0;
    QVERIFY(!percentFromInss(r, t)); // a set percentage is never overwritten
    QCOMPARE(r.number(Col::percinss), 8.0);

    r[Col::percinss] = QVariant();
    QVERIFY(percentFromInss(r, t));
    QCOMPARE(r.number(Col::percinss), 7.5);

    // Nothing is earned, so the base is 0 and no percentage can be divided out of the 150.
    Row empty = march("C", 0.0);
    empty[Col::inss] = 150.0;
    t = computeTotals(empty, in);
    QVERIFY(!percentFromInss(empty, t)); // a base of 0 leaves the percentage alone
    QVERIFY(empty[Col::percinss].isNull());
}

void TestPayrollRow::clockTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minutes"); // -1: does not read
    QTest::newRow("three-digit hours") << "002:15" << 135;
    // Five characters read as well as six: 12 × 60 + 30 = 750.
    QTest::newRow("two-digit hours") << "12:30" << 750;
    // A leading blank makes the whole text count as 0 minutes, digits included. That is a value,
    // unlike the empty text below, which gives none.
    QTest::newRow("leading blank") << " 12:30" << 0;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("letters") << "ab:cd" << -1;
    QTest::newRow("blank mask") << "   :  " << 0;
    // Minutes above 59 are taken as they stand: 999 × 60 + 99 = 60039.
    QTest::newRow("overflowing minutes read as typed") << "999:99" << 60039;
    QTest::newRow("too short") << "1:5" << -1;
}

void TestPayrollRow::clockTexts()
{
    QFETCH(QString, text);
    QFETCH(int, minutes);
    const auto m = clockMinutes(text);
    // No count of minutes here is negative, so -1 can mark "no value" without being mistaken for
    // the valid 0.
    QCOMPARE(m.value_or(-1), minutes);
    QCOMPARE(clockText(135), QStringLiteral("002:15"));
    QCOMPARE(clockText(0), QStringLiteral("000:00"));
}

void TestPayrollRow::unreadableStoredValuesFailOnlyTheirStep_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("diasnomes");
    QTest::addColumn<double>("proporcional"); // -1: empty
    QTest::newRow("clock ab:cd") << "Atraso" << QVariant("ab:cd") << 31 << 3000.0;
    QTest::newRow("clock blanks") << "Hextra60" << QVariant("  :  ") << 31 << 3000.0;
    QTest::newRow("clock 999:99") << "HoraNoturna" << QVariant("999:99") << 31 << 3000.0;
    // Without a readable salary the pay is a present 0, not an empty optional.
    QTest::newRow("empty salary") << "Salario" << QVariant() << 31 << 0.0;
    QTest::newRow("text salary") << "Salario" << QVariant("abc") << 31 << 0.0;
    QTest::newRow("empty hours") << "CargaHoraria" << QVariant() << 31 << 3000.0;
    // DataAte falls before DataDe, which leaves no days to pay, whereas a missing DataDe, in the
    // next row, still gives the full salary.
    QTest::newRow("period out of order") << "DataAte" << QVariant(d("01/02/2024")) << 31 << 0.0;
    QTest::newRow("no period") << "DataDe" << QVariant() << 31 << 3000.0;
    // A month that is not in the calendar counts as 30 days. The day rate is then 100, and 31 days
    // of it are capped at 3000.
    QTest::newRow("month 13/2024") << "Mes" << QVariant("13/2024") << 30 << 3000.0;
    QTest::newRow("month ab/cdef") << "Mes" << QVariant("ab/cdef") << 30 << 3000.0;
    QTest::newRow("February without a year") << "Mes" << QVariant("02/abcd") << 30 << 3000.0;
}

void TestPayrollRow::unreadableStoredValuesFailOnlyTheirStep()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    Row r = march("M", 3000.0);
    // A readable clock value stands beside the bad one, so Acrescimo still has an amount besides
    // the salary to add up.
    r[Col::Hextra100] = QStringLiteral("000:10");
    r[columnByName(column)] = value;
    const Totals t = computeTotals(r, Inputs());
    QTEST(t.diasnomes, "diasnomes");
    QFETCH(double, proporcional);
    QCOMPARE(t.SalarioProporcional.value_or(-1), proporcional);
    // Whatever step fails, the net must remain the difference of the two totals shown with it.
    QCOMPARE(t.Liquido, t.Acrescimo - t.Descontos);
}

// The arithmetic needs no application object, so this main creates none.
QTEST_APPLESS_MAIN(TestPayrollRow)
#include "tst_payroll_row.moc"
