#pragma once

#include <QString>

// The hour-bank balance of one employee for a period, from sums in whole minutes. The report
// and the summary gather the sums their own way (day_store.h) and both end here, so their
// balances agree for the same days.
namespace Attendance {

struct BankSums {
    int creditsBefore = 0;
    int debitsBefore = 0;
    int paidBefore = 0;
    int paidInPeriod = 0;
    int periodCredits = 0;
    int periodDebits = 0;
};

struct BankBalance {
    int previous = 0; // signed
    int closing = 0;  // signed
};

// `TDM.SaldoBancoHoras`. Payments made before the period with no earlier credit or debit count
// as a positive balance (+paid before), as stored balances have always been read.
BankBalance SaldoBancoHoras(const BankSums &sums);

// "C" above 0, "D" below, " " at 0.
QString balanceType(int minutes);
// "HH:MM" of the absolute value with a leading "-" when negative; "00:00" at 0.
QString signedClock(int minutes);

// Payment minutes: hours × 60 + minutes (60 minutes count as an hour, whatever was stored).
inline int paidMinutes(int hours, int minutes) { return hours * 60 + minutes; }

} // namespace Attendance
