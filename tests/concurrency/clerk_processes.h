#pragma once

// What the tests of two clerks at once share: each clerk is this test program started again with
// "--clerk" and its own connection, as another workstation is; a third session, the gate, holds
// the written table read-only until both clerks wait inside the server.

#include "core/database/connection.h"
#include "platform/dataset/connections/clerk_wait.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
    // which a loaded machine (the sanitizer run) can make longer than the program's bound.
    ClerkWait::setSeconds(60);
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

    // True once `sessions` other sessions of the database have stayed inside a statement for a
    // few looks in a row: each clerk waits for the gate, or for the other clerk.
    bool waitUntilInside(int sessions) const
    {
        QElapsedTimer waited;
        waited.start();
        for (int still = 0; waited.elapsed() < 180000; QTest::qWait(30)) {
            const int inside = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '%1' "
                                                          "AND COMMAND = 'Query' AND ID <> CONNECTION_ID()")
                                               .arg(m_db.name()))
                                   .toInt();
            still = inside >= sessions ? still + 1 : 0;
            if (still == 10)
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
