/*
 * Links the generators to the employee record through two replaceable hooks and builds the SQL for
 * the listed employees. A generator calls before, walks the rows of listedEmployees and calls
 * after with the last key.
 */
#include "employees/generators/employee_walk.h"

#include "core/context/working_context.h"
#include "platform/dataset/connections/run_lock.h"

namespace EmployeeWalk {

namespace {
Hooks &hooks()
{
    static Hooks h;
    return h;
}
} // namespace

void setHooks(Hooks h)
{
    hooks() = std::move(h);
}

bool before()
{
    // Without a hook the answer is true, so the walk may start.
    return !hooks().before || hooks().before();
}

void after(const QString &numero, const QString &empresa)
{
    if (hooks().after)
        hooks().after(numero, empresa);
}

EmployeeFilter currentFilter()
{
    const WorkingContext &ctx = context();
    return buildEmployeeFilter(ctx.ModoFiltro, ctx.FiltroEmpresa, ctx.FiltroUnidade);
}

QString listedEmployees(const EmployeeFilter &filter, const QString &columns)
{
    // The condition names registro's columns unqualified: it stays inside its own select.
    QString sql = QStringLiteral("SELECT %1 FROM registro").arg(columns);
    // An empty condition means no restriction; a bare WHERE would be invalid SQL.
    if (!filter.condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + filter.condition;
    return sql;
}

DbError listedCompanies(const EmployeeFilter &filter, QStringList *out)
{
    return RunLock::companiesOf(
        QStringLiteral("SELECT DISTINCT Empresa FROM (%1) r").arg(listedEmployees(filter, QStringLiteral("Empresa"))),
        filter.values, out);
}

} // namespace EmployeeWalk
