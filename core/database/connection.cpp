#include "core/database/connection.h"

#include "platform/dataset/statement.h"

#include <QSqlError>

namespace Connection {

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
    // bounded waits so a dead server never hangs the program.
    db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS=1;"
                                        "MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                        "MYSQL_OPT_WRITE_TIMEOUT=%2")
                             .arg(timeoutSeconds)
                             .arg(std::max(timeoutSeconds, 600)));
    if (!db.open()) {
        if (error)
            *error = db.lastError().databaseText().isEmpty() ? db.lastError().text() : db.lastError().databaseText();
        return false;
    }
    return true;
}

QSqlDatabase main()
{
    return QSqlDatabase::contains(QLatin1String(MainName)) ? QSqlDatabase::database(QLatin1String(MainName), false)
                                                           : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"),
                                                                                       QLatin1String(MainName));
}

} // namespace Connection
