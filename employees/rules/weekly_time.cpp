#include "rules/weekly_time.h"

#include "helpers/clock_times.h"

#include <QTime>

namespace {

// false when the text is not a time of day.
bool readTime(const QString &text, QTime &t, int &endsOfDay)
{
    const QString s = text.trimmed();
    if (s.isEmpty()) {
        t = QTime(0, 0);
        return true;
    }
    if (s == QLatin1String("24:00")) {
        t = QTime(23, 59, 59);
        ++endsOfDay;
        return true;
    }
    t = QTime::fromString(s + QStringLiteral(":00"), QStringLiteral("H:mm:ss"));
    return t.isValid();
}

} // namespace

WeekMinutes tempoSemanal(const WeekTimes &times)
{
    WeekMinutes w;
    int endsOfDay = 0;
    int total = 0;
    for (int n = 1; n <= 7; ++n) {
        QTime t[4];
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i)
            ok = readTime(times.day[n][i], t[i], endsOfDay);
        w.tempo[n] = ok ? MinutosTrabalhados(t[0], t[1], t[2], t[3]) : 0;
        total += w.tempo[n];
    }
    total += endsOfDay;
    w.horas = total / 60;
    w.minutos = total % 60;
    return w;
}
