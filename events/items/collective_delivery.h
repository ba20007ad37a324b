#pragma once

#include "employees/rules/employee_filter.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QTime>

// One item handed to many employees at once ("Entrega"). Everything typed is checked before the
// first row is written; the employees checked that the main window's filter hides get nothing and
// are counted in the message, as are rows the database refuses.
namespace Items {

struct Delivery {
    QString date;     // "dd/mm/yyyy"
    QString time;     // "HH:MM"
    QString item;     // the item's code as typed
    QString quantity; // as typed
    QString value;    // as typed; empty is 0
    QString state;    // "N", "U" or "D"
    QString loan;     // "S" or "N"
    QString remarks;
    QList<QPair<QString, QString>> employees; // the checked ones: number and company, in list order
};

struct DeliveryOutcome {
    bool refusedInput = false;
    int delivered = 0;
    int hidden = 0;  // checked but hidden by the main window's filter
    int refused = 0; // refused by the database
    QString message; // empty: nothing to say
};

DeliveryOutcome deliver(const Delivery &delivery, const EmployeeFilter &shown);

// The clock time typed in a "HH:MM" edit; invalid for "25:61", "ab:cd" or blanks.
QTime typedTime(const QString &text);

} // namespace Items
