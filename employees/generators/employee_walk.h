#pragma once

#include "employees/rules/employee_filter.h"
#include "platform/dataset/connections/db_error.h"

#include <QString>

#include <functional>

// What a generator that walks "every employee the main window's list shows" needs of the record
// without knowing its widgets: the list's filter, a post of the pending employee edit before the
// walk, and the record left on the last employee walked afterwards. The record installs the two
// hooks; without a record (tests of the calculation alone, tools) they do nothing.
namespace EmployeeWalk {

struct Hooks {
    // Posts the employee being edited. False: the post was refused (reason shown), so the walk
    // does not start and the typing stays.
    std::function<bool()> before;
    // The walk is over; (numero, empresa) is the last employee it went through (empty: none).
    std::function<void(const QString &numero, const QString &empresa)> after;
};
void setHooks(Hooks hooks);

bool before();
void after(const QString &numero, const QString &empresa);

// The main window's filter as the working context holds it.
EmployeeFilter currentFilter();

// The rows the list shows as "SELECT ... FROM (<this>) r": the employee key columns under the
// list's filter, in the list's order. Bound values in `filter.values`.
QString listedEmployees(const EmployeeFilter &filter, const QString &columns);

// The companies of the employees the list shows under `filter`, for a walk that takes each
// company's run lock before it reads; a failed read is returned.
[[nodiscard]] DbError listedCompanies(const EmployeeFilter &filter, QStringList *out);

} // namespace EmployeeWalk
