/*
 * Checks which holidays fall in a date range, first from plain "dd/MM" rows and then from a
 * database table. The data rows drive one slot that compares the dates listed and requires the
 * separate count to agree with them. The database slot fills the table, counts through the
 * repository and follows the count into the shared context, then drops the table to see a failed
 * read.
 */
#include "core/context/working_context.h"
#include "core/helpers/holidays.h"
#include "tests/support/test_database.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// A text that does not match the format gives an invalid date.
QDate d(const QString &text) { return QDate::fromString(text, "dd/MM/yyyy"); }

// 29/02 stands last on purpose of order: the 2024 case expects it second, so results follow the
// calendar, not the rows.
const QStringList National{"01/01", "21/04", "01/05", "07/09", "12/10", "02/11", "15/11", "25/12", "29/02"};

} // namespace

class TestHolidays : public QObject {
    Q_OBJECT
private slots:
    void datasFeriados_data();
    void datasFeriados();
    void verFeriadosReadsTheTableAndFillsTheContext();
};

void TestHolidays::datasFeriados_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("expected"); // the dates, comma-separated
    // Each row has no year of its own: 25/12 matches in 2024 and 01/01 in 2025.
    QTest::newRow("range into the next year counts both years")
        << d("20/12/2024") << d("10/01/2025") << National << "25/12/2024,01/01/2025";
    // Nine rows give eight dates, as only the Sunday drops out.
    QTest::newRow("2024: Saturdays count, Sunday 21/04 does not, 29/02 is a Thursday")
        << d("01/01/2024") << d("31/12/2024") << National
        << "01/01/2024,29/02/2024,01/05/2024,07/09/2024,12/10/2024,02/11/2024,15/11/2024,25/12/2024";
    QTest::newRow("29/02 skipped in a common year, the count goes on")
        << d("01/02/2025") << d("31/05/2025") << National << "21/04/2025,01/05/2025";
    QTest::newRow("a holiday alone") << d("25/12/2024") << d("25/12/2024") << National << "25/12/2024";
    QTest::newRow("a holiday on a Sunday alone") << d("21/04/2024") << d("21/04/2024") << National << "";
    QTest::newRow("ends included") << d("31/12/2023") << d("01/01/2024") << National << "01/01/2024";
    QTest::newRow("start after end") << d("10/01/2025") << d("20/12/2024") << National << "";
    QTest::newRow("no holidays") << d("01/01/2024") << d("31/12/2024") << QStringList() << "";
    // The one good row comes last, so a bad row must not end the reading.
    QTest::newRow("malformed rows are skipped")
        << d("01/12/2024") << d("31/12/2024") << QStringList{"ab/cd", "", "  /  ", "32/12", "25/13", "25/12"}
        << "25/12/2024";
    QTest::newRow("empty start") << QDate() << d("31/12/2024") << National << "";
}

void TestHolidays::datasFeriados()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QStringList, rows);
    QFETCH(QString, expected);
    QStringList got;
    for (const QDate &date : DatasFeriados(start, end, rows))
        got << date.toString("dd/MM/yyyy");
    QCOMPARE(got.join(','), expected);
    QCOMPARE(ContaFeriados(start, end, rows), got.size());
}

void TestHolidays::verFeriadosReadsTheTableAndFillsTheContext()
{
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    QSqlQuery insert(fixture.db());
    QVERIFY(insert.prepare("INSERT INTO feriados (DiaMes, Descricao) VALUES (:dia, :descricao)"));
    for (const QString &dia : {QString("25/12"), QString("01/01"), QString("29/02")}) {
        insert.bindValue(":dia", dia);
        insert.bindValue(":descricao", QStringLiteral("Feriado de ") + dia);
        QVERIFY(insert.exec());
    }
    // Cleared first, so that the 2 found in the context can only come from the call below.
    resetContext();
    SqlHolidayRepository feriados(fixture.db());
    QCOMPARE(VerFeriados(d("20/12/2024"), d("10/01/2025"), feriados), 2);
    QCOMPARE(context().QtdFeriados, 2);
    QVERIFY(feriados.lastError().isEmpty());
    // 2025 has no 29/02, and the 0 must replace the 2 left by the call before.
    QCOMPARE(VerFeriados(d("01/02/2025"), d("31/03/2025"), feriados), 0);
    QCOMPARE(context().QtdFeriados, 0);

    // A failing read says so and counts nothing.
    QVERIFY(fixture.exec("DROP TABLE feriados"));
    // The count alone looks like a range without holidays; lastError() tells the two apart.
    QCOMPARE(VerFeriados(d("20/12/2024"), d("10/01/2025"), feriados), 0);
    QVERIFY(!feriados.lastError().isEmpty());
}

QTEST_GUILESS_MAIN(TestHolidays)
#include "tst_holidays.moc"
