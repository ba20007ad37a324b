#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

class QWidget;

// The acquisition periods of vacation ("períodos aquisitivos"): `TForm1.GeraPeriodosFerias` for
// one employee (button "Gera férias", with the values being typed) and for every employee the
// list shows ("Gera direito a férias"). A period is known by its reference ("10/11"); one already
// there, whatever its dates, is never written again.
namespace VacationPeriods {

// `TForm1.ZerosEsquerda`: the right-most `width` characters of `width` zeros and the trimmed text.
QString ZerosEsquerda(const QString &text, int width);
// "10/11" for a period starting in 2010, "99/00" for 2099.
QString reference(int startYear);
// Passes to generate from `titular.QtdPeriodos`: null or 0 count as 1; a negative value stays
// negative (nothing is generated).
int passes(const QVariant &qtdPeriodos);

struct Period {
    QString referencia;
    QDate relatoDe;
    QDate relatoAte;
};

struct Employee {
    QString numero;
    QString empresa;
    QDate admissao;
    QDate desligamento; // invalid: not dismissed
};

// The periods to insert for `e`, in order, given the references it already has. Every step moves
// 365 days on from the admission; a day and month that name no date in the year written (29
// February in a common year) become 28 February. Nothing ends after 31/12/9999.
QList<Period> plan(const Employee &e, int passes, const QDate &today, const QSet<QString> &existing);

struct Outcome {
    int employees = 0; // employees the run went through (with an admission date)
    int inserted = 0;
    int refused = 0;   // rows the database refused (skipped, the rest stored)
    QString refusals;  // "N registro(s) não gravado(s): ..." when some were refused
    DbError error;     // a failure that stopped the run (nothing more was written)
    QString lastNumero, lastEmpresa;
};

// One employee with the values given (the record's typing); reads `titular.QtdPeriodos` and the
// references stored for the employee. The employee must have an admission date.
Outcome generate(const Employee &e, const QDate &today);
// Every employee the list's filter shows, with one query for the employees and one for the
// references they have, whatever their number.
Outcome generateAll(const QDate &today);

// The menu item "Gera direito a férias": posts the record, runs generateAll() with the hourglass,
// tells refusals or a failure, and leaves the record on the last employee.
void Geradireitoafrias1Click(QWidget *parent);

} // namespace VacationPeriods
