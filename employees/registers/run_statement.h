#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// One SQL statement with its values bound by name; typed text never becomes part of the SQL.
namespace Registers {

using Bindings = QList<QPair<QString, QVariant>>;

// Prepares and runs `sql` on `db`. False with the server's text in `error` when it fails.
bool runStatement(QSqlDatabase db, const QString &sql, const Bindings &values, QString *error,
                  int *rowsAffected = nullptr);

} // namespace Registers
