/*
 * Carries a new function or unit name into the rows that refer to it by name, and deletes the
 * raise history of a function. Each function runs its statements in order on the caller's
 * connection and returns false with `error` at the first failure; undoing the earlier ones is left
 * to the caller's transaction.
 */
#include "employees/functions/name_carry.h"

#include "employees/registers/run_statement.h"

using Registers::runStatement;

namespace JobFunctions {

bool carryRename(QSqlDatabase db, const QString &oldName, const QString &newName, QString *error)
{
    const Registers::Bindings names{{QStringLiteral(":novo"), newName}, {QStringLiteral(":antigo"), oldName}};
    return runStatement(db, QStringLiteral("UPDATE registro SET cargo = :novo WHERE cargo = :antigo"), names, error)
        && runStatement(db, QStringLiteral("UPDATE historicodissidios SET Cargo = :novo WHERE Cargo = :antigo"), names,
                        error);
}

bool deleteRaiseHistory(QSqlDatabase db, const QString &function, QString *error)
{
    const Registers::Bindings cargo{{QStringLiteral(":cargo"), function}};
    // The raises go first because they are found through historicodissidios; with its rows already
    // gone, the subquery would match nothing and the raises would remain.
    return runStatement(db,
                        QStringLiteral("DELETE FROM aumentossalariais WHERE Vinculo IN "
                                       "(SELECT Vinculo FROM historicodissidios WHERE Cargo = :cargo)"),
                        cargo, error)
        && runStatement(db, QStringLiteral("DELETE FROM historicodissidios WHERE Cargo = :cargo"), cargo, error);
}

} // namespace JobFunctions

namespace Units {

bool carryRename(QSqlDatabase db, const QString &oldName, const QString &newName, QString *error)
{
    return runStatement(db, QStringLiteral("UPDATE registro SET lotacao = :novo WHERE lotacao = :antigo"),
                        {{QStringLiteral(":novo"), newName}, {QStringLiteral(":antigo"), oldName}}, error);
}

} // namespace Units
