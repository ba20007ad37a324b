// Rows handed to one statement as one text read as a table: every value stored as the same value
// bound on its own would be, what the strict mode refuses still refused, and the rows cut into
// statements only where the server's packet would not hold them.
#include "platform/dataset/statements/json_rows.h"
#include "platform/dataset/statements/statement.h"
#include "tests/dataset/bound_sides.h"
#include "tests/support/test_database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <limits>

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

const QStringList Columns{"Texto", "Numero", "Dinheiro", "Inteiro", "Dia", "Hora", "Quando"};

// The case's number, a value per column and, when `wide`, empty columns besides, so that the row
// goes as arrays of a few values each.
QStringList targets(bool wide)
{
    QStringList cols = QStringList{"Caso"} + Columns;
    for (int i = 0; wide && i < 9; ++i)
        cols << QStringLiteral("Resto%1").arg(i);
    return cols;
}

JsonRows table(bool wide)
{
    QList<JsonRows::Column> cols;
    for (int i = 0; i < targets(wide).size(); ++i)
        cols.append({QStringLiteral("c%1").arg(i), JsonRows::text()});
    return JsonRows(cols);
}

QVariantList row(bool wide, int caso, const QString &column, const QVariant &value)
{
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
    rows.add(row(true, 1, column, column == "Texto" ? QVariant("Pão") : column == "Dia" ? QVariant(QDate(2024, 2, 29)) : QVariant(1.5)));
    rows.add(row(true, 2, column, value));
    Statement q(insertFrom(rows, true));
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
