#pragma once

#include "attendance/schedule/day_calculation.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class Statement;

// The database side of the per-day calculation: reads what the days of a list of schedule rows
// need (employee settings with the job function's category, the manual entries, the stored
// differences) in a few statements per employee, never one per row, and rewrites the computed
// days' `entradacredito` rows in one batch per call. Employees are read from `registro` by number
// and company, never through the main window's filtered employee list.
namespace Attendance {

// The key of an employee as the database compares it (case and trailing blanks ignored).
QString employeeKey(const QString &numero, const QString &empresa);
QString dayKey(const QString &numero, const QString &empresa, QDate data);

class DayStore {
public:
    explicit DayStore(QString connectionName = mainConnection());

    // Reads the settings of the employees of `days` not read yet (one statement).
    // A failed reading is returned; its employees stay unread (a later call reads them again).
    DbError loadEmployees(const QList<ScheduleDay> &days);
    // Reads the settings of every employee of `empresa` (one statement), for a caller that computes
    // the whole company.
    DbError loadCompany(const QString &empresa);
    // The settings and category of an employee; nullopt when `registro` has no such employee.
    struct Employee {
        EmployeeSettings settings;
        QString category;
    };
    std::optional<Employee> employee(const QString &numero, const QString &empresa);

    // Full calculation of `days` (any employees, any order). The days of an unknown employee
    // get empty figures. With `write`, the stored differences of the computed days are brought
    // in line with the result in one transaction (days whose stored row is already right are not
    // touched); a failed write leaves the stored rows as they were and is returned in *error. A
    // failed reading of the days' entries is returned in *error too, and then nothing is written:
    // figures computed without their entries would store wrong differences.
    QList<DayFigures> computeFull(const QList<ScheduleDay> &days, bool write = true, DbError *error = nullptr);

    // Rows by employeeKey(), then by julian day of the day.
    struct DayRows {
        QHash<QString, QHash<qint64, QList<BankRow>>> byEmployee;
        bool isEmpty() const { return byEmployee.isEmpty(); }
        QList<BankRow> &add(const QString &employee, QDate day) { return byEmployee[employee][day.toJulianDay()]; }
        // The rows of an employee's days; nullptr when there are none.
        const QHash<qint64, QList<BankRow>> *of(const QString &employee) const
        {
            const auto it = byEmployee.constFind(employee);
            return it == byEmployee.cend() ? nullptr : &it.value();
        }
    };

    // A full calculation taken in three steps, for a caller that computes one set of days on
    // another thread while it goes on with the database: readFull() and writeFull() on the
    // store's connection, compute() on any thread (it touches no database and nothing of the
    // store, only the pass).
    struct FullPass {
        QList<ScheduleDay> days;
        QHash<QString, std::optional<Employee>> employees; // the days' employees, by employeeKey()
        DayRows manual, stored;
        Detail detail = Detail::Full;
        bool write = true;         // false: the stored differences are not read
        QList<DayFigures> figures; // compute()'s result, one per day
        QList<bool> computed;      // days with figures (their employee is known, their date valid)
    };
    // Reads what the days of `pass` need: their employees' settings, manual entries and stored
    // differences. A failed reading is returned, and the pass must not be written.
    DbError readFull(FullPass &pass);
    static void compute(FullPass &pass);
    // Brings the stored differences of the computed days in line with their figures.
    DbError writeFull(const FullPass &pass);

    // The stored differences alone of days whose employees' settings were read beforehand, taken
    // in the same three steps, for a caller that shows no figure of the days (the punch import):
    // each day carries its period times as read, not its row.
    struct DifferencePass {
        struct Person {
            QString numero, empresa;
            const Employee *employee = nullptr; // nullptr: not in the register, nothing computed
        };
        struct Day {
            int person; // in `people`
            QDate data;
            PeriodTimes times;
        };
        QList<Person> people; // each once
        QList<Day> days;      // grouped by person
        DayRows manual, stored;
        QList<std::optional<StoredDifference>> differences; // computeDifferences()'s result, one per day
        // Days with a difference computed: their employee is known and their date valid.
        bool computed(const Day &d) const { return people[d.person].employee && d.data.isValid(); }
    };
    DbError readDifferences(DifferencePass &pass);
    static void computeDifferences(DifferencePass &pass);
    DbError writeDifferences(const DifferencePass &pass);

    // Reads, by employeeKey(), the settings of the employees of `registro r` that meet `condition`
    // (one statement on `connection`), for a caller that computes the days of many of them on
    // another thread.
    static DbError readSettings(const QString &connection, const QString &condition, QHash<QString, Employee> *out);

    // The same over rows read beforehand (readCompanyRows), for callers that compute many
    // employees at once: no statement is sent but the writes.
    QList<DayFigures> computeFull(const QList<ScheduleDay> &days, const DayRows &manual, const DayRows &stored,
                                  bool write, DbError *error = nullptr);
    // Every row of `table` ("entradahora" or "entradacredito") of the company up to `to`. A failed
    // statement is set in *error and gives no rows.
    DayRows readCompanyRows(const QString &table, const QString &empresa, QDate to, DbError *error = nullptr);
    // Balance reading of `days`: reads, writes nothing.
    // A failed reading is set in *error; its days then count without their rows.
    QList<DayFigures> computeBalance(const QList<ScheduleDay> &days, DbError *error = nullptr);

    // Summaries that only add days up: the clock texts and names of the days are left empty.
    void setDetail(Detail detail) { m_detail = detail; }

    // Forgets the settings read (after the employee record changed).
    void clear() { m_employees.clear(); }

private:
    // The employees' settings columns; `withSameText`: then, last, one text of every value a row's
    // settings are made of.
    static QString employeeSelect(bool withSameText = false);
    static Employee employeeOf(const Statement &q);
    void readEmployees(Statement &q);
    // Rows of `table` ("entradahora" or "entradacredito") of the employees of `days` between the
    // earliest and the latest of their dates (one statement per few hundred employees). A failed
    // statement is set in *error; its employees' rows are then missing.
    DayRows readRows(const QString &table, const QList<ScheduleDay> &days, DbError *error = nullptr);
    DayRows readRows(const QString &table, const QList<QPair<QString, QString>> &employees, QDate from, QDate to,
                     DbError *error);
    // The figures of `days` whose employee `employees` knows.
    static QList<DayFigures> figuresOf(const QList<ScheduleDay> &days,
                                       const QHash<QString, std::optional<Employee>> &employees,
                                       const DayRows &manual, Detail detail, QList<bool> *computed);
    // A computed day and its difference (none: the day keeps no stored row).
    struct ComputedDay {
        const QString *numero, *empresa;
        QDate data;
        const std::optional<StoredDifference> *difference;
    };
    // The stored differences of the `computed` days brought in line with `figures`.
    DbError writeStored(const QList<ScheduleDay> &days, const QList<DayFigures> &figures, const QList<bool> &computed,
                        const DayRows &before);
    DbError writeStored(const QList<ComputedDay> &days, const DayRows &before);

    QString m_connection;
    QHash<QString, std::optional<Employee>> m_employees;
    Detail m_detail = Detail::Full;
};

// Reads the schedule rows of an employee (or of all employees of `empresa` when `numero` is
// empty) with `DataDe` in [from, to] (an invalid `from`: no lower bound), ordered by number and
// date. Also hands back the `Falta`, `horasdebito` and `Observacao` of each row when asked.
struct ScheduleRow {
    ScheduleDay day;
    QString falta;
    QString horasdebito;
    QString observacao;
    QVariant id;
};
} // namespace Attendance

Q_DECLARE_TYPEINFO(Attendance::ScheduleRow, Q_RELOCATABLE_TYPE);

namespace Attendance {

DbError readSchedule(const QString &connectionName, const QString &numero, const QString &empresa, QDate from,
                     QDate to, QList<ScheduleRow> *out);

} // namespace Attendance
