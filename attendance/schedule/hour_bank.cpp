/*
 * Nets minute sums into an hour-bank balance and renders signed minutes as a letter or clock text.
 */
#include "attendance/schedule/hour_bank.h"

#include "core/helpers/clock_times.h"

#include <cstdlib>

namespace Attendance {

BankBalance SaldoBancoHoras(const BankSums &s)
{
    BankBalance b;
    if (s.paidBefore > 0 && s.creditsBefore == 0 && s.debitsBefore == 0)
        b.previous = s.paidBefore;
    else
        b.previous = s.creditsBefore - (s.debitsBefore + s.paidBefore);
    // With 600 credited, 120 debited and 60 paid before, previous is 420; period credits of 90 and
    // debits of 30 close at 480.
    b.closing = b.previous + s.periodCredits - s.periodDebits - s.paidInPeriod;
    return b;
}

QString balanceType(int minutes)
{
    return minutes > 0 ? QStringLiteral("C") : minutes < 0 ? QStringLiteral("D") : QStringLiteral(" ");
}

QString signedClock(int minutes)
{
    const QString text = MinutosEmHora(std::abs(minutes));
    return minutes < 0 ? QLatin1Char('-') + text : text;
}

} // namespace Attendance
