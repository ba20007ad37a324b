#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Day counts take the start of the range first and its end second, both days included.
// An invalid (empty) date gives 0 or an empty text rather than a guess.

// Days from start to end, both counted; 0 when end is before start. A day with itself is 1.
// Original name: `TForm1.DiasEntre`.
int DiasEntre(QDate start, QDate end);

// Days from start to end, both counted, that are neither Saturday nor Sunday (holidays are not
// looked at); 0 when start is after end.
// Original name: `TForm1.Dias_Uteis`.
int Dias_Uteis(QDate start, QDate end);

// "Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta" or "Sábado".
// Original name: `TForm1.DiaSemana`.
QString DiaSemana(QDate date);
// Those names, Monday first.
const QStringList &weekDayNames();

// "janeiro" .. "dezembro" for 1 .. 12; an empty text for any other number.
// Original name: `TForm1.NomeMes`.
QString NomeMes(int month);

// Last day of the month "MM/YYYY": "28", "29", "30" or "31". An empty text for a month that is
// not "01".."12" (a result: *ok stays true). February needs the year: when characters 4-7 are not
// all digits (a sign or a blank included) the text is empty and *ok is false.
QString UltimoDiaMes(const QString &monthYear, bool *ok = nullptr);
