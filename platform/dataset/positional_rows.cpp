/*
 * Builds the "?" groups of a multi-row statement and picks how many rows the next one takes.
 */
#include "platform/dataset/positional_rows.h"

namespace PositionalRows {

QString marks(int rows, int width, const QString &extra)
{
    QString group = QStringLiteral("(?");
    for (int i = 1; i < width; ++i)
        group += QStringLiteral(", ?");
    group += extra + QLatin1Char(')');
    QString out;
    out.reserve(rows * (group.size() + 2));
    for (int i = 0; i < rows; ++i) {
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
    // Largest power of two that fits: 13 rows left go as 8, 4 and 1.
    int size = 1;
    while (size * 2 <= remaining)
        size *= 2;
    return size;
}

} // namespace PositionalRows
