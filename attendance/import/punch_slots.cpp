#include "attendance/import/punch_slots.h"

#include "core/helpers/clock_times.h"

#include <QVarLengthArray>

#include <algorithm>
#include <numeric>

namespace PunchSlots {

namespace {

constexpr int Fallback[Slots] = {7 * 60, 12 * 60, 13 * 60, 18 * 60};
constexpr int MinutesPerDay = 24 * 60;

// A choice's worth: more times filled first, then the smaller sum of distances.
struct Score {
    int filled = 0;
    int distance = 0;
    bool operator>(const Score &o) const { return filled != o.filled ? filled > o.filled : distance < o.distance; }
};

} // namespace

int Timetable::distance(int minutes) const
{
    int best = -1;
    for (int e : expected) {
        const int d = std::abs(minutes - e);
        if (d <= tolerance && (best < 0 || d < best))
            best = d;
    }
    return best;
}

bool Timetable::reachesNextDay() const
{
    return *std::max_element(expected.begin(), expected.end()) + tolerance >= MinutesPerDay;
}

Timetable timetable(const std::array<QString, Slots> &times, const QString &tolerance)
{
    Timetable t;
    bool ok = false;
    for (int i = 0; i < Slots; ++i) {
        t.expected[i] = HoraEmMinutos(times[i], &ok);
        if (!ok)
            t.expected[i] = Fallback[i];
    }
    t.tolerance = HoraEmMinutos(tolerance, &ok);
    if (!ok || t.tolerance == 0)
        t.tolerance = 60;
    if (t.expected[3] < t.expected[0])
        for (int i = 1; i < Slots; ++i)
            if (t.expected[i] < t.expected[0])
                t.expected[i] += MinutesPerDay;
    return t;
}

int dayOf(const Timetable &dayBefore, const Timetable &sameDay, const Timetable &dayAfter, int minutes)
{
    const int before = dayBefore.distance(minutes + MinutesPerDay);
    const int same = sameDay.distance(minutes);
    const int after = dayAfter.distance(minutes - MinutesPerDay);
    int day = 0, best = same;
    if (before >= 0 && (best < 0 || before < best))
        day = -1, best = before;
    if (after >= 0 && (best < 0 || after < best))
        day = 1;
    return day;
}

std::array<int, Slots> assign(const Timetable &timetable, std::span<const int> punches)
{
    std::array<int, Slots> taken;
    taken.fill(-1);
    const int n = int(punches.size());
    if (n == 0)
        return taken;
    // A day holds a few punches: the work lists live on the stack.
    QVarLengthArray<int, 16> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return punches[a] < punches[b]; });
    // best[i][j]: the best choice for the punches from the i-th (in time order) and the times
    // from the j-th; a choice never crosses, so the times keep the order of their punches.
    const int width = Slots + 1;
    QVarLengthArray<Score, 16 * (Slots + 1)> best((n + 1) * width);
    QVarLengthArray<char, 16 * (Slots + 1)> step((n + 1) * width); // 'm' match, 's' skip the time, 'p' skip the punch
    for (int i = n; i >= 0; --i)
        for (int j = Slots; j >= 0; --j) {
            if (i == n || j == Slots)
                continue;
            Score choice = best[i * width + j + 1];
            char how = 's';
            if (const Score skipPunch = best[(i + 1) * width + j]; skipPunch > choice)
                choice = skipPunch, how = 'p';
            const int d = std::abs(punches[order[i]] - timetable.expected[j]);
            if (d <= timetable.tolerance) {
                Score match = best[(i + 1) * width + j + 1];
                ++match.filled;
                match.distance += d;
                if (!(choice > match))
                    choice = match, how = 'm';
            }
            best[i * width + j] = choice;
            step[i * width + j] = how;
        }
    for (int i = 0, j = 0; i < n && j < Slots;) {
        switch (step[i * width + j]) {
        case 'm':
            taken[j] = order[i];
            ++i, ++j;
            break;
        case 's':
            ++j;
            break;
        default:
            ++i;
        }
    }
    return taken;
}

} // namespace PunchSlots
