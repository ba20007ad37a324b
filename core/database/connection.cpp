#include "core/database/connection.h"

#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"

#include <QHash>
#include <QSqlError>

namespace Connection {

namespace {

QHash<QString, ConnectionSettings> &lastOpened()
{
    static QHash<QString, ConnectionSettings> settings;
    return settings;
}

} // namespace

bool open(const ConnectionSettings &settings, const QString &name, QString *error, int timeoutSeconds)
{
    bool portOk = false;
    const int port = settings.port.trimmed().toInt(&portOk);
    if (!portOk) {
        if (error)
            *error = QStringLiteral("'%1' is not a valid integer value").arg(settings.port);
        return false;
    }

    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    // Prepared statements belong to the session being closed.
    Statement::forgetPrepared(name);
    if (db.isOpen())
        db.close();
    db.setDatabaseName(settings.database);
    db.setHostName(settings.server);
    db.setPort(port);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    // Found rows rather than changed rows, so that posting an unchanged row is not a failure;
    // bounded waits so a dead or frozen server never hangs the program (every statement runs on
    // the GUI thread).
    db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS=1;"
                                        "MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                        "MYSQL_OPT_WRITE_TIMEOUT=%2")
                             .arg(timeoutSeconds)
                             .arg(IoTimeoutSeconds));
    if (!db.open()) {
        if (error)
            *error = db.lastError().databaseText().isEmpty() ? db.lastError().text() : db.lastError().databaseText();
        return false;
    }
    // A row another clerk holds locked is waited for a moment at a time, with the clerk told in
    // between, not for the server's 50 seconds in silence.
    if (DbError e = RowWait::prepareSession(name); !e.ok()) {
        if (error)
            *error = e.databaseText.isEmpty() ? e.message : e.databaseText;
        db.close();
        return false;
    }
    lastOpened().insert(name, settings);
    return true;
}

bool lastSettings(const QString &name, ConnectionSettings *settings)
{
    const auto it = lastOpened().constFind(name);
    if (it == lastOpened().constEnd())
        return false;
    *settings = *it;
    return true;
}

QSqlDatabase main()
{
    return QSqlDatabase::contains(QLatin1String(MainName)) ? QSqlDatabase::database(QLatin1String(MainName), false)
                                                           : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"),
                                                                                       QLatin1String(MainName));
}

} // namespace Connection
