/*
 * Starts a MariaDB server through a shell script, learns its user, password and pid from files in
 * the server's folder, and then acts on the process with signals. The constructor picks the folder
 * and the port once and start() reuses them, so a server that was killed comes back with its data
 * and the same settings. The process is not a child of the test, which is why its state is read
 * from /proc. createDatabase() relies on the user and password that start() read.
 */
#include "tests/support/private_server.h"

#include "core/schema/schema.h"
#include "tests/support/free_port.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace {

QString dbScript()
{
    const QString root = qEnvironmentVariable("TAVOLIM_SOURCE_DIR");
    return root.isEmpty() ? QString() : root + QStringLiteral("/scripts/db");
}

// A killed server that nobody reaps stays as a zombie: that one counts as gone.
bool processAlive(qint64 pid)
{
    // Signal 0 only asks whether the process exists. A pid of 0 must not get that far, since
    // kill() would take it as the caller's whole process group.
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // The name may itself hold brackets, so the last one is sought. In "812 (mariadbd) Z 1" it is
    // at 13, and the state at 15 is Z: gone.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) != "Z";
}

} // namespace

PrivateServer::PrivateServer()
{
    const bool haveServer = !QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")}).isEmpty();
    // These cases make a test skip; the failures further down set the error without m_unavailable,
    // and REQUIRE_SERVER then fails the test.
    if (dbScript().isEmpty() || !haveServer || qEnvironmentVariableIsEmpty("TAVOLIM_DB_HOST")) {
        m_unavailable = true;
        m_error = QStringLiteral("no MariaDB server on this machine (run scripts/test)");
        return;
    }
    m_tmp = std::make_unique<QTemporaryDir>();
    m_dir = m_tmp->filePath(QStringLiteral("db"));
    const quint16 port = freeLocalPort();
    if (port == 0) {
        m_error = QStringLiteral("no free port for a test server");
        return;
    }
    m_port = QString::number(port);
    // The result needs no check here: a failed start leaves its reason in m_error, which ok()
    // reads.
    start();
}

PrivateServer::~PrivateServer()
{
    // The pid is 0 when no server was started or kill() saw it go. This runs before m_tmp removes
    // the folder, so the server is ended first.
    if (m_pid > 0) {
        thaw();
        kill();
    }
}

bool PrivateServer::start()
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {dbScript(), QStringLiteral("start"), QStringLiteral("--dir"), m_dir,
                                     QStringLiteral("--port"), m_port});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // The end of what it said: the server log's lines come first, the reason last.
        m_error = QStringLiteral("scripts/db start: ") + QString::fromLocal8Bit(p.readAll()).right(700);
        return false;
    }
    QFile env(m_dir + QStringLiteral("/connection.env"));
    if (!env.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("no connection.env in ") + m_dir;
        return false;
    }
    for (const QByteArray &line : env.readAll().split('\n')) {
        // The first '=' divides the line, so a value may contain more of them: "K=a=b" gives K and
        // "a=b".
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq);
        const QString value = QString::fromLocal8Bit(line.mid(eq + 1));
        if (key == "TAVOLIM_DB_USER")
            m_user = value;
        else if (key == "TAVOLIM_DB_PASSWORD")
            m_password = value;
    }
    if (!readPid())
        return false;
    // A restart that works wipes the error of an earlier attempt, so ok() is true again.
    m_error.clear();
    return true;
}

bool PrivateServer::readPid()
{
    QFile f(m_dir + QStringLiteral("/mariadb.pid"));
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("no pid file in ") + m_dir;
        return false;
    }
    m_pid = f.readAll().trimmed().toLongLong();
    return m_pid > 0;
}

// `error` must not be null, and `settings` is written only on success. The first opening names no
// database, as the new one does not exist yet; the second names it, so that the schema is
// installed there.
bool PrivateServer::createDatabase(const QString &database, ConnectionSettings *settings, QString *error)
{
    ConnectionSettings s;
    s.server = QStringLiteral("127.0.0.1");
    s.port = m_port;
    s.user = m_user;
    s.password = m_password;
    const QString admin = QStringLiteral("fault-admin");
    {
        if (!Connection::open(s, admin, error, 20))
            return false;
        QSqlQuery q(QSqlDatabase::database(admin));
        if (!q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin1").arg(database))) {
            *error = q.lastError().text();
            return false;
        }
        s.database = database;
        if (!Connection::open(s, admin, error, 20))
            return false;
        if (!Schema::install(QSqlDatabase::database(admin), error))
            return false;
    }
    // The block above ends the query's life first: Qt requires that nothing still uses a
    // connection when it is removed.
    QSqlDatabase::removeDatabase(admin);
    *settings = s;
    return true;
}

// A stop signal takes effect when each of the server's threads is next scheduled: on a busy
// machine a statement sent right after kill() may still be answered. Frozen means every thread
// shows as stopped.
static bool allThreadsStopped(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (ids.isEmpty())
        return false;
    for (const QString &id : ids) {
        QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue; // a thread that ended
        const QByteArray text = stat.readAll();
        // "pid (name) S ...": the state follows the name's closing bracket.
        const qsizetype close = text.lastIndexOf(')');
        if (close < 0 || close + 2 >= text.size())
            return false;
        const char state = text.at(close + 2);
        // T is stopped by a signal, t by a tracer; one thread in another state means the server
        // may still answer.
        if (state != 'T' && state != 't')
            return false;
    }
    return true;
}

bool PrivateServer::freeze()
{
    if (!processAlive(m_pid) || ::kill(pid_t(m_pid), SIGSTOP) != 0)
        return false;
    QDeadlineTimer deadline(60000);
    while (!allThreadsStopped(m_pid) && !deadline.hasExpired())
        QThread::msleep(5);
    // Looked at again because the loop also ends at the deadline. After a false the signal may
    // have been sent all the same, and thaw() undoes it.
    return allThreadsStopped(m_pid);
}

bool PrivateServer::thaw() { return processAlive(m_pid) && ::kill(pid_t(m_pid), SIGCONT) == 0; }

bool PrivateServer::kill()
{
    if (!processAlive(m_pid))
        return true;
    ::kill(pid_t(m_pid), SIGKILL);
    QDeadlineTimer deadline(60000);
    // The server is not our child (scripts/db detached it): wait until the pid is gone.
    while (processAlive(m_pid) && !deadline.hasExpired())
        QThread::msleep(20);
    const bool gone = !processAlive(m_pid);
    // Forgetting the pid keeps later signals from a process that is given the same number. After a
    // timeout it stays, so the destructor tries again.
    if (gone)
        m_pid = 0;
    return gone;
}
