// The statement runner: values bound by name, written in by the driver's escaping exactly as bound
// values are stored, one server command per run, statements of one action sent together, readers
// of one text kept apart, errors handed back, and a reopened connection preparing afresh.
#include "platform/dataset/connections/side_connection.h"
#include "platform/dataset/statements/array_statement.h"
#include "platform/dataset/statements/positional_rows.h"
#include "platform/dataset/statements/sql_support.h"
#include "platform/dataset/statements/reads_together.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/text/stored_text.h"
#include "platform/report/engine/data_source.h"
#include "tests/dataset/bound_sides.h"
#include "tests/support/test_database.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

class TestStatement : public QObject {
    Q_OBJECT
private slots:
    void bindsByNameAndReusesThePreparedForm();
    void valuesWrittenInAreStoredAsBoundOnes();
    void eachRunIsOneServerCommand();
    void statementsSentTogetherStopAtTheFirstRefused();
    void heldWritesTravelWithTheNextStatement();
    void readsAskedAheadAreAnsweredUntilTheirTableIsWritten();
    void mixedTextsAndArraysAreWritesOfTheirTransaction();
    void twoReadersOfOneTextKeepTheirRows();
    void errorsAreHandedBack();
    void aReopenedConnectionPreparesAgain();
    void aSideConnectionReadsBesideTheCaller();
    void arraysOfValuesAreStoredAsBoundOnes();
    void keysWithAccentsAreFoundInListsAndDerivedTables_data();
    void keysWithAccentsAreFoundInListsAndDerivedTables();
    void rowsGivenWrongAreRefusedWhole();
    void aConnectionLentToARunStopsAnyOtherUse();
    void aConnectionLostOnAnotherThreadIsToldOnTheObserversOwn();
    void aSideConnectionLostIsNotTheProgramsLoss();
};

namespace {

void makeTable(TestDatabase &f)
{
    QVERIFY(f.exec("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, Nome VARCHAR(10), Valor DOUBLE) "
                   "ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    QVERIFY(f.exec("INSERT INTO t (Nome, Valor) VALUES ('a', 1), ('b', 2), ('c', 3)"));
}

qlonglong sessionStatus(TestDatabase &f, const char *name)
{
    return f.scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = '%1'")
                        .arg(QLatin1String(name)))
        .toLongLong();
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

    // The same text again is one statement per execution.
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

// Each value goes once through the runner and once bound on a prepared statement by hand; the
// server must hold the same in both rows, and find the row by the value again.
void TestStatement::valuesWrittenInAreStoredAsBoundOnes()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    QVERIFY(BoundSides::makeTable(f));
    const QList<std::pair<const char *, QVariant>> cases = {
        {"Texto", QStringLiteral("o'brien")},
        {"Texto", QStringLiteral("'; DELETE FROM v; -- ")},
        {"Texto", QStringLiteral("\\' OR 1=1 #")},
        {"Texto", QStringLiteral("a\"b`c%_?:x")},
        {"Texto", QStringLiteral("Ação € “aspas” ½")},
        {"Texto", QString(QChar(0)) + QStringLiteral("nul")},
        {"Texto", QStringLiteral("")},
        {"Texto", QVariant(QString())},
        {"Texto", 12.5},
        {"Numero", 0.1},
        {"Numero", 1.0 / 3},
        {"Numero", -2.5e-300},
        {"Numero", 1e20},
        {"Dinheiro", 1234.5678},
        {"Dinheiro", QStringLiteral("10.25")},
        {"Inteiro", 9007199254740993LL},
        {"Inteiro", -7},
        {"Inteiro", true},
        {"Dia", QDate(2024, 2, 29)},
        {"Dia", QVariant(QDate())},
        {"Dia", QStringLiteral("2024-03-01")},
        {"Hora", QTime(8, 5)},
        {"Hora", QTime(23, 59, 59, 120)},
        {"Quando", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))},
        {"Texto", QByteArray("bytes\x01\xff")},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const QString column = QLatin1String(cases[i].first);
        const QVariant &value = cases[i].second;
        const QString insert = QStringLiteral("INSERT INTO v (Lado, Caso, %1) VALUES (%2, %3, ?)").arg(column);
        QSqlQuery bound(f.db());
        QVERIFY(bound.prepare(insert.arg(0).arg(i)));
        bound.addBindValue(value);
        QVERIFY2(bound.exec(), qPrintable(bound.lastError().text()));
        const DbError e = Statement::run(QStringLiteral("INSERT INTO v (Lado, Caso, %1) VALUES (1, :c, :v)").arg(column),
                                         {{QStringLiteral("c"), i}, {QStringLiteral("v"), value}});
        QVERIFY2(e.ok(), qPrintable(QStringLiteral("case %1: %2").arg(i).arg(e.message + e.databaseText)));
        const QString difference = BoundSides::difference(f, column, i);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVariant found;
        QVERIFY(Statement::scalar(QStringLiteral("SELECT COUNT(*) FROM v WHERE Caso = :c AND %1 <=> :v").arg(column),
                                  {{QStringLiteral("c"), i}, {QStringLiteral("v"), value}}, &found)
                    .ok());
        QCOMPARE(found.toInt(), 2);
    }
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM v").toInt(), 2 * int(cases.size()));
}

// A statement run again costs one command: the driver's reset of a kept prepared form, sent before
// every execute, is a round trip of its own on a distant link.
void TestStatement::eachRunIsOneServerCommand()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeTable(f);
    const qlonglong resets = sessionStatus(f, "Com_stmt_reset");
    const qlonglong prepares = sessionStatus(f, "Com_stmt_prepare");
    const qlonglong executes = sessionStatus(f, "Com_stmt_execute");
    Statement s(QStringLiteral("SELECT Nome FROM t WHERE Valor = :v AND Nome <> :n"));
    QStringList names;
    for (int i = 1; i <= 5; ++i) {
        QVERIFY(s.bind(QStringLiteral("v"), 1 + i % 3).bind(QStringLiteral("n"), QStringLiteral("x")).exec().ok());
        QVERIFY(s.next());
        names << s.value(0).toString();
    }
    QCOMPARE(names, (QStringList{"b", "c", "a", "b", "c"}));
    QCOMPARE(sessionStatus(f, "Com_stmt_reset") - resets, 0);
    QCOMPARE(sessionStatus(f, "Com_stmt_prepare") - prepares, 0);
    QCOMPARE(sessionStatus(f, "Com_stmt_execute") - executes, 0);
}

void TestStatement::statementsSentTogetherStopAtTheFirstRefused()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeTable(f);
    QVERIFY(f.exec("ALTER TABLE t ADD UNIQUE KEY uk (Nome)"));
    const QString update = QStringLiteral("UPDATE t SET Valor = :v WHERE Nome = :n");
    const QString insert = QStringLiteral("INSERT INTO t (Nome, Valor) VALUES (:n, :v)");
    const qlonglong queries = sessionStatus(f, "Com_update");
    int failed = -2;
    QVERIFY(Statement::runTogether({{update, {{QStringLiteral("v"), 10}, {QStringLiteral("n"), QStringLiteral("a")}}},
                                    {update, {{QStringLiteral("v"), 20}, {QStringLiteral("n"), QStringLiteral("b")}}}},
                                   &failed)
                .ok());
    QCOMPARE(failed, -1);
    QCOMPARE(sessionStatus(f, "Com_update") - queries, 2);
    QCOMPARE(f.scalar("SELECT GROUP_CONCAT(Valor ORDER BY Nome) FROM t").toString(), QStringLiteral("10,20,3"));

    // The second is refused: the first stays done, the third is never run, and the error says which.
    const DbError e = Statement::runTogether(
        {{update, {{QStringLiteral("v"), 11}, {QStringLiteral("n"), QStringLiteral("a")}}},
         {insert, {{QStringLiteral("v"), 0}, {QStringLiteral("n"), QStringLiteral("b")}}},
         {update, {{QStringLiteral("v"), 33}, {QStringLiteral("n"), QStringLiteral("c")}}}},
        &failed);
    QCOMPARE(e.kind, DbError::Kind::Duplicate);
    QCOMPARE(failed, 1);
    QCOMPARE(f.scalar("SELECT GROUP_CONCAT(Valor ORDER BY Nome) FROM t").toString(), QStringLiteral("11,20,3"));
    // The session is usable afterwards.
    QVariant v;
    QVERIFY(Statement::scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE Valor > :v"), {{QStringLiteral("v"), 5}}, &v).ok());
    QCOMPARE(v.toInt(), 2);

    // A value kept bound (bytes) sends them one by one, with the same result.
    QVERIFY(Statement::runTogether({{update, {{QStringLiteral("v"), 12}, {QStringLiteral("n"), QStringLiteral("a")}}},
                                    {QStringLiteral("UPDATE t SET Nome = :n WHERE Nome = :x"),
                                     {{QStringLiteral("n"), QByteArray("d")}, {QStringLiteral("x"), QStringLiteral("c")}}}},
                                   &failed)
                .ok());
    QCOMPARE(f.scalar("SELECT GROUP_CONCAT(Nome, Valor ORDER BY Nome) FROM t").toString(), QStringLiteral("a12,b20,d3"));
}

void TestStatement::heldWritesTravelWithTheNextStatement()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeTable(f);
    QVERIFY(f.exec("ALTER TABLE t ADD UNIQUE KEY uk (Nome)"));
    QSqlDatabase other = QSqlDatabase::cloneDatabase(f.db(), QStringLiteral("outra"));
    QVERIFY(other.open());
    // What another session sees stored.
    const auto stored = [&other] {
        QSqlQuery q(other);
        return q.exec("SELECT GROUP_CONCAT(Nome, Valor ORDER BY Nome) FROM t") && q.next() ? q.value(0).toString() : QString();
    };
    const QString update = QStringLiteral("UPDATE t SET Valor = :v WHERE Nome = :n");
    QStringList sent;
    int bound = 0;
    DatasetSql::recordStatements(&sent, &bound);
    {
        Transaction t(mainConnection(), Transaction::Holding::Writes);
        // Held until a statement that has to go: then before it, in the same text.
        QVERIFY(Statement::run(QStringLiteral("INSERT INTO t (Nome, Valor) VALUES (:n, 4)"), {{QStringLiteral("n"), "d"}}).ok());
        QVERIFY(Statement::runTogether({{update, {{QStringLiteral("v"), 5}, {QStringLiteral("n"), "a"}}}}).ok());
        QVERIFY(sent.isEmpty());
        QVariant v;
        QVERIFY(Statement::scalar(QStringLiteral("SELECT SUM(Valor) FROM t"), {}, &v).ok());
        QCOMPARE(v.toInt(), 14);
        QCOMPARE(sent.size(), 1);
        // A write whose count of rows is read goes at once, with what is held, and has its count.
        QVERIFY(Statement::run(update, {{QStringLiteral("v"), 6}, {QStringLiteral("n"), "b"}}).ok());
        int affected = -1;
        QVERIFY(Statement::run(update, {{QStringLiteral("v"), 7}, {QStringLiteral("n"), "c"}}, &affected).ok());
        QCOMPARE(affected, 1);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(stored(), QStringLiteral("a1,b2,c3"));
        // What is held since goes with the COMMIT, in one text.
        QVERIFY(Statement::run(update, {{QStringLiteral("v"), 8}, {QStringLiteral("n"), "a"}}).ok());
        QVERIFY(t.commit().ok());
        QCOMPARE(sent.size(), 3);
        QCOMPARE(stored(), QStringLiteral("a8,b6,c7,d4"));
    }
    {
        // One that sends nothing sends no BEGIN nor COMMIT; the holding ends with its transaction.
        Transaction t(mainConnection(), Transaction::Holding::Writes);
        QVERIFY(t.commit().ok());
        QCOMPARE(sent.size(), 3);
        QVERIFY(Statement::run(update, {{QStringLiteral("v"), 9}, {QStringLiteral("n"), "d"}}).ok());
        QCOMPARE(sent.size(), 4);
        QCOMPARE(stored(), QStringLiteral("a8,b6,c7,d9"));
        QVERIFY(Statement::run(update, {{QStringLiteral("v"), 4}, {QStringLiteral("n"), "d"}}).ok());
    }
    {
        // A refusal among the held writes: the statement they travelled with is refused too,
        // nothing is sent after it, and the transaction ends with nothing of it stored.
        Transaction t(mainConnection(), Transaction::Holding::Writes);
        QVERIFY(Statement::run(update, {{QStringLiteral("v"), 9}, {QStringLiteral("n"), "a"}}).ok());
        QVERIFY(Statement::run(QStringLiteral("INSERT INTO t (Nome, Valor) VALUES ('b', 0)")).ok());
        QVariant v;
        const DbError e = Statement::scalar(QStringLiteral("SELECT COUNT(*) FROM t"), {}, &v);
        QCOMPARE(e.kind, DbError::Kind::Duplicate);
        QCOMPARE(t.heldError().kind, DbError::Kind::Duplicate);
        sent.clear();
        int affected = -1;
        QVERIFY(!Statement::run(update, {{QStringLiteral("v"), 0}, {QStringLiteral("n"), "c"}}, &affected).ok());
        QVERIFY(!Statement::scalar(QStringLiteral("SELECT 1"), {}, &v).ok());
        QVERIFY(sent.isEmpty());
        QCOMPARE(t.commit().kind, DbError::Kind::Duplicate);
        QCOMPARE(t.heldError().kind, DbError::Kind::Duplicate); // kept for its owner once it ended
    }
    DatasetSql::recordStatements(nullptr, nullptr);
    QCOMPARE(stored(), QStringLiteral("a8,b6,c7,d4"));
    // The session goes on as usual.
    QVERIFY(Statement::run(update, {{QStringLiteral("v"), 1}, {QStringLiteral("n"), "a"}}).ok());
    QCOMPARE(stored(), QStringLiteral("a1,b6,c7,d4"));
    other.close();
}

void TestStatement::readsAskedAheadAreAnsweredUntilTheirTableIsWritten()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeTable(f);
    QVERIFY(f.exec("CREATE TABLE u (id INT AUTO_INCREMENT PRIMARY KEY, Nome VARCHAR(10))"));
    const QString read = QStringLiteral("SELECT Nome, Valor FROM t WHERE Nome = :n");
    const auto valueOf = [&read](const char *nome) {
        Statement q(read);
        q.bind(QStringLiteral("n"), QString::fromUtf8(nome));
        return q.exec().ok() && q.next() ? q.value(QStringLiteral("Valor")).toInt() : -1;
    };
    QStringList sent;
    int bound = 0;
    DatasetSql::recordStatements(&sent, &bound);
    {
        Transaction t(mainConnection(), Transaction::Holding::Writes);
        for (const char *nome : {"a", "b", "c"})
            Statement::readAhead(read, {{QStringLiteral("n"), QString::fromUtf8(nome)}}, {QStringLiteral("t")});
        QVERIFY(sent.isEmpty());
        QVariant v;
        QVERIFY(Statement::scalar(QStringLiteral("SELECT COUNT(*) FROM u"), {}, &v).ok());
        QCOMPARE(sent.size(), 1); // the BEGIN, the reads asked ahead and this one
        // Taken from what travelled, once.
        QCOMPARE(valueOf("a"), 1);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(valueOf("a"), 1);
        QCOMPARE(sent.size(), 2);
        // A write told to be to another table leaves an answer true; one to the table it reads does not.
        QVERIFY(Statement::runTogether({{QStringLiteral("INSERT INTO u (Nome) VALUES ('x')"), {}}}, nullptr, mainConnection(),
                                       {QStringLiteral("u")})
                    .ok());
        QCOMPARE(valueOf("b"), 2);
        QCOMPARE(sent.size(), 2);
        QVERIFY(Statement::runTogether({{QStringLiteral("UPDATE t SET Valor = 30 WHERE Nome = 'c'"), {}}}, nullptr,
                                       mainConnection(), {QStringLiteral("t")})
                    .ok());
        QCOMPARE(valueOf("c"), 30);
        QCOMPARE(sent.size(), 3);
        QVERIFY(t.commit().ok());
    }
    {
        // A write that does not tell the tables it writes leaves no answer to take: a text naming
        // them shows only some (another database's table, the second table of an UPDATE).
        Transaction t(mainConnection(), Transaction::Holding::Writes);
        for (const char *nome : {"a", "b"})
            Statement::readAhead(read, {{QStringLiteral("n"), QString::fromUtf8(nome)}}, {QStringLiteral("t")});
        QVariant v;
        QVERIFY(Statement::scalar(QStringLiteral("SELECT 1"), {}, &v).ok());
        QVERIFY(Statement::run(QStringLiteral("UPDATE u, t SET u.Nome = 'y', t.Valor = 40 WHERE t.Nome = 'a'")).ok());
        QCOMPARE(valueOf("a"), 40);
        QVERIFY(Statement::run(QStringLiteral("UPDATE ") + f.db().databaseName() + QStringLiteral(".t SET Valor = 50 WHERE Nome = 'b'")).ok());
        QCOMPARE(valueOf("b"), 50);
        QVERIFY(t.rollback().ok());
    }
    {
        // What was read ahead in a transaction is not taken after it ended, even by a COMMIT
        // that had nothing held to carry.
        Transaction t(mainConnection(), Transaction::Holding::Writes);
        Statement::readAhead(read, {{QStringLiteral("n"), QStringLiteral("a")}}, {QStringLiteral("t")});
        QVariant v;
        QVERIFY(Statement::scalar(QStringLiteral("SELECT 1"), {}, &v).ok());
        QVERIFY(t.commit().ok());
        const qsizetype before = sent.size();
        QCOMPARE(valueOf("a"), 1);
        QCOMPARE(sent.size(), before + 1);
    }
    {
        // After a refusal nothing runs on, not even a read answered before it.
        Transaction t(mainConnection(), Transaction::Holding::Writes);
        Statement::readAhead(read, {{QStringLiteral("n"), QStringLiteral("a")}}, {QStringLiteral("t")});
        QVariant v;
        QVERIFY(Statement::scalar(QStringLiteral("SELECT 1"), {}, &v).ok());
        QVERIFY(Statement::run(QStringLiteral("INSERT INTO ausente (x) VALUES (1)")).ok());
        QVERIFY(!Statement::scalar(QStringLiteral("SELECT 2"), {}, &v).ok());
        QCOMPARE(valueOf("a"), -1);
        QVERIFY(!t.commit().ok());
    }
    {
        // Asked together for a window's opening, outside any transaction: the first read made
        // carries the others, with no BEGIN; a write is not held but goes at once, and the answer
        // read from its table is not taken after it.
        const ReadsTogether together;
        for (const char *nome : {"a", "b"})
            together.ask(read, {{QStringLiteral("n"), QString::fromUtf8(nome)}}, {QStringLiteral("t")});
        const qsizetype before = sent.size();
        QCOMPARE(valueOf("a"), 1);
        QCOMPARE(sent.size(), before + 1);
        QVERIFY2(!sent.last().contains(QStringLiteral("TRANSACTION")), qPrintable(sent.last()));
        QVERIFY(Statement::runTogether({{QStringLiteral("UPDATE t SET Valor = 60 WHERE Nome = 'b'"), {}}}, nullptr,
                                       mainConnection(), {QStringLiteral("t")})
                    .ok());
        QCOMPARE(sent.size(), before + 2);
        QVERIFY(!Transaction::inTransaction());
        QCOMPARE(valueOf("b"), 60);
    }
    DatasetSql::recordStatements(nullptr, nullptr);
    // Without held writes nothing is asked: the read goes when it is made.
    Statement::readAhead(read, {{QStringLiteral("n"), QStringLiteral("a")}}, {QStringLiteral("t")});
    QCOMPARE(valueOf("a"), 1);
}

// A text that reads and then writes is a write: the answers read ahead from the table are not
// taken after it. Rows sent as arrays in a transaction whose BEGIN is held go after it, so its
// rollback undoes them; after the transaction was refused they are refused unsent.
void TestStatement::mixedTextsAndArraysAreWritesOfTheirTransaction()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeTable(f);
    const QString read = QStringLiteral("SELECT Nome, Valor FROM t WHERE Nome = :n");
    const auto valueOf = [&read](const char *nome) {
        Statement q(read);
        q.bind(QStringLiteral("n"), QString::fromUtf8(nome));
        return q.exec().ok() && q.next() ? q.value(QStringLiteral("Valor")).toInt() : -1;
    };
    {
        Transaction t(mainConnection(), Transaction::Holding::Writes);
        Statement::readAhead(read, {{QStringLiteral("n"), QStringLiteral("a")}}, {QStringLiteral("t")});
        QVariant v;
        QVERIFY(Statement::scalar(QStringLiteral("SELECT 1"), {}, &v).ok());
        QVERIFY(Statement::run(QStringLiteral("SELECT 'a;b'; UPDATE t SET Valor = 60 WHERE Nome = 'a'")).ok());
        QCOMPARE(valueOf("a"), 60);
        QVERIFY(t.rollback().ok());
    }
    QCOMPARE(valueOf("a"), 1);
    const auto arrayOf = [](const char *nome) {
        ArrayStatement write(QStringLiteral("INSERT INTO t (Nome, Valor) VALUES (?, ?)"), 2, mainConnection());
        write.text(nome);
        write.text("9");
        write.endRow();
        return write.exec();
    };
    {
        Transaction t(mainConnection(), Transaction::Holding::Writes);
        QVERIFY(arrayOf("z").ok());
        QCOMPARE(valueOf("z"), 9);
        QVERIFY(t.rollback().ok());
    }
    QCOMPARE(valueOf("z"), -1);
    {
        Transaction t(mainConnection(), Transaction::Holding::Writes);
        QVERIFY(Statement::run(QStringLiteral("INSERT INTO ausente (x) VALUES (1)")).ok()); // held, refused when sent
        QVERIFY(!arrayOf("y").ok());
        QVERIFY(!t.commit().ok());
    }
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 3);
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
    // Reopened without a word (bytes stay bound on a prepared form): the new session of the client
    // library is told apart from the closed one by itself.
    const QString bound = QStringLiteral("SELECT COUNT(*) FROM t WHERE Nome <> :b");
    for (int session = 0; session < 3; ++session) {
        QVERIFY(Statement::scalar(bound, {{QStringLiteral("b"), QByteArray("a")}}, &v).ok());
        QCOMPARE(v.toInt(), 2);
        db.close();
        QVERIFY(db.open());
    }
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

// Rows sent as arrays of values land as bound values do: accents in a latin1 column, quotes and
// backslashes as typed, NULL as NULL, a date given as a text; a refused row is handed back with its
// kind, and a closed connection is told, not crashed on.
void TestStatement::arraysOfValuesAreStoredAsBoundOnes()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    QVERIFY(f.exec("CREATE TABLE d (Nome VARCHAR(10), Dia DATE, Hora VARCHAR(5), UNIQUE KEY uk (Nome, Dia)) "
                   "ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    const QString connection = f.db().connectionName();
    ArrayStatement write(QStringLiteral("INSERT INTO d (Nome, Dia, Hora) VALUES (?, ?, ?)"), 3, connection);
    const QByteArray nomes[] = {QStringLiteral("São João").toUtf8(), QByteArray("a'b\\c"), QByteArray()};
    for (const QByteArray &nome : nomes) {
        write.text(nome);
        write.text("2026-12-01");
        if (nome.isEmpty())
            write.null();
        else
            write.text("08:05");
        write.endRow();
    }
    QCOMPARE(write.rows(), 3);
    const DbError e = write.exec();
    QVERIFY2(e.ok(), qPrintable(e.message));
    QCOMPARE(write.rows(), 0);
    QSqlQuery q(f.db());
    QVERIFY(q.exec(QStringLiteral("SELECT Nome, Dia, Hora FROM d ORDER BY Nome")));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toDate().toString(Qt::ISODate),
                                              q.value(2).isNull() ? QStringLiteral("NULL") : q.value(2).toString());
    QCOMPARE(rows, QStringList({QStringLiteral("|2026-12-01|NULL"), QStringLiteral("a'b\\c|2026-12-01|08:05"),
                                QStringLiteral("São João|2026-12-01|08:05")}));

    // The second row repeats a stored key: the run is refused as a duplicate, inside the caller's
    // transaction, which then undoes what the run wrote.
    QVERIFY(f.db().transaction());
    for (const char *nome : {"novo", "a'b\\c"}) {
        write.text(nome);
        write.text("2026-12-01");
        write.null();
        write.endRow();
    }
    QCOMPARE(write.exec().kind, DbError::Kind::Duplicate);
    QVERIFY(f.db().rollback());
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM d")).toInt(), 3);
    // A refused run leaves the statement usable.
    write.text("outro");
    write.text("2026-12-02");
    write.text("17:00");
    write.endRow();
    QVERIFY(write.exec().ok());
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM d")).toInt(), 4);

    QSqlDatabase db = f.db();
    Statement::forgetPrepared(connection);
    db.close();
    write.text("fechado");
    write.text("2026-12-03");
    write.null();
    write.endRow();
    QCOMPARE(write.exec().kind, DbError::Kind::ConnectionLost);
    QVERIFY(db.open());
}

// A row with a value too few or too many would put every later row a column off; a statement whose
// "?" marks are not those declared (none at all among them) cannot take rows. Each run is refused
// with its reason, nothing of it is written, and the statement takes right rows afterwards.
void TestStatement::rowsGivenWrongAreRefusedWhole()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    QVERIFY(f.exec("CREATE TABLE d (Nome VARCHAR(10), Dia DATE) ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    const QString connection = f.db().connectionName();
    const QString insert = QStringLiteral("INSERT INTO d (Nome, Dia) VALUES (?, ?)");
    struct Case {
        const char *name;
        QString sql;
        int marks;
        QList<QList<QByteArray>> rows;
    };
    const QList<Case> cases = {
        {"a value too few", insert, 2, {{"Ana", "2026-12-01"}, {"Bia"}, {"Caio", "2026-12-03"}}},
        {"a value too many", insert, 2, {{"Ana", "2026-12-01", "2026-12-02"}, {"Bia", "2026-12-02"}}},
        {"no marks", QStringLiteral("INSERT INTO d (Nome) VALUES ('x')"), 0, {{}, {}}},
        {"marks unlike those declared", insert, 3, {{"Ana", "2026-12-01", "sobra"}}},
    };
    for (const Case &c : cases) {
        ArrayStatement write(c.sql, c.marks, connection);
        for (const QList<QByteArray> &row : c.rows) {
            for (const QByteArray &value : row)
                write.text(value);
            write.endRow();
        }
        const DbError e = write.exec();
        QVERIFY2(!e.ok() && !e.message.isEmpty(), c.name);
        QCOMPARE(write.rows(), 0);
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM d")).toInt(), 0);
    }
    ArrayStatement write(insert, 2, connection);
    write.text("Ana");
    write.endRow();
    QVERIFY(!write.start().ok());
    write.text("Bia");
    write.text("2026-12-02");
    write.endRow();
    QVERIFY(write.start().ok());
    QVERIFY(write.wait().ok());
    QCOMPARE(f.scalar(QStringLiteral("SELECT Nome FROM d")).toString(), QStringLiteral("Bia"));
}

namespace {

// Runs `use` in a copy of this process, its output thrown away; true when it stopped the copy.
template<typename F>
bool stopsTheProgram(F use)
{
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        use();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
}

} // namespace

// While a run started on a thread of its own holds the connection, whatever else wants it (a
// look-up, a transaction's start or end) stops the program at once, in every build type: two
// threads on one client connection would corrupt the session. Once waited for, the connection
// serves again.
void TestStatement::aConnectionLentToARunStopsAnyOtherUse()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    QVERIFY(f.exec("CREATE TABLE d (Nome VARCHAR(10)) ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    const QString connection = f.db().connectionName();
    ArrayStatement write(QStringLiteral("INSERT INTO d (Nome) VALUES (?)"), 1, connection);
    for (int i = 0; i < 1000; ++i) {
        write.text(QByteArray::number(i));
        write.endRow();
    }
    QVERIFY(write.start().ok());
    QVERIFY(stopsTheProgram([&] { (void)Statement(QStringLiteral("SELECT 1"), connection).exec(); }));
    QVERIFY(stopsTheProgram([&] { Transaction t(connection); }));
    QVERIFY(stopsTheProgram([&] {
        QSqlQuery q(f.db());
        DbError e;
        DatasetSql::run(q, QStringLiteral("SELECT 1"), {}, &e);
    }));
    // Code that reads through Qt's own queries (a report's source) asks the same guard.
    QVERIFY(stopsTheProgram([&] { (void)Report::SqlSource(f.db(), QStringLiteral("SELECT 1")).open(nullptr, nullptr); }));
    QVERIFY(write.wait().ok());
    Statement count(QStringLiteral("SELECT COUNT(*) FROM d"), connection);
    QVERIFY(count.exec().ok() && count.next());
    QCOMPARE(count.value(0).toInt(), 1000);
}

// The lost-connection observer keeps plain state of its thread: a side connection's loss, met on
// its own thread, reaches the observer through the event loop of the thread that set it.
void TestStatement::aConnectionLostOnAnotherThreadIsToldOnTheObserversOwn()
{
    QList<QThread *> toldOn;
    DbError::setConnectionLostObserver([&](const DbError &) { toldOn << QThread::currentThread(); });
    const QSqlError lost(QString(), QStringLiteral("Lost connection to server during query"), QSqlError::ConnectionError,
                         QStringLiteral("2013"));
    DbError met;
    std::thread side([&] { met = DbError::fromSql(lost); });
    side.join();
    QCOMPARE(met.kind, DbError::Kind::ConnectionLost);
    QVERIFY(toldOn.isEmpty());
    QTRY_COMPARE(toldOn, QList<QThread *>{QThread::currentThread()});
    // Met here, it is told at once.
    (void)DbError::fromSql(lost);
    QCOMPARE(toldOn.size(), 2);
    DbError::setConnectionLostObserver({});
}

// The observer keeps the program's connection: a side connection that its server dropped is its
// work's failure, not the program's connection lost.
void TestStatement::aSideConnectionLostIsNotTheProgramsLoss()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    int told = 0;
    DbError::setConnectionLostObserver([&told](const DbError &) { ++told; });
    const auto dropAndUse = [](const QString &connection) {
        (void)Statement::run(QStringLiteral("KILL CONNECTION_ID()"), {}, nullptr, connection);
        return Statement::run(QStringLiteral("DO 1"), {}, nullptr, connection);
    };
    DbError met;
    SideConnection side(f.db().connectionName(), [&](const QString &name) { met = dropAndUse(name); });
    QVERIFY(side.wait());
    QCOMPARE(met.kind, DbError::Kind::ConnectionLost);
    QTest::qWait(50); // what another thread tells comes through this one's events
    QCOMPARE(told, 0);
    // The program's own, dropped the same way, is told.
    QCOMPARE(dropAndUse(f.db().connectionName()).kind, DbError::Kind::ConnectionLost);
    QTRY_VERIFY(told > 0);
    DbError::setConnectionLostObserver({});
    Statement::forgetPrepared(f.db().connectionName());
    QSqlDatabase db = f.db();
    db.close();
    QVERIFY(db.open());
}

// Keys whose texts hold letters outside ASCII, given as a list of two or more rows or as a derived
// table, find their rows in a latin1 table, written into the text or bound on a prepared form.
void TestStatement::keysWithAccentsAreFoundInListsAndDerivedTables_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("prepared");
    const QString key = StoredText::mark() + QStringLiteral(", ") + StoredText::mark();
    const QString list = QStringLiteral("SELECT COUNT(*) FROM k WHERE (Numero, Empresa) IN (%1) AND ? IS NOT NULL")
                             .arg(PositionalRows::rows(3, key));
    QString derived = QStringLiteral("SELECT %1 AS n, %1 AS e").arg(StoredText::mark());
    derived = QStringLiteral("SELECT COUNT(*) FROM k JOIN (%1 UNION ALL %1 UNION ALL %1) x "
                             "ON k.Numero = x.n AND k.Empresa = x.e WHERE ? IS NOT NULL")
                  .arg(derived);
    QTest::newRow("list, as text") << list << false;
    QTest::newRow("list, prepared") << list << true;
    QTest::newRow("derived table, as text") << derived << false;
    QTest::newRow("derived table, prepared") << derived << true;
}

void TestStatement::keysWithAccentsAreFoundInListsAndDerivedTables()
{
    QFETCH(QString, sql);
    QFETCH(bool, prepared);
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    QVERIFY(f.exec("CREATE TABLE k (Numero VARCHAR(8), Empresa VARCHAR(50), PRIMARY KEY (Numero, Empresa)) "
                   "ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    const QStringList companies{QStringLiteral("Filial 01 Serviços Ltda"), QStringLiteral("Padaria Pão Dourado Ltda"),
                                QStringLiteral("Ação € Cia ÿ")};
    QVariantList values;
    for (const QString &c : companies) {
        QVERIFY(Statement::run(QStringLiteral("INSERT INTO k VALUES ('00000001', :e), ('00000002', :e)"),
                               {{QStringLiteral("e"), c}})
                    .ok());
        values << QStringLiteral("00000001") << c;
    }
    // A timestamp has no literal form: the statement then goes to a prepared form.
    values << (prepared ? QVariant(QDateTime(QDate(2024, 1, 15), QTime(8, 0))) : QVariant(1));
    Statement q(sql);
    const DbError e = q.execPositional(values);
    QVERIFY2(e.ok(), qPrintable(e.message));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 3);
}

QTEST_GUILESS_MAIN(TestStatement)
#include "tst_statement.moc"
