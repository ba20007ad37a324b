/*
 * Checks the transport voucher arithmetic on plain values, with no window and no seeded data: a
 * period, an employee's dates and the fares go in, and days, absences, net days and an amount come
 * out. The day rules are table driven: every row passes through VerDias, DatasFeriados and
 * CalculaValeTransporte at a fare of 1 a day, so the amount must equal the net days. Rounding, the
 * derived base period, the deducted days text and the refusal of unusable periods have tests of
 * their own. The tests share only constants, so their order does not matter.
 */
#include "reports/vouchers/voucher_calculation.h"
#include "reports/vouchers/voucher_loader.h"

#include "core/helpers/holidays.h"

#include <QTest>

using namespace Vouchers;

namespace {

// A text that does not fit the format gives an invalid QDate and no error, so a mistyped row would
// behave like a blank date.
QDate d(const char *text) { return QDate::fromString(QLatin1String(text), QStringLiteral("dd/MM/yyyy")); }

// Keeps order and repetitions, because several rows depend on the same date being passed twice.
QList<QDate> dates(const QStringList &texts)
{
    QList<QDate> out;
    for (const QString &t : texts)
        out << QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    return out;
}

// Seven entries from Sunday (index 0) to Saturday (index 6). An empty text and "00:00" both mean a
// day off; the two lists use one of each so that both spellings are exercised.
const QStringList mondayToSaturday = {"", "08:00", "08:00", "08:00", "08:00", "08:00", "07:00"};
const QStringList mondayToFriday = {"00:00", "08:00", "08:00", "08:00", "08:00", "08:00", ""};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name without that ending, so the two must be renamed together.
class TestVoucherCalculation : public QObject {
    Q_OBJECT
private slots:
    void days_data();
    void days();
    void amounts();
    void dayCounter();
    void deductedDaysText();
    void settingsThatAreNoPeriod_data();
    void settingsThatAreNoPeriod();
};

// Values are streamed into a row by position, so they must follow the order and the types of the
// columns below; a new column means a new value in every row. An invalid QDate as dismissal stands
// for an employee who has not left.
void TestVoucherCalculation::days_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("workingDays");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QDate>("admission");
    QTest::addColumn<QDate>("dismissal");
    QTest::addColumn<QStringList>("timetable");
    QTest::addColumn<QStringList>("holidays");  // "dd/mm" rows of feriados
    QTest::addColumn<QStringList>("schedule");  // dates with rows, repeated when a date has two
    QTest::addColumn<QStringList>("absent");    // dates with "Falta" "S", repeated likewise
    // Taken off dias itself, not off soma: see "deductions and holidays", where dias is already
    // the reduced number.
    QTest::addColumn<int>("deducted");
    QTest::addColumn<bool>("absences");
    // What is left after holidays and deducted days; soma is dias less faltas, and neither goes
    // below 0.
    QTest::addColumn<int>("dias");
    QTest::addColumn<int>("faltas");            // -1: empty
    QTest::addColumn<int>("soma");

    const QDate apr1 = d("01/04/2024"), apr7 = d("07/04/2024"), apr30 = d("30/04/2024");
    const QStringList none;
    // 01/04/2024 is a Monday; 06/04 a Saturday, 07/04 a Sunday.
    QTest::newRow("mode 1 working days, Monday to Sunday")
        << 1 << true << apr1 << apr7 << d("01/01/2020") << QDate() << none << none << none << none << 0 << false << 5 << -1 << 5;
    QTest::newRow("mode 1 calendar days") << 1 << false << apr1 << apr7 << d("01/01/2020") << QDate() << none << none << none
                                          << none << 0 << false << 7 << -1 << 7;
    // The admission day itself counts: 10/04 to 30/04 is 21 days.
    QTest::newRow("admitted on the 10th") << 1 << false << apr1 << apr30 << d("10/04/2024") << QDate() << none << none << none
                                          << none << 0 << false << 21 << -1 << 21;
    QTest::newRow("admitted on the first day") << 1 << false << apr1 << apr30 << apr1 << QDate() << none << none << none
                                               << none << 0 << false << 30 << -1 << 30;
    // The dismissal day counts as well: 01/04 to 20/04 is 20 days.
    QTest::newRow("dismissed on the 20th") << 1 << false << apr1 << apr30 << d("01/01/2020") << d("20/04/2024") << none
                                           << none << none << none << 0 << false << 20 << -1 << 20;
    QTest::newRow("dismissed on the period start") << 1 << false << apr1 << apr30 << d("01/01/2020") << apr1 << none << none
                                                   << none << none << 0 << false << 1 << -1 << 1;
    // Absences are looked up in the base period (March here), independently of the days employed
    // in April: 2 are reported although dias is 0, and soma stops at 0 instead of becoming -2.
    QTest::newRow("dismissed before the period, absent before")
        << 1 << false << apr1 << apr30 << d("01/01/2020") << d("31/03/2024") << none << none << none
        << QStringList{"10/03/2024", "11/03/2024"} << 0 << true << 0 << 2 << 0;
    QTest::newRow("admitted after the period") << 1 << false << apr1 << apr30 << d("02/05/2024") << QDate() << none << none
                                               << none << none << 0 << false << 0 << -1 << 0;
    // The Saturday is already out of the working days, so its holiday must not be subtracted
    // again: 5, not 4.
    QTest::newRow("Saturday holiday kept with working days on")
        << 1 << true << apr1 << apr7 << d("01/01/2020") << QDate() << none << QStringList{"06/04"} << none << none << 0
        << false << 5 << -1 << 5;
    // With calendar days the Saturday was counted, so the holiday removes it: 7 - 1 = 6. The next
    // row shows that a Sunday holiday leaves the 7 alone.
    QTest::newRow("Saturday holiday off calendar days") << 1 << false << apr1 << apr7 << d("01/01/2020") << QDate() << none
                                                         << QStringList{"06/04"} << none << none << 0 << false << 6 << -1 << 6;
    QTest::newRow("Sunday holiday never off") << 1 << false << apr1 << apr7 << d("01/01/2020") << QDate() << none
                                              << QStringList{"07/04"} << none << none << 0 << false << 7 << -1 << 7;
    QTest::newRow("weekday holiday off") << 1 << true << apr1 << apr7 << d("01/01/2020") << QDate() << none
                                         << QStringList{"03/04"} << none << none << 0 << false << 4 << -1 << 4;
    // 22 days; 25/12/2024 and 01/01/2025 are Wednesdays: holidays of both years come off.
    QTest::newRow("20/12 to 10/01") << 1 << false << d("20/12/2024") << d("10/01/2025") << d("01/01/2020") << QDate() << none
                                    << QStringList{"25/12", "01/01"} << none << none << 0 << false << 20 << -1 << 20;
    // No worked weekday gives 0 days, and neither the holiday nor the 2 deducted days may push
    // that below 0.
    QTest::newRow("mode 0 timetable empty") << 0 << true << apr1 << apr7 << d("01/01/2020") << QDate()
                                            << QStringList{"", "", "", "", "", "", ""} << QStringList{"03/04"} << none << none
                                            << 2 << false << 0 << -1 << 0;
    QTest::newRow("mode 0 Monday to Saturday") << 0 << false << apr1 << apr7 << d("01/01/2020") << QDate() << mondayToSaturday
                                               << none << none << none << 0 << false << 6 << -1 << 6;
    // The timetable decides whether a holiday costs a day: Saturday is worked here, so 6 days - 1
    // holiday - 1 deducted = 4. In the next row Saturday is a day off and the same holiday changes
    // nothing.
    QTest::newRow("mode 0 Saturday holiday on a worked Saturday")
        << 0 << false << apr1 << apr7 << d("01/01/2020") << QDate() << mondayToSaturday << QStringList{"06/04"} << none
        << none << 1 << false << 4 << -1 << 4;
    QTest::newRow("mode 0 holiday on a day off stays") << 0 << false << apr1 << apr7 << d("01/01/2020") << QDate()
                                                       << mondayToFriday << QStringList{"06/04"} << none << none << 0
                                                       << false << 5 << -1 << 5;
    // Only Thursday holds a valid time. "8", "xx:yy" and "25:00" count as days off, which leaves
    // 04/04 as the single day.
    QTest::newRow("mode 0 timetable not a time") << 0 << false << apr1 << apr7 << d("01/01/2020") << QDate()
                                                 << QStringList{"", "8", "xx:yy", "25:00", "08:00", "", ""} << none << none
                                                 << none << 0 << false << 1 << -1 << 1;
    // Mode 2 counts distinct schedule dates inside the period: 02/04 once and 03/04, while 01/05
    // falls outside. The holiday on 03/04 is not taken off, since the schedule says the day was
    // worked.
    QTest::newRow("mode 2 duplicate dates count once")
        << 2 << false << apr1 << apr30 << d("01/01/2020") << QDate() << none << QStringList{"03/04"}
        << QStringList{"02/04/2024", "02/04/2024", "03/04/2024", "01/05/2024"} << none << 0 << false << 2 << -1 << 2;
    QTest::newRow("mode 2 no rows, no deduction") << 2 << false << apr1 << apr30 << d("01/01/2020") << QDate() << none << none
                                                  << none << none << 3 << false << 0 << -1 << 0;
    QTest::newRow("mode 2 bounded by admission") << 2 << false << apr1 << apr30 << d("03/04/2024") << QDate() << none << none
                                                 << QStringList{"02/04/2024", "03/04/2024"} << none << 0 << false << 1 << -1 << 1;
    // Mode 3 keeps only the Saturdays and Sundays of the schedule: 06/04 and 07/04 count, the
    // repeated 07/04 and Monday 08/04 do not.
    QTest::newRow("mode 3 weekends only") << 3 << false << apr1 << apr30 << d("01/01/2020") << QDate() << none << none
                                          << QStringList{"06/04/2024", "07/04/2024", "07/04/2024", "08/04/2024"} << none << 0
                                          << false << 2 << -1 << 2;
    // Two working days less 3 deducted would be -1; the result stops at 0.
    QTest::newRow("deductions beyond the count") << 1 << true << apr1 << d("02/04/2024") << d("01/01/2020") << QDate() << none
                                                 << none << none << none << 3 << false << 0 << -1 << 0;
    QTest::newRow("deductions and holidays") << 1 << true << apr1 << apr7 << d("01/01/2020") << QDate() << none
                                             << QStringList{"03/04"} << none << none << 2 << false << 2 << -1 << 2;
    // The base period is 01/03 to 31/03. 10/03 counts once and 12/03 once; 01/04 and 28/02 lie
    // just outside either end. So faltas is 2 and soma is 5 - 2 = 3.
    QTest::newRow("absences of the base period, distinct dates")
        << 1 << true << apr1 << apr7 << d("01/01/2020") << QDate() << none << none << none
        << QStringList{"10/03/2024", "10/03/2024", "12/03/2024", "01/04/2024", "28/02/2024"} << 0 << true << 5 << 2 << 3;
    QTest::newRow("absences beyond the days") << 2 << false << apr1 << apr30 << d("01/01/2020") << QDate() << none << none
                                              << none << QStringList{"10/03/2024", "11/03/2024"} << 0 << true << 0 << 2 << 0;
}

// Runs one row of days_data through the calculation. The base period comes from VerDias rather
// than from the row, so the absence rows also depend on its result.
void TestVoucherCalculation::days()
{
    QFETCH(int, mode);
    QFETCH(bool, workingDays);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QDate, admission);
    QFETCH(QDate, dismissal);
    QFETCH(QStringList, timetable);
    QFETCH(QStringList, holidays);
    QFETCH(QStringList, schedule);
    QFETCH(QStringList, absent);
    QFETCH(int, deducted);
    QFETCH(bool, absences);

    Settings s;
    s.start = start;
    s.end = end;
    s.mode = DayMode(mode);
    s.workingDays = workingDays;
    s.deductedDays = deducted;
    s.absences = absences;
    const DayCount base = VerDias(start, end, workingDays);
    s.baseStart = base.baseStart;
    s.baseEnd = base.baseEnd;
    EmployeeDays e{admission, dismissal, timetable, dates(schedule), dates(absent)};
    // The single fare of 1 makes the total equal to soma, which the last check uses. The holidays
    // are given as day and month, and DatasFeriados turns them into dates for the years the period
    // touches.
    const Result r = CalculaValeTransporte(s, e, DatasFeriados(start, end, holidays), Fares::routes({1, 0, 0, 0, 0, 0}));

    // QTEST compares with the column of that name in the current row.
    QTEST(r.dias, "dias");
    // faltas is an optional that stays empty when absences are not asked for; -1 stands for that,
    // so it cannot be confused with 0 absences found.
    QTEST(r.faltas.value_or(-1), "faltas");
    QTEST(r.soma, "soma");
    QCOMPARE(r.totaltransp, Money::Exact(r.soma));
}

// Fixes soma at 20 days so that only the fares vary. No base period is set, as the absences are
// switched off.
void TestVoucherCalculation::amounts()
{
    Settings s;
    s.start = d("01/04/2024");
    s.end = d("30/04/2024");
    s.mode = DayMode::Worked;
    s.absences = false;
    EmployeeDays e;
    e.admission = d("01/01/2020");
    for (int day = 1; day <= 20; ++day)
        e.scheduleDates << QDate(2024, 4, day);

    // The first and fourth fares show up as residehpee and hpeereside. Both are paid each day: 20
    // x (4.40 + 4.40) = 176.
    const Result r = CalculaValeTransporte(s, e, {}, Fares::routes({4.40, 0, 0, 4.40, 0, 0}));
    QCOMPARE(r.soma, 20);
    QCOMPARE(r.residehpee, Money::exact(4.40));
    QCOMPARE(r.hpeereside, Money::exact(4.40));
    QCOMPARE(r.totaltransp, Money::Exact(176));

    // The amount is paid to the cent, halves up: 20 days of 0.12325 are 2.465, paid 2.47.
    const Result odd = CalculaValeTransporte(s, e, {}, Fares::routes({0.12325, 0, 0, 0, 0, 0}));
    // Built as the fraction 247/100, because the double 2.47 is not exactly that value.
    QCOMPARE(odd.totaltransp, Money::Exact(247) / 100);

    // One fare for the whole day gives the same total as the two routes of 4.40, but leaves the
    // per-route fields at zero.
    const Result carrier = CalculaValeTransporte(s, e, {}, Fares::single(8.8));
    QCOMPARE(carrier.totaltransp, Money::Exact(176));
    QCOMPARE(carrier.residehpee, Money::Exact());
}

// The base period expected here is the 31 days that end the day before the start: from 28/02/2023
// back to 29/01/2023, and in a leap year from 29/02/2024 back to 30/01/2024. Blank dates give 0
// days and an invalid base.
void TestVoucherCalculation::dayCounter()
{
    const DayCount common = VerDias(d("01/03/2023"), d("31/03/2023"), true);
    QCOMPARE(common.baseStart, d("29/01/2023"));
    QCOMPARE(common.baseEnd, d("28/02/2023"));
    QCOMPARE(common.qtosDias, 23);
    const DayCount leap = VerDias(d("01/03/2024"), d("31/03/2024"), false);
    QCOMPARE(leap.baseStart, d("30/01/2024"));
    QCOMPARE(leap.baseEnd, d("29/02/2024"));
    QCOMPARE(leap.qtosDias, 31);
    const DayCount empty = VerDias(QDate(), QDate(), true);
    QCOMPARE(empty.qtosDias, 0);
    QVERIFY(!empty.baseStart.isValid());
}

// Only a whole number that is not negative is taken, with blanks around it allowed. Everything
// else, including a decimal comma and an empty text, deducts nothing.
void TestVoucherCalculation::deductedDaysText()
{
    QCOMPARE(deductedDays(QStringLiteral("2")), 2);
    QCOMPARE(deductedDays(QStringLiteral(" 3 ")), 3);
    QCOMPARE(deductedDays(QStringLiteral("2,5")), 0);
    QCOMPARE(deductedDays(QStringLiteral("abc")), 0);
    QCOMPARE(deductedDays(QString()), 0);
    QCOMPARE(deductedDays(QStringLiteral("-1")), 0);
}

// A run is never computed from a date that is none: the period, and the base period while its
// absences are taken off (without it no absence is found and every absent day is paid).
void TestVoucherCalculation::settingsThatAreNoPeriod_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("absences");
    QTest::addColumn<QDate>("baseStart");
    QTest::addColumn<QDate>("baseEnd");
    // The exact message expected; empty when the settings are accepted.
    QTest::addColumn<QString>("refusal");
    const QString noPeriod = QStringLiteral("Informe o período!"), noBase = QStringLiteral("Informe o período base!");
    QTest::newRow("períodos certos") << d("01/12/2026") << d("31/12/2026") << true << d("01/11/2026") << d("30/11/2026") << QString();
    // A blank base is accepted here only because the absences are off; "base vazia" has the same
    // dates with them on and is refused.
    QTest::newRow("sem faltas, base vazia") << d("01/12/2026") << d("31/12/2026") << false << QDate() << QDate() << QString();
    QTest::newRow("período vazio") << QDate() << d("31/12/2026") << false << QDate() << QDate() << noPeriod;
    QTest::newRow("período invertido") << d("31/12/2026") << d("01/12/2026") << false << QDate() << QDate() << noPeriod;
    QTest::newRow("base vazia") << d("01/12/2026") << d("31/12/2026") << true << QDate() << QDate() << noBase;
    QTest::newRow("base sem o fim") << d("01/12/2026") << d("31/12/2026") << true << d("01/11/2026") << QDate() << noBase;
    // The end lies in the year before the start, so both dates are valid and only their order is
    // wrong.
    QTest::newRow("base invertida") << d("01/12/2026") << d("31/12/2026") << true << d("01/11/2026") << d("30/11/2025") << noBase;
}

// Checks the refusal twice: from settingsRefusal directly, and from the loader, which must return
// the same text.
void TestVoucherCalculation::settingsThatAreNoPeriod()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, absences);
    QFETCH(QDate, baseStart);
    QFETCH(QDate, baseEnd);
    QFETCH(QString, refusal);
    Settings s;
    s.start = start;
    s.end = end;
    s.absences = absences;
    s.baseStart = baseStart;
    s.baseEnd = baseEnd;
    QCOMPARE(settingsRefusal(s), refusal);
    // Refused before any statement is sent.
    if (!refusal.isEmpty()) {
        // The statement count stays at 0, which is why this can run without opening a database.
        EmployeeRun run;
        QString error;
        QVERIFY(!loadEmployeeLines(s, Selection{}, &run, &error));
        QCOMPARE(error, refusal);
        QCOMPARE(run.statements, 0);
    }
}

// Nothing here needs widgets, so a QCoreApplication is enough. The moc file is included below
// because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestVoucherCalculation)
#include "tst_voucher_calculation.moc"
