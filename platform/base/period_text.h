#pragma once

#include <QDate>
#include <QString>

// Why a period whose end comes before its start is refused, naming both of its fields as the clerk
// knows them, so that a register's row and a report's dates are refused in the same words.
QString endBeforeStartText(const QString &startLabel, const QDate &start, const QString &endLabel, const QDate &end);
// The same for a period that one caption names ("Período base __ a __"), naming it by that caption.
QString reversedPeriodText(const QString &caption, const QDate &start, const QDate &end);
