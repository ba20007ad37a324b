// The statement runner: values bound by name, prepared forms reused per text, readers of one
// text kept apart, errors handed back, and a reopened connection preparing afresh.
#include "platform/dataset/side_connection.h"
#include "platform/dataset/sql_support.h"
#include "platform/dataset/statement.h"
#include "tests/support/test_database.h"

#include <QTest>

class TestStatement : public QObject {
    Q_OBJECT
private slots:
    void bindsByNameAndReusesThePreparedForm();
    void twoReadersOfOneTextKeepTheirRows();
    void errorsAreHandedBack();
    void aReopenedConnectionPreparesAgain();
    void aSideConnectionReadsBesideTheCaller();
};

namespace {

void makeTable(TestDatabase &f)
{
    QVERIFY(f.exec("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, Nome VARCHAR(10), Valor DOUBLE) "
                   "ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    QVERIFY(f.exec("INSERT INTO t (Nome, Valor) VALUES ('a', 1), ('b', 2), ('c', 3)"));
}

} // namespace

void TestStatement::bindsByNameAndReusesThePreparedForm()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeTable(f);
    // A typed text with quotes and a percent sign is a value, never SQL.
    int affected = -1;
    QVERIFY(Statement::run(QStringLiteral("INSERT INTO t (Nome, Valor) VALUES (:vNome, :vValor)"),
                           {{QStringLiteral("vNome"), QStringLiteral("o'%\\")}, {QStringLiteral("VVALOR"), 4.5}}, &affected)
                .ok());
    QCOMPARE(affected, 1);
    QVariant v;
    QVERIFY(Statement::scalar(QStringLiteral("SELECT Valor FROM t WHERE Nome = :vNome"),
                              {{QStringLiteral("vNome"), QStringLiteral("o'%\\")}}, &v)
                .ok());
    QCOMPARE(v.toDouble(), 4.5);
    // A name without a value binds NULL; no row gives an invalid value.
    QVERIFY(Statement::scalar(QStringLiteral("SELECT Valor FROM t WHERE Nome = :vNome"), {}, &v).ok());
    QVERIFY(!v.isValid());

    // The same text again is one statement per execution on a kept prepared form.
    Statement s(QStringLiteral("SELECT Nome FROM t WHERE Valor = :v"));
    const qint64 before = DatasetSql::statementCount();
    QStringList names;
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(s.bind(QStringLiteral("v"), i).exec().ok());
        QVERIFY(s.next());
        names << s.value(QStringLiteral("Nome")).toString();
    }
    QCOMPARE(names, (QStringList{"a", "b", "c"}));
    QCOMPARE(DatasetSql::statementCount() - before, 3);
}

void TestStatement::twoReadersOfOneTextKeepTheirRows()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeTable(f);
    const QString sql = QStringLiteral("SELECT Nome FROM t WHERE Valor >= :v ORDER BY Valor");
    Statement outer(sql);
    QVERIFY(outer.bind(QStringLiteral("v"), 1).exec().ok());
    QStringList pairs;
    while (outer.next()) {
        Statement inner(sql);
        QVERIFY(inner.bind(QStringLiteral("v"), 3).exec().ok());
        QVERIFY(inner.next());
        pairs << outer.value(0).toString() + inner.value(0).toString();
    }
    QCOMPARE(pairs, (QStringList{"ac", "bc", "cc"}));
}

void TestStatement::errorsAreHandedBack()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeTable(f);
    const DbError missing = Statement::run(QStringLiteral("UPDATE nada SET x = :v"), {{QStringLiteral("v"), 1}});
    QVERIFY(!missing.ok());
    QCOMPARE(missing.kind, DbError::Kind::Database);
    QVERIFY(f.exec("ALTER TABLE t ADD UNIQUE KEY uk (Nome)"));
    const DbError dup = Statement::run(QStringLiteral("INSERT INTO t (Nome) VALUES (:v)"), {{QStringLiteral("v"), "a"}});
    QCOMPARE(dup.kind, DbError::Kind::Duplicate);
    // A failed execution leaves the text usable.
    QVERIFY(Statement::run(QStringLiteral("INSERT INTO t (Nome) VALUES (:v)"), {{QStringLiteral("v"), "z"}}).ok());
}

void TestStatement::aReopenedConnectionPreparesAgain()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeTable(f);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM t WHERE Valor > :v");
    QVariant v;
    QVERIFY(Statement::scalar(sql, {{QStringLiteral("v"), 0}}, &v).ok());
    QCOMPARE(v.toInt(), 3);
    QSqlDatabase db = f.db();
    Statement::forgetPrepared(db.connectionName());
    db.close();
    QVERIFY(db.open());
    QVERIFY(Statement::scalar(sql, {{QStringLiteral("v"), 1}}, &v).ok());
    QCOMPARE(v.toInt(), 2);
    // Closed: told, not crashed.
    db.close();
    QCOMPARE(Statement::scalar(sql, {{QStringLiteral("v"), 1}}, &v).kind, DbError::Kind::ConnectionLost);
    QVERIFY(db.open());
}

// The side thread prepares the same text on its own connection while the caller holds its form
// open: each thread keeps its own prepared forms, and the side's go with its connection.
void TestStatement::aSideConnectionReadsBesideTheCaller()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeTable(f);
    const QString sql = QStringLiteral("SELECT Nome FROM t WHERE Valor >= :v ORDER BY id");
    Statement mine(sql);
    mine.bind(QStringLiteral("v"), 2);
    QVERIFY(mine.exec().ok());
    QStringList side;
    QString sideName;
    SideConnection reader(f.db().connectionName(), [&](const QString &connection) {
        sideName = connection;
        for (int round = 0; round < 3; ++round) {
            Statement q(sql, connection);
            q.bind(QStringLiteral("v"), round + 1);
            if (q.exec().ok())
                while (q.next())
                    side << q.value(0).toString();
        }
    });
    QStringList own;
    while (mine.next())
        own << mine.value(0).toString();
    QVERIFY(reader.opened());
    QVERIFY(reader.wait());
    QCOMPARE(own, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(side, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("b"),
                                QStringLiteral("c"), QStringLiteral("c")}));
    QVERIFY(!QSqlDatabase::contains(sideName));

    // A connection that cannot be cloned runs nothing and says so: the caller reads for itself.
    bool ran = false;
    SideConnection none(QStringLiteral("no-such-connection"), [&](const QString &) { ran = true; });
    QVERIFY(!none.opened());
    QVERIFY(!none.wait());
    QVERIFY(!ran);
}

QTEST_GUILESS_MAIN(TestStatement)
#include "tst_statement.moc"
