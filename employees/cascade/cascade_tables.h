#pragma once

#include <QList>
#include <QString>

// Every table that carries the employee key (number + company), in the order in which a key is
// moved. The database declares no links between them, so every routine that changes or removes
// an employee's key takes its tables from this one list.
struct CascadeTable {
    const char *table;
    const char *numberColumn; // nullptr: the table carries a company but no employee
    const char *companyColumn;
};

namespace Cascade {

// The dependent tables, in the order of the move ("registro" is not among them).
const QList<CascadeTable> &dependentTables();
// The employee table itself, moved last.
const CascadeTable &employeeTable();

} // namespace Cascade
