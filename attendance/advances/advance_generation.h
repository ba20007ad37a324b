#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

// Salary advances in bulk for the active employees of one company, and their removal by period.
namespace Advances {

struct Request {
    QDate payment;
    QTime hora;
    QString empresa;
    double percentual = 0;
    double valor = 0;
    QString cargo;                 // "Todos os cargos" or a job function
    bool somar = false;            // add to an advance of the same date and time instead of replacing it
    bool registeredHours = true;   // an hourly worker's base uses his CargaMes, else `hours`
    int hours = 0;
    bool skipWithAdvance = true;
    QDate advanceFrom, advanceTo;
    bool skipAdmittedFrom = true;
    QDate admittedFrom;
    bool proportional = true;
    bool skipOnLeave = true;
    QDate leaveFrom, leaveTo;
    bool skipOnVacation = true;
    QDate vacationFrom, vacationTo;
};

struct Result {
    int written = 0;
    int skipped = 0;
    DbError error; // nothing was written when set: the run is one transaction
};

// The payment time as the mask "99:99" reads it: a digit left blank is none ("10:" is 10:00), an
// empty field the current time of day; nullopt for a time that does not exist ("25:00").
std::optional<QTime> paymentTime(const QString &typed);

Result generate(const Request &request);

// Deletes the advances of `empresa` paid from `from` to `to`; nothing with an empty date.
DbError remove(const QString &empresa, const QDate &from, const QDate &to, int *deleted = nullptr);

} // namespace Advances
