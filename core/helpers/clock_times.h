#pragma once

#include <QString>
#include <QTime>

// Clock times of a working day. A time of 00:00 means "not set" (the masked edits store an empty
// time that way), and so does an invalid QTime. Arithmetic is in whole minutes.

// "HH:MM" to minutes: characters 1-2 times 60 plus characters 4-5 ("08:30" is 510, "24:00" is
// 1440). When those characters are not all digits (a sign or a blank included) the result is 0
// and *ok is set to false.
// Original name: `TForm1.HoraEmMinutos`.
int HoraEmMinutos(const QString &text, bool *ok = nullptr);

// Minutes to "HH:MM", at least two digits each: 75 is "01:15", 6000 is "100:00". A negative
// count keeps the form stored data already has: -5 is "00:-05".
// Original name: `TForm1.MinutosEmHora`.
QString MinutosEmHora(int minutes);

// Worked minutes of a day from start of work, start of the break, end of the break and end of
// work. A span whose end is earlier than its start crosses midnight. With all four set the break
// is left out; with exactly two set, the earlier-listed one starts the span and the other ends it;
// with none, one or three set the result is 0.
// Original name: `TForm1.MinutosTrabalhados`.
int MinutosTrabalhados(QTime in1, QTime out1, QTime in2, QTime out2);

// Night minutes of the same four times for the night-work category of the job function: "A"
// 22:00-05:00, "B" 21:00-05:00, "C" 20:00-04:00; any other text counts every minute. Both ends of
// the night band count (04:00 to 06:00 in "A" is 61), and a span crossing midnight that ends
// after the band loses one minute (22:00 to 06:00 is 420). Never negative.
// Original name: `TForm1.MinutosPorFaixa`.
int MinutosPorFaixa(const QString &category, QTime in1, QTime out1, QTime in2, QTime out2);
