#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QDate>
#include <QString>
#include <QVariant>

class QWidget;

// Due dates of the medical exams (table `aso`): `TForm1.geraaso`, which gives every active
// employee of the list the next exam due, and the one-employee form behind "Gera ASO". An
// employee without exams gets one due on the admission date; one whose last exam (the latest
// `vencto`, ties by insertion) was done gets the next one due that many days after it; a last
// exam still pending adds nothing.
namespace ExamDue {

// Days between periodic exams: `funcao.tempoaso` of the employee's function (exact name); 365
// when the function is not registered or its interval is empty or 0.
int interval(bool functionFound, const QVariant &tempoaso);

struct Employee {
    QString numero, empresa, lotacao, cargo;
    QDate admissao;
    QDate desligamento; // invalid: not dismissed
};

struct LastExam {
    bool exists = false;
    QDate data; // invalid: still pending
};

// The `vencto` of the row to add for `e` (invalid: none): the admission row when the employee has
// no exam, the next one when the last exam was done.
QDate nextDue(const Employee &e, const LastExam &last, int intervalDays);

struct Outcome {
    int employees = 0; // employees with an admission date and not dismissed
    int inserted = 0;
    int refused = 0;
    QString refusals;  // "N registro(s) não gravado(s): ..." when some were refused
    DbError error;     // a failure that stopped the run
    QString lastNumero, lastEmpresa; // the last employee the list shows
};

// `TForm1.geraaso` over the employees the main window's list shows: posts the employee being
// edited (a refusal stops it, the reason shown), adds the due rows with one query for the
// employees, one for their exams and one for the functions, tells rows refused by the database
// at the end, and leaves the record on the last employee of the list. For the menu item and for
// the listing windows that list the exams due.
Outcome geraaso(QWidget *parent = nullptr);
// The same without the record's post and relocation and without messages.
Outcome generateAll();

// "Gera ASO" for one employee, with the values given (the record's typing). Adds the admission
// row when there is none, then the next due row when the last exam was done (so at most two).
// The refusals of the button ("ASO não pode ser gerada ...") are the caller's.
Outcome generate(const Employee &e);

} // namespace ExamDue
