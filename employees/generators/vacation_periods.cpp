#include "employees/generators/vacation_periods.h"

#include "employees/generators/employee_walk.h"
#include "employees/generators/generation_support.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/run_lock.h"
#include "platform/dataset/statements/bulk_insert.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/change_notice.h"

#include <QApplication>
#include <QHash>

#include <algorithm>

namespace VacationPeriods {

namespace {

using Key = QPair<QString, QString>; // numero, empresa exactly as stored

// One run at a time, whether for one employee or for the list: both read the references stored
// and add the missing ones, so two at once would each add the same periods.
const QString VacationRun = QStringLiteral("ferias");
const QString VacationWhat = QStringLiteral("os períodos de férias");

// A day and month written with a year; 29 February of a common year becomes the 28th, so no
// period is skipped and no row is left without its dates.
QDate dayMonthIn(int day, int month, int year)
{
    QDate d(year, month, day);
    if (!d.isValid() && month == 2 && day == 29)
        d = QDate(year, 2, 28);
    return d;
}

// today + days, held at `cap` when it would pass it (a count of periods so large that the sum
// leaves the calendar).
QDate addCapped(const QDate &from, qint64 days, const QDate &cap)
{
    const qint64 jd = from.toJulianDay() + days;
    return jd >= cap.toJulianDay() ? cap : QDate::fromJulianDay(jd);
}

DbError readPasses(int *out)
{
    QVariant v;
    if (DbError e = Statement::scalar(QStringLiteral("SELECT QtdPeriodos FROM titular ORDER BY Empresa, IdTitular LIMIT 1"), {}, &v);
        !e.ok())
        return e;
    *out = passes(v);
    return {};
}

BulkInserter newInserter()
{
    return BulkInserter(QStringLiteral("ferias"), {QStringLiteral("Matricula"), QStringLiteral("Empresa"),
                                                   QStringLiteral("Referencia"), QStringLiteral("RelatoDe"),
                                                   QStringLiteral("RelatoAte")});
}

void add(BulkInserter &bulk, const Employee &e, const QList<Period> &periods)
{
    for (const Period &p : periods)
        bulk.add({e.numero, e.empresa, p.referencia, p.relatoDe, p.relatoAte});
}

} // namespace

QString ZerosEsquerda(const QString &text, int width)
{
    if (width <= 0)
        return {};
    return (QString(width, QLatin1Char('0')) + text.trimmed()).right(width);
}

QString reference(int startYear)
{
    return QString::number(startYear).mid(2, 2) + QLatin1Char('/') + QString::number(startYear + 1).mid(2, 2);
}

int passes(const QVariant &qtdPeriodos)
{
    const int n = qtdPeriodos.isNull() ? 0 : qtdPeriodos.toInt();
    return n == 0 ? 1 : n;
}

QList<Period> plan(const Employee &e, int n, const QDate &today, const QSet<QString> &existing)
{
    QList<Period> out;
    if (n <= 0 || !e.admissao.isValid() || !today.isValid())
        return out;
    // A period must end (D + 364) on a date the database can hold.
    const QDate lastStart = GenerationSupport::calendarEnd().addDays(-364);
    QDate limit = e.desligamento.isValid() ? e.desligamento : addCapped(today, 365LL * n, lastStart.addDays(1));
    limit = std::min(limit, lastStart.addDays(1));
    QSet<QString> known = existing;
    QDate d = e.admissao;
    for (qint64 i = 1; i <= n && d < limit; ++i) {
        const int d0 = d.day(), m0 = d.month();
        // Past the calendar's end the day of D + 365·i no longer matters: no such period is made.
        const QDate ahead = addCapped(d, 365 * i, GenerationSupport::calendarEnd());
        const int d1 = ahead.day(), m1 = ahead.month();
        const QDate yearEnd = addCapped(today, 365 * i - 1, QDate(10000, 1, 1));
        const int yt = yearEnd.year();
        while (d < limit) {
            const int ys = d.year();
            if (ys + 1 > yt)
                break;
            const QString ref = reference(ys);
            const QDate e364 = d.addDays(364);
            if (!known.contains(ref)) {
                out.append({ref, dayMonthIn(d0, m0, ys), dayMonthIn(d1, m1, e364.year())});
                known.insert(ref);
            }
            d = e364.addDays(1);
        }
        if (d >= limit)
            break;
        // Passes whose reach stays short of D's next year add nothing: go straight to the first
        // one that reaches it (a huge count of periods must not turn into a huge loop).
        if (d.year() + 1 > yt) {
            const qint64 needed = QDate(d.year() + 1, 1, 1).toJulianDay() - today.toJulianDay() + 1;
            const qint64 first = (needed + 364) / 365;
            if (first - 1 > i)
                i = first - 1;
        }
    }
    return out;
}

Outcome generate(const Employee &e, const QDate &today)
{
    Outcome out;
    int n = 1;
    if ((out.error = readPasses(&n)); !out.error.ok())
        return out;
    out.employees = 1;
    out.lastNumero = e.numero;
    out.lastEmpresa = e.empresa;
    if (n <= 0 || !e.admissao.isValid())
        return out;
    RunLock lock(VacationRun, VacationWhat, {e.empresa});
    if (!lock.acquired()) {
        out.error = lock.error();
        return out;
    }
    Statement q(QStringLiteral("SELECT Matricula, Empresa, Referencia FROM ferias WHERE Matricula = :vNumero "
                               "AND Empresa = :vEmpresa"));
    q.bind(QStringLiteral("vNumero"), e.numero).bind(QStringLiteral("vEmpresa"), e.empresa);
    if ((out.error = q.exec()); !out.error.ok())
        return out;
    QSet<QString> refs;
    // The server's collation ignores case; the key does not.
    while (q.next())
        if (q.value(0).toString() == e.numero && q.value(1).toString() == e.empresa)
            refs.insert(q.value(2).toString());
    BulkInserter bulk = newInserter();
    add(bulk, e, plan(e, n, today, refs));
    GenerationSupport::finish(bulk, QStringLiteral("ferias"), out);
    return out;
}

Outcome generateAll(const QDate &today)
{
    Outcome out;
    int n = 1;
    if ((out.error = readPasses(&n)); !out.error.ok())
        return out;
    const EmployeeFilter filter = EmployeeWalk::currentFilter();
    QStringList companies;
    if ((out.error = EmployeeWalk::listedCompanies(filter, &companies)); !out.error.ok())
        return out;
    RunLock lock(VacationRun, VacationWhat, companies);
    if (!lock.acquired()) {
        out.error = lock.error();
        return out;
    }

    QHash<Key, QSet<QString>> refs;
    {
        Statement q(QStringLiteral("SELECT r.numero, r.Empresa, f.Matricula, f.Empresa, f.Referencia FROM ferias f "
                                   "JOIN (%1) r ON f.Matricula = r.numero AND f.Empresa = r.Empresa")
                        .arg(EmployeeWalk::listedEmployees(filter, QStringLiteral("numero, Empresa"))));
        q.bind(filter.values);
        if ((out.error = q.exec()); !out.error.ok())
            return out;
        while (q.next())
            if (q.value(0).toString() == q.value(2).toString() && q.value(1).toString() == q.value(3).toString())
                refs[{q.value(0).toString(), q.value(1).toString()}].insert(q.value(4).toString());
    }
    Statement q(QStringLiteral("SELECT numero, Empresa, admissao, DtDesligamento FROM (%1) r ORDER BY numero, Empresa")
                    .arg(EmployeeWalk::listedEmployees(filter, QStringLiteral("numero, Empresa, admissao, DtDesligamento"))));
    q.bind(filter.values);
    if ((out.error = q.exec()); !out.error.ok())
        return out;
    if (n <= 0) {
        // Nothing to generate; the walk still ends on the last employee.
        while (q.next()) {
            out.lastNumero = q.value(0).toString();
            out.lastEmpresa = q.value(1).toString();
        }
        return out;
    }
    BulkInserter bulk = newInserter();
    while (q.next()) {
        const Employee e{q.value(0).toString(), q.value(1).toString(), q.value(2).toDate(), q.value(3).toDate()};
        out.lastNumero = e.numero;
        out.lastEmpresa = e.empresa;
        if (!e.admissao.isValid())
            continue;
        ++out.employees;
        add(bulk, e, plan(e, n, today, refs.value({e.numero, e.empresa})));
    }
    GenerationSupport::finish(bulk, QStringLiteral("ferias"), out);
    return out;
}

void Geradireitoafrias1Click(QWidget *parent)
{
    if (!EmployeeWalk::before())
        return;
    Outcome out;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        out = generateAll(Clock::today());
        QApplication::restoreOverrideCursor();
    }
    EmployeeWalk::after(out.lastNumero, out.lastEmpresa);
    if (!out.error.ok())
        Dialogs::warning(QStringLiteral("Não foi possível gerar as férias: ")
                             + errorText(out.error),
                         parent);
    else if (out.refused > 0)
        Dialogs::warning(out.refusals, parent);
}

} // namespace VacationPeriods
