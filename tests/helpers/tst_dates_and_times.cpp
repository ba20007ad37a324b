/*
 * Checks the date and clock-time helpers with tables of cases, each _data slot feeding the slot it
 * is named after. The helpers take dates, times or text and return a count or a text; bad input
 * gives 0 or an empty text, and two of them can also report it through a flag. Day counts include
 * both ends, and times of day may run across midnight. No database is used, and the dates are
 * fixed, so the results do not depend on the current day.
 */
#include "core/helpers/clock_times.h"
#include "core/helpers/dates.h"

#include <QTest>

namespace {

// Text that does not fit the pattern gives an invalid date, so a mistyped case would silently test
// the empty-date path.
QDate d(const char *text) { return QDate::fromString(QString::fromLatin1(text), "dd/MM/yyyy"); }
// An empty text stands for a time that was not entered and gives a null QTime, which is different
// from 00:00.
QTime t(const char *text) { return *text ? QTime::fromString(QString::fromLatin1(text), "hh:mm") : QTime(); }

} // namespace

// The tables also pin behaviour at the edges, so a change in a helper should be weighed against
// the rows that name such a case.
class TestDatesAndTimes : public QObject {
    Q_OBJECT
private slots:
    void diasEntre_data();
    void diasEntre();
    void diasUteis_data();
    void diasUteis();
    void diaSemana_data();
    void diaSemana();
    void nomeMes_data();
    void nomeMes();
    void ultimoDiaMes_data();
    void ultimoDiaMes();
    void horaEmMinutos_data();
    void horaEmMinutos();
    void minutosEmHora_data();
    void minutosEmHora();
    void minutosTrabalhados_data();
    void minutosTrabalhados();
    void minutosPorFaixa_data();
    void minutosPorFaixa();
};

// Both ends count: 20/12 to 10/01 is 12 days in December and 10 in January, 22 in all. Reversed or
// empty dates give 0, never a negative number.
void TestDatesAndTimes::diasEntre_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("expected");
    QTest::newRow("a day with itself") << d("15/03/2024") << d("15/03/2024") << 1;
    QTest::newRow("start after end") << d("16/03/2024") << d("15/03/2024") << 0;
    QTest::newRow("thirty days") << d("01/06/2024") << d("30/06/2024") << 30;
    QTest::newRow("leap year") << d("01/01/2024") << d("31/12/2024") << 366;
    QTest::newRow("across the year") << d("20/12/2024") << d("10/01/2025") << 22;
    QTest::newRow("empty start") << QDate() << d("10/01/2025") << 0;
    QTest::newRow("empty end") << d("10/01/2025") << QDate() << 0;
}

void TestDatesAndTimes::diasEntre()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, expected);
    QCOMPARE(DiasEntre(start, end), expected);
}

// Counts Monday to Friday, both ends included.
void TestDatesAndTimes::diasUteis_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("expected");
    QTest::newRow("a Saturday alone") << d("14/12/2024") << d("14/12/2024") << 0;
    QTest::newRow("a Sunday alone") << d("15/12/2024") << d("15/12/2024") << 0;
    QTest::newRow("a Monday alone") << d("16/12/2024") << d("16/12/2024") << 1;
    QTest::newRow("Monday to Sunday") << d("16/12/2024") << d("22/12/2024") << 5;
    // Friday and Monday count, the weekend between them does not.
    QTest::newRow("Friday to Monday") << d("20/12/2024") << d("23/12/2024") << 2;
    // 1 February 2024 is a Thursday: four full weeks give 20 days and Thursday the 29th makes 21.
    QTest::newRow("February 2024, holidays not looked at") << d("01/02/2024") << d("29/02/2024") << 21;
    QTest::newRow("start after end") << d("23/12/2024") << d("20/12/2024") << 0;
    QTest::newRow("empty date") << QDate() << d("20/12/2024") << 0;
}

void TestDatesAndTimes::diasUteis()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, expected);
    QCOMPARE(Dias_Uteis(start, end), expected);
}

// Seven consecutive days, so each weekday is met once and a shifted index would fail on every one
// of them.
void TestDatesAndTimes::diaSemana_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Sunday") << d("22/12/2024") << "Domingo";
    QTest::newRow("Monday") << d("23/12/2024") << "Segunda";
    QTest::newRow("Tuesday") << d("24/12/2024") << "Terça";
    QTest::newRow("Wednesday") << d("25/12/2024") << "Quarta";
    QTest::newRow("Thursday") << d("26/12/2024") << "Quinta";
    QTest::newRow("Friday") << d("27/12/2024") << "Sexta";
    QTest::newRow("Saturday") << d("28/12/2024") << "Sábado";
    QTest::newRow("empty date") << QDate() << "";
}

void TestDatesAndTimes::diaSemana()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(DiaSemana(date), expected);
}

// Names are in lower case, and numbers outside 1 to 12 give an empty text instead of reading past
// the list.
void TestDatesAndTimes::nomeMes_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1") << 1 << "janeiro";
    QTest::newRow("3") << 3 << "março";
    QTest::newRow("9") << 9 << "setembro";
    QTest::newRow("12") << 12 << "dezembro";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("13") << 13 << "";
}

void TestDatesAndTimes::nomeMes()
{
    QFETCH(int, month);
    QFETCH(QString, expected);
    QCOMPARE(NomeMes(month), expected);
}

// The flag turns false only when February's length cannot be settled for lack of a readable year.
// A month that does not exist gives an empty text and leaves the flag true, so callers must look
// at the text as well.
void TestDatesAndTimes::ultimoDiaMes_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("ok");
    QTest::newRow("02/2024 leap") << "02/2024" << "29" << true;
    // 2100 is divisible by 100 but not by 400, so February has 28 days; 2000 is divisible by 400
    // and has 29.
    QTest::newRow("02/2100 not leap") << "02/2100" << "28" << true;
    QTest::newRow("02/2000 leap") << "02/2000" << "29" << true;
    QTest::newRow("02/2023") << "02/2023" << "28" << true;
    QTest::newRow("01") << "01/2024" << "31" << true;
    QTest::newRow("04") << "04/2024" << "30" << true;
    QTest::newRow("08") << "08/2024" << "31" << true;
    QTest::newRow("11") << "11/2024" << "30" << true;
    QTest::newRow("12") << "12/2024" << "31" << true;
    QTest::newRow("13/2024") << "13/2024" << "" << true;
    QTest::newRow("00/2024") << "00/2024" << "" << true;
    QTest::newRow("one-digit month") << "2/2024" << "" << true;
    QTest::newRow("empty") << "" << "" << true;
    QTest::newRow("February of no year") << "02/abcd" << "" << false;
    QTest::newRow("February without year") << "02" << "" << false;
    // Only February depends on the year, so April is answered without reading it.
    QTest::newRow("year not needed") << "04/xxxx" << "30" << true;
    QTest::newRow("signed year") << "02/-004" << "" << false;
    QTest::newRow("blank-padded year") << "02/ 204" << "" << false;
    // QString::toInt() would accept the sign and read 204, a leap year. The year must consist of
    // digits only, and the same goes for the blank and the minus above.
    QTest::newRow("plus-signed year") << "02/+204" << "" << false;
    QTest::newRow("short year") << "02/203" << "28" << true;
}

void TestDatesAndTimes::ultimoDiaMes()
{
    QFETCH(QString, month);
    QFETCH(QString, expected);
    QFETCH(bool, ok);
    // Starts as the opposite of the expected value, so the test fails if the function never writes
    // the flag.
    bool result = !ok;
    QCOMPARE(UltimoDiaMes(month, &result), expected);
    QCOMPARE(result, ok);
    // The flag may be left out, and the text must be the same without it.
    QCOMPARE(UltimoDiaMes(month), expected);
}

// The hour and the minutes need two digits each. A failure returns 0, the same as "00:00", so only
// the flag tells midnight from bad input.
void TestDatesAndTimes::horaEmMinutos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("ok");
    QTest::newRow("08:30") << "08:30" << 510 << true;
    // Accepted as the end of a day, although a QTime could not hold it.
    QTest::newRow("24:00") << "24:00" << 1440 << true;
    QTest::newRow("00:00") << "00:00" << 0 << true;
    QTest::newRow("23:59") << "23:59" << 1439 << true;
    // Only the first five characters are read: 12 x 60 + 34 = 754.
    QTest::newRow("longer text") << "12:34:56 e mais" << 754 << true;
    QTest::newRow("letters") << "ab:cd" << 0 << false;
    QTest::newRow("empty") << "" << 0 << false;
    QTest::newRow("blank mask") << "  :  " << 0 << false;
    QTest::newRow("one-digit hour") << "8:30" << 0 << false;
    QTest::newRow("no minutes") << "08:" << 0 << false;
    QTest::newRow("blank-padded hour") << " 8:30" << 0 << false;
    QTest::newRow("plus-signed hour") << "+8:30" << 0 << false;
    QTest::newRow("negative hour") << "-1:30" << 0 << false;
    QTest::newRow("negative minutes") << "08:-5" << 0 << false;
    QTest::newRow("blank-padded minutes") << "08: 5" << 0 << false;
}

void TestDatesAndTimes::horaEmMinutos()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QFETCH(bool, ok);
    bool converted = !ok;
    QCOMPARE(HoraEmMinutos(text, &converted), expected);
    QCOMPARE(converted, ok);
}

void TestDatesAndTimes::minutosEmHora_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0 << "00:00";
    QTest::newRow("59") << 59 << "00:59";
    QTest::newRow("60") << 60 << "01:00";
    QTest::newRow("75") << 75 << "01:15";
    QTest::newRow("1440") << 1440 << "24:00";
    // Hours are not wrapped at 24, so totals over many days stay readable.
    QTest::newRow("6000") << 6000 << "100:00";
    QTest::newRow("-5") << -5 << "00:-05";
    // A negative number is not split into hours: all of it goes after the colon, padded to two
    // digits when shorter, as with -5 above.
    QTest::newRow("-125") << -125 << "00:-125";
}

void TestDatesAndTimes::minutosEmHora()
{
    QFETCH(int, minutes);
    QFETCH(QString, expected);
    QCOMPARE(MinutosEmHora(minutes), expected);
}

// With all four times set, the two periods are added. With exactly two set, whichever they are,
// the span from the earlier field to the later one counts. One or three times give 0.
void TestDatesAndTimes::minutosTrabalhados_data()
{
    QTest::addColumn<QTime>("in1");
    QTest::addColumn<QTime>("out1");
    QTest::addColumn<QTime>("in2");
    QTest::addColumn<QTime>("out2");
    QTest::addColumn<int>("expected");
    QTest::newRow("day with a break") << t("08:00") << t("12:00") << t("13:00") << t("17:00") << 480;
    // 22:00 to 02:00 is 240 minutes and 03:00 to 06:00 is 180. An end before its start is taken to
    // be on the next day.
    QTest::newRow("night across midnight") << t("22:00") << t("02:00") << t("03:00") << t("06:00") << 420;
    QTest::newRow("in1 and out2 alone") << t("08:00") << t("") << t("") << t("17:00") << 540;
    // Midnight entered as 00:00 is treated like an empty field, which leaves two times: 08:00 to
    // 17:00, 540 minutes.
    QTest::newRow("00:00 counts as not set") << t("08:00") << t("00:00") << t("00:00") << t("17:00") << 540;
    QTest::newRow("in1, out1") << t("08:00") << t("12:00") << t("") << t("") << 240;
    QTest::newRow("in1, in2") << t("08:00") << t("") << t("13:00") << t("") << 300;
    QTest::newRow("out1, in2") << t("") << t("12:00") << t("13:00") << t("") << 60;
    QTest::newRow("out1, out2") << t("") << t("12:00") << t("") << t("17:00") << 300;
    QTest::newRow("in2, out2") << t("") << t("") << t("13:00") << t("17:00") << 240;
    QTest::newRow("two across midnight") << t("22:00") << t("") << t("") << t("06:00") << 480;
    QTest::newRow("three set") << t("08:00") << t("12:00") << t("13:00") << t("") << 0;
    QTest::newRow("one set") << t("08:00") << t("") << t("") << t("") << 0;
    QTest::newRow("none set") << t("") << t("") << t("") << t("") << 0;
    // Equal times mean no work, not a full day of 1440 minutes.
    QTest::newRow("equal times") << t("08:00") << t("") << t("") << t("08:00") << 0;
}

void TestDatesAndTimes::minutosTrabalhados()
{
    QFETCH(QTime, in1);
    QFETCH(QTime, out1);
    QFETCH(QTime, in2);
    QFETCH(QTime, out2);
    QFETCH(int, expected);
    QCOMPARE(MinutosTrabalhados(in1, out1, in2, out2), expected);
}

// Counts only the minutes inside the night hours of a category. The rows fit 22:00 to 05:00 for A
// and 20:00 to 04:00 for C, while B already counts from 21:00.
void TestDatesAndTimes::minutosPorFaixa_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QTime>("in1");
    QTest::addColumn<QTime>("out1");
    QTest::addColumn<QTime>("in2");
    QTest::addColumn<QTime>("out2");
    QTest::addColumn<int>("expected");
    QTest::newRow("A 22:00-06:00") << "A" << t("22:00") << t("06:00") << t("") << t("") << 420;
    QTest::newRow("A 23:00-02:00") << "A" << t("23:00") << t("02:00") << t("") << t("") << 180;
    QTest::newRow("A 08:00-17:00") << "A" << t("08:00") << t("17:00") << t("") << t("") << 0;
    // The minutes 04:00 to 05:00 are counted with both marks, hence 61 and not 60. The first row,
    // across midnight, gives a plain 420, so do not derive an expected value from the length of
    // the window alone.
    QTest::newRow("A 04:00-06:00 both marks count") << "A" << t("04:00") << t("06:00") << t("") << t("") << 61;
    QTest::newRow("A in1 and out2 alone") << "A" << t("22:00") << t("") << t("") << t("06:00") << 420;
    // 240 minutes up to 02:00, then 121 from 03:00 to 05:00 with both marks.
    QTest::newRow("A two periods") << "A" << t("22:00") << t("02:00") << t("03:00") << t("06:00") << 361;
    QTest::newRow("B 21:00-23:00") << "B" << t("21:00") << t("23:00") << t("") << t("") << 120;
    QTest::newRow("C 19:00-21:00") << "C" << t("19:00") << t("21:00") << t("") << t("") << 60;
    QTest::newRow("C 03:00-05:00") << "C" << t("03:00") << t("05:00") << t("") << t("") << 61;
    // Without a known category there is no window, and the result equals the whole time worked.
    // The match is case-sensitive, so "a" falls here too.
    QTest::newRow("empty category counts every minute")
        << "" << t("08:00") << t("12:00") << t("13:00") << t("17:00") << 480;
    QTest::newRow("unknown category") << "X" << t("08:00") << t("12:00") << t("") << t("") << 240;
    QTest::newRow("lower-case a is no category") << "a" << t("08:00") << t("12:00") << t("") << t("") << 240;
    QTest::newRow("none set") << "A" << t("") << t("") << t("") << t("") << 0;
}

void TestDatesAndTimes::minutosPorFaixa()
{
    QFETCH(QString, category);
    QFETCH(QTime, in1);
    QFETCH(QTime, out1);
    QFETCH(QTime, in2);
    QFETCH(QTime, out2);
    QFETCH(int, expected);
    QCOMPARE(MinutosPorFaixa(category, in1, out1, in2, out2), expected);
}

QTEST_GUILESS_MAIN(TestDatesAndTimes)
#include "tst_dates_and_times.moc"
