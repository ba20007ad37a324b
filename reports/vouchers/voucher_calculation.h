#pragma once

#include "platform/money/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// Transport-voucher days and amounts of one employee (or one carrier row of his) for one period.
// A plain function over plain inputs: the loader (voucher_loader.h) reads what a whole run needs
// and every output of the run (listing, receipts, export) reads the same computed values.
namespace Vouchers {

// "Considerar dias ...": how voucher days are counted.
enum class DayMode {
    Timetable = 0, // weekdays of the employee's weekly timetable
    Period = 1,    // every day, or Monday to Friday with "Considerar dias úteis"
    Worked = 2,    // dates with schedule rows
    Weekends = 3,  // Saturdays and Sundays with schedule rows
};

// What the window holds when a run starts.
struct Settings {
    QDate start, end;              // "Período de ... a", both included
    DayMode mode = DayMode::Timetable;
    bool workingDays = true;       // "Considerar dias úteis" (mode 1 only)
    int deductedDays = 0;          // "Dias desconto"
    bool absences = true;          // "Desconta faltas do período anterior "
    QDate baseStart, baseEnd;      // "Período base ... a"; needed with the absences (settingsRefusal)
};

// "Dias desconto" as typed: anything that is not a whole number deducts nothing, and neither does
// a negative number (a deduction never adds days).
// "Dias desconto" of both windows (`TForm47.XNumEdit1Exit`, `TForm73.XNumEdit1Exit`).
int deductedDays(const QString &text);

// What the calculation reads about one employee.
struct EmployeeDays {
    QDate admission;
    QDate dismissal;               // null while employed
    QStringList timetable;         // HD1 (Sunday) .. HD7 (Saturday)
    QList<QDate> scheduleDates;    // distinct dates holding schedule rows (any "Falta")
    QList<QDate> absentDates;      // distinct dates with a row whose "Falta" is "S"
};

// The fares of an employee row (six routes: 1-3 home to work, 4-6 work to home) or the one summed
// fare of a carrier row.
struct Fares {
    bool carrier = false;
    QVector<double> values;        // six fares, or one; null read as 0 before they get here

    static Fares routes(const QVector<double> &six) { return {false, six}; }
    static Fares single(double vale) { return {true, {vale}}; }
};

struct Result {
    int dias = 0;                  // voucher days after deductions and holidays, never below 0
    std::optional<int> faltas;     // absences of the base period; empty with the switch off
    int soma = 0;                  // paid days: Dias - Faltas, never below 0
    Money::Exact residehpee;       // employee rows: fares of routes 1-3
    Money::Exact hpeereside;       // employee rows: fares of routes 4-6
    Money::Exact totaltransp;      // the amount: the exact product, to the cent (halves up)
};

// A weekday of the timetable is worked when it holds a valid "HH:MM" other than "00:00"; an empty
// text is a day off like a null.
bool isWorkedTimetableDay(const QString &hd);

// `holidays` are the holiday dates of (at least) the period, as DatasFeriados gives them.
// The per-employee figures of both windows (`TForm47.QListaCalcFields`, `TForm73.QListaCalcFields`).
Result CalculaValeTransporte(const Settings &settings, const EmployeeDays &employee, const QList<QDate> &holidays,
                             const Fares &fares);

// The day counter of the two voucher windows: "Qtos dias" of the period, and the base period as
// the 31 days that end the day before the period starts.
struct DayCount {
    int qtosDias = 0;
    QDate baseStart, baseEnd;
};
// Original names: `TForm47.VerDias`, `TForm73.VerDias`.
DayCount VerDias(QDate start, QDate end, bool workingDays);

} // namespace Vouchers
