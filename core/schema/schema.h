#pragma once

#include <QSqlDatabase>
#include <QString>

namespace Schema {

// Creates every table of the program in the (empty) database that `db` is connected to.
bool install(QSqlDatabase db, QString *error);

// Splits a DDL script into statements (';' at the end of a line ends one; '--' lines are comments).
QStringList statements(const QString &script);

} // namespace Schema
