/*
 * Runs the registration of the five subsystems' table rules, the core tables' first, so that a
 * caller makes one call.
 */
#include "tests/support/all_table_rules.h"

#include "attendance/rules/attendance_tables.h"
#include "core/data/core_tables.h"
#include "employees/tables/employee_tables.h"
#include "events/rules/event_tables.h"
#include "reports/rules/report_tables.h"

void registerAllTableRules()
{
    CoreTables::registra();
    EmployeeTables::registra();
    EventTables::registra();
    AttendanceTables::registra();
    ReportTables::registra();
}
