/*
 * Date helpers that depend only on their arguments: inclusive day counts, Portuguese day and month
 * names, and the last day of a month given as text. Invalid input gives zero or an empty text.
 */
#include "core/helpers/dates.h"

#include <QStringList>

#include <algorithm>
#include <climits>

namespace {

// Only the upper bound is checked, as both callers pass counts that are not negative.
int clampToInt(qint64 n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

} // namespace

int DiasEntre(QDate start, QDate end)
{
    if (!start.isValid() || !end.isValid() || end < start)
        return 0;
    return clampToInt(start.daysTo(end) + 1);
}

int Dias_Uteis(QDate start, QDate end)
{
    if (!start.isValid() || !end.isValid() || start > end)
        return 0;
    // From a Monday, 10 days are one week (5) plus Monday to Wednesday (3), so 8.
    const qint64 days = start.daysTo(end) + 1;
    // Whole weeks hold five weekdays each; walk the few days left over.
    qint64 count = days / 7 * 5;
    int weekday = start.dayOfWeek(); // 1 Monday .. 7 Sunday
    for (qint64 i = 0; i < days % 7; ++i) {
        if (weekday <= 5)
            ++count;
        // Sunday (7) wraps to Monday (1).
        weekday = weekday % 7 + 1;
    }
    return clampToInt(count);
}

const QStringList &weekDayNames()
{
    // `DiaSemana` indexes this list by Qt's weekday number less one, so Monday must stay first.
    static const QStringList names{"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Domingo"};
    return names;
}

QString DiaSemana(QDate date)
{
    if (!date.isValid())
        return QString();
    return weekDayNames().at(date.dayOfWeek() - 1);
}

QString NomeMes(int month)
{
    static const QStringList names{"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                   "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
    if (month < 1 || month > 12)
        return QString();
    return names.at(month - 1);
}

QString UltimoDiaMes(const QString &monthYear, bool *ok)
{
    if (ok)
        *ok = true;
    const QString month = monthYear.left(2);
    static const QStringList longMonths{"01", "03", "05", "07", "08", "10", "12"};
    static const QStringList shortMonths{"04", "06", "09", "11"};
    if (longMonths.contains(month))
        return QStringLiteral("31");
    if (shortMonths.contains(month))
        return QStringLiteral("30");
    if (month != QLatin1String("02"))
        return QString();
    const QStringView digits = QStringView(monthYear).mid(3, 4);
    // The empty test is needed because `all_of` holds for no characters; the digit test refuses
    // signs that `toInt` would take.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        if (ok)
            *ok = false;
        return QString();
    }
    const int year = digits.toInt();
    // Century years need division by 400: 2000 is a leap year, 1900 is not.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return leap ? QStringLiteral("29") : QStringLiteral("28");
}
