/*
 * marks() builds the text of one row and hands it to rows(), which brackets and repeats it;
 * piece() works on counts alone.
 */
#include "platform/dataset/statements/positional_rows.h"

namespace PositionalRows {

QString marks(int rows, int width, const QString &extra)
{
    QString row = QStringLiteral("?");
    for (int i = 1; i < width; ++i)
        row += QStringLiteral(", ?");
    return PositionalRows::rows(rows, row + extra);
}

QString rows(int count, const QString &row)
{
    const QString group = QLatin1Char('(') + row + QLatin1Char(')');
    QString out;
    out.reserve(count * (group.size() + 2));
    for (int i = 0; i < count; ++i) {
        if (i)
            out += QStringLiteral(", ");
        out += group;
    }
    return out;
}

int piece(int remaining, int full)
{
    if (remaining >= full)
        return full;
    // With `full` 100, a remaining 37 goes as 32, 4 and 1; a remaining 0 still gives 1.
    int size = 1;
    while (size * 2 <= remaining)
        size *= 2;
    return size;
}

} // namespace PositionalRows
