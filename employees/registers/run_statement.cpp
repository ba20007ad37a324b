/*
 * Runs one SQL statement through Statement on the connection that `db` names, returning false and
 * an optional error text when it fails.
 */
#include "employees/registers/run_statement.h"

#include "platform/dataset/statements/statement.h"

namespace Registers {

bool runStatement(QSqlDatabase db, const QString &sql, const Bindings &values, QString *error, int *rowsAffected)
{
    Statement query(sql, db.connectionName());
    // Names are bound without their colon: ":rubrica" becomes "rubrica".
    for (const auto &[name, value] : values)
        query.bind(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name, value);
    if (DbError e = query.exec(); !e.ok()) {
        if (error)
            *error = errorText(e);
        return false;
    }
    if (rowsAffected)
        *rowsAffected = query.rowsAffected();
    return true;
}

} // namespace Registers
