/*
 * Prepares, binds and executes one statement with QSqlQuery, stopping at the first failure with
 * the driver's text.
 */
#include "employees/registers/statement.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Registers {

bool runStatement(QSqlDatabase db, const QString &sql, const Bindings &values, QString *error, int *rowsAffected)
{
    QSqlQuery query(db);
    if (!query.prepare(sql)) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    // bindValue needs the placeholder mark in the name, so callers pass ":rubrica", not "rubrica".
    for (const auto &[name, value] : values)
        query.bindValue(name, value);
    if (!query.exec()) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    if (rowsAffected)
        *rowsAffected = query.numRowsAffected();
    return true;
}

} // namespace Registers
