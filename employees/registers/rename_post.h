#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class Dataset;
class QWidget;

namespace Registers {

// Statements that carry a new name into the rows that use the old one (a wrapper for plain
// statement routines: `run(db, old, new, &why)`).
using CarryRename = std::function<DbError(const QString &oldName, const QString &newName)>;

// Posts the pending row of `dataset` whose `keyField` changed from `oldName` to its current
// value and, once the row is stored and `oldName` was not empty, runs `carry` in the same
// transaction. A refused post is shown by the data module and renames nothing; a failing carry
// undoes the post too, is shown, and leaves the row in edit with what was typed.
DbError postCarryingRename(Dataset &dataset, const QString &keyField, const QString &oldName,
                           const CarryRename &carry, QWidget *parent);

// Adapts a routine of the form bool(QSqlDatabase, old, new, QString *why) on the dataset's connection.
CarryRename carryOn(const Dataset &dataset,
                    std::function<bool(QSqlDatabase, const QString &, const QString &, QString *)> routine);

} // namespace Registers
