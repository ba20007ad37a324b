#pragma once

#include <QList>
#include <QString>

// Every table that carries the employee key (number + company), in the order in which a key is
// moved. The database declares no links between them: each subsystem declares, with its tables,
// the columns that carry the key (TableRegistry, core/data/table_rules.h), and every routine that
// changes or removes an employee's key takes its tables from that one list.
struct CascadeTable {
    const char *table;
    const char *numberColumn; // nullptr: the table carries a company but no employee
    const char *companyColumn;
};

namespace Cascade {

// The dependent tables, in the order declared ("registro" is not among them).
QList<CascadeTable> dependentTables();
// The employee table itself, moved last.
const CascadeTable &employeeTable();

} // namespace Cascade
