#pragma once

// Values written one way (side 1) against the same values bound by hand on a prepared statement
// (side 0): the table both sides go into, and the check that the server holds the same in both.

#include <QString>

class TestDatabase;

namespace BoundSides {

// The table `v`: a side, a case number and a column of each kind, with `extra` empty int columns
// besides (Resto0, Resto1, …) for rows wider than the kinds.
bool makeTable(TestDatabase &f, int extra = 0);

// Empty when both sides of the case hold the same value in `column`, compared as the server
// compares and byte for byte; otherwise both sides as stored, for the failure message.
QString difference(TestDatabase &f, const QString &column, int caseNo);

} // namespace BoundSides
