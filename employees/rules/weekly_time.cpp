/*
 * Turns a week's clock texts into worked minutes for each weekday and a weekly total in hours and
 * minutes. Four texts a day are parsed and, when all are valid, passed to MinutosTrabalhados; a
 * count of "24:00" texts, kept across the week, corrects the total at the end.
 */
#include "employees/rules/weekly_time.h"

#include "core/helpers/clock_times.h"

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
    // "H:MM" or "HH:MM", read by hand: this runs for every row a page fetches.
    const int colon = s.indexOf(QLatin1Char(':'));
    // Two characters must follow the colon: "8:05" passes with the colon at 1 and size 4, "8:5"
    // does not.
    if (colon < 1 || colon > 2 || s.size() != colon + 3)
        return false;
    int h = 0;
    int m = 0;
    for (int i = 0; i < colon; ++i) {
        if (!s.at(i).isDigit())
            return false;
        h = h * 10 + s.at(i).digitValue();
    }
    for (int i = colon + 1; i < s.size(); ++i) {
        if (!s.at(i).isDigit())
            return false;
        m = m * 10 + s.at(i).digitValue();
    }
    t = QTime(h, m);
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
    // With one "24:00", 2639 minutes become 2640, which is 44 hours and 0 minutes.
    total += endsOfDay;
    w.horas = total / 60;
    w.minutos = total % 60;
    return w;
}
