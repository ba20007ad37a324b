#pragma once

#include <QDate>
#include <QString>

// Why a period whose end comes before its start is refused, naming both of its fields as the clerk
// knows them, so that a register's row and a report's dates are refused in the same words.
QString endBeforeStartText(const QString &startLabel, const QDate &start, const QString &endLabel, const QDate &end);
// The name a period goes by, from the caption over its two dates: without the "de" that belongs
// to its first date ("Período de" is "Período").
QString periodName(const QString &caption);
// The same for a period that one caption names ("Período base __ a __"), naming it by that caption.
QString reversedPeriodText(const QString &caption, const QDate &start, const QDate &end);

// Why a month field ("MM/YYYY") refuses `text`: a month is taken as its mask means, two digits of
// month from 01 to `lastMonth` and four of year, or not at all. Empty when it is one.
QString monthYearRefusal(const QString &text, int lastMonth = 12);
