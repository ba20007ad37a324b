/*
 * Checks the employee rules as plain function calls: CPF check digits, ages, contract dates,
 * filter conditions, status codes, dismissal during stability, rest days, weekly hours and the
 * salary line. Dates are passed in, the current day included, so a result does not depend on the
 * day of the run. Table tests come in pairs: a _data slot fills named columns, and the test slot
 * fetches one row at a time and compares the rule's answer. The tests share no state, so their
 * order does not matter.
 */
#include "core/helpers/amount_in_words.h"
#include "employees/rules/cpf.h"
#include "employees/rules/employee_filter.h"
#include "employees/rules/employee_key.h"
#include "employees/rules/experience.h"
#include "employees/rules/record_rules.h"
#include "employees/rules/status_code.h"
#include "employees/rules/weekly_time.h"

#include <QTest>

// QtTest keeps table cells as metatype values, so the enum is declared as one before addColumn and
// QFETCH use it.
Q_DECLARE_METATYPE(CpfCheck)

namespace {
// Text that does not match dd/MM/yyyy gives an invalid QDate. A mistyped date in a row would
// therefore act like a missing one, which several rules accept as input.
QDate d(const char *s) { return QDate::fromString(QString::fromLatin1(s), QStringLiteral("dd/MM/yyyy")); }
}

// QtTest pairs a slot with its table by name: cpf_data runs before cpf, once, and cpf then runs
// once for each row. Rename both together, or the test loses its rows.
class TestRules : public QObject {
    Q_OBJECT
private slots:
    void cpf_data();
    void cpf();
    void age_data();
    void age();
    void contract_data();
    void contract();
    void filter_data();
    void filter();
    void status_data();
    void status();
    void numbers();
    void salaryLine();
    void stability_data();
    void stability();
    void restDays();
    void weeklyTime_data();
    void weeklyTime();
    void salaryInWords();
};

// Three outcomes are kept apart: a complete number is Valid or Invalid by its check digits, while
// an incomplete or non-numeric one is NotChecked. For 111.444.777 the weighted sum is 162,
// remainder 8 by 11, so the first digit is 11 - 8 = 3; with that 3 added the next sum is 204,
// remainder 6, so the second is 5.
void TestRules::cpf_data()
{
    QTest::addColumn<QString>("cic");
    QTest::addColumn<CpfCheck>("result");
    QTest::newRow("valid") << "111.444.777-35" << CpfCheck::Valid;
    // Only the first check digit differs from the valid 35, and in the next row only the second,
    // so each digit is proved to be compared.
    QTest::newRow("wrong first digit") << "111.444.777-45" << CpfCheck::Invalid;
    QTest::newRow("wrong second digit") << "111.444.777-36" << CpfCheck::Invalid;
    // Repeated digits satisfy the arithmetic: the sums are 54 and 65, both with remainder 10,
    // which gives 1 and 1. The rule has no extra refusal for them.
    QTest::newRow("repeated digits pass") << "111.111.111-11" << CpfCheck::Valid;
    QTest::newRow("dv1 of 10 becomes 0") << "000.000.001-91" << CpfCheck::Valid;
    // Blanks left among the separators mean the number is still being typed, which is not reported
    // as an error.
    QTest::newRow("partly typed") << "111.444.7  -  " << CpfCheck::NotChecked;
    QTest::newRow("empty") << "" << CpfCheck::NotChecked;
    QTest::newRow("short") << "111.444.777-3" << CpfCheck::NotChecked;
    QTest::newRow("letter") << "111.444.77a-35" << CpfCheck::NotChecked;
}

void TestRules::cpf()
{
    QFETCH(QString, cic);
    QFETCH(CpfCheck, result);
    QCOMPARE(ValidaCPF(cic), result);
}

// The age is in completed years, so it changes on the birthday itself: 34 on 09/03/2025 and 35 a
// day later.
void TestRules::age_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("age");
    QTest::newRow("day before birthday") << d("10/03/1990") << d("09/03/2025") << 34;
    QTest::newRow("birthday") << d("10/03/1990") << d("10/03/2025") << 35;
    QTest::newRow("born today") << d("05/05/2025") << d("05/05/2025") << 0;
    // Someone born on 29 February completes the year on 1 March when the year has no such day; on
    // 28 February the age is still 0.
    QTest::newRow("29/02 on 28/02") << d("29/02/2000") << d("28/02/2001") << 0;
    QTest::newRow("29/02 on 01/03") << d("29/02/2000") << d("01/03/2001") << 1;
    // A birth date after the current day gives 0 and not a negative age.
    QTest::newRow("future birth") << d("01/01/2030") << d("01/01/2025") << 0;
}

void TestRules::age()
{
    QFETCH(QDate, birth);
    QFETCH(QDate, today);
    QFETCH(int, age);
    QCOMPARE(ObterIdade(birth, today), age);
}

// The first day counts as day one, so the end is the start plus the length minus one. From
// 01/02/2024, 45 days end on 16/03/2024 (February has 29 days that year), and 45 + 45 = 90 days
// end on 30/04/2024.
void TestRules::contract_data()
{
    QTest::addColumn<QDate>("admissao");
    QTest::addColumn<QString>("considera");
    QTest::addColumn<int>("prazo1");
    QTest::addColumn<int>("prazo2");
    QTest::addColumn<QDate>("storedDe");
    QTest::addColumn<QDate>("extAte");
    QTest::addColumn<QDate>("outAdmissao");
    QTest::addColumn<QDate>("outDe");
    QTest::addColumn<QDate>("outAte");
    QTest::newRow("first length") << d("01/02/2024") << "S" << 45 << 0 << QDate() << QDate()
                                  << d("01/02/2024") << d("01/02/2024") << d("16/03/2024");
    QTest::newRow("with extension") << d("01/02/2024") << "S" << 45 << 45 << QDate() << QDate()
                                    << d("01/02/2024") << d("01/02/2024") << d("30/04/2024");
    // An empty flag is computed like "S"; it is "N" that turns the calculation off.
    QTest::newRow("empty flag computes") << d("01/02/2024") << "" << 45 << 45 << QDate() << QDate()
                                         << d("01/02/2024") << d("01/02/2024") << d("30/04/2024");
    // With "N" both contract dates come back null, even though a start was stored, while the
    // admission is kept.
    QTest::newRow("N clears") << d("01/02/2024") << "N" << 45 << 45 << d("01/02/2024") << QDate()
                              << d("01/02/2024") << QDate() << QDate();
    // Without an admission the stored start stands in for it and is also returned as the
    // admission. 05/05/2024 plus 29 days is 03/06/2024.
    QTest::newRow("admission from start") << QDate() << "S" << 30 << 0 << d("05/05/2024") << QDate()
                                          << d("05/05/2024") << d("05/05/2024") << d("03/06/2024");
    // The end date of an extension replaces the computed one: 30/06/2024 instead of 30/04/2024.
    // The start does not move.
    QTest::newRow("extension row wins") << d("01/02/2024") << "S" << 45 << 45 << QDate() << d("30/06/2024")
                                        << d("01/02/2024") << d("01/02/2024") << d("30/06/2024");
}

void TestRules::contract()
{
    QFETCH(QDate, admissao);
    QFETCH(QString, considera);
    QFETCH(int, prazo1);
    QFETCH(int, prazo2);
    QFETCH(QDate, storedDe);
    QFETCH(QDate, extAte);
    QFETCH(QDate, outAdmissao);
    QFETCH(QDate, outDe);
    QFETCH(QDate, outAte);
    ContractInput in;
    in.admissao = admissao;
    in.ConsideraExp = considera;
    in.PrazoContrato = prazo1;
    in.PrazoContrato2 = prazo2;
    in.DataDe = storedDe;
    in.extensionAte = extAte;
    // Cleared dates are compared as well, since two null QDate values are equal.
    const ContractDates out = VerProrroga(in);
    QCOMPARE(out.admissao, outAdmissao);
    QCOMPARE(out.DataDe, outDe);
    QCOMPARE(out.DataAte, outAte);
}

// The condition is built in a fixed order, first the mode, then the company, then the unit, joined
// with "and". "Todas" adds no term for its column. The texts are compared exactly, so spacing and
// the odd capital in "is Not null" count.
void TestRules::filter_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("unidade");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("status");
    QTest::newRow("all") << 1 << "Todas" << "Todas" << ""
                         << "Filtro: Todas as empresas/Todas as Unidades-Total";
    QTest::newRow("active") << 2 << "Todas" << "Todas" << "DtDesligamento is null"
                            << "Filtro: Todas as empresas/Todas as Unidades-Somente ativos";
    QTest::newRow("notice, company, unit")
        << 3 << "Alfa" << "Obra 1"
        << "DtDesligamento is null and AvisoDE is not null and AvisoAte is Not null and Empresa = :vFiltroEmpresa "
           "and Lotacao = :vFiltroUnidade"
        << "Filtro: Alfa/Obra 1-Em aviso prévio";
    // The apostrophe in the company name must not reach the condition, which holds just the
    // placeholder; the name itself appears in the status text.
    QTest::newRow("dismissed of a company") << 4 << "D'Ávila" << "Todas"
                                            << "DtDesligamento is not null and Empresa = :vFiltroEmpresa"
                                            << "Filtro: D'Ávila/Todas as Unidades-Desligados";
    // A mode outside the known ones filters nothing and leaves a single blank after the dash.
    QTest::newRow("unknown mode") << 7 << "Todas" << "Todas" << ""
                                  << "Filtro: Todas as empresas/Todas as Unidades- ";
}

void TestRules::filter()
{
    QFETCH(int, mode);
    QFETCH(QString, empresa);
    QFETCH(QString, unidade);
    QFETCH(QString, condition);
    QFETCH(QString, status);
    const EmployeeFilter f = buildEmployeeFilter(mode, empresa, unidade);
    QCOMPARE(f.condition, condition);
    QCOMPARE(f.statusText, status);
    // With "Todas" the condition has no company placeholder, so there is no bound value to look
    // up.
    if (empresa != QLatin1String("Todas"))
        QCOMPARE(f.values.value("vFiltroEmpresa").toString(), empresa); // bound, never pasted
}

// The code is a letter followed by the days left, counted from 10/05/2025: D for a dismissal (no
// number), E for a trial period, C for a contract and A for a notice. When none applies the result
// is one blank, not an empty string.
void TestRules::status_data()
{
    QTest::addColumn<QDate>("deslig");
    QTest::addColumn<QString>("considera");
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<QDate>("avisoDe");
    QTest::addColumn<QDate>("avisoAte");
    QTest::addColumn<QString>("code");
    // The dismissal comes first: the trial ending on the current day would otherwise give E0.
    QTest::newRow("dismissed") << d("01/01/2025") << "S" << QDate() << d("10/05/2025") << QDate() << QDate() << "D";
    // The last day still counts, with 0 days left; one day later, in the row "trial over", the
    // code is blank.
    QTest::newRow("trial last day") << QDate() << "S" << QDate() << d("10/05/2025") << QDate() << QDate() << "E0";
    QTest::newRow("trial 15 days") << QDate() << "S" << QDate() << d("25/05/2025") << QDate() << QDate() << "E15";
    QTest::newRow("trial over") << QDate() << "S" << QDate() << d("09/05/2025") << QDate() << QDate() << " ";
    QTest::newRow("contract last day") << QDate() << "N" << d("01/04/2025") << d("10/05/2025") << QDate() << QDate()
                                       << "C0";
    QTest::newRow("contract 15") << QDate() << "N" << d("01/04/2025") << d("25/05/2025") << QDate() << QDate()
                                 << "C15";
    // Both periods are running here. The contract alone would give C15, but the notice ending on
    // 30/05/2025 wins with 20 days.
    QTest::newRow("notice replaces contract") << QDate() << "N" << d("01/04/2025") << d("25/05/2025")
                                              << d("01/05/2025") << d("30/05/2025") << "A20";
    QTest::newRow("nothing") << QDate() << "N" << QDate() << QDate() << QDate() << QDate() << " ";
    // Must stay equal to the current day passed in status(), since the day counts below are
    // offsets from it.
    const QDate from = d("10/05/2025");
    // Up to 999 the count is written whole. Above that it is rounded to three significant digits:
    // 1234 becomes 1230, 1235 becomes 1240, 9999 becomes 10000 and 36549 becomes 36500.
    QTest::newRow("999 days whole") << QDate() << "S" << QDate() << from.addDays(999) << QDate() << QDate() << "E999";
    QTest::newRow("1234 days") << QDate() << "N" << from << from.addDays(1234) << QDate() << QDate() << "C1230";
    QTest::newRow("1235 days round up") << QDate() << "N" << from << from.addDays(1235) << QDate() << QDate()
                                        << "C1240";
    QTest::newRow("9999 days") << QDate() << "N" << QDate() << QDate() << from << from.addDays(9999) << "A10000";
    QTest::newRow("36500 days") << QDate() << "S" << QDate() << from.addDays(36500) << QDate() << QDate() << "E36500";
    QTest::newRow("36549 days") << QDate() << "S" << QDate() << from.addDays(36549) << QDate() << QDate() << "E36500";
}

void TestRules::status()
{
    QFETCH(QDate, deslig);
    QFETCH(QString, considera);
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(QDate, avisoDe);
    QFETCH(QDate, avisoAte);
    QFETCH(QString, code);
    StatusInput in{deslig, considera, de, ate, avisoDe, avisoAte};
    QCOMPARE(situacaoEmpregado(in, d("10/05/2025")), code);
}

// Numbers are filled with zeros on the left up to eight characters, whether or not they are
// digits. Padding therefore does not validate; matriculaNumerica does, and it refuses a letter and
// the empty string.
void TestRules::numbers()
{
    QCOMPARE(padMatricula("123"), QStringLiteral("00000123"));
    QCOMPARE(padMatricula("12a"), QStringLiteral("0000012a"));
    QVERIFY(matriculaNumerica("00000123"));
    QVERIFY(!matriculaNumerica("0000012a"));
    QVERIFY(!matriculaNumerica(""));
}

// The line is the currency, the amount, the words in lower case within parentheses, and ten
// asterisks that close it.
void TestRules::salaryLine()
{
    QCOMPARE(descreSalExtenso("R$", 1234.5, "Mil Duzentos e Trinta e Quatro Reais e Cinquenta Centavos"),
             QStringLiteral("R$ 1,234.50 (mil duzentos e trinta e quatro reais e cinquenta centavos)**********"));
    QCOMPARE(formatoNumero(0), QStringLiteral("0.00"));
    // The fraction .125 is exact in binary, so this is a true tie, and it goes up to .13.
    QCOMPARE(formatoNumero(1234567.125), QStringLiteral("1,234,567.13"));
    // The minus sign does not count as a digit for grouping, so no comma follows it.
    QCOMPARE(formatoNumero(-999.5), QStringLiteral("-999.50"));
}

// A dismissal is refused from the start to the end of the period, the last day included. A missing
// dismissal or a missing end refuses nothing.
void TestRules::stability_data()
{
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<QDate>("deslig");
    QTest::addColumn<bool>("refused");
    QTest::newRow("inside") << d("01/03/2025") << d("01/09/2025") << d("15/05/2025") << true;
    QTest::newRow("last day") << d("01/03/2025") << d("01/09/2025") << d("01/09/2025") << true;
    QTest::newRow("after") << d("01/03/2025") << d("01/09/2025") << d("02/09/2025") << false;
    QTest::newRow("no dismissal") << d("01/03/2025") << d("01/09/2025") << QDate() << false;
    QTest::newRow("no end") << d("01/03/2025") << QDate() << d("15/05/2025") << false;
    // The dismissal lies before the end of the period, yet a start in 1899 keeps it from being
    // refused.
    QTest::newRow("before 1900") << d("01/03/1899") << d("01/09/2025") << d("15/05/2025") << false;
}

void TestRules::stability()
{
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(QDate, deslig);
    QFETCH(bool, refused);
    QCOMPARE(desligamentoNaEstabilidade(de, ate, deslig), refused);
    // Uses fixed dates and not the row's, so the same text is checked again for each row.
    QCOMPARE(mensagemEstabilidade(d("01/03/2025"), d("01/09/2025")),
             QStringLiteral("Empregado estável de 01/03/2025 até 01/09/2025"));
}

// The result is indexed by weekday from 1 for Sunday to 7 for Saturday, so "3ª feira" is index 3.
void TestRules::restDays()
{
    auto rest = diasDeDescanso(QStringLiteral("Sáb/Dom"));
    QVERIFY(rest[1] && rest[7]);
    for (int i = 2; i <= 6; ++i)
        QVERIFY(!rest[i]);
    rest = diasDeDescanso(QStringLiteral("3ª feira"));
    QVERIFY(rest[3] && !rest[1] && !rest[7]);
    QVERIFY(diasDeDescanso(QStringLiteral("Domingo"))[1]);
    QVERIFY(nacionalidadeBrasileira("Brasileira"));
    QVERIFY(!nacionalidadeBrasileira("Boliviano"));
    QCOMPARE(Listas::ufs().size(), 27);
}

// A day has four cells: arrival, start of break, end of break and departure. 08:00 to 12:00 and
// 13:00 to 17:00 make 240 + 240 = 480 minutes, or 8 hours.
void TestRules::weeklyTime_data()
{
    QTest::addColumn<QStringList>("day2");
    QTest::addColumn<QStringList>("day3");
    QTest::addColumn<int>("tempo2");
    QTest::addColumn<int>("tempo3");
    QTest::addColumn<int>("horas");
    QTest::addColumn<int>("minutos");
    QTest::newRow("monday with a break") << QStringList{"08:00", "12:00", "13:00", "17:00"} << QStringList{"", "", "", ""}
                                         << 480 << 0 << 8 << 0;
    // With empty break cells the day runs from the first cell to the last. 24:00 counts as 23:59,
    // which gives 959 minutes for the day, while the week reads 16 hours and 0 minutes.
    QTest::newRow("until 24:00") << QStringList{"08:00", "", "", "24:00"} << QStringList{"", "", "", ""} << 959 << 0
                                 << 16 << 0;
    // A cell that is not a time makes its whole day 0 without spoiling the others: 08:00 to 12:30
    // still gives 270 minutes, or 4 hours and 30 minutes.
    QTest::newRow("not a time") << QStringList{"25:00", "", "", "17:00"} << QStringList{"08:00", "", "", "12:30"} << 0
                                << 270 << 4 << 30;
    QTest::newRow("nothing") << QStringList{"", "", "", ""} << QStringList{"", "", "", ""} << 0 << 0 << 0 << 0;
}

void TestRules::weeklyTime()
{
    QFETCH(QStringList, day2);
    QFETCH(QStringList, day3);
    QFETCH(int, tempo2);
    QFETCH(int, tempo3);
    QFETCH(int, horas);
    QFETCH(int, minutos);
    WeekTimes t;
    for (int i = 0; i < 4; ++i) {
        t.day[2][i] = day2[i];
        t.day[3][i] = day3[i];
    }
    const WeekMinutes w = tempoSemanal(t);
    QCOMPARE(w.tempo[2], tempo2);
    QCOMPARE(w.tempo[3], tempo3);
    // Day 1 was not filled in, so it must add nothing to the week.
    QCOMPARE(w.tempo[1], 0);
    QCOMPARE(w.horas, horas);
    QCOMPARE(w.minutos, minutos);
}

void TestRules::salaryInWords()
{
    // The words come from the shared amount-in-words routine; the line adds the currency and
    // the amount in the program's number format.
    const QList<CurrencyNames> moedas{{"R$", "Real", "Reais"}};
    const QString words = extenso(1234.5, "R$", moedas);
    QVERIFY(!words.isEmpty());
    const QString line = descreSalExtenso("R$", 1234.5, words);
    QVERIFY(line.startsWith("R$ 1,234.50 ("));
    QVERIFY(line.endsWith(")**********"));
    // The words begin at position 13, the length of "R$ 1,234.50 (". They are compared in lower
    // case because the line lowers them.
    QCOMPARE(line.mid(13, words.size()), words.toLower());
    // Zero has no words: the result is empty.
    QCOMPARE(extenso(0, "R$", moedas), QString());
}

// The Q_OBJECT class is defined in this source file, so its generated .moc has to be included
// after it.
QTEST_MAIN(TestRules)
#include "tst_rules.moc"
