/*
 * Checks the money arithmetic of advances, instalments, rubrics, account statements and
 * terminations, with expected figures worked out by hand. The pure calculations are called
 * directly, several of them through data tables; the rest write to or read from a test database
 * created inside each test. Failures are provoked on purpose with a trigger or a dropped table, to
 * see that they come back as errors or counts. Many cases sit on a rounding edge, so a change in
 * where a value is cut or rounded shows up as a different cent.
 */
#include "employees/financial/advance_math.h"
#include "employees/financial/entry_statement.h"
#include "employees/financial/instalments.h"
#include "employees/financial/rubric_calculator.h"
#include "employees/financial/termination.h"
#include "tests/support/test_database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Turns each result row into one text with bars between the cells, so a whole result compares as a
// list. A failing query returns its error text as the single row, which makes the comparison fail
// with the reason visible.
QStringList rows(const TestDatabase &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q(db.db());
    if (!q.exec(sql))
        return {q.lastError().text()};
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Base plan shared by the instalment tests. Its value is 1000 / 3 cut to 333.333, and the 30 day
// step from 10/03/2025 gives 09/04 and 09/05.
Instalments::Plan thousandInThree()
{
    Instalments::Plan p;
    p.numero = QStringLiteral("00000001");
    p.empresa = QStringLiteral("Alfa");
    p.salario = 2000;
    p.startText = QStringLiteral("10/03/2025");
    p.hourText = QStringLiteral("09:30");
    p.count = 3;
    p.value = *Instalments::valueOf(1000, 3);
    p.periodDays = 30;
    p.description = QStringLiteral("Empréstimo");
    return p;
}

} // namespace

// Slots ending in _data fill the table for the test of the same name, which Qt then runs once per
// row.
class TestFinancialCalc : public QObject {
    Q_OBJECT
private slots:
    void advanceValueAndPercentAreCut();
    void instalmentValueAndDescription();
    void instalmentsWrittenThenAddedTo();
    void instalmentRefusedRowIsSkippedAndCounted();
    void instalmentsWithoutSalaryAndBadInput_data();
    void instalmentsWithoutSalaryAndBadInput();
    void rubricCalculator_data();
    void rubricCalculator();
    void monthsLimits();
    void statementBalances();
    void statementFailureGivesNothing();
    void terminationListsAndLines();
    void terminationTotals();
};

void TestFinancialCalc::advanceValueAndPercentAreCut()
{
    QCOMPARE(*Advances::valueOf(33.33, 1000.29), 333.4); // 333.39665... cut to 333.396, then to the cent
    QCOMPARE(*Advances::valueOf(29, 1), 0.29);              // not 0.289 through binary noise
    // 333.33 of 1000 is exactly 33.333 percent, so three decimals must survive here, not just two.
    QCOMPARE(*Advances::percentOf(333.33, 1000), 33.333);
    QCOMPARE(*Advances::percentOf(0.29, 1), 29.0); // 0.29 read as the decimal it was typed as
    QVERIFY(!Advances::percentOf(100, 0)); // a zero salary leaves the fields alone
}

void TestFinancialCalc::instalmentValueAndDescription()
{
    QCOMPARE(*Instalments::valueOf(1000, 3), 333.333);
    // The cut goes towards zero for negative amounts too; rounding down would give -333.334.
    QCOMPARE(*Instalments::valueOf(-1000, 3), -333.333);
    // A count of zero or less gives no value at all, so callers must test the result before using
    // it.
    QVERIFY(!Instalments::valueOf(1000, 0));
    QVERIFY(!Instalments::valueOf(1000, -2));
    // The texts go into the sentence exactly as passed, with their own separators and decimals;
    // nothing is reformatted.
    QCOMPARE(Instalments::description("1,000.00", "3", "333.333", "10/03/2025"),
             QStringLiteral("Parcelamento de R$ 1,000.00 em 3 parcelas de R$ 333.333 iniciando em 10/03/2025"));
}

void TestFinancialCalc::instalmentsWrittenThenAddedTo()
{
    TestDatabase db;
    REQUIRE_DB(db);
    const Instalments::Plan plan = thousandInThree();
    Instalments::Outcome out = Instalments::registerPlan(plan);
    QCOMPARE(out.message, QString());
    QCOMPARE(out.written, 3);
    // The percentage comes from the paid cents, not from 333.333: 333.33 / 2000 is 16.6665
    // percent, cut to 16.666.
    const QString sql = "SELECT Data, Hora, Valor, Salario, Percentual, Descricao FROM adiantamentos ORDER BY Data";
    // Each instalment of 333.333 is paid to the cent.
    QCOMPARE(rows(db, sql), (QStringList{"2025-03-10|09:30:00|333.33|2000|16.666|Empréstimo - Parcela 1/3",
                                         "2025-04-09|09:30:00|333.33|2000|16.666|Empréstimo - Parcela 2/3",
                                         "2025-05-09|09:30:00|333.33|2000|16.666|Empréstimo - Parcela 3/3"}));
    // The same plan again finds the rows of the first run and adds to them.
    out = Instalments::registerPlan(plan);
    QCOMPARE(out.written, 3);
    // Value and description accumulate while the percentage is worked out again from the sum:
    // 666.66 / 2000 is 33.333 percent. Two cut shares added together would give 33.332.
    QCOMPARE(rows(db, sql).first(),
             QStringLiteral("2025-03-10|09:30:00|666.66|2000|33.333|Empréstimo - Parcela 1/3 Empréstimo - Parcela 1/3"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM adiantamentos").toInt(), 3);
}

void TestFinancialCalc::instalmentRefusedRowIsSkippedAndCounted()
{
    TestDatabase db;
    REQUIRE_DB(db);
    // The trigger rejects only the second instalment, which falls on 09/04/2025. The third must
    // still be written, so one refusal neither stops the run nor undoes the first row.
    QVERIFY(db.exec("CREATE TRIGGER recusa_abril BEFORE INSERT ON adiantamentos FOR EACH ROW "
                    "IF NEW.Data = '2025-04-09' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'; END IF"));
    const Instalments::Outcome out = Instalments::registerPlan(thousandInThree());
    QCOMPARE(out.written, 2);
    QCOMPARE(out.refused, 1);
    // The summary starts with the count and then names the refused date in day/month/year form,
    // followed by further text that is not compared.
    QVERIFY(out.summary().startsWith("1 registro(s) não gravado(s):\n09/04/2025: "));
    QCOMPARE(rows(db, "SELECT Data FROM adiantamentos ORDER BY Data"), (QStringList{"2025-03-10", "2025-05-09"}));
}

void TestFinancialCalc::instalmentsWithoutSalaryAndBadInput_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<double>("count");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("rows");
    // The hour has a blank in place of its leading zero and must still be stored as 08:05:00.
    QTest::newRow("no salary") << "10/03/2025" << " 8:05" << 2.0 << 30 << "" << 2;
    QTest::newRow("count 0") << "10/03/2025" << "08:00" << 0.0 << 30 << "" << 0;
    // The date is impossible as well, yet no message is expected: the count has to be looked at
    // before the date is judged.
    QTest::newRow("count negative") << "31/02/2025" << "08:00" << -1.0 << 30 << "" << 0;
    // A period of zero or less writes nothing and gives no message, just like a count of zero.
    QTest::newRow("period 0") << "10/03/2025" << "08:00" << 3.0 << 0 << "" << 0;
    QTest::newRow("period negative") << "10/03/2025" << "08:00" << 3.0 << -30 << "" << 0;
    QTest::newRow("bad date") << "31/02/2025" << "08:00" << 3.0 << 30 << "Data inválida!" << 0;
    // Only the separators of the input mask are left, which counts as an invalid date and not as a
    // missing one to be filled in.
    QTest::newRow("blank date") << "  /  /    " << "08:00" << 3.0 << 30 << "Data inválida!" << 0;
    QTest::newRow("blank hour") << "10/03/2025" << "  :  " << 3.0 << 30 << "Hora inválida!" << 0;
    QTest::newRow("impossible hour") << "10/03/2025" << "25:10" << 3.0 << 30 << "Hora inválida!" << 0;
}

void TestFinancialCalc::instalmentsWithoutSalaryAndBadInput()
{
    QFETCH(QString, date);
    QFETCH(QString, hour);
    QFETCH(double, count);
    QFETCH(int, period);
    QFETCH(QString, message);
    // This local hides the helper function rows(), so the checks below go through scalar().
    QFETCH(int, rows);
    TestDatabase db;
    REQUIRE_DB(db);
    Instalments::Plan plan = thousandInThree();
    // Every case runs without a salary. A percentage cannot be worked out then, and it must be
    // stored as NULL, not as 0.
    plan.salario = 0;
    plan.startText = date;
    plan.hourText = hour;
    plan.count = count;
    plan.periodDays = period;
    const Instalments::Outcome out = Instalments::registerPlan(plan);
    QCOMPARE(out.message, message);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM adiantamentos").toInt(), rows);
    // The hour is fixed to that of the one case that writes rows. A new case expecting rows needs
    // the same hour or a change here.
    if (rows > 0) {
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM adiantamentos WHERE Salario = 0 AND Percentual IS NULL "
                           "AND Hora = '08:05:00'").toInt(), rows);
    }
}

void TestFinancialCalc::rubricCalculator_data()
{
    QTest::addColumn<QVariantList>("rubric"); // valor, percentual, salbase, dias, horas, meses
    QTest::addColumn<QVariant>("cargaMes");
    QTest::addColumn<QVariant>("expected"); // invalid: the rubric keeps its value
    // An invalid QVariant stands for an empty field, which is different from a field holding 0.
    const QVariant none;
    // Next to days, the percentage is added on top: 3000 / 30 * 10 is 1000, plus 50 percent makes
    // 1500.
    QTest::newRow("days and percent") << QVariantList{none, 50, 3000, 10, "", none} << QVariant(220) << QVariant(1500.0);
    // Months take precedence over days: 3000 / 12 * 6 is 1500, plus 50 percent makes 2250. The
    // existing value of 0 does not block the calculation.
    QTest::newRow("months win") << QVariantList{0, 50, 3000, 10, "", 6} << QVariant(220) << QVariant(2250.0);
    // With no days, hours or months, the percentage is a plain share of the base: 10 percent of
    // 2500.
    QTest::newRow("percent only") << QVariantList{none, 10, 2500, none, "", none} << QVariant(220) << QVariant(250.0);
    // The monthly load of 220 hours gives a price per minute, and 8:30 is 510 minutes, so the
    // result is 85. The ten days would have given 733.33.
    QTest::newRow("hours over days") << QVariantList{none, none, 2200, 10, "  8:30", none} << QVariant(220)
                                     << QVariant(2200.0 / (220 * 60) * 510);
    QTest::newRow("to the cent") << QVariantList{none, none, 1000, 1, "", none} << QVariant(220) << QVariant(33.33);
    // 100.35 / 30 is 3.345, exactly half a cent, which must go up even though binary fractions may
    // place it slightly below.
    QTest::newRow("half a cent up") << QVariantList{none, none, 100.35, 1, "", none} << QVariant(220) << QVariant(3.35);
    // A load of 0 cannot be divided by, so the hours are passed over and the days decide: 3000 /
    // 30 * 10.
    QTest::newRow("hours, no monthly load") << QVariantList{none, none, 3000, 10, "008:30", none} << QVariant(0)
                                            << QVariant(1000.0);
    // Here there are no days to fall back on, so no value results.
    QTest::newRow("hours, empty load") << QVariantList{none, none, 3000, none, "008:30", none} << QVariant()
                                       << QVariant();
    QTest::newRow("hours unreadable") << QVariantList{none, none, 3000, 10, "abc", none} << QVariant(220)
                                      << QVariant(1000.0);
    // 99 is not a valid number of minutes, so the hours count as unreadable and the days are used.
    QTest::newRow("minutes 99") << QVariantList{none, none, 3000, 10, "999:99", none} << QVariant(220)
                                << QVariant(1000.0);
    // A value other than zero is taken as already settled and is not replaced, although months,
    // days and percentage are all filled in.
    QTest::newRow("value kept") << QVariantList{12.5, 50, 3000, 10, "", 6} << QVariant(220) << QVariant();
    QTest::newRow("nothing applies") << QVariantList{none, 0, 3000, none, "", 0} << QVariant(220) << QVariant();
}

void TestFinancialCalc::rubricCalculator()
{
    QFETCH(QVariantList, rubric);
    QFETCH(QVariant, cargaMes);
    QFETCH(QVariant, expected);
    // The positions must follow the order given at the rubric column in the data table. The hours
    // alone are passed as text.
    RubricCalculator::Rubric r{rubric[0], rubric[1], rubric[2], rubric[3], rubric[4].toString(), rubric[5]};
    const auto value = RubricCalculator::calculate(r, cargaMes);
    // Presence is compared first, because an empty result must not be dereferenced.
    QCOMPARE(value.has_value(), expected.isValid());
    if (value)
        QCOMPARE(*value, expected.toDouble());
}

void TestFinancialCalc::monthsLimits()
{
    // Months are forced into the range 1 to 12: 15 becomes 12, while 0 and -3 become 1.
    QCOMPARE(RubricCalculator::limitMonths(15), 12);
    QCOMPARE(RubricCalculator::limitMonths(0), 1);
    QCOMPARE(RubricCalculator::limitMonths(-3), 1);
    QCOMPARE(RubricCalculator::limitMonths(7), 7);
    QCOMPARE(*RubricCalculator::minutesOf("  8:30"), 510);
    QCOMPARE(*RubricCalculator::minutesOf("008:30"), 510);
    QCOMPARE(*RubricCalculator::minutesOf("8:30"), 510);
    // Hours may exceed a day, since they are an amount and not a clock time: 120 * 60 is 7200.
    QCOMPARE(*RubricCalculator::minutesOf("120:00"), 7200);
    QVERIFY(!RubricCalculator::minutesOf(""));
    // Minutes need two digits, and hours may have at most three, as the four digit case below
    // shows.
    QVERIFY(!RubricCalculator::minutesOf("8:3"));
    QVERIFY(!RubricCalculator::minutesOf("1000:00"));
}

void TestFinancialCalc::statementBalances()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO conta (Descricao, Tipo) VALUES ('Vale', 'D'), ('Bonus', 'C')"));
    // The rows probe the limits of the period: 1 March and 31 March at 23:00 belong to it, 1 April
    // at 00:00 does not. The row on Sumida has no matching conta, so its 999 may appear neither as
    // a line nor in a balance.
    QVERIFY(db.exec("INSERT INTO lancamentos (Matricula, Empresa, Data, Hora, Conta, Descricao, Valor) VALUES "
                    "('00000001', 'Alfa', '2025-02-28', '10:00', 'Bonus', 'antes', 100.10),"
                    "('00000001', 'Alfa', '2025-02-27', '10:00', 'Vale', 'antes', 0.20),"
                    "('00000001', 'Alfa', '2025-03-01', '08:00', 'Bonus', 'primeiro dia', 0.10),"
                    "('00000001', 'Alfa', '2025-03-15', '09:00', 'Vale', 'vale', 50.05),"
                    "('00000001', 'Alfa', '2025-03-16', '09:00', 'Sumida', 'conta apagada', 999),"
                    "('00000001', 'Alfa', '2025-03-31', '23:00', 'Bonus', 'ultimo dia', 0.20),"
                    "('00000001', 'Alfa', '2025-04-01', '00:00', 'Bonus', 'depois', 7),"
                    "('00000001', 'Beta', '2025-03-10', '00:00', 'Bonus', 'outra empresa', 7)"));
    EntryStatement::Statement s;
    QVERIFY(EntryStatement::read("00000001", "Alfa", QDate(2025, 3, 1), QDate(2025, 3, 31), &s).ok());
    // Credits add and debits subtract before the first day: 100.10 - 0.20 is 99.90.
    QCOMPARE(EntryStatement::balanceText(s.previous), QStringLiteral("99.90"));
    QStringList lines;
    for (const auto &l : s.lines)
        lines << l.descricao + "|" + l.tipo + "|" + EntryStatement::balanceText(l.saldo);
    // Each line carries the balance after it: 99.90 + 0.10, then - 50.05, then + 0.20.
    QCOMPARE(lines, (QStringList{"primeiro dia|C|100.00", "vale|D|49.95", "ultimo dia|C|50.15"}));
    // Exact: 99.9 + 0.1 is 100, not 99.99999999999999.
    QVERIFY(s.lines.first().saldo == Money::Exact(100));
    QCOMPARE(EntryStatement::balanceText(s.current), QStringLiteral("50.15"));
    // Half a cent is rounded away from zero for negative amounts, and thousands are separated by
    // commas.
    QCOMPARE(EntryStatement::balanceText(Money::Exact(-1234567.005)), QStringLiteral("-1,234,567.01"));
}

void TestFinancialCalc::statementFailureGivesNothing()
{
    TestDatabase db;
    REQUIRE_DB(db);
    // Without this table the statement cannot be read, and the caller must get an error with a
    // text it can show.
    QVERIFY(db.exec("DROP TABLE conta"));
    EntryStatement::Statement s;
    const DbError e = EntryStatement::read("00000001", "Alfa", QDate(2025, 3, 1), QDate(2025, 3, 31), &s);
    QVERIFY(!e.ok());
    QVERIFY(!e.message.isEmpty());
}

void TestFinancialCalc::terminationListsAndLines()
{
    // No rubrics: every standard line at 0, printed as "-".
    Termination::Lists empty = Termination::build({}, {}, {});
    QCOMPARE(empty.credits.size(), 21);
    QCOMPARE(empty.debits.size(), 10);
    const auto printed = Termination::threePerLine(empty.credits);
    QCOMPARE(printed.size(), 7);
    for (const auto &line : printed)
        for (int k = 0; k < 3; ++k)
            QCOMPARE(line.value[k], QStringLiteral("-"));
    // Ten debits: the fourth line holds the last one alone.
    QCOMPARE(Termination::threePerLine(empty.debits).size(), 4);
    QCOMPARE(Termination::threePerLine(empty.debits).last().text[0], QStringLiteral("115.2 Outros Descontos (CONVÊNIO DE FARMÁCIA)"));
    // Unused cells of the last line stay empty, whereas a real line worth zero prints a dash.
    QCOMPARE(Termination::threePerLine(empty.debits).last().text[1], QString());

    // After name, type and value come days, percentage, months and hours, as the printed texts
    // below show.
    Termination::RubricRow user{"120 Bônus", "C", 300, {}, {}, {}, ""};
    Termination::RubricRow days{"50 Saldo de Salário", "C", 1000, 10, {}, {}, ""};
    Termination::RubricRow exact{"51 Comissões", "C", 12.5, {}, {}, {}, ""};
    Termination::RubricRow vacation{"66.1 Férias", "C", 0, {}, 33.333, 6, "  8:30"};
    Termination::RubricRow debit{"114.1 IRRF", "D", 80, {}, {}, {}, ""};
    Termination::RubricRow other{"Estranha", "X", 5, {}, {}, {}, ""};
    const auto lists = Termination::build({user, days, exact, vacation, debit, other}, QDate(2024, 1, 2), QDate(2025, 1, 1));
    // Four credits go in and three lines are added. Days and vacation get details appended to
    // their text, so they no longer equal their standard lines, which stay at 0.
    QCOMPARE(lists.credits.size(), 21 + 3); // "51 Comissões" matched its standard line
    // The IRRF row takes over its standard line, and the row of type X, neither credit nor debit,
    // goes into neither list.
    QCOMPARE(lists.debits.size(), 10);
    QCOMPARE(lists.credits[0].first, QStringLiteral("120 Bônus")); // text order: before "50 ..."
    QCOMPARE(lists.credits[1].first, QStringLiteral("50 Saldo de Salário"));
    QCOMPARE(lists.credits[1].second, 0.0);
    QCOMPARE(lists.credits[2].first, QStringLiteral("50 Saldo de Salário - 10 dia(s)"));
    QCOMPARE(lists.credits[2].second, 1000.0);
    // Each filled field adds its piece: 33.333 shows as 33%, the hours keep their text, and the
    // months bring the date range along. The days line above has no dates.
    QCOMPARE(Termination::lineText(vacation, QDate(2024, 1, 2), QDate(2025, 1, 1)),
             QStringLiteral("66.1 Férias (33%)   8:30h 6/12 de 02/01/2024 a 01/01/2025"));
    const auto line = Termination::threePerLine(lists.credits).first();
    QCOMPARE(line.value[0], Termination::valueText(300));
    QCOMPARE(line.value[1], QStringLiteral("-"));
    QVERIFY(line.value[0].contains(QStringLiteral("300.00")));
}

void TestFinancialCalc::terminationTotals()
{
    TestDatabase db;
    REQUIRE_DB(db);
    Termination::Totals t;
    // An employee without rubrics is not an error: the read succeeds and the net is exactly zero.
    QVERIFY(Termination::readTotals("00000001", "Alfa", &t).ok());
    QVERIFY(t.net() == Money::Exact(0));
    QVERIFY(db.exec("INSERT INTO rubricas (Matricula, Empresa, Rubrica, tipo, valor) VALUES "
                    "('00000001', 'Alfa', 'a', 'C', 1000.10), ('00000001', 'Alfa', 'b', 'C', 0.20),"
                    "('00000001', 'Alfa', 'c', 'D', 0.30), ('00000002', 'Alfa', 'a', 'C', 5)"));
    QVERIFY(Termination::readTotals("00000001", "Alfa", &t).ok());
    // 1000.10 + 0.20 - 0.30 is 1000.00. The 5 of employee 00000002 must stay out, and the exact
    // amount has to print like the plain number.
    QCOMPARE(Termination::moneyText(t.net()), Termination::valueText(1000));
    // Dropping the table comes last, because the reads above need it.
    QVERIFY(db.exec("DROP TABLE rubricas"));
    QVERIFY(!Termination::readTotals("00000001", "Alfa", &t).ok());
}

// No window is opened here, so an application object without GUI is enough and no display is
// required.
QTEST_GUILESS_MAIN(TestFinancialCalc)
#include "tst_financial_calc.moc"
