#pragma once

#include <QString>
#include <QVariant>

// The hours away of a leave within one day, as the leave listing sums and prints them.
namespace HoursAway {

// Minutes of a clock time (a time value or its "HH:MM" text); -1 when it is empty or unreadable.
int minutes(const QVariant &clockTime);
// "1 h 30 min": whole hours, then the remaining minutes (TextPattern).
QString text(int minutes);
inline const QString TextPattern = QStringLiteral("%1 h %2 min");

} // namespace HoursAway
