#pragma once

#include <QSqlDatabase>
#include <QString>

// Job functions and units are named, not numbered, by the rows that use them; a new name is
// carried into those rows by these statements. Each runs inside the caller's transaction, which
// also holds the post of the renamed row, so a failure leaves nothing half renamed.
namespace JobFunctions {

// `registro.cargo` and `historicodissidios.Cargo` from `oldName` to `newName`. A function's course
// rows keep the name they were listed under, as those of a deleted function stay: a new name may
// meet the courses a deleted function of that name left.
bool carryRename(QSqlDatabase db, const QString &oldName, const QString &newName, QString *error);

// A function's raise history and the employee raises that point to it.
bool deleteRaiseHistory(QSqlDatabase db, const QString &function, QString *error);

} // namespace JobFunctions

namespace Units {

// `registro.lotacao` from `oldName` to `newName`.
bool carryRename(QSqlDatabase db, const QString &oldName, const QString &newName, QString *error);

} // namespace Units
