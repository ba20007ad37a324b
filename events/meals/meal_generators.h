#pragma once

#include "employees/rules/employee_filter.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The meal register filled and emptied in bulk. Each routine reads what it needs with one
// statement per kind of row (the employee, the absences of the range, the meals already there)
// and writes in batches, never one statement per day or per employee. Dates come as the date
// edits give them: "dd/mm/yyyy", or a text starting with a blank when nothing was typed.
//
// `shown` is the main window's employee filter: an employee it hides is left alone, as the
// register the clerk sees does not hold him.
namespace Meals {

// What a run did: the message to show (empty: none) and its counts.
struct Outcome {
    bool refusedInput = false; // stopped before writing anything; `message` says why
    int written = 0;
    int deleted = 0;
    int refused = 0;
    QString message;
};

// The six whole-number counts (morning breakfast, lunch, afternoon snack, dinner, supper, meal
// tickets) and the extra amount, as typed.
struct TypedMeals {
    QStringList counts; // DesjejumM, Almoco, DesjejumT, Janta, Ceia, Ticket
    QString amount;     // Valor; empty is 0
};

// The seven values as they are written: six whole numbers and the amount, read the way a clerk
// types numbers ("12,50" and "12.50" alike). Empty when read; otherwise why not.
QString readTypedMeals(const TypedMeals &meals, QVariantList *values);

// One employee over a period: every day from `from` to `to` gets the typed meals, a day of
// absence loses its row. Dates, company, number and the seven values are all checked before
// anything is written; the run is written whole or not at all. "N registros realizados".
Outcome generatePeriod(const QString &company, const QString &number, const QString &from, const QString &to,
                       const TypedMeals &meals, const EmployeeFilter &shown);

// One date for every active employee of a company ("Todas..." all) and work place ("Todos..."
// all): each one shown, not absent that day and without a row yet gets his usual meals. Rows
// refused are skipped and counted in the message; without refusals there is no message.
Outcome generateDate(const QString &date, const QString &company, const QString &workPlace,
                     const EmployeeFilter &shown);

// Deletes one employee's rows of a period: "N exclusões realizadas". An empty end deletes nothing.
Outcome deletePeriod(const QString &company, const QString &number, const QString &from, const QString &to);

// Deletes the rows of one date, of a company and of the employees of a work place unless the
// lists say all. No message unless it failed.
Outcome deleteDate(const QString &date, const QString &company, const QString &workPlace);

} // namespace Meals
