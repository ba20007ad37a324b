// The copies of the template that tests get must be what a fresh install gives, whatever the test
// before left in them.

#include "core/schema/schema.h"
#include "tests/support/schema_copies.h"
#include "tests/support/test_database.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTest>

// Relies on SchemaCopies::describe(), which turns a database into a list of text lines, so that
// two databases can be compared like two lists.
class TestTestDatabases : public QObject {
    Q_OBJECT
private slots:
    void aCopyIsAFreshInstall();
    void aClaimedCopyLosesWhatTheLastTestLeft_data();
    void aClaimedCopyLosesWhatTheLastTestLeft();
    void copiesHeldAtOnceAreApart();

private:
    static void compareLines(const QStringList &actual, const QStringList &expected);
};

// Checks the common length first and the sizes last: a list that merely stops early passes the
// loop and fails on the size. A failing QCOMPARE leaves only this helper, not the slot that called
// it.
void TestTestDatabases::compareLines(const QStringList &actual, const QStringList &expected)
{
    // The first difference tells more than two lists of a thousand lines.
    for (int i = 0; i < std::min(actual.size(), expected.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    QCOMPARE(actual.size(), expected.size());
}

// Builds the same schema by two routes, a copy handed out by TestDatabase and an installation into
// an empty database, and expects identical descriptions.
void TestTestDatabases::aCopyIsAFreshInstall()
{
    TestDatabase copy;
    REQUIRE_DB(copy);
    TestDatabase fresh(TestDatabase::Content::Empty);
    REQUIRE_DB(fresh);
    QString why;
    QVERIFY2(Schema::install(fresh.db(), &why), qPrintable(why));
    // One server connection describes both databases by name, so both lists are produced in the
    // same way.
    QSqlDatabase admin = TestDatabase::serverConnection(&why);
    QVERIFY2(admin.isOpen(), qPrintable(why));

    const QStringList installed = SchemaCopies::describe(admin, fresh.name(), &why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const QStringList copied = SchemaCopies::describe(admin, copy.name(), &why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // Tables, columns, indexes, seeded rows and row counters all take part.
    QVERIFY(installed.filter(QRegularExpression("^table:")).size() > 80);
    QVERIFY(!installed.filter(QRegularExpression("^index:folha:ix_folha_ordem:")).isEmpty());
    // Exactly one version row is expected, with id 1 and the current version.
    QCOMPARE(installed.filter(QRegularExpression("^row:versao_schema:")),
             QStringList{QStringLiteral("row:versao_schema:1:%1").arg(Schema::currentVersion())});
    // A counter of 1 means that the next employee gets id 1, as in a table that never had a row.
    QVERIFY(installed.contains("counter:registro:1"));
    compareLines(copied, installed);
}

// Each row is a list of statements standing for what a test may leave behind. They run in order on
// a copy before it is reset.
void TestTestDatabases::aClaimedCopyLosesWhatTheLastTestLeft_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("a few rows") << QStringList{"INSERT INTO registro (numero, Empresa) VALUES ('1', 'A'), ('2', 'A')",
                                               "INSERT INTO folha () VALUES ()"};
    // The table ends up empty, but its row counter has moved on, so comparing rows alone would
    // miss the difference.
    QTest::newRow("rows added and deleted") << QStringList{"INSERT INTO folha () VALUES ()", "DELETE FROM folha"};
    // seq_1_to_5000 is a virtual table of MariaDB's sequence engine, so this case needs that
    // server. ANALYZE TABLE refreshes the table's statistics after the bulk insert.
    QTest::newRow("many rows") << QStringList{"INSERT INTO folha (Matricula) SELECT seq FROM seq_1_to_5000",
                                              "ANALYZE TABLE folha"};
    // Seeded rows have to be put back as well: the changed version must return to its old value
    // and the added row must go.
    QTest::newRow("seeded row changed and added") << QStringList{"UPDATE versao_schema SET Versao = 99",
                                                                 "INSERT INTO versao_schema VALUES (2, 5)"};
    // Any change of the structure sends the copy back to the template whole: one case covers them.
    QTest::newRow("structure changed") << QStringList{"ALTER TABLE registro ADD COLUMN extra INT",
                                                      "INSERT INTO registro (numero) VALUES ('7')",
                                                      "ALTER TABLE folha DROP INDEX ix_folha_ordem",
                                                      "CREATE TABLE sobra (id INT)", "DROP TABLE escala"};
}

void TestTestDatabases::aClaimedCopyLosesWhatTheLastTestLeft()
{
    QFETCH(QStringList, statements);
    TestDatabase copy;
    REQUIRE_DB(copy);
    for (const QString &sql : statements)
        QVERIFY(copy.exec(sql));
    QString why;
    QSqlDatabase admin = TestDatabase::serverConnection(&why);
    QVERIFY2(admin.isOpen(), qPrintable(why));
    // The template itself is the yardstick here; aCopyIsAFreshInstall() compares a copy with a
    // real installation.
    const QStringList expected = SchemaCopies::describe(admin, SchemaCopies::templateName(), &why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // Proves that the statements left a visible difference. Without this check, a reset that did
    // nothing could pass.
    QVERIFY(SchemaCopies::describe(admin, copy.name(), &why) != expected);

    // What claim() runs on a copy another test left.
    QVERIFY2(SchemaCopies::reset(admin, copy.name(), &why), qPrintable(why));
    compareLines(SchemaCopies::describe(admin, copy.name(), &why), expected);
    QVERIFY(copy.exec("INSERT INTO registro (numero) VALUES ('1')"));
    // Uses the counter instead of reading it: after the reset the first inserted row must get id
    // 1.
    QCOMPARE(copy.scalar("SELECT MAX(id) FROM registro").toInt(), 1);
}

void TestTestDatabases::copiesHeldAtOnceAreApart()
{
    TestDatabase a;
    REQUIRE_DB(a);
    TestDatabase b;
    REQUIRE_DB(b);
    QVERIFY(a.name() != b.name());
    // The insert goes through b's connection but names a's database, so the row lands in a and b's
    // own table must stay empty.
    QVERIFY(b.exec(QStringLiteral("INSERT INTO `%1`.registro (numero) VALUES ('1')").arg(a.name())));
    QCOMPARE(b.scalar("SELECT COUNT(*) FROM registro").toInt(), 0);
}

QTEST_MAIN(TestTestDatabases)
#include "tst_test_databases.moc"
