// Rows handed to one statement as one text read as a table: every value stored as the same value
// bound on its own would be, what the strict mode refuses still refused, and the rows cut into
// statements only where the server's packet would not hold them.
#include "platform/dataset/json_rows.h"
#include "platform/dataset/statement.h"
#include "tests/support/test_database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <limits>

class TestJsonRows : public QObject {
    Q_OBJECT
private slots:
    void valuesAreStoredAsBoundOnes();
    void whatTheColumnsRefuseIsRefused_data();
    void whatTheColumnsRefuseIsRefused();
    void rowsAreCutOnlyWhereThePacketIsFull();
};

namespace {

const QStringList Columns{"Texto", "Numero", "Dinheiro", "Inteiro", "Dia", "Hora", "Quando"};

JsonRows table()
{
    QList<JsonRows::Column> cols{{"caso", "BIGINT"}};
    for (int i = 0; i < Columns.size(); ++i)
        cols.append({QStringLiteral("c%1").arg(i), JsonRows::text()});
    return JsonRows(cols);
}

QString insertFrom(const JsonRows &rows)
{
    QStringList picks;
    for (int i = 0; i < Columns.size(); ++i)
        picks << QStringLiteral("x.c%1").arg(i);
    return QStringLiteral("INSERT INTO v (Lado, Caso, %1) SELECT 1, x.caso, %2 FROM %3 x")
        .arg(Columns.join(", "), picks.join(", "), rows.table(":vrows"));
}

void makeTable(TestDatabase &f)
{
    QVERIFY(f.exec("CREATE TABLE v (id INT AUTO_INCREMENT PRIMARY KEY, Lado INT, Caso INT, Texto VARCHAR(40), "
                   "Numero DOUBLE, Dinheiro DECIMAL(15,4), Inteiro BIGINT, Dia DATE, Hora VARCHAR(20), Quando DATETIME) "
                   "ENGINE=InnoDB DEFAULT CHARSET=latin1"));
}

} // namespace

void TestJsonRows::valuesAreStoredAsBoundOnes()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeTable(f);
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
    JsonRows rows = table();
    for (int i = 0; i < cases.size(); ++i) {
        const QString column = QLatin1String(cases[i].first);
        QSqlQuery bound(f.db());
        QVERIFY(bound.prepare(QStringLiteral("INSERT INTO v (Lado, Caso, %1) VALUES (0, %2, ?)").arg(column).arg(i)));
        bound.addBindValue(cases[i].second);
        QVERIFY2(bound.exec(), qPrintable(bound.lastError().text()));
        QVariantList row(Columns.size() + 1);
        row[0] = i;
        row[Columns.indexOf(column) + 1] = cases[i].second;
        rows.add(row);
    }
    // All the cases in one statement.
    Statement q(insertFrom(rows));
    q.bind("vrows", rows.json(0, rows.size()));
    const DbError e = q.exec();
    QVERIFY2(e.ok(), qPrintable(e.message + e.databaseText));
    for (int i = 0; i < cases.size(); ++i) {
        const QString column = QLatin1String(cases[i].first);
        QVERIFY2(f.scalar(QStringLiteral("SELECT COUNT(*) FROM v a JOIN v b ON a.Caso = b.Caso AND a.Lado = 0 AND b.Lado = 1 "
                                         "AND a.%1 <=> b.%1 AND BINARY a.%1 <=> BINARY b.%1 WHERE a.Caso = %2")
                              .arg(column)
                              .arg(i))
                         .toInt()
                     == 1,
                 qPrintable(QStringLiteral("case %1: %2 / %3").arg(i)
                                .arg(f.scalar(QStringLiteral("SELECT CONCAT_WS('|', %1) FROM v WHERE Caso = %2 AND Lado = 0").arg(column).arg(i)).toString(),
                                     f.scalar(QStringLiteral("SELECT CONCAT_WS('|', %1) FROM v WHERE Caso = %2 AND Lado = 1").arg(column).arg(i)).toString())));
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
    makeTable(f);
    JsonRows rows = table();
    QVariantList fine(Columns.size() + 1), wrong(Columns.size() + 1);
    fine[0] = 1;
    fine[Columns.indexOf(column) + 1] = column == "Texto" ? QVariant("Pão") : column == "Dia" ? QVariant(QDate(2024, 2, 29)) : QVariant(1.5);
    wrong[0] = 2;
    wrong[Columns.indexOf(column) + 1] = value;
    rows.add(fine);
    rows.add(wrong);
    Statement q(insertFrom(rows));
    q.bind("vrows", rows.json(0, 2));
    QVERIFY(!q.exec().ok());
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM v").toInt(), 0);
    q.bind("vrows", rows.json(0, 1));
    QVERIFY(q.exec().ok());
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM v").toInt(), 1);
}

void TestJsonRows::rowsAreCutOnlyWhereThePacketIsFull()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    qint64 room = 0;
    QVERIFY(JsonRows::statementRoom(&room).ok());
    QCOMPARE(room, f.scalar("SELECT @@max_allowed_packet").toLongLong());

    JsonRows rows({{"t", JsonRows::text()}});
    for (int i = 0; i < 300; ++i)
        rows.add({QString(i % 17 * 10, QLatin1Char(i % 5 ? 'a' : '\''))});
    QCOMPARE(rows.parts(room, 200), (QList<std::pair<int, int>>{{0, 300}}));
    for (const qint64 small : {4000, 6000, 9000}) {
        const auto parts = rows.parts(small, 200);
        QVERIFY(parts.size() > 1);
        int next = 0;
        for (const auto &[from, to] : parts) {
            QCOMPARE(from, next);
            QVERIFY(to > from);
            const QByteArray text = rows.json(from, to).toUtf8();
            // The text as the driver writes it into the statement: every quote doubled.
            QVERIFY(200 + text.size() + text.count('\'') <= small);
            next = to;
        }
        QCOMPARE(next, 300);
    }
}

QTEST_GUILESS_MAIN(TestJsonRows)
#include "tst_json_rows.moc"
