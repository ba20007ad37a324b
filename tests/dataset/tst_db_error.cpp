// What the clerk reads when the server refuses: the cause in Portuguese, by the server's error
// number, never the server's English text alone.
#include "platform/dataset/connections/db_error.h"
#include "tests/support/test_database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Checks how a server error turns into what the clerk reads. The table-driven test builds each
// QSqlError by hand, so it needs no server: the data function supplies number, server text and
// phase, and the test passes them through DbError::fromSql and compares the kind, the number, the
// raw text and a fragment of errorText. The other test fills a small MEMORY table on a real server
// until a row is refused, so the same conversion also meets an error made by the driver.
class TestDbError : public QObject {
    Q_OBJECT
private slots:
    void causeNamedByNumber_data();
    void causeNamedByNumber();
    void fullTableOnTheRealServer();
};

void TestDbError::causeNamedByNumber_data()
{
    // Names and types must match the QFETCH calls of the test. The column told holds a fragment
    // that errorText must contain, not the whole message.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("serverText");
    QTest::addColumn<bool>("atConnect");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("told");

    QTest::newRow("unreachable, reconnecting") << 2002 << "Can't connect to server on '127.0.0.1' (115)" << true
                                               << "ConnectionLost" << "O servidor do banco de dados não responde";
    QTest::newRow("unreachable, by socket") << 2002 << "Can't connect to local server through socket '/run/x.sock' (2)"
                                            << true << "ConnectionLost" << "não responde";
    QTest::newRow("refused by the host") << 2003 << "Can't connect to MySQL server on 'srv' (111)" << true
                                         << "ConnectionLost" << "não responde";
    QTest::newRow("unknown host") << 2005 << "Unknown server host 'srv' (-2)" << true << "ConnectionLost"
                                  << "não foi encontrado na rede";
    QTest::newRow("gone away") << 2006 << "Server has gone away" << false << "ConnectionLost"
                               << "A conexão com o banco de dados foi perdida.";
    QTest::newRow("lost during a query") << 2013 << "Lost connection to server during query" << false
                                         << "ConnectionLost" << "A conexão com o banco de dados foi perdida.";
    QTest::newRow("server shutting down") << 1053 << "Server shutdown in progress" << false << "ConnectionLost"
                                          << "sendo desligado";
    // The table's name is given nowhere but in the server text, so the message can name it only if
    // it is read out of the quotes there.
    QTest::newRow("table full") << 1114 << "The table 'escala' is full" << false << "Database"
                                << "A tabela \"escala\" do banco de dados está cheia";
    // The number alone does not decide here: Errcode 28 inside the text makes this a full disk,
    // while the later row with the same number 3 and Errcode 5 falls back to the general message.
    QTest::newRow("disk full on a temporary file")
        << 3 << "Error writing file '/var/lib/mysql/#sql/fc_12_0.MAD' (Errcode: 28 \"No space left on device\")" << false
        << "Database" << "O disco do servidor do banco de dados está cheio";
    QTest::newRow("disk full in the engine") << 1030 << "Got error 28 \"No space left on device\" from storage engine Aria"
                                             << false << "Database" << "disco do servidor";
    QTest::newRow("disk full, waiting") << 1021 << "Disk full (/tmp/x); waiting for someone to free some space..." << false
                                        << "Database" << "disco do servidor";
    QTest::newRow("another write error is no full disk")
        << 3 << "Error writing file '/tmp/x' (Errcode: 5 \"Input/output error\")" << false << "Database"
        << "Erro do banco de dados: Error writing file";
    QTest::newRow("lock wait time-out") << 1205 << "Lock wait timeout exceeded; try restarting transaction" << false
                                        << "Locked" << "registro em uso por outro usuário";
    QTest::newRow("deadlock") << 1213 << "Deadlock found when trying to get lock; try restarting transaction" << false
                              << "Locked" << "impasse";
    QTest::newRow("too many connections") << 1040 << "Too many connections" << true << "ConnectionLost"
                                          << "conexões demais";
    QTest::newRow("password refused") << 1045 << "Access denied for user 'rh'@'10.0.0.5' (using password: YES)" << true
                                      << "ConnectionLost" << "recusou o usuário ou a senha";
    QTest::newRow("no such database") << 1049 << "Unknown database 'tavolim2'" << true << "ConnectionLost"
                                      << "A base de dados \"tavolim2\" não existe";
    // The server writes the name with its database in front, tavolim.escala, and only the part
    // after the dot is expected in the message.
    QTest::newRow("no such table") << 1146 << "Table 'tavolim.escala' doesn't exist" << false << "Database"
                                   << "A tabela \"escala\" não existe";
    QTest::newRow("read only") << 1290 << "The MariaDB server is running with the --read-only option" << false
                               << "Database" << "somente para leitura";
    QTest::newRow("crashed table") << 1194 << "Table 'escala' is marked as crashed and should be repaired" << false
                                   << "Database" << "danificada";
    QTest::newRow("duplicate keeps its own text") << 1062 << "Duplicate entry 'x' for key 'PRIMARY'" << false
                                                  << "Duplicate" << "Registro já existente";
    // With a number that names no cause, the server text follows the general prefix, so the test's
    // check against English text leaves code 9999 out.
    QTest::newRow("an unknown number shows the server's text") << 9999 << "Something odd" << false << "Database"
                                                               << "Erro do banco de dados: Something odd";
}

void TestDbError::causeNamedByNumber()
{
    QFETCH(int, code);
    QFETCH(QString, serverText);
    QFETCH(bool, atConnect);
    QFETCH(QString, kind);
    QFETCH(QString, told);
    // The driver text stays empty and the number goes in as a string, the form in which QSqlError
    // carries it; nativeCode is compared as an int afterwards.
    const QSqlError error(QString(), serverText, atConnect ? QSqlError::ConnectionError : QSqlError::StatementError,
                          QString::number(code));
    const DbError e = DbError::fromSql(error);
    QCOMPARE(kindName(e.kind), kind);
    QVERIFY2(errorText(e).contains(told), qPrintable(errorText(e)));
    QCOMPARE(e.nativeCode, code);
    QCOMPARE(e.databaseText, serverText);
    // The server's English and its paths stay out of a message that names the cause.
    if (code != 9999 && !told.startsWith(QLatin1String("Erro do banco")))
        QVERIFY2(!errorText(e).contains(serverText) && !errorText(e).contains(QLatin1String("#sql")),
                 qPrintable(errorText(e)));
}

// The real server's refusal of a full table reaches the clerk named in Portuguese.
void TestDbError::fullTableOnTheRealServer()
{
    TestDatabase db(TestDatabase::Content::Empty);
    REQUIRE_DB(db);
    // A MEMORY table takes its size limit when it is created, so this has to run before the CREATE
    // TABLE, in the same session.
    QVERIFY(db.exec("SET SESSION max_heap_table_size = 16384"));
    // MEMORY rows have a fixed width, so CHAR(200) takes at least 200 bytes even for a text of one
    // letter. About 80 such rows make 16384 bytes, far fewer than the 10000 tries below.
    QVERIFY(db.exec("CREATE TABLE escala (Numero VARCHAR(8), Texto CHAR(200)) ENGINE=MEMORY"));
    QSqlQuery q(db.db());
    DbError e;
    // The first refusal sets e and ends the loop. If no insert were refused, e would keep its
    // initial state and the comparison with 1114 would fail.
    for (int i = 0; i < 10000 && e.ok(); ++i)
        if (!q.exec(QStringLiteral("INSERT INTO escala VALUES ('%1', 'x')").arg(i)))
            e = DbError::fromSql(q.lastError());
    QCOMPARE(e.nativeCode, 1114);
    QCOMPARE(errorText(e),
             QStringLiteral("A tabela \"escala\" do banco de dados está cheia: o servidor não aceita mais registros nela."));
}

QTEST_MAIN(TestDbError)
#include "tst_db_error.moc"
