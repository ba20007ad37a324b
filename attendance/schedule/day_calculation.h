#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <array>
#include <optional>

// The per-day attendance figures of one schedule row (`escala`), as plain functions of the row,
// the employee's settings, the job function's night category and the day's hour-bank rows. No
// database here: day_store.h reads the inputs in batches and writes the stored differences.
//
// Every figure is a QVariant: null means "left empty" (a step that failed, or a branch that did
// not run), which the windows show as a blank and the payroll reads as such.
namespace Attendance {

// The columns of `escala` the calculation reads. Clock texts keep their null: a null time is
// "not set", while a text that does not read fails its step.
struct ScheduleDay {
    QString numero;
    QString empresa;
    QDate data;
    QVariant horaDe, horaIntervaloDe, horaIntervaloAte, horaAte;
    QVariant extraDe, extraAte;
};

// What the calculation needs of the employee row (`registro`).
struct EmployeeSettings {
    std::array<QVariant, 8> tempo;  // Tempo1..Tempo7 in [1..7]: normal minutes of the weekday
    std::array<QString, 8> calc;    // Calc1..Calc7: "S" sends the weekday's difference to the bank
    QVariant tolerancia;            // "HH:MM" or null
    QString cargo;
};

// The night category of the job function: "A" when the function is not registered, otherwise
// its `Adicional` as stored, blank included.
QString categoryOf(bool functionFound, const QVariant &adicional);

// One row of `entradahora` (manual entries, in order of entry) or `entradacredito`.
struct BankRow {
    QString tipo;      // "C" or "D"
    QVariant horas;    // "HH:MM"
    QString descricao; // entradahora only
};

// The difference the full calculation stores for the day in `entradacredito`.
struct StoredDifference {
    QString tipo;  // "C" or "D"
    QString horas; // "HH:MM"
    bool operator==(const StoredDifference &) const = default;
};

struct DayFigures {
    QVariant Adicional, Tempo, Tempoextra, diaextenso, TempoNormal, Diferenca, TipoDif, HDiferenca;
    QVariant Descricao, Creditadas, Debitadas, Total;
    QVariant HAdicional, HTempo, HTempoExtra, HCreditadas, HDebitadas, HTotal, Tipo;
    // Full calculation only: the day's stored difference after it (none: the day has no row).
    std::optional<StoredDifference> stored;

    // (field name, value) in the order of the calculated columns.
    QList<QPair<QString, QVariant>> fields() const;
};

// What a caller needs of the full calculation: every field, or the minutes and the stored
// difference alone (a summary adding up many days leaves the clock texts and names empty).
enum class Detail { Full, Sums };

// Original name: `TDM.CalculaDiaEscala` (this full mode and calculaDiaSaldo below).
// The full calculation of a day.
DayFigures calculaDiaCompleto(const ScheduleDay &day, const EmployeeSettings &employee,
                              const QString &category, const QList<BankRow> &manualEntries,
                              Detail detail = Detail::Full);

// The four period times of a day as the calculation reads them: a null or empty text is 00:00
// (not set), "24:00" the end of the day with its missing minute in `plus`; a text that does not
// read fails the steps that need the times (`read` false).
struct PeriodTimes {
    std::array<QTime, 4> times;
    int plus = 0;
    bool read = true;
};
PeriodTimes periodTimes(const ScheduleDay &day);

// The day's stored difference alone, as calculaDiaCompleto() sets it: for a caller that writes the
// stored differences and shows nothing of the day.
std::optional<StoredDifference> storedDifference(const PeriodTimes &times, QDate data,
                                                 const EmployeeSettings &employee);

// The balance query's calculated fields, `TDM.qSaldoEscalaCalcFields`.
// The balance reading of a day: the extra period, then the stored differences, then the manual
// entries, added up as credits and debits. Nothing else is computed.
DayFigures calculaDiaSaldo(const ScheduleDay &day, const QList<BankRow> &storedDifferences,
                           const QList<BankRow> &manualEntries);

// Minutes as a clock time "HH:MM"; null below 0 or from 24 hours on (a time field cannot hold
// them).
QVariant clockTime(const QVariant &minutes);

// 1 Sunday .. 7 Saturday; 0 for an invalid date.
int weekdayNumber(QDate date);

} // namespace Attendance

// Made of Qt's implicitly shared values: lists of days move by memory copy when they grow.
Q_DECLARE_TYPEINFO(Attendance::ScheduleDay, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(Attendance::BankRow, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(Attendance::DayFigures, Q_RELOCATABLE_TYPE);
