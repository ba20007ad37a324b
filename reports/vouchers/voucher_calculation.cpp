#include "reports/vouchers/voucher_calculation.h"

#include "core/helpers/dates.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <set>

namespace Vouchers {

int deductedDays(const QString &text)
{
    bool ok = false;
    const int days = text.trimmed().toInt(&ok);
    return ok && days > 0 ? days : 0;
}

bool isWorkedTimetableDay(const QString &hd)
{
    static const QRegularExpression clock(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    const QString text = hd.trimmed();
    return text != QLatin1String("00:00") && clock.match(text).hasMatch();
}

namespace {

// Monday..Saturday; the weekday numbering of the timetable is 1 = Sunday .. 7 = Saturday.
int timetableIndex(const QDate &d) { return d.dayOfWeek() % 7; }

bool isWeekend(const QDate &d) { return d.dayOfWeek() >= Qt::Saturday; }

int countInRange(const QList<QDate> &dates, QDate first, QDate last, bool (*keep)(const QDate &) = nullptr)
{
    // The dates come distinct from the loader; a set guards callers that do not promise it.
    std::set<QDate> seen;
    for (const QDate &d : dates)
        if (d.isValid() && d >= first && d <= last && (!keep || keep(d)))
            seen.insert(d);
    return int(seen.size());
}

} // namespace

Result CalculaValeTransporte(const Settings &s, const EmployeeDays &e, const QList<QDate> &holidays, const Fares &fares)
{
    Result r;
    // The employee's own part of the period: from his admission, up to his dismissal.
    const QDate first = e.admission.isValid() && s.start <= e.admission ? e.admission : s.start;
    const QDate last = !e.dismissal.isValid() || s.end < e.dismissal ? s.end : e.dismissal;
    const bool dismissedBefore = e.dismissal.isValid() && s.start > e.dismissal;
    const bool hasRange = first.isValid() && last.isValid() && first <= last && !dismissedBefore;

    int count = 0;
    // Which days the mode counted, so that a holiday comes off only where a day was counted.
    std::function<bool(const QDate &)> counted;
    if (hasRange) {
        switch (s.mode) {
        case DayMode::Timetable: {
            bool worked[7] = {};
            for (int i = 0; i < 7; ++i)
                worked[i] = isWorkedTimetableDay(e.timetable.value(i));
            counted = [worked](const QDate &d) { return worked[timetableIndex(d)]; };
            for (QDate d = first; d <= last; d = d.addDays(1))
                count += counted(d) ? 1 : 0;
            break;
        }
        case DayMode::Period:
            if (s.workingDays) {
                count = Dias_Uteis(first, last);
                counted = [](const QDate &d) { return !isWeekend(d); };
            } else {
                count = DiasEntre(first, last);
                counted = [](const QDate &) { return true; };
            }
            break;
        case DayMode::Worked:
            count = countInRange(e.scheduleDates, first, last);
            break;
        case DayMode::Weekends:
            count = countInRange(e.scheduleDates, first, last, isWeekend);
            break;
        }
    }

    if (count > 0) {
        int holidaysOff = 0;
        if (counted)
            for (const QDate &h : holidays)
                if (h >= first && h <= last && h.dayOfWeek() != Qt::Sunday && counted(h))
                    ++holidaysOff;
        count = std::max(0, count - s.deductedDays - holidaysOff);
    }
    r.dias = count;

    if (s.absences) {
        r.faltas = s.baseStart.isValid() && s.baseEnd.isValid() ? countInRange(e.absentDates, s.baseStart, s.baseEnd) : 0;
        count = std::max(0, count - *r.faltas);
    }
    r.soma = count;

    const Money::Exact paid(count);
    // The amount is a line of the listings and the receipt's value: taken to the cent once, so
    // the totals of the listings add the lines as printed.
    if (fares.carrier) {
        r.totaltransp = Money::cents(Money::exact(fares.values.value(0)) * paid);
    } else {
        // Most of the six fares are empty: only the others are added (exact sums cost a run of
        // ten thousand employees more than reading them does).
        for (int i = 0; i < 6; ++i)
            if (const double fare = fares.values.value(i); fare != 0)
                (i < 3 ? r.residehpee : r.hpeereside) += Money::exact(fare);
        r.totaltransp = Money::cents(r.residehpee * paid + r.hpeereside * paid);
    }
    return r;
}

DayCount VerDias(QDate start, QDate end, bool workingDays)
{
    DayCount c;
    c.qtosDias = workingDays ? Dias_Uteis(start, end) : DiasEntre(start, end);
    if (start.isValid()) {
        c.baseEnd = start.addDays(-1);
        c.baseStart = c.baseEnd.addDays(-30);
    }
    return c;
}

} // namespace Vouchers
