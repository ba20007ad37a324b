// Two clerks on one table (a second connection stands for the other clerk): a change to a column
// this post also changes is refused, a detail row is not stored under a master that moved, a row
// locked by the other clerk is waited for with the clerk told, and given up as a whole; and the
// refusals of implicit posts and of the server leave filter, order and position as they were.
#include "platform/dataset/connections/clerk_wait.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/parts/gone_row.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/sql_support.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "tests/support/test_database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

class TestDatasetConflicts : public QObject {
    Q_OBJECT
private slots:
    void columnChangedByAnotherUserIsNotOverwritten();
    void detailRowNeedsItsMasterStill();
    void rowLockedByAnotherUserIsTold();
    void statementsWaitForTheRowAndGoOnOnce_data();
    void statementsWaitForTheRowAndGoOnOnce();
    void aWaitGivenUpRefusesTheWholeTransaction();
    void refusedImplicitPostKeepsFilterAndOrder();
    void refusedDetailPostKeepsTheMasterInPlace();
    void failedLookupQueryIsTold();
    void writeIsNotReadBackWhenTheServerStoresWhatWasSent();
    void numbersOutsideTheRangeAreRefused_data();
    void numbersOutsideTheRangeAreRefused();
};

namespace {

const char *Other = "tavolim-other-clerk";

// The other clerk's connection to the fixture's database.
QSqlDatabase otherClerk(const TestDatabase &f)
{
    QString why;
    if (!Connection::open(f.settings(), QLatin1String(Other), &why, 20))
        qWarning("second connection: %s", qPrintable(why));
    return QSqlDatabase::database(QLatin1String(Other), false);
}

bool otherExec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(QLatin1String(Other), false));
    if (!q.exec(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

void makePessoas(TestDatabase &f)
{
    QVERIFY(f.exec("CREATE TABLE pessoas (id INT AUTO_INCREMENT PRIMARY KEY, Nome VARCHAR(10), Obs VARCHAR(30), "
                   "Valor DOUBLE) ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    QVERIFY(f.exec("INSERT INTO pessoas (Nome, Obs, Valor) VALUES ('Bia','b',1.5),('Davi','d',2),('Fabio','f',3)"));
}

// The clerk of a test: what each wait told, and the answer at each look (false: gives up).
struct ScriptedClerk {
    QStringList texts;
    int looks = 0;
    std::function<bool(int look)> answer = [](int) { return true; };

    struct Look : ClerkWait {
        explicit Look(ScriptedClerk *clerk) : clerk(clerk) {}
        bool pause(int) override { return clerk->answer(++clerk->looks); }
        ScriptedClerk *clerk;
    };
    ScriptedClerk()
    {
        ClerkWait::setFactory([this](const QString &text) -> std::unique_ptr<ClerkWait> {
            texts << text;
            return std::make_unique<Look>(this);
        });
    }
    ~ScriptedClerk() { ClerkWait::setFactory({}); }
};

// The other clerk's transaction, holding Bia's row through `statement`, over the people and a
// journal that the clerk's action writes; rolled back when it goes.
struct BiaHeld {
    BiaHeld(TestDatabase &f, const char *statement)
    {
        makePessoas(f);
        ok = f.exec("CREATE TABLE diario (id INT AUTO_INCREMENT PRIMARY KEY, Texto VARCHAR(10)) ENGINE=InnoDB")
            && otherClerk(f).isOpen() && otherExec("START TRANSACTION") && otherExec(QString::fromUtf8(statement));
    }
    ~BiaHeld() { QSqlDatabase::database(QLatin1String(Other), false).rollback(); }
    bool ok = false;
};

const QString WaitForPessoas =
    QStringLiteral("Aguarde, outro usuário está usando registros da tabela \"pessoas\".\nEsperando até 10 segundos que ele "
                   "termine...");

} // namespace

void TestDatasetConflicts::columnChangedByAnotherUserIsNotOverwritten()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makePessoas(f);
    QVERIFY(otherClerk(f).isOpen());
    Dataset ds;
    ds.setTable("pessoas");
    QVERIFY(ds.setOrder("Nome").ok());
    ds.setFieldLabel("Obs", "Observação");
    QVERIFY(ds.open().ok());

    // The other clerk changes the column typed here: refused, named as the window names it, typing kept.
    QVERIFY(ds.edit().ok());
    QVERIFY(otherExec("UPDATE pessoas SET Obs = 'dele', Valor = 9.25 WHERE Nome = 'Bia'"));
    QVERIFY(ds.setValue("Obs", "minha"));
    QVERIFY(ds.setValue("Valor", 7.5));
    const DbError e = ds.post();
    QCOMPARE(kindName(e.kind), kindName(DbError::Kind::Changed));
    QVERIFY2(e.message.contains("\"Observação\"") && e.message.contains("\"Valor\"") && !e.message.contains("\"Obs\""),
             qPrintable(e.message));
    QCOMPARE(e.field, QString("Obs"));
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(ds.value("Obs").toString(), QString("minha"));
    QCOMPARE(f.scalar("SELECT CONCAT(Obs, '/', Valor) FROM pessoas WHERE Nome = 'Bia'").toString(), QString("dele/9.25"));
    // The clerk reloads and sees what the other one stored; typed again, it posts.
    ds.cancel();
    QVERIFY(ds.refreshRecord().ok());
    QCOMPARE(ds.value("Obs").toString(), QString("dele"));
    QVERIFY(ds.setValue("Obs", "minha"));
    QVERIFY(ds.post().ok());
    QCOMPARE(f.scalar("SELECT Obs FROM pessoas WHERE Nome = 'Bia'").toString(), QString("minha"));

    // Different columns merge.
    QVERIFY(ds.edit().ok());
    QVERIFY(otherExec("UPDATE pessoas SET Valor = 4 WHERE Nome = 'Bia'"));
    QVERIFY(ds.setValue("Obs", "outra"));
    QVERIFY(ds.post().ok());
    QCOMPARE(f.scalar("SELECT CONCAT(Obs, '/', Valor) FROM pessoas WHERE Nome = 'Bia'").toString(), QString("outra/4"));

    // Both typed the same value: nothing is lost, so nothing is refused.
    QVERIFY(ds.edit().ok());
    QVERIFY(otherExec("UPDATE pessoas SET Obs = 'igual' WHERE Nome = 'Bia'"));
    QVERIFY(ds.setValue("Obs", "igual"));
    QVERIFY(ds.post().ok());

    // Deleted meanwhile: told as before.
    QVERIFY(ds.edit().ok());
    QVERIFY(otherExec("DELETE FROM pessoas WHERE Nome = 'Bia'"));
    QVERIFY(ds.setValue("Obs", "tarde"));
    QCOMPARE(kindName(ds.post().kind), kindName(DbError::Kind::RowGone));
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QVERIFY(GoneRow::pending(ds));
    QCOMPARE(ds.value("Obs").toString(), QString("tarde"));
    // Dropping the typing stands on the row that followed, or on the new last row: never on the
    // one that is gone.
    ds.cancel();
    QVERIFY(!GoneRow::pending(ds));
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(ds.value("Nome").toString(), QString("Davi"));
    QCOMPARE(ds.recordCount(), 2);
    QVERIFY(ds.last());
    QVERIFY(ds.edit().ok());
    QVERIFY(otherExec("DELETE FROM pessoas WHERE Nome = 'Fabio'"));
    QVERIFY(ds.setValue("Obs", "tarde"));
    QCOMPARE(kindName(ds.post().kind), kindName(DbError::Kind::RowGone));
    ds.cancel();
    QCOMPARE(ds.value("Nome").toString(), QString("Davi"));
    QVERIFY(ds.edit().ok());
    QVERIFY(!GoneRow::pending(ds));
}

void TestDatasetConflicts::detailRowNeedsItsMasterStill()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    QVERIFY(f.exec("CREATE TABLE emp (id INT AUTO_INCREMENT PRIMARY KEY, numero VARCHAR(8), Empresa VARCHAR(20)) "
                   "ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    QVERIFY(f.exec("CREATE TABLE dep (id INT AUTO_INCREMENT PRIMARY KEY, Matricula VARCHAR(8), Empresa VARCHAR(20), "
                   "Nome VARCHAR(20)) ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    QVERIFY(f.exec("INSERT INTO emp (numero, Empresa) VALUES ('1','A'),('2','A')"));
    QVERIFY(otherClerk(f).isOpen());
    Dataset master;
    master.setTable("emp");
    master.setTitle("empregado");
    QVERIFY(master.setOrder("numero;Empresa").ok());
    QVERIFY(master.open().ok());
    Dataset detail;
    detail.setTable("dep");
    detail.setMaster(&master, "Matricula;Empresa", "numero;Empresa");
    QVERIFY(detail.open().ok());

    // While the master stands, the row is stored under it.
    QVERIFY(detail.append().ok());
    QVERIFY(detail.setValue("Nome", "Ana"));
    QVERIFY(detail.post().ok());
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM dep WHERE Matricula = '1' AND Empresa = 'A'").toInt(), 1);
    QVERIFY(detail.value("id").toInt() > 0);

    // The other clerk renumbers the employee: the new row would be an orphan under '1'.
    QVERIFY(otherExec("UPDATE emp SET numero = '9' WHERE numero = '1'"));
    QVERIFY(detail.append().ok());
    QVERIFY(detail.setValue("Nome", "Beto"));
    const DbError e = detail.post();
    QCOMPARE(kindName(e.kind), kindName(DbError::Kind::MasterGone));
    QVERIFY2(e.message.contains("O registro de \"empregado\" a que esta linha pertence"), qPrintable(e.message));
    QCOMPARE(detail.state(), Dataset::State::Insert);
    QCOMPARE(detail.value("Nome").toString(), QString("Beto"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM dep").toInt(), 1);
    // The master re-read, the typing goes under the key it has now.
    detail.cancel();
    QVERIFY(master.refresh().ok());
    QVERIFY(master.locate("numero", "9"));
    QVERIFY(detail.append().ok());
    QVERIFY(detail.setValue("Nome", "Beto"));
    QVERIFY(detail.post().ok());
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM dep WHERE Matricula = '9' AND Nome = 'Beto'").toInt(), 1);
}

void TestDatasetConflicts::rowLockedByAnotherUserIsTold()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makePessoas(f);
    QVERIFY(otherClerk(f).isOpen());
    const int wait = ClerkWait::seconds();
    ClerkWait::setSeconds(2);
    Dataset ds;
    ds.setTable("pessoas");
    QVERIFY(ds.setOrder("Nome").ok());
    QVERIFY(ds.open().ok());
    QVERIFY(ds.edit().ok());
    QVERIFY(otherExec("START TRANSACTION"));
    QVERIFY(otherExec("UPDATE pessoas SET Valor = 5 WHERE Nome = 'Bia'"));
    QVERIFY(ds.setValue("Obs", "minha"));
    const DbError e = ds.post();
    QCOMPARE(kindName(e.kind), kindName(DbError::Kind::Locked));
    QVERIFY2(e.message.contains("registro em uso por outro usuário") && e.message.contains("pessoas"),
             qPrintable(e.message));
    ClerkWait::setSeconds(wait);
    QCOMPARE(ds.state(), Dataset::State::Edit);
    // The other clerk is done: the same post goes through.
    QVERIFY(otherExec("COMMIT"));
    QVERIFY(ds.post().ok());
    QCOMPARE(f.scalar("SELECT CONCAT(Obs, '/', Valor) FROM pessoas WHERE Nome = 'Bia'").toString(), QString("minha/5"));
}

void TestDatasetConflicts::statementsWaitForTheRowAndGoOnOnce_data()
{
    QTest::addColumn<QString>("between"); // the middle statement of three sent together
    QTest::addColumn<bool>("inTransaction");
    for (const bool inTransaction : {false, true}) {
        const char *where = inTransaction ? ", in a transaction" : "";
        QTest::addRow("writes as one block%s", where) << "UPDATE pessoas SET Valor = 8 WHERE Nome = 'Bia'" << inTransaction;
        QTest::addRow("a locking read among them%s", where)
            << "SELECT Valor FROM pessoas WHERE Nome = 'Bia' FOR UPDATE" << inTransaction;
    }
}

// Statements of one action sent together, the second held by another clerk: the clerk is told,
// and once the other clerk is done the action goes on, nothing of it done twice. Alone, from the
// statement that waited; in a transaction, which may not stay open while the clerk's window
// answers, again from its start after its rollback.
void TestDatasetConflicts::statementsWaitForTheRowAndGoOnOnce()
{
    QFETCH(QString, between);
    QFETCH(bool, inTransaction);
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    const BiaHeld held(f, "UPDATE pessoas SET Obs = 'dele' WHERE Nome = 'Bia'");
    QVERIFY(held.ok);
    ScriptedClerk clerk;
    bool openWhileWaiting = false;
    clerk.answer = [&openWhileWaiting](int look) {
        openWhileWaiting = openWhileWaiting || Transaction::inTransaction();
        return look < 2 || otherExec("ROLLBACK");
    };
    int runs = 0;
    int failed = -2;
    const auto action = [&] {
        ++runs;
        const auto together = [&] {
            return Statement::runTogether({{QStringLiteral("INSERT INTO diario (Texto) VALUES ('um')"), {}},
                                           {between, {}},
                                           {QStringLiteral("INSERT INTO diario (Texto) VALUES ('dois')"), {}}},
                                          &failed);
        };
        if (!inTransaction)
            return together();
        Transaction t;
        if (DbError e = together(); !e.ok())
            return e;
        return t.commit();
    };
    const DbError e = RowWait::again(mainConnection(), action);
    QVERIFY2(e.ok(), qPrintable(errorText(e)));
    QCOMPARE(failed, -1);
    QCOMPARE(runs > 1, inTransaction);
    QVERIFY(!openWhileWaiting);
    QCOMPARE(clerk.texts, QStringList{WaitForPessoas});
    QCOMPARE(f.scalar("SELECT GROUP_CONCAT(Texto ORDER BY id) FROM diario").toString(), QString("um,dois"));
    QCOMPARE(f.scalar("SELECT CONCAT(Obs, '/', Valor) FROM pessoas WHERE Nome = 'Bia'").toString(),
             between.startsWith("UPDATE") ? QString("b/8") : QString("b/1.5"));
}

// A statement of a transaction meets another clerk's row: it does not wait there, with the
// transaction open while the clerk's window answers. It is refused at once, and so is everything
// sent in the transaction after it, and its commit; what it wrote before is not kept. The action
// waits with its transaction rolled back, and the clerk giving up refuses it; the next
// transaction is whole.
void TestDatasetConflicts::aWaitGivenUpRefusesTheWholeTransaction()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    const BiaHeld held(f, "SELECT * FROM pessoas WHERE Nome = 'Bia' FOR UPDATE");
    QVERIFY(held.ok);
    const QString gaveUp = QStringLiteral("A operação foi interrompida enquanto outro usuário usava registros da tabela "
                                          "\"pessoas\": nada foi gravado.");
    const QString met = QStringLiteral("Operação não concluída: registro em uso por outro usuário (tabela \"pessoas\"). "
                                       "Tente novamente em instantes.");
    ScriptedClerk clerk;
    clerk.answer = [](int) { return false; };
    QStringList refusals;
    int looksWhenMet = -1;
    bool innerBegan = true;
    const DbError e = RowWait::again(mainConnection(), [&] {
        Transaction t;
        if (DbError e = Statement::run(QStringLiteral("INSERT INTO diario (Texto) VALUES ('um')")); !e.ok())
            return e;
        refusals << errorText(Statement::run(QStringLiteral("UPDATE pessoas SET Valor = 8 WHERE Nome = 'Bia'")));
        looksWhenMet = clerk.looks;
        refusals << errorText(Statement::run(QStringLiteral("INSERT INTO diario (Texto) VALUES ('dois')")));
        {
            Transaction inner; // a savepoint of its own is refused too
            innerBegan = inner.isActive();
        }
        const DbError committed = t.commit();
        refusals << errorText(committed);
        return committed;
    });
    QCOMPARE(kindName(e.kind), kindName(DbError::Kind::Locked));
    QCOMPARE(errorText(e), gaveUp);
    QCOMPARE(looksWhenMet, 0);
    QCOMPARE(refusals, QStringList({met, met, met}));
    QVERIFY(!innerBegan);
    QCOMPARE(clerk.texts, QStringList{WaitForPessoas});
    QCOMPARE(clerk.looks, 1);
    QVERIFY(otherExec("ROLLBACK"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM diario").toInt(), 0);
    Transaction next;
    QVERIFY(Statement::run(QStringLiteral("INSERT INTO diario (Texto) VALUES ('três')")).ok());
    QVERIFY(next.commit().ok());
    QCOMPARE(f.scalar("SELECT GROUP_CONCAT(Texto) FROM diario").toString(), QString("três"));
}

void TestDatasetConflicts::refusedImplicitPostKeepsFilterAndOrder()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makePessoas(f);
    Dataset ds;
    ds.setTable("pessoas");
    QVERIFY(ds.setOrder("Nome").ok());
    QVERIFY(ds.open().ok());
    QVERIFY(ds.setValue("Nome", "longo demais!"));
    const DbError byFilter = ds.setFilter("Valor > :v", {{"v", 1.8}});
    QCOMPARE(kindName(byFilter.kind), kindName(DbError::Kind::TooLong));
    QCOMPARE(ds.filter(), QString());
    const DbError byOrder = ds.setOrder("Obs Desc");
    QCOMPARE(kindName(byOrder.kind), kindName(DbError::Kind::TooLong));
    QCOMPARE(ds.order(), QString("Nome"));
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(ds.value("Nome").toString(), QString("longo demais!"));
    // A condition the server refuses: told, and the rows stay as they were.
    ds.cancel();
    QVERIFY(ds.last());
    QVERIFY(!ds.setFilter("NaoExiste = 1").ok());
    QCOMPARE(ds.filter(), QString());
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.value("Nome").toString(), QString("Fabio"));
    // Reads change nothing.
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QVERIFY(ds.setFilter("Valor > :v", {{"v", 1.8}}).ok());
    QCOMPARE(ds.recordCount(), 2);
}

void TestDatasetConflicts::refusedDetailPostKeepsTheMasterInPlace()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    QVERIFY(f.exec("CREATE TABLE emp (id INT AUTO_INCREMENT PRIMARY KEY, numero VARCHAR(8)) ENGINE=InnoDB"));
    QVERIFY(f.exec("CREATE TABLE dep (id INT AUTO_INCREMENT PRIMARY KEY, Matricula VARCHAR(8), Nome VARCHAR(5)) "
                   "ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    QVERIFY(f.exec("INSERT INTO emp (numero) VALUES ('1'),('2')"));
    QVERIFY(f.exec("INSERT INTO dep (Matricula, Nome) VALUES ('1','a')"));
    Dataset master;
    master.setTable("emp");
    master.setTitle("empregado");
    QVERIFY(master.setOrder("numero").ok());
    QVERIFY(master.open().ok());
    Dataset detail;
    detail.setTable("dep");
    detail.setMaster(&master, "Matricula", "numero");
    QVERIFY(detail.open().ok());
    QVERIFY(detail.setValue("Nome", "longo demais"));
    // The master's move posts the detail first; refused, the master stays and says why.
    QVERIFY(!master.next());
    QCOMPARE(kindName(master.lastError().kind), kindName(DbError::Kind::TooLong));
    QCOMPARE(master.value("numero").toString(), QString("1"));
    QCOMPARE(detail.state(), Dataset::State::Edit);
    QCOMPARE(detail.value("Nome").toString(), QString("longo demais"));
    QVERIFY(!master.refresh().ok());
    // Mended, the move goes on and the detail follows.
    QVERIFY(detail.setValue("Nome", "b"));
    QVERIFY(master.next());
    QCOMPARE(master.value("numero").toString(), QString("2"));
    QVERIFY(detail.isEmpty());
    QCOMPARE(f.scalar("SELECT Nome FROM dep WHERE Matricula = '1'").toString(), QString("b"));
}

void TestDatasetConflicts::failedLookupQueryIsTold()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makePessoas(f);
    QVERIFY(f.exec("CREATE TABLE obs (Codigo VARCHAR(30) PRIMARY KEY, Texto VARCHAR(30)) DEFAULT CHARSET=latin1"));
    Dataset ds;
    ds.setTable("pessoas");
    ds.addLookupField("TextoObs", "Obs", "obs", "Codigo", "Texto");
    QVERIFY(ds.open().ok());
    // The looked-up table goes away: the re-read says so instead of showing empty values as data.
    QVERIFY(f.exec("DROP TABLE obs"));
    const DbError e = ds.refresh();
    QCOMPARE(kindName(e.kind), kindName(DbError::Kind::Database));
    QVERIFY2(e.message.contains("obs"), qPrintable(e.message));
}

void TestDatasetConflicts::writeIsNotReadBackWhenTheServerStoresWhatWasSent()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    QVERIFY(f.exec("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, Nome VARCHAR(10), Preco DECIMAL(8,2), "
                   "Codigo VARCHAR(5) NOT NULL DEFAULT 'X') ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    QVERIFY(f.exec("INSERT INTO t (Nome, Preco) VALUES ('a', 1)"));
    Dataset ds;
    ds.setTable("t");
    QVERIFY(ds.open().ok());
    QVERIFY(ds.edit().ok());
    QVERIFY(ds.setValue("Nome", "b"));
    qint64 before = Dataset::statementCount();
    QVERIFY(ds.post().ok());
    QCOMPARE(Dataset::statementCount() - before, 1); // the UPDATE alone
    QCOMPARE(ds.value("Nome").toString(), QString("b"));
    // A decimal column rounds: what it stored is read back and shown.
    QVERIFY(ds.setValue("Preco", 2.345));
    QVERIFY(ds.post().ok());
    QCOMPARE(ds.value("Preco").toDouble(), 2.35);
    // A new row takes the column defaults: read back too.
    QVERIFY(ds.append().ok());
    QVERIFY(ds.setValue("Nome", "c"));
    QVERIFY(ds.post().ok());
    QCOMPARE(ds.value("Codigo").toString(), QString("X"));
}

void TestDatasetConflicts::numbersOutsideTheRangeAreRefused_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("toInteger");
    QTest::addColumn<bool>("toLarge");
    QTest::addColumn<bool>("toDouble");
    QTest::newRow("whole") << 42.0 << true << true << true;
    QTest::newRow("past int") << 3e9 << false << true << true;
    QTest::newRow("2^63") << 9223372036854775808.0 << false << false << true;
    QTest::newRow("-2^63") << -9223372036854775808.0 << false << true << true;
    QTest::newRow("1e300") << 1e300 << false << false << true;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << false << false;
    QTest::newRow("NaN") << std::nan("") << false << false << false;
}

void TestDatasetConflicts::numbersOutsideTheRangeAreRefused()
{
    QFETCH(double, value);
    QFETCH(bool, toInteger);
    QFETCH(bool, toLarge);
    QFETCH(bool, toDouble);
    QVariant out;
    QCOMPARE(DatasetSql::convert(value, QMetaType::Int, &out), toInteger);
    QCOMPARE(DatasetSql::convert(value, QMetaType::LongLong, &out), toLarge);
    QCOMPARE(DatasetSql::convert(value, QMetaType::Double, &out), toDouble);
    // Typed as text, the same.
    QCOMPARE(DatasetSql::convert(QString::number(value, 'f', 0), QMetaType::Double, &out), toDouble);
}

QTEST_GUILESS_MAIN(TestDatasetConflicts)
#include "tst_dataset_conflicts.moc"
