#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// Today's date and the time of day for the whole program. Tests fix them so that dated examples
// hold on any day.
namespace Clock {

QDateTime now();
QDate today();
QTime time();

// Fixes the clock at `moment`; it then stands still until reset().
void setFixed(const QDateTime &moment);
void reset();

} // namespace Clock
