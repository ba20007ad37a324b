#pragma once

#include <QString>

// Multi-row statements bound by position: the texts of their rows of marks, and their sizes.
namespace PositionalRows {

// "(?, ?, ?), (?, ?, ?)": `rows` groups of `width` marks, each followed inside its brackets by
// `extra` (a constant of every row, such as ", 'N'").
QString marks(int rows, int width, const QString &extra = QString());
// "(?, CONVERT(? USING latin1)), (...)": `count` copies of `row` in brackets.
QString rows(int count, const QString &row);

// The rows of the next statement of a write of `remaining`: full statements of `full` rows, then
// the rest in powers of two, so that the few texts sent are prepared once each (a prepared form
// keeps its last values).
int piece(int remaining, int full);

} // namespace PositionalRows
