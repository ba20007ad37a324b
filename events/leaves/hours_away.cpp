/*
 * Turns clock times into minutes that can be added up, and minute totals back into printable text.
 */
#include "events/leaves/hours_away.h"

#include <QTime>

namespace HoursAway {

int minutes(const QVariant &clockTime)
{
    if (!clockTime.isValid() || clockTime.isNull())
        return -1;
    if (clockTime.typeId() == QMetaType::QTime) {
        const QTime t = clockTime.toTime();
        return t.isValid() ? t.hour() * 60 + t.minute() : -1;
    }
    // Two digits, one skipped separator, two digits: "08:30" gives 8 * 60 + 30 = 510, while "8:30"
    // gives -1 because "8:" is no number.
    const QString s = clockTime.toString().trimmed();
    bool hoursOk = false, minutesOk = false;
    const int h = s.left(2).toInt(&hoursOk);
    const int m = s.mid(3, 2).toInt(&minutesOk);
    if (!hoursOk || !minutesOk || h < 0 || m < 0)
        return -1;
    return h * 60 + m;
}

QString text(int minutes)
{
    return TextPattern.arg(minutes / 60).arg(minutes % 60);
}

} // namespace HoursAway
