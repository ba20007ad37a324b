#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Pieces shared by the files of this module; not for other modules.
namespace Schema::detail {

// The text of schema.sql compiled into the program (empty when missing).
QString baseScript();
// The statements of schema.sql that create and fill the version table.
QStringList versionStatements();
// The base tables of the connected database, lower case.
QStringList databaseTables(QSqlDatabase db, QString *error);
// Runs `sql`; on failure puts the server's text in `error`.
bool exec(QSqlDatabase db, const QString &sql, QString *error);
// `name` quoted as an SQL identifier.
QString quoted(const QString &name);

} // namespace Schema::detail
