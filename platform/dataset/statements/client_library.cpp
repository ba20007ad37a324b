/*
 * Reaches the client connection that Qt's driver already holds open, and turns the C API's error
 * text and number into a DbError by way of a QSqlError. session() builds on handle() and adds the
 * server's thread id, while both refusal() overloads end in fromClient().
 */
#include "platform/dataset/statements/client_library.h"

#include "platform/dataset/statements/client_session.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

namespace ClientLibrary {

MYSQL *handle(const QString &connectionName, const QSqlDriver **driver)
{
    // Passing false keeps this lookup from opening a closed connection.
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid() || !db.isOpen() || !db.driver())
        return nullptr;
    *driver = db.driver();
    const QVariant handle = db.driver()->handle();
    // Qt's driver hands its MYSQL* over under the type's own name.
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<MYSQL *>())
        return nullptr;
    // constData() points at the pointer stored inside the variant, hence the extra dereference.
    return *static_cast<MYSQL *const *>(handle.constData());
}

Session session(const QString &connectionName)
{
    const QSqlDriver *driver = nullptr;
    MYSQL *client = handle(connectionName, &driver);
    return client ? Session{client, mysql_thread_id(client)} : Session{};
}

namespace {

DbError fromClient(const char *message, unsigned int number)
{
    return DbError::fromSql(
        QSqlError(QString(), QString::fromUtf8(message), QSqlError::StatementError, QString::number(number)));
}

} // namespace

DbError refusal(MYSQL *client)
{
    return fromClient(mysql_error(client), mysql_errno(client));
}

DbError refusal(MYSQL_STMT *stmt)
{
    return fromClient(mysql_stmt_error(stmt), mysql_stmt_errno(stmt));
}

} // namespace ClientLibrary
