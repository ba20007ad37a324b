#include "attendance/schedule/company_schedule.h"

#include "core/helpers/clock_times.h"
#include "platform/dataset/statements/statement.h"

#include <utility>

namespace Attendance {

const CompanySchedule::Employee &CompanySchedule::of(const QString &employeeKey) const
{
    static const Employee none;
    const auto it = indexByKey.constFind(employeeKey);
    return it == indexByKey.cend() ? none : employees[it.value()];
}

DbError readCompanySchedule(const QString &connectionName, const QString &empresa, QDate from, QDate to,
                            CompanySchedule *out)
{
    // No ORDER BY: every figure of a summary is a sum over days, so the server is spared sorting a
    // year of the company's rows, and the rows are grouped here as they come. The absence and the
    // late hours come only for the period's days: the earlier ones add to the balance alone, and a
    // year of texts not sent is a year of texts not converted.
    Statement q(QStringLiteral("SELECT Numero, Empresa, DataDe, HoraDe, HoraIntervaloDe, HoraIntervaloAte, HoraAte, "
                               "ExtraDe, ExtraAte, CASE WHEN DataDe >= :vDat THEN Falta END, "
                               "CASE WHEN DataDe >= :vDat THEN horasdebito END FROM escala "
                               "WHERE Empresa = :vEmpresa AND DataDe <= :vDet"),
                connectionName);
    q.bind(QStringLiteral("vEmpresa"), empresa).bind(QStringLiteral("vDat"), from).bind(QStringLiteral("vDet"), to);
    if (DbError e = q.exec(); !e.ok())
        return e;
    // The number and company as stored, to the employee's list: the key that ignores case and
    // trailing blanks is built once per spelling, not once per row.
    QHash<std::pair<QString, QString>, int> bySpelling;
    QString numero, company;
    QVariant times[6];
    int current = -1;
    while (q.next()) {
        const QString n = q.value(0).toString();
        const QString e = q.value(1).toString();
        if (current < 0 || n != numero || e != company) {
            numero = n;
            company = e;
            const auto spelled = bySpelling.constFind(std::pair(n, e));
            if (spelled != bySpelling.cend()) {
                current = spelled.value();
            } else {
                const QString key = employeeKey(n, e);
                const auto known = out->indexByKey.constFind(key);
                if (known != out->indexByKey.cend()) {
                    current = known.value();
                } else {
                    // Employees of a company have about as many days as each other: room for the
                    // days of the one before spares growing a year of days step by step.
                    const qsizetype room = current < 0 ? 0 : out->employees[current].days.size();
                    current = int(out->employees.size());
                    out->employees.append(CompanySchedule::Employee());
                    out->employees[current].days.reserve(room);
                    out->indexByKey.insert(key, current);
                }
                bySpelling.insert(std::pair(n, e), current);
            }
        }
        CompanySchedule::Employee &employee = out->employees[current];
        // A clock time equal to the previous row's in its column shares that row's text: a
        // timetable repeats from day to day, and a year of days then holds a few texts, not a
        // million.
        for (int c = 0; c < 6; ++c) {
            QVariant v = q.value(3 + c);
            if (v.isNull() || times[c].isNull() || v.toString() != times[c].toString())
                times[c] = std::move(v);
        }
        // The texts of the previous row are shared, not copied, while the employee stays.
        employee.days.append(ScheduleDay{numero, company, q.value(2).toDate(), times[0], times[1], times[2], times[3],
                                         times[4], times[5]});
        // Null before the period (see the statement).
        if (q.value(9).toString() == QLatin1String("S"))
            ++employee.faltas;
        const QString late = q.value(10).toString();
        if (!late.isEmpty())
            employee.atrasos += HoraEmMinutos(late);
    }
    return DbError();
}

} // namespace Attendance
