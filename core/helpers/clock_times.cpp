#include "core/helpers/clock_times.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int DayMsecs = 24 * 60 * 60 * 1000;

bool isSet(QTime t) { return t.isValid() && t.msecsSinceStartOfDay() != 0; }

int minutesOf(QTime t) { return t.isValid() ? t.hour() * 60 + t.minute() : 0; }

// Minutes from a to b, across midnight when b is earlier.
int span(QTime a, QTime b)
{
    if (a < b)
        return minutesOf(b) - minutesOf(a);
    if (b < a)
        return (b.msecsSinceStartOfDay() + DayMsecs - a.msecsSinceStartOfDay()) / 60000;
    return 0;
}

struct NightBand {
    int end;   // the night ends at this minute, included
    int start; // and starts again at this one, included
};

NightBand bandOf(const QString &category)
{
    if (category == QLatin1String("A"))
        return {300, 1320};
    if (category == QLatin1String("B"))
        return {300, 1260};
    if (category == QLatin1String("C"))
        return {240, 1200};
    return {0, 0};
}

// Night minutes among f = from, .., to - 1 (0 <= from <= to <= 1440).
int nightIn(const NightBand &band, int from, int to)
{
    const int early = std::max(0, std::min(to, band.end + 1) - from);
    const int late = std::max(0, to - std::max(from, band.start));
    const int both = band.start <= band.end
        ? std::max(0, std::min(to, band.end + 1) - std::max(from, band.start)) : 0;
    return early + late - both;
}

int nightMinutes(const NightBand &band, int a, int b)
{
    if (a < b)
        return nightIn(band, a, b);
    if (a > b) {
        const int n = nightIn(band, a, 1440) + nightIn(band, 0, b);
        return b > band.end ? n - 1 : n;
    }
    return 0;
}

} // namespace

int HoraEmMinutos(const QString &text, bool *ok)
{
    // Only two digits make a number here: toInt() would also take " 8", "+8" or "-5", and a
    // signed or blank-padded clock time is a typing fault, not a time.
    const QStringView hh = QStringView(text).left(2);
    const QStringView mm = QStringView(text).mid(3, 2);
    const bool digits = hh.size() == 2 && mm.size() == 2
        && std::all_of(hh.begin(), hh.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })
        && std::all_of(mm.begin(), mm.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (ok)
        *ok = digits;
    if (!digits)
        return 0;
    // Read digit by digit: every summary reads a year of days' clock times through here.
    const auto twoDigits = [](QStringView d) { return (d[0].unicode() - u'0') * 10 + (d[1].unicode() - u'0'); };
    return twoDigits(hh) * 60 + twoDigits(mm);
}

QString MinutosEmHora(int minutes)
{
    auto twoDigits = [](qint64 n) {
        const QString digits = QString::number(std::llabs(n)).rightJustified(2, QLatin1Char('0'));
        return n < 0 ? QLatin1Char('-') + digits : digits;
    };
    const qint64 m = minutes;
    if (m < 0)
        return QStringLiteral("00:") + twoDigits(m);
    return twoDigits(m / 60) + QLatin1Char(':') + twoDigits(m % 60);
}

int MinutosTrabalhados(QTime in1, QTime out1, QTime in2, QTime out2)
{
    const bool s1 = isSet(in1), s2 = isSet(out1), s3 = isSet(in2), s4 = isSet(out2);
    if (s1 && s2 && s3 && s4)
        return span(in1, out1) + span(in2, out2);
    if (s1 + s2 + s3 + s4 != 2)
        return 0;
    if (s1 && s4)
        return span(in1, out2);
    if (s1 && s2)
        return span(in1, out1);
    if (s1 && s3)
        return span(in1, in2);
    if (s2 && s3)
        return span(out1, in2);
    if (s2 && s4)
        return span(out1, out2);
    return span(in2, out2);
}

int MinutosPorFaixa(const QString &category, QTime in1, QTime out1, QTime in2, QTime out2)
{
    const NightBand band = bandOf(category);
    const int m1 = minutesOf(in1), m2 = minutesOf(out1), m3 = minutesOf(in2), m4 = minutesOf(out2);
    int n = 0;
    if (m1 > 0 && m2 > 0)
        n += nightMinutes(band, m1, m2);
    if (m3 > 0 && m4 > 0)
        n += nightMinutes(band, m3, m4);
    if (m1 > 0 && m2 == 0 && m3 == 0 && m4 > 0)
        n = nightMinutes(band, m1, m4);
    return std::max(n, 0);
}
