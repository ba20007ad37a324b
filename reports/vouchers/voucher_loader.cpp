/*
 * Reads the employees, holidays and schedule dates of a voucher run, joins them in memory and has
 * the figures of every employee computed from them. The settings are checked before anything is
 * sent; the employees come next, with an index from number and company to their position, through
 * which the schedule rows find their employee. The computation starts after the last read has
 * succeeded, and the run is filled at the very end. A finished run can then be regrouped into
 * carrier lines without another read, using the holidays kept in it.
 */
#include "reports/vouchers/voucher_loader.h"

#include "core/helpers/holidays.h"
#include "platform/base/reader_order.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/statements/statement.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace Vouchers {

namespace {

// The separator keeps the two parts apart: number "1" with company "23" and number "12" with
// company "3" would otherwise give the same key.
QString employeeKey(const QString &numero, const QString &empresa)
{
    // Keys are compared as the server compares them: letter case and trailing blanks aside.
    return numero.trimmed().toUpper() + QLatin1Char('\x1f') + empresa.trimmed().toUpper();
}

// Admission is compared with the period's end and dismissal with its start, so whoever was
// employed on at least one day is read: for 1 to 31 March, a dismissal on 1 March is in and one on
// 28 February is out. loadEmployeeLines reads the columns by position, so a change in the select
// list must be made there too.
QString employeeSql(const Selection &s)
{
    QString sql = QStringLiteral(
        "select Numero, Funcionario, Empresa, Trajeto1, Trajeto2, Trajeto3, Trajeto4, Trajeto5, Trajeto6, Empresa1, "
        "Empresa2, Empresa3, Empresa4, Empresa5, Empresa6, Vale1, Vale2, Vale3, Vale4, Vale5, Vale6, admissao, "
        "dtdesligamento, HD1, HD2, HD3, HD4, HD5, HD6, HD7 from registro where (cast(admissao as date) <= :vDoto) "
        "and ((dtdesligamento is null) or (cast(dtdesligamento as date) >= :vDete)) and ((Vale1 > 0) or (Vale2 > 0) "
        "or (Vale3 > 0) or (Vale4 > 0) or (Vale5 > 0) or (Vale6 > 0))");
    // The two optional filters are added under the same conditions bindSelection tests, so no name
    // is bound that the text lacks and none is left unbound.
    if (!s.company.isEmpty())
        sql += QStringLiteral(" and (Empresa = :vEmpresa)");
    if (!s.numero.isEmpty())
        sql += QStringLiteral(" and (Numero = :vmatricula)");
    // Company leads in both orders because the listing groups by it; the number settles the order
    // of equal names.
    sql += s.order == Order::Nome ? QStringLiteral(" order by Empresa, Funcionario, Numero")
                                  : QStringLiteral(" order by Empresa, Numero");
    return sql;
}

// The two ranges are joined by "or", and the caller binds nulls to the one it does not need. A
// comparison with null is not true in SQL, so that range then selects no rows.
QString scheduleSql(const Selection &s)
{
    // One row per date: a date is an absence when any of its rows says so.
    QString sql = QStringLiteral(
        "select Numero, Empresa, DataDe, max(Falta = 'S') from escala where (((DataDe >= :vDe) and (DataDe <= :vAte)) "
        "or ((DataDe >= :vBaseDe) and (DataDe <= :vBaseAte)))");
    if (!s.company.isEmpty())
        sql += QStringLiteral(" and (Empresa = :vEmpresa)");
    if (!s.numero.isEmpty())
        sql += QStringLiteral(" and (Numero = :vmatricula)");
    return sql + QStringLiteral(" group by Numero, Empresa, DataDe");
}

// True means the caller must stop. The reason is copied out when the caller gave a place for it.
bool failed(const DbError &e, QString *error)
{
    if (e.ok())
        return false;
    if (error)
        *error = errorText(e);
    return true;
}

int compareText(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive); }

// The company and the employee chosen narrow every statement alike.
void bindSelection(Statement &q, const Selection &selection)
{
    if (!selection.company.isEmpty())
        q.bind(QStringLiteral("vEmpresa"), selection.company);
    if (!selection.numero.isEmpty())
        q.bind(QStringLiteral("vmatricula"), selection.numero);
}

} // namespace

// A span of one day passes, since start and end may be equal. The base period is not looked at
// with the absences switched off, so its dates may then be empty.
QString settingsRefusal(const Settings &settings)
{
    const auto span = [](const QDate &from, const QDate &to) { return from.isValid() && to.isValid() && from <= to; };
    if (!span(settings.start, settings.end))
        return QStringLiteral("Informe o período!");
    if (settings.absences && !span(settings.baseStart, settings.baseEnd))
        return QStringLiteral("Informe o período base!");
    return {};
}

bool loadEmployeeLines(const Settings &settings, const Selection &selection, EmployeeRun *run, QString *error)
{
    *run = EmployeeRun();
    if (const QString why = settingsRefusal(settings); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    int sent = 0;
    QVector<EmployeeLine> read;
    QHash<QString, int> index;
    {
        // The surrounding braces end this statement before the holidays are read.
        Statement q(employeeSql(selection));
        q.bind(QStringLiteral("vDete"), settings.start);
        q.bind(QStringLiteral("vDoto"), settings.end);
        bindSelection(q, selection);
        ++sent;
        if (failed(q.exec(), error))
            return false;
        while (q.next()) {
            EmployeeLine line;
            Employee &e = line.employee;
            e.numero = q.value(0).toString();
            e.funcionario = q.value(1).toString();
            e.empresa = q.value(2).toString();
            for (int i = 0; i < 6; ++i) {
                e.trajeto[i] = q.value(3 + i).toString();
                e.concessionaria[i] = q.value(9 + i).toString();
                e.vale[i] = q.value(15 + i).toDouble();
            }
            e.days.admission = q.value(21).toDate();
            e.days.dismissal = q.value(22).toDate();
            for (int i = 0; i < 7; ++i)
                e.days.timetable << q.value(23 + i).toString();
            // The size before the append is the position the line is about to take, so this must
            // come first. A position is kept rather than a pointer because the vector may move its
            // elements while it grows.
            index.insert(employeeKey(e.numero, e.empresa), int(read.size()));
            read.append(std::move(line));
        }
    }

    SqlHolidayRepository holidayRows(QSqlDatabase::database(mainConnection()));
    const QStringList diasMes = holidayRows.diasMes();
    ++sent;
    // The list itself carries no sign of failure, so the repository's error text is what tells a
    // failed read from a table without holidays.
    if (!holidayRows.lastError().isEmpty()) {
        if (error)
            *error = holidayRows.lastError();
        return false;
    }
    const QList<QDate> holidays = DatasFeriados(settings.start, settings.end, diasMes);

    const bool scheduleDays = settings.mode == DayMode::Worked || settings.mode == DayMode::Weekends;
    // Timetable and Period count days without schedule rows, so with the absences off too, or with
    // no employee read, this statement is not sent.
    if (!read.isEmpty() && (scheduleDays || settings.absences)) {
        Statement q(scheduleSql(selection));
        q.bind(QStringLiteral("vDe"), scheduleDays ? QVariant(settings.start) : QVariant(QMetaType(QMetaType::QDate)));
        q.bind(QStringLiteral("vAte"), scheduleDays ? QVariant(settings.end) : QVariant(QMetaType(QMetaType::QDate)));
        q.bind(QStringLiteral("vBaseDe"), settings.absences ? QVariant(settings.baseStart) : QVariant(QMetaType(QMetaType::QDate)));
        q.bind(QStringLiteral("vBaseAte"), settings.absences ? QVariant(settings.baseEnd) : QVariant(QMetaType(QMetaType::QDate)));
        bindSelection(q, selection);
        ++sent;
        if (failed(q.exec(), error))
            return false;
        // The rows come grouped by employee: the key is built when the number or company read
        // changes, not once per day.
        QString numero, empresa;
        // Points into `read`, which holds still from here on: nothing is appended to it while the
        // schedule rows are attached.
        EmployeeDays *found = nullptr;
        // Needed for a first row with empty number and company, which would equal the empty
        // starting values and so never be looked up.
        bool first = true;
        while (q.next()) {
            const QString n = q.value(0).toString();
            const QString e = q.value(1).toString();
            if (first || n != numero || e != empresa) {
                first = false;
                numero = n;
                empresa = e;
                const auto it = index.constFind(employeeKey(n, e));
                found = it == index.constEnd() ? nullptr : &read[*it].employee.days;
            }
            // The schedule statement does not repeat the conditions on fares and employment dates,
            // so it can return people who are not among the lines.
            if (!found)
                continue;
            // Dates of the period and of the base period go into the same lists; the calculation
            // receives both ranges in the settings.
            EmployeeDays &days = *found;
            const QDate date = q.value(2).toDate();
            days.scheduleDates << date;
            if (q.value(3).toInt() == 1)
                days.absentDates << date;
        }
    }

    for (EmployeeLine &line : read) {
        const Employee &e = line.employee;
        line.result = CalculaValeTransporte(settings, e.days, holidays,
                                            Fares::routes({e.vale[0], e.vale[1], e.vale[2], e.vale[3], e.vale[4], e.vale[5]}));
    }
    run->lines = std::move(read);
    run->holidays = holidays;
    run->statements = sent;
    return true;
}

QVector<CarrierLine> carrierLines(const Settings &settings, const EmployeeRun &run, const QString &carrier, Order order)
{
    QVector<CarrierLine> out;
    for (const EmployeeLine &line : run.lines) {
        const Employee &e = line.employee;
        if (!carrier.isEmpty()) {
            bool uses = false;
            for (const QString &c : e.concessionaria)
                uses = uses || compareText(c.trimmed(), carrier.trimmed()) == 0;
            if (!uses)
                continue;
        }
        // Fares of equal carrier and route are summed exactly, then the sum is the row's fare.
        QVector<QPair<int, Money::Exact>> routes; // first route of each carrier and route, its sum
        // Two routes with the same carrier and route text at 4.40 each become one line of 8.80; a
        // different route text under that carrier makes a second line. Routes without a fare give
        // no line.
        for (int i = 0; i < 6; ++i) {
            if (!(e.vale[i] > 0))
                continue;
            auto same = std::find_if(routes.begin(), routes.end(), [&](const auto &r) {
                return compareText(e.concessionaria[r.first].trimmed(), e.concessionaria[i].trimmed()) == 0
                    && compareText(e.trajeto[r.first].trimmed(), e.trajeto[i].trimmed()) == 0;
            });
            // The index of the first matching route is kept, so the line shows carrier and route
            // as spelled there.
            if (same == routes.end())
                routes.append({i, Money::exact(e.vale[i])});
            else
                same->second += Money::exact(e.vale[i]);
        }
        for (const auto &[i, sum] : routes) {
            CarrierLine c;
            c.empresa = e.empresa;
            c.concessionaria = e.concessionaria[i];
            c.matricula = e.numero;
            c.funcionario = e.funcionario;
            c.trajeto = e.trajeto[i];
            c.vale = sum.toDouble();
            c.admissao = e.days.admission;
            c.dtdesligamento = e.days.dismissal;
            c.result = CalculaValeTransporte(settings, e.days, run.holidays, Fares::single(c.vale));
            out.append(c);
        }
    }
    // Company and carrier come first because the carrier listing groups by them, and rows of one
    // group have to be adjacent. The name counts only in name order; number and route then decide,
    // and rows equal in all of these keep the order of the run.
    std::stable_sort(out.begin(), out.end(), [order](const CarrierLine &a, const CarrierLine &b) {
        if (int c = readerCompare(a.empresa, b.empresa))
            return c < 0;
        if (int c = readerCompare(a.concessionaria, b.concessionaria))
            return c < 0;
        if (order == Order::Nome)
            if (int c = readerCompare(a.funcionario, b.funcionario))
                return c < 0;
        if (int c = compareText(a.matricula, b.matricula))
            return c < 0;
        return compareText(a.trajeto, b.trajeto) < 0;
    });
    return out;
}

} // namespace Vouchers
