#include "tests/support/test_database.h"

#include "platform/dataset/statements/statement.h"
#include "tests/support/schema_copies.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace {

const char *AdminConnection = "tavolim-test-admin";

QSqlDatabase adminConnection(QString *error)
{
    QSqlDatabase db = QSqlDatabase::contains(QLatin1String(AdminConnection))
        ? QSqlDatabase::database(QLatin1String(AdminConnection), false)
        : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QLatin1String(AdminConnection));
    if (db.isOpen())
        return db;
    // Not the program's connection: the harness's own statements (a copy of the schema's tables
    // made or dropped, another test's copy waited for) may take longer on a busy machine than the
    // program waits for an answer, and its lock waits last up to ten minutes.
    const ConnectionSettings s = TestDatabase::serverSettings();
    db.setHostName(s.server);
    db.setPort(s.port.toInt());
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=20;MYSQL_OPT_READ_TIMEOUT=660;MYSQL_OPT_WRITE_TIMEOUT=660"));
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return {};
    }
    // A test that leaves a transaction open on its copy makes the next claim wait; an error
    // after a minute says so, where the server's default would wait for a year.
    QSqlQuery(db).exec(QStringLiteral("SET SESSION lock_wait_timeout = 60"));
    return db;
}

} // namespace

QSqlDatabase TestDatabase::serverConnection(QString *error)
{
    return adminConnection(error);
}

ConnectionSettings TestDatabase::serverSettings()
{
    ConnectionSettings s;
    s.server = qEnvironmentVariable("TAVOLIM_DB_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariable("TAVOLIM_DB_PORT", QStringLiteral("3407"));
    s.user = qEnvironmentVariable("TAVOLIM_DB_USER", QStringLiteral("tavolim"));
    s.password = qEnvironmentVariable("TAVOLIM_DB_PASSWORD", QStringLiteral("tavolim"));
    return s;
}

TestDatabase::TestDatabase(Content content)
{
    QString why;
    QSqlDatabase admin = adminConnection(&why);
    if (!admin.isOpen()) {
        m_error = QStringLiteral("no test server (run scripts/test): ") + why;
        return;
    }
    if (content == Content::Schema) {
        if (!SchemaCopies::claim(admin, &m_name, &why)) {
            m_error = QStringLiteral("schema: ") + why;
            return;
        }
        m_copy = true;
    } else {
        m_name = QStringLiteral("t_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(20));
        QSqlQuery q(admin);
        if (!q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin1").arg(m_name))) {
            m_error = q.lastError().text();
            return;
        }
    }
    if (!Connection::open(settings(), QLatin1String(Connection::MainName), &why, 20))
        m_error = why;
}

TestDatabase::~TestDatabase()
{
    Statement::forgetPrepared(QLatin1String(Connection::MainName));
    if (QSqlDatabase::contains(QLatin1String(Connection::MainName)))
        QSqlDatabase::database(QLatin1String(Connection::MainName), false).close();
    if (m_name.isEmpty())
        return;
    QString why;
    QSqlDatabase admin = adminConnection(&why);
    if (!admin.isOpen())
        return;
    // A copy goes back to the pool as the test left it; the next test to claim it cleans it.
    if (m_copy)
        SchemaCopies::release(admin, m_name);
    else
        QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
}

QSqlDatabase TestDatabase::db() const
{
    return QSqlDatabase::database(QLatin1String(Connection::MainName), false);
}

ConnectionSettings TestDatabase::settings() const
{
    ConnectionSettings s = serverSettings();
    s.database = m_name;
    return s;
}

bool TestDatabase::exec(const QString &sql) const
{
    QSqlQuery q(db());
    if (!q.exec(sql)) {
        qWarning("SQL failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

qint64 TestDatabase::questions() const
{
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")) || !q.next())
        return -1;
    return q.value(1).toLongLong();
}

QVariant TestDatabase::scalar(const QString &sql) const
{
    QSqlQuery q(db());
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}
