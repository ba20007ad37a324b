#pragma once

#include <QString>

#include <array>

// The weekly timetable of an employee: four "HH:MM" texts per weekday (1 Sunday .. 7 Saturday):
// start, start of the break, end of the break, end.
struct WeekTimes {
    std::array<std::array<QString, 4>, 8> day; // day[n] for weekday n; day[0] unused
};

struct WeekMinutes {
    std::array<int, 8> tempo{}; // Tempo1..Tempo7 in tempo[1..7]
    int horas = 0;              // HorasTrabalho
    int minutos = 0;            // MinutosTrabalho
};

// Worked minutes of each weekday and the weekly total. An empty time counts as 00:00; "24:00"
// is the end of the day (23:59, with the missing minute given back in the weekly total); a text
// that is not a time leaves its weekday at 0.
WeekMinutes tempoSemanal(const WeekTimes &times);
