// Rows handed to one statement as one text read as a table: every value stored as the same value
// bound on its own would be, what the strict mode refuses still refused, and the rows cut into
// statements only where the server's packet would not hold them.
#include "core/database/connection.h"
#include "platform/dataset/statements/json_rows.h"
#include "platform/dataset/statements/statement.h"
#include "tests/dataset/bound_sides.h"
#include "tests/support/private_server.h"
#include "tests/support/test_database.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <limits>

// Sends rows as one JSON text bound to :vrows and read back as a table by an INSERT ... SELECT.
// The first test stores each case twice in v, bound on its own as Lado 0 and through the JSON text
// as Lado 1, and compares the two sides. The second puts a refused value beside a good row and
// expects neither to be stored. The third lowers the packet limit of a private server and runs
// each part that partsFor gives.
class TestJsonRows : public QObject {
    Q_OBJECT
private slots:
    void valuesAreStoredAsBoundOnes_data();
    void valuesAreStoredAsBoundOnes();
    void whatTheColumnsRefuseIsRefused_data();
    void whatTheColumnsRefuseIsRefused();
    void rowsAreCutOnlyWhereThePacketIsFull();
};

namespace {

// The order counts: row() and targets() both place a column by its position here, one further on
// because Caso comes first.
const QStringList Columns{"Texto", "Numero", "Dinheiro", "Inteiro", "Dia", "Hora", "Quando"};

// The case's number, a value per column and, when `wide`, empty columns besides, so that the row
// goes as arrays of a few values each.
QStringList targets(bool wide)
{
    QStringList cols = QStringList{"Caso"} + Columns;
    // Adds Resto0 to Resto8, making 17 targets instead of 8. The table must have these columns
    // too, hence the 9 that the tests pass to makeTable.
    for (int i = 0; wide && i < 9; ++i)
        cols << QStringLiteral("Resto%1").arg(i);
    return cols;
}

JsonRows table(bool wide)
{
    QList<JsonRows::Column> cols;
    // Each column is declared as text whatever it feeds, so the conversion to a number or a date
    // is left to the column of v. The names c0, c1 and on meet the targets by position only.
    for (int i = 0; i < targets(wide).size(); ++i)
        cols.append({QStringLiteral("c%1").arg(i), JsonRows::text()});
    return JsonRows(cols);
}

QVariantList row(bool wide, int caso, const QString &column, const QVariant &value)
{
    // Starts as a list of invalid values, so whatever is not set below is NULL. Dinheiro has index
    // 2 in Columns and goes to position 3. The column must be one of Columns: an index of -1 would
    // give position 0, the place of the case number.
    QVariantList out(targets(wide).size());
    out[0] = caso;
    out[Columns.indexOf(column) + 1] = value;
    return out;
}

QString insertFrom(const JsonRows &rows, bool wide)
{
    return QStringLiteral("INSERT INTO v (Lado, %1) SELECT 1, %2 FROM %3 x")
        .arg(targets(wide).join(", "), rows.values("x"), rows.table(":vrows"));
}

} // namespace

void TestJsonRows::valuesAreStoredAsBoundOnes_data()
{
    QTest::addColumn<bool>("wide");
    QTest::newRow("a value per column") << false;
    QTest::newRow("values in arrays of a few") << true;
}

void TestJsonRows::valuesAreStoredAsBoundOnes()
{
    QFETCH(bool, wide);
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    QVERIFY(BoundSides::makeTable(f, 9));
    // The index in this list is the case number on both sides. Some values would show a loss on
    // the way: 9007199254740993 is 2 to the 53rd plus 1, which a double cannot hold, and 0.1 + 0.2
    // needs 17 digits to come back the same.
    const QList<std::pair<const char *, QVariant>> cases = {
        {"Texto", QStringLiteral("o'brien")},
        {"Texto", QStringLiteral("\\' OR 1=1 #")},
        {"Texto", QStringLiteral("a\"b`c%_?:x\n\t")},
        {"Texto", QStringLiteral("Filial 01 Serviços Ltda € “aspas” ½")},
        {"Texto", QString(QChar(0)) + QStringLiteral("nul")},
        {"Texto", QStringLiteral("")},
        {"Texto", QVariant(QString())},
        {"Texto", 12.5},
        {"Numero", 0.1 + 0.2},
        {"Numero", 1.0 / 3},
        {"Numero", -2.5e-300},
        {"Numero", 1e20},
        {"Numero", 1234.565},
        {"Numero", QVariant()},
        {"Dinheiro", 1234.5678},
        {"Dinheiro", QStringLiteral("10.25")},
        {"Inteiro", 9007199254740993LL},
        {"Inteiro", -7},
        {"Inteiro", true},
        {"Dia", QDate(2024, 2, 29)},
        {"Dia", QVariant(QDate())},
        {"Hora", QTime(8, 5)},
        {"Hora", QTime(23, 59, 59, 120)},
        {"Quando", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))},
    };
    JsonRows rows = table(wide);
    for (int i = 0; i < cases.size(); ++i) {
        const QString column = QLatin1String(cases[i].first);
        QSqlQuery bound(f.db());
        QVERIFY(bound.prepare(QStringLiteral("INSERT INTO v (Lado, Caso, %1) VALUES (0, %2, ?)").arg(column).arg(i)));
        bound.addBindValue(cases[i].second);
        QVERIFY2(bound.exec(), qPrintable(bound.lastError().text()));
        rows.add(row(wide, i, column, cases[i].second));
    }
    // All the cases in one statement.
    Statement q(insertFrom(rows, wide));
    q.bind("vrows", rows.json(0, rows.size()));
    const DbError e = q.exec();
    QVERIFY2(e.ok(), qPrintable(e.message + e.databaseText));
    for (int i = 0; i < cases.size(); ++i) {
        const QString column = QLatin1String(cases[i].first);
        const QString difference = BoundSides::difference(f, column, i);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void TestJsonRows::whatTheColumnsRefuseIsRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("a text that is not a number") << "Numero" << QVariant(QStringLiteral("12,5 reais"));
    QTest::newRow("a number that is not finite") << "Numero" << QVariant(std::numeric_limits<double>::infinity());
    QTest::newRow("a letter latin1 cannot hold") << "Texto" << QVariant(QStringLiteral("Łódź"));
    QTest::newRow("a text too long") << "Texto" << QVariant(QString(41, QLatin1Char('x')));
    QTest::newRow("a text far too long") << "Texto" << QVariant(QString(5000, QLatin1Char('x')));
    QTest::newRow("a day that does not exist") << "Dia" << QVariant(QStringLiteral("2024-02-30"));
}

void TestJsonRows::whatTheColumnsRefuseIsRefused()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    QVERIFY(BoundSides::makeTable(f, 9));
    JsonRows rows = table(true);
    // This row holds a value that its column takes, in the same column as the refused one, so the
    // second row is the only reason for the refusal.
    rows.add(row(true, 1, column, column == "Texto" ? QVariant("Pão") : column == "Dia" ? QVariant(QDate(2024, 2, 29)) : QVariant(1.5)));
    rows.add(row(true, 2, column, value));
    Statement q(insertFrom(rows, true));
    q.bind("vrows", rows.json(0, 2));
    QVERIFY(!q.exec().ok());
    // Both rows went in one statement, so the good one must not be left behind either. The same
    // statement then runs with the range 0 to 1, the first row alone, and stores it.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM v").toInt(), 0);
    q.bind("vrows", rows.json(0, 1));
    QVERIFY(q.exec().ok());
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM v").toInt(), 1);
}

// A server of its own that takes packets of 16 KB: every run the rows are cut into goes through,
// each as a statement of its own, though all of them together would not fit one; and a run is
// cut only where it is close to full.
void TestJsonRows::rowsAreCutOnlyWhereThePacketIsFull()
{
    PrivateServer server;
    REQUIRE_SERVER(server);
    constexpr qint64 Packet = 16384;
    QProcess root;
    root.setProcessChannelMode(QProcess::MergedChannels);
    // Sessions take their packet limit from the global value when they connect, so this has to be
    // done before Connection::open below.
    root.start(QStringLiteral("mariadb"), {QStringLiteral("--defaults-file=") + server.folder() + QStringLiteral("/root.cnf"),
                                           QStringLiteral("-e"), QStringLiteral("SET GLOBAL max_allowed_packet = %1").arg(Packet)});
    QVERIFY(root.waitForFinished(60000));
    QVERIFY2(root.exitCode() == 0, root.readAll().constData());
    ConnectionSettings settings;
    QString why;
    QVERIFY2(server.createDatabase(QStringLiteral("t_json_packet"), &settings, &why), qPrintable(why));
    const QString small = QStringLiteral("json-small-packet");
    QVERIFY2(Connection::open(settings, small, &why, 20), qPrintable(why));
    {
        QSqlQuery create(QSqlDatabase::database(small));
        QVERIFY2(create.exec(QStringLiteral("CREATE TABLE pacote (n INT, t VARCHAR(200)) CHARACTER SET latin1")),
                 qPrintable(create.lastError().text()));
        qint64 room = 0;
        QVERIFY(JsonRows::statementRoom(&room, small).ok());
        QCOMPARE(room, Packet);

        // Texts of every length up to 160, quotes among them (the driver may write each twice).
        JsonRows rows({{"n", JsonRows::text()}, {"t", JsonRows::text()}});
        qint64 length = 0;
        for (int i = 0; i < 600; ++i) {
            // The length is i % 17 times 10, and a multiple of 5 gives quotes: i = 33 makes 160
            // letters, i = 50 makes 160 quotes. Over 600 rows that is 47700 characters, more than
            // two packets of 16384 even before the JSON around them.
            const QString text(i % 17 * 10, QLatin1Char(i % 5 ? 'a' : '\''));
            rows.add({i, text});
            length += text.size();
        }
        const qint64 whole = rows.json(0, rows.size()).toUtf8().size();
        QVERIFY(whole > 2 * Packet);
        Statement q(QStringLiteral("INSERT INTO pacote (n, t) SELECT %1 FROM %2 x").arg(rows.values("x"), rows.table(":vrows")),
                    small);
        QList<std::pair<int, int>> parts;
        QVERIFY(rows.partsFor(q, &parts).ok());
        // A part runs from its first number up to but not including its second. Starting where the
        // last one ended, holding at least one row and ending at rows.size() together mean that no
        // row is skipped or sent twice.
        int next = 0;
        for (const auto &[from, to] : parts) {
            QCOMPARE(from, next);
            QVERIFY(to > from);
            q.bind("vrows", rows.json(from, to));
            const DbError e = q.exec();
            QVERIFY2(e.ok(), qPrintable(QStringLiteral("rows %1 to %2: ").arg(from).arg(to) + e.message + e.databaseText));
            next = to;
        }
        QCOMPARE(next, rows.size());
        // Keeps the runs about half full or more on average: 60000 bytes in whole would allow 2 *
        // 60000 / 16384 + 1, that is 8 runs.
        QVERIFY2(parts.size() <= 2 * whole / Packet + 1, qPrintable(QString::number(parts.size())));
        QSqlQuery check(QSqlDatabase::database(small));
        QVERIFY(check.exec(QStringLiteral("SELECT COUNT(DISTINCT n), SUM(LENGTH(t)) FROM pacote")) && check.next());
        QCOMPARE(check.value(0).toInt(), rows.size());
        QCOMPARE(check.value(1).toLongLong(), length);
    }
    // The block above has ended, so its queries and its statement are gone; the prepared forms go
    // next, because removeDatabase expects nothing to be using the connection still.
    Statement::forgetPrepared(small);
    QSqlDatabase::removeDatabase(small);
}

QTEST_GUILESS_MAIN(TestJsonRows)
#include "tst_json_rows.moc"
