#include "employees/cascade/cascade_tables.h"

#include "core/data/table_rules.h"

#include <set>
#include <string>

namespace Cascade {

namespace {

// Table and column names live as long as the program: declarations are few and fixed.
const char *intern(const QString &name)
{
    static std::set<std::string> names;
    return names.insert(name.toStdString()).first->c_str();
}

} // namespace

QList<CascadeTable> dependentTables()
{
    QList<CascadeTable> tables;
    for (const EmployeeKeyColumns &k : TableRegistry::employeeKeyTables())
        tables << CascadeTable{intern(k.table), k.number.isEmpty() ? nullptr : intern(k.number), intern(k.company)};
    return tables;
}

const CascadeTable &employeeTable()
{
    static const CascadeTable t{"registro", "numero", "Empresa"};
    return t;
}

} // namespace Cascade
