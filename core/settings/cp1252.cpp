/*
 * Converts between code page 1252 and UTF-16. One table covers bytes 0x80 to 0x9F, and the other
 * bytes equal their code points. decode() indexes the table and encode() searches it, so every
 * byte survives a round trip as long as the table's entries stay distinct.
 */
#include "core/settings/cp1252.h"

namespace Cp1252 {
namespace {

// 0x80..0x9F; the five unassigned bytes map to the C1 control of the same value, as Windows does.
const char16_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString decode(const QByteArray &bytes)
{
    QString result;
    result.resize(bytes.size());
    QChar *out = result.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // miss the table.
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Byte 0x80 becomes High[0], U+20AC; byte 0xE9 is outside the table's range and stays
        // U+00E9.
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(High[b - 0x80]) : QChar(b);
    }
    return result;
}

QByteArray encode(const QString &text)
{
    QByteArray result;
    result.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            result.append(static_cast<char>(u));
            continue;
        }
        // Stays "?" when the search fails. A character stored as a surrogate pair gives two of
        // them.
        char mapped = '?';
        for (int k = 0; k < 32; ++k) {
            if (High[k] == u) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        result.append(mapped);
    }
    return result;
}

} // namespace Cp1252
