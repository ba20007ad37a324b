#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// Splitting an amount into advances: the instalment value, the text that describes the plan and
// the writing of the advances themselves ("Registrar" of the instalment panel).
namespace Instalments {

// The total over `count`, cut to three decimals (1000 in 3 is 333.333, no remainder added
// anywhere). nullopt for a count of 0 or less: the panel then leaves what it showed.
std::optional<double> valueOf(double total, double count);

// "Parcelamento de R$ 1,000.00 em 3 parcelas de R$ 333.333 iniciando em 10/03/2025": the texts
// as their edits show them.
QString description(const QString &totalText, const QString &countText, const QString &valueText,
                    const QString &startText);

struct Plan {
    QString numero;   // the employee
    QString empresa;
    double salario = 0; // the employee's salary, the base of each advance's percentage
    QString startText;  // "Data inicial" as typed ("dd/mm/yyyy")
    QString hourText;   // "Hora" as typed ("HH:MM")
    double count = 0;   // "Qtd de parcelas"
    double value = 0;   // "Valor da parcela"
    int periodDays = 30;
    QString description;
};

struct Outcome {
    QString message;   // "Data inválida!" or "Hora inválida!": nothing was written
    int written = 0;   // advances added or added to
    int refused = 0;   // rows the database would not take (skipped, the loop went on)
    QStringList reasons;
    QString summary() const; // the count and reasons of the refused rows; empty when none
};

// The date typed in a date edit ("dd/mm/yyyy"); invalid when it is none.
QDate readDate(const QString &text);
// The time of "HH:MM" (a blank hour digit allowed, " 8:30"); invalid when it is none.
QTime readHour(const QString &text);

// Writes one advance per instalment, dated from the start every `periodDays`, all at the typed
// hour. An advance of the employee already at that date and hour is added to (a second run of
// the same plan doubles each value and appends its text) instead of a second one being started.
// A count or a periodicity of 0 or less does nothing.
Outcome registerPlan(const Plan &plan);

} // namespace Instalments
