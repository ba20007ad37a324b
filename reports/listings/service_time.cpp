/*
 * Counts the days between two dates and words them as years, months and days, taking today as the
 * end without a valid dismissal date.
 */
#include "reports/listings/service_time.h"

int ServiceTime::DiferencaDias(const QDate &end, const QDate &start)
{
    if (!end.isValid() || !start.isValid() || end < start)
        return 0;
    return int(start.daysTo(end));
}

QString ServiceTime::TempoServico(int days)
{
    // 400 days give 1 year with 40 left, then 1 month and 10 days; zero or less gives an empty
    // text.
    int rest = std::max(0, days);
    const int years = rest / 360;
    rest %= 360;
    const int months = rest / 30;
    rest %= 30;
    QString text;
    if (years > 0)
        text += QString::number(years) + (years == 1 ? QStringLiteral(" ano ") : QStringLiteral(" anos "));
    if (months > 0)
        text += QString::number(months) + (months == 1 ? QStringLiteral(" mês  ") : QStringLiteral(" meses "));
    if (rest > 0)
        text += QString::number(rest) + (rest == 1 ? QStringLiteral(" dia") : QStringLiteral(" dias"));
    return text;
}

QString ServiceTime::of(const QDate &admission, const QDate &dismissal, const QDate &today)
{
    if (!admission.isValid())
        return QString();
    const QDate end = dismissal.isValid() ? dismissal : today;
    // Leaving on the day of admission gives 0 + 1 = 1 day.
    return TempoServico(DiferencaDias(end, admission) + 1);
}
