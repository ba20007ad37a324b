#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The value of a termination rubric worked out from its percentage, days, hours or months over
// its calculation base, to the cent (halves up): the value is a line of the termination form, whose
// totals add the lines as printed.
namespace RubricCalculator {

struct Rubric {
    QVariant valor;      // a value already there (not 0) is left alone
    QVariant percentual;
    QVariant salbase;
    QVariant dias;
    QString horas;       // "##0:00": up to three digits of hours, ':', two of minutes
    QVariant meses;
};

// The minutes of an hours text, or nullopt when it holds none that can be read ("", "abc",
// minutes above 59).
std::optional<int> minutesOf(const QString &horas);

// The new value, or nullopt when the rubric keeps its own. Of the steps that apply the last one
// wins (months over hours over days over percentage). The hours step needs the employee's
// monthly hours: it is skipped when `cargaMes` is empty or 0, as when the hours cannot be read.
std::optional<double> calculate(const Rubric &rubric, const QVariant &cargaMes);

// "Meses" on leaving: above 12 becomes 12, 0 or less becomes 1.
int limitMonths(int meses);

} // namespace RubricCalculator
