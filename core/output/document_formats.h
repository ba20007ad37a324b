/*
 * Names the display patterns and wraps the commonest in helpers that hand them to Format, so a
 * document asks for money or a date without spelling the pattern out.
 */
#pragma once

#include "platform/format/formats.h"

#include <QDate>
#include <QString>
#include <QTime>

// The display formats the program's documents use, named once. The patterns are read by
// Format (platform/format/formats.h): '.' decimal and ',' thousands separators, Portuguese month
// names.
namespace Formats {

// The part after the semicolon is the form for negative values: a minus sign here, parentheses in
// Currency. Being inline, each constant is one object shared by all source files that include it.
inline const QString Money = QStringLiteral("#,0.00;-#,0.00");
inline const QString Currency = QStringLiteral("$#,0.00;($#,0.00)");
inline const QString Percent = QStringLiteral("#,##0.00%");
inline const QString PercentSpaced = QStringLiteral("0.00 %");
inline const QString Whole = QStringLiteral("#,0;-#,0");
inline const QString ThreeDecimals = QStringLiteral("#,0.000;-#,0.000");
inline const QString Date = QStringLiteral("dd/mm/yyyy");
inline const QString ShortDate = QStringLiteral("dd/mm/yy");
inline const QString LongDate = QStringLiteral("dd / mmmm / yyyy");
inline const QString DayMonth = QStringLiteral("dd/mm");
// Minutes are written nn, because mm is the month in the date patterns.
inline const QString Time = QStringLiteral("h:nn");
inline const QString ClockTime = QStringLiteral("hh:nn");

inline QString money(double v) { return Format::number(v, Money); }
inline QString currency(double v) { return Format::number(v, Currency); }
inline QString date(const QDate &d) { return Format::date(d, Date); }
inline QString longDate(const QDate &d) { return Format::date(d, LongDate); }
inline QString time(const QTime &t) { return Format::time(t, Time); }

} // namespace Formats
