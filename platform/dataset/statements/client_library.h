#pragma once

#include "platform/dataset/connections/db_error.h"

#include <mysql.h>

class QSqlDriver;
class QString;

// The MariaDB client library under Qt's driver, for what the dataset layer sends through it
// directly: runs over arrays of values and reads sent ahead. Seen by the dataset layer alone.
namespace ClientLibrary {

// The client connection of `connectionName`, and its driver; nullptr when it is not open.
MYSQL *handle(const QString &connectionName, const QSqlDriver **driver);
// The last refusal of the client's connection, or of a statement run through it, classified as
// every other refusal is.
DbError refusal(MYSQL *client);
DbError refusal(MYSQL_STMT *stmt);

} // namespace ClientLibrary
