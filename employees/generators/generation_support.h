#pragma once

#include "platform/dataset/bulk_insert.h"

#include <QDate>
#include <QString>

// What the generators share: the head-office settings they read and the count of refused rows.
namespace GenerationSupport {

// "N registro(s) não gravado(s):" with one line per reason (empty when nothing was refused).
QString refusalText(const BulkResult &result);

// The last day a stored date may hold.
QDate calendarEnd();

} // namespace GenerationSupport
