#pragma once

#include <QString>

#include <array>
#include <span>

// Which clock time of a schedule day a punch fills: entry, start of break, end of break or exit,
// each the expected time of the employee's timetable for that weekday ± the tolerance.
namespace PunchSlots {

constexpr int Slots = 4;

// A weekday's expected times in minutes from the start of the day their row belongs to. In a
// night shift (exit earlier than entry) the times earlier than the entry fall after midnight and
// count past 1440, so that the whole shift belongs to the day it began.
struct Timetable {
    std::array<int, Slots> expected{};
    int tolerance = 60;
    // Minutes from the nearest expected time whose window holds `minutes`; -1 outside them all.
    int distance(int minutes) const;
    // Whether a punch dated the next day may belong to this day (a night shift's end).
    bool reachesNextDay() const;
};

// The timetable of the texts "HH:MM" of entry, start of break, end of break and exit: a time that
// does not read is 07:00, 12:00, 13:00 and 18:00; a tolerance that does not read, or reads 00:00,
// is an hour.
Timetable timetable(const std::array<QString, Slots> &times, const QString &tolerance);

// The day a punch of `minutes` past midnight belongs to, relative to its date: -1 the day before
// (the end of a night shift), +1 the day after (an entry due just after midnight), 0 its date:
// the day with the expected time nearest to it, its date when none of them takes it.
int dayOf(const Timetable &dayBefore, const Timetable &sameDay, const Timetable &dayAfter, int minutes);

// The punch (index into `punches`, minutes from the start of the row's day) each time takes; -1
// none. One punch fills at most one time and times keep their order; as many times are filled as
// the punches allow, and among those choices the punches stand nearest to the expected times
// (equal distances: the earlier time, the earlier punch).
std::array<int, Slots> assign(const Timetable &timetable, std::span<const int> punches);

} // namespace PunchSlots
