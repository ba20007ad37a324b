#pragma once

// What the tests of two clerks at once share: each clerk is this test program started again with
// "--clerk" and its own connection, as another workstation is; a third session, the gate, holds
// the written table read-only until both clerks wait inside the server.

#include "core/database/connection.h"
#include "platform/dataset/connections/clerk_wait.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

// In the clerk's process: opens its main connection to `database`; says "erro ..." when it cannot.
inline bool openClerkConnection(const char *database, QTextStream &out)
{
    ConnectionSettings s = TestDatabase::serverSettings();
    s.database = QString::fromUtf8(database);
    // A clerk held at the test's gate waits there for the other clerk's process to start too,
    // which a loaded machine (the sanitizer run) can make longer than the program's bound; the
    // ceiling stays below the test's own wait for the clerk's end.
    ClerkWait::setSeconds(150);
    QString why;
    if (Connection::open(s, QLatin1String(Connection::MainName), &why, 20))
        return true;
    out << "erro " << why << Qt::endl;
    return false;
}

// In the clerk's process started with {database, ..., statement...}: runs the statements from
// argv[first] on, as the other clerk's program stores what he typed, and says "ok" (or "erro ...").
inline int storingClerkMain(int argc, char **argv, int first = 3)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (!openClerkConnection(argv[2], out))
        return 1;
    QSqlQuery q(QSqlDatabase::database(QLatin1String(Connection::MainName)));
    for (int i = first; i < argc; ++i)
        if (!q.exec(QString::fromUtf8(argv[i]))) {
            out << "erro " << q.lastError().text() << Qt::endl;
            return 1;
        }
    out << "ok" << Qt::endl;
    return 0;
}

// In the clerk's process started with {database, statement...}: runs the statements from argv[3] on
// in a transaction it leaves open, as the other clerk's program in the middle of an action, says
// "ok" (or "erro ..."), and ends it undone when told a line (or when the test closes its input).
inline int holdingClerkMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (!openClerkConnection(argv[2], out))
        return 1;
    QSqlQuery q(QSqlDatabase::database(QLatin1String(Connection::MainName)));
    if (!q.exec(QStringLiteral("START TRANSACTION"))) {
        out << "erro " << q.lastError().text() << Qt::endl;
        return 1;
    }
    for (int i = 3; i < argc; ++i)
        if (!q.exec(QString::fromUtf8(argv[i]))) {
            out << "erro " << q.lastError().text() << Qt::endl;
            return 1;
        }
    out << "ok" << Qt::endl;
    QTextStream in(stdin);
    (void)in.readLine();
    q.exec(QStringLiteral("ROLLBACK"));
    return 0;
}

// The clerk's process, seen from the test.
struct ClerkProcess {
    QProcess process;
    void start(const QStringList &arguments)
    {
        process.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--clerk")} + arguments);
    }
    // The next line the clerk says, empty when it says none in time.
    QString nextLine()
    {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(180000))
                return {};
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    // Every line said until the end; "erro ..." when the clerk said nothing or did not end.
    // Starts the clerk with `arguments` and waits until he has done.
    QStringList run(const QStringList &arguments)
    {
        start(arguments);
        return outcome();
    }
    QStringList outcome()
    {
        if (!process.waitForFinished(180000))
            return {QStringLiteral("erro não terminou")};
        const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        return out.isEmpty() ? QStringList{QStringLiteral("erro ") + QString::fromUtf8(process.readAllStandardError())}
                             : out.split(QLatin1Char('\n'));
    }
};

// Holds `table` read-only on a session of its own until release(): the clerks may read it, and
// wait inside the server to write it.
class TableGate {
public:
    TableGate(const TestDatabase &db, const QString &table) : m_db(db)
    {
        QString why;
        m_held = Connection::open(db.settings(), name(), &why, 20)
            && QSqlQuery(QSqlDatabase::database(name())).exec(QStringLiteral("LOCK TABLES %1 READ").arg(table));
    }
    ~TableGate()
    {
        release();
        QSqlDatabase::database(name(), false).close();
        QSqlDatabase::removeDatabase(name());
    }
    bool isHeld() const { return m_held; }

    // True once `sessions` other sessions of the database have been seen waiting for a lock (the
    // gate's, or one the other clerk holds), each within the last few seconds. A clerk's wait is a
    // run of one-second statements repeated until its bound, so a clerk is briefly outside between
    // them: looking for both inside at the same instant, look after look, fails on a slow machine
    // when the two runs keep in step half a second apart. A lock wait is what shows a clerk asked;
    // a passing query is no wait.
    bool waitUntilInside(int sessions) const
    {
        QElapsedTimer waited;
        waited.start();
        QHash<qint64, qint64> seenAt; // session -> when it was last seen waiting
        for (; waited.elapsed() < 180000; QTest::qWait(30)) {
            QSqlQuery q(m_db.db());
            // Row lock waits show no state of their own to this user (the server's lock tables
            // need a privilege the clerks lack): a statement running this long is one.
            q.prepare(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = ? AND ID <> CONNECTION_ID() "
                                     "AND COMMAND = 'Query' AND (STATE LIKE 'Waiting for%' OR STATE = 'User lock' "
                                     "OR TIME_MS >= 300)"));
            q.addBindValue(m_db.name());
            if (!q.exec())
                return false;
            while (q.next())
                seenAt.insert(q.value(0).toLongLong(), waited.elapsed());
            int waiting = 0;
            for (const qint64 at : std::as_const(seenAt))
                waiting += waited.elapsed() - at < 5000 ? 1 : 0;
            if (waiting >= sessions)
                return true;
        }
        return false;
    }
    bool release()
    {
        if (m_held)
            m_held = !QSqlQuery(QSqlDatabase::database(name())).exec(QStringLiteral("UNLOCK TABLES"));
        return !m_held;
    }

private:
    static QString name() { return QStringLiteral("porteiro"); }
    const TestDatabase &m_db;
    bool m_held = false;
};
