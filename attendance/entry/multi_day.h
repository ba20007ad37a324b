#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

#include <QDate>
#include <QString>

#include <array>

// "Registro múltiplo" of the schedule entry window: one schedule row per day of a range for one
// employee, with the panel's clock times on days that have none yet. Days that already have times
// keep them; a day whose event is "Falta" becomes absent (and loses its times); a weekday ticked to
// be skipped gets at most a row with the date alone. Runs in one transaction; the days written get
// their figures and stored differences.
namespace MultiDay {

struct Request {
    QString numero, empresa;
    QDate from, to;                  // both included; nothing when from is after to
    std::array<QString, 4> times;    // HoraDe, HoraIntervaloDe, HoraIntervaloAte, HoraAte ("" none)
    QString evento;                  // as typed
    std::array<bool, 8> skip{};      // [1..7] Sunday..Saturday: register no times on that weekday
};

DbError registra(const Request &request, const QString &connectionName = mainConnection());

} // namespace MultiDay
