#include "events/protocols/protocol_numbers.h"

#include "tests/support/test_database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <thread>

class TestProtocols : public QObject {
    Q_OBJECT
private slots:
    void emptyCounterGivesOneThenConsecutive();
    void withoutHeadOfficeNothingIsDrawn();
    void twoConnectionsNeverDrawTheSameNumber();
};

void TestProtocols::emptyCounterGivesOneThenConsecutive()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO titular (Empresa) VALUES ('Matriz'), ('Outra')"));
    int a = 0, b = 0;
    QVERIFY(ProtocolNumbers::draw(&a).ok());
    QVERIFY(ProtocolNumbers::draw(&b).ok());
    QCOMPARE(a, 1);
    QCOMPARE(b, 2);
    QCOMPARE(db.scalar("select SeqProtocolo from titular where Empresa = 'Matriz'").toInt(), 2);
    QVERIFY(db.scalar("select SeqProtocolo from titular where Empresa = 'Outra'").isNull());
}

void TestProtocols::withoutHeadOfficeNothingIsDrawn()
{
    TestDatabase db;
    REQUIRE_DB(db);
    int n = -1;
    const DbError e = ProtocolNumbers::draw(&n);
    QVERIFY(!e.ok());
    QCOMPARE(n, -1);
}

void TestProtocols::twoConnectionsNeverDrawTheSameNumber()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO titular (Empresa, SeqProtocolo) VALUES ('Matriz', 41)"));
    // Two clerks' connections drawing at the same moment, each in its own thread.
    constexpr int perClerk = 40;
    QList<int> drawn[2];
    QString failure[2];
    const QSqlDatabase main = db.db();
    const QString driver = main.driverName(), host = main.hostName(), user = main.userName(),
                  password = main.password(), database = main.databaseName(), options = main.connectOptions();
    const int port = main.port();
    const auto clerk = [&](int who) {
        const QString name = QStringLiteral("clerk%1").arg(who);
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(driver, name);
            c.setHostName(host);
            c.setPort(port);
            c.setUserName(user);
            c.setPassword(password);
            c.setDatabaseName(database);
            c.setConnectOptions(options);
            if (!c.open()) {
                failure[who] = c.lastError().text();
                return;
            }
            QSqlQuery q(c);
            for (int i = 0; i < perClerk; ++i) {
                if (!q.exec(ProtocolNumbers::drawStatement()) || !q.exec(QStringLiteral("select last_insert_id()"))
                    || !q.next()) {
                    failure[who] = q.lastError().text();
                    break;
                }
                drawn[who] << q.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(name);
    };
    std::thread t0(clerk, 0), t1(clerk, 1);
    t0.join();
    t1.join();
    QCOMPARE(failure[0], QString());
    QCOMPARE(failure[1], QString());
    QSet<int> all;
    for (const auto &list : drawn)
        for (int n : list)
            all.insert(n);
    QCOMPARE(all.size(), 2 * perClerk);
    QCOMPARE(*std::min_element(all.begin(), all.end()), 42);
    QCOMPARE(*std::max_element(all.begin(), all.end()), 41 + 2 * perClerk);
}

QTEST_MAIN(TestProtocols)
#include "tst_protocols.moc"
