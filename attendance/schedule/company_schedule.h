#pragma once

#include "attendance/schedule/day_store.h"

#include <QDate>
#include <QList>
#include <QString>

// The schedule rows of every employee of a company up to a day, grouped by employee, for the
// summaries that add a year of days up. Only the columns a summary reads come back (no `ID`, no
// `Observacao`).
namespace Attendance {

struct CompanySchedule {
    QList<QList<ScheduleRow>> employees; // one list per employee, in the order first met
    QHash<QString, int> indexByKey;      // employeeKey() -> index in `employees`

    // The rows of an employee; empty when the employee has none.
    const QList<ScheduleRow> &of(const QString &employeeKey) const;
};

// `falta` and `horasdebito` are read for the days from `from` on; earlier days leave them empty.
DbError readCompanySchedule(const QString &connectionName, const QString &empresa, QDate from, QDate to,
                            CompanySchedule *out);

} // namespace Attendance
