#pragma once

#include "attendance/schedule/day_store.h"

#include <QDate>
#include <QList>
#include <QString>

// The schedule days of every employee of a company up to a day, grouped by employee, for the
// summaries that add a year of days up. Only what a summary reads is kept: the days as the
// calculation takes them, and the absences and late minutes of the period counted as they are read.
namespace Attendance {

struct CompanySchedule {
    struct Employee {
        QList<ScheduleDay> days;
        int faltas = 0;  // period days with `Falta` "S"
        int atrasos = 0; // minutes of the period days' `horasdebito`
    };
    QList<Employee> employees;      // in the order first met
    QHash<QString, int> indexByKey; // employeeKey() -> index in `employees`

    // The days of an employee; an empty employee when there are none.
    const Employee &of(const QString &employeeKey) const;
};

// Days with `DataDe` up to `to`; the period starts at `from`.
DbError readCompanySchedule(const QString &connectionName, const QString &empresa, QDate from, QDate to,
                            CompanySchedule *out);

} // namespace Attendance
