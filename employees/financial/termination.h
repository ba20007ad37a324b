#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/money/money.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// The rubrics of a termination as the termination form lists them: every rubric written with
// its days, percentage, hours and months, the standard lines of the form that are missing added
// at 0, credits and debits each in text order and printed three to a line.
namespace Termination {

// The standard lines of the form, in the form's own numbering.
const QStringList &standardCredits();
const QStringList &standardDebits();

struct RubricRow {
    QString rubrica;
    QString tipo; // "C" or "D"; any other is left out of the form
    double valor = 0;
    QVariant dias, percentual, meses;
    QString horas;
};

using Entry = QPair<QString, double>; // the printed text and its value

struct Lists {
    QList<Entry> credits; // text order
    QList<Entry> debits;
};

// The text of one rubric on the form: "65 Férias Proporcionais - 5 dia(s) (50%) 8:30h 6/12";
// a name beginning "66.1" gets the overdue vacation period.
QString lineText(const RubricRow &row, const QDate &feriasde, const QDate &feriasate);

Lists build(const QList<RubricRow> &rubrics, const QDate &feriasde, const QDate &feriasate);

// One printed line: three texts and three values, "-" for a value of 0 or less, empty cells
// after the last entry.
struct PrintedLine {
    QString text[3];
    QString value[3];
};
QList<PrintedLine> threePerLine(const QList<Entry> &entries);

// A value on the form: "-" for 0 or less, otherwise the currency format with two decimals.
QString valueText(double value);
QString moneyText(const Money::Exact &value);

// The employee's credits, debits and net. A failed sum returns its reason: nothing is printed.
struct Totals {
    Money::Exact credits, debits;
    Money::Exact net() const { return credits - debits; }
};
DbError readTotals(const QString &numero, const QString &empresa, Totals *out);

// The employee's rubrics in the order of the rubric list.
DbError readRubrics(const QString &numero, const QString &empresa, QList<RubricRow> *out);

// The homologation and quittance texts, nine lines each, with the net written in.
QStringList homologationText(const QString &net);
QStringList quittanceText(const QString &net);

} // namespace Termination
