#pragma once

#include "attendance/schedule/day_store.h"
#include "attendance/schedule/hour_bank.h"

#include <QDate>
#include <QString>

// The two ways of gathering the hour-bank sums of an employee for a period; both end in
// SaldoBancoHoras (hour_bank.h).
namespace Attendance {

// Minutes paid (hours × 60 + minutes) before `start`, or from `start` to `end` both included
// when `end` is valid. 0 when there are none or the reading fails (set in *error).
int paidMinutes(const QString &connection, const QString &numero, const QString &empresa, QDate start,
                QDate end = QDate(), DbError *error = nullptr);

// The attendance report's way: earlier days by the balance reading (only the differences stored
// by earlier computations count), the period's days as computed by the caller. A failed reading
// of the payments or of the earlier days is set in *error.
BankSums reportSums(const QString &connection, const QString &numero, const QString &empresa, QDate start, QDate end,
                    int periodCredits, int periodDebits, DbError *error = nullptr);

// The summary's per-employee figures: every schedule day up to the end computed in full (which
// also refreshes the stored differences of the earlier days), the days from the start on summed.
struct PeriodFigures {
    BankSums sums;
    BankBalance balance;
    int tempo = 0, adicional = 0, atrasos = 0, faltas = 0;
};
PeriodFigures summaryFigures(const QString &connection, DayStore &store, const QString &numero, const QString &empresa,
                             QDate start, QDate end);
// The same from rows already read (ScheduleRow of that employee up to `end`, in date order).
// The figures of an employee's days already computed (`figures[i]` of `rows[i]`).
PeriodFigures sumFigures(const QList<ScheduleRow> &rows, const DayFigures *figures, QDate start, QDate end,
                         int paidBefore, int paidIn);
// The same from the days alone (`figures[i]` of `days[i]`), with the period's absences and late
// minutes counted by the caller.
PeriodFigures sumDays(const QList<ScheduleDay> &days, const DayFigures *figures, QDate start, QDate end,
                      int paidBefore, int paidIn, int faltas, int atrasos);
// With `manual` and `stored` (DayStore::readCompanyRows) nothing is read, only changed stored
// differences written.
PeriodFigures summaryFigures(const QString &connection, DayStore &store, const QList<ScheduleRow> &rows, QDate start,
                             QDate end, int paidBefore, int paidIn, const DayStore::DayRows *manual = nullptr,
                             const DayStore::DayRows *stored = nullptr);

} // namespace Attendance
