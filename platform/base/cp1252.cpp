#include "platform/base/cp1252.h"

namespace {

// 0x80-0x9F; 0 marks the five bytes the code page leaves undefined (read as the C1 control).
constexpr char16_t high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

namespace Cp1252 {

QChar toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0 && high[byte - 0x80] != 0)
        return QChar(high[byte - 0x80]);
    return QChar(byte);
}

int fromUnicode(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (high[i] != 0 && high[i] == u)
            return 0x80 + i;
    return -1;
}

QString decode(const QByteArray &bytes)
{
    QString result;
    result.resize(bytes.size());
    QChar *out = result.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = toUnicode(static_cast<unsigned char>(bytes[i]));
    return result;
}

QByteArray encode(const QString &text)
{
    QByteArray result;
    result.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        int byte = fromUnicode(c);
        if (byte < 0 && u >= 0x80 && u < 0xA0 && high[u - 0x80] == 0)
            byte = u; // an undefined byte read back
        result.append(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return result;
}

QString upper(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const QChar capital = c.toUpper();
        if (capital != c && fromUnicode(c) >= 0 && fromUnicode(capital) >= 0)
            c = capital;
    }
    return out;
}

namespace {
// The small letters the server neither upper-cases nor compares equal to their capitals, each
// with its capital: the bytes of "š" "Š", "œ" "Œ", "ž" "Ž", "ÿ" "Ÿ".
const char *const unfolded[][2] = {{"9A", "8A"}, {"9C", "8C"}, {"9E", "8E"}, {"FF", "9F"}};
} // namespace

QString upperSql(const QString &column)
{
    QString sql = column;
    for (const auto &pair : unfolded)
        sql = QStringLiteral("REPLACE(%1, _latin1 X'%2', _latin1 X'%3')").arg(sql, QLatin1String(pair[0]), QLatin1String(pair[1]));
    return QStringLiteral("UPPER(%1)").arg(sql);
}

bool hasUnfoldedLetter(const QString &text)
{
    for (QChar c : text)
        for (const auto &pair : unfolded)
            for (const char *byte : pair)
                if (fromUnicode(c) == QString::fromLatin1(byte).toInt(nullptr, 16))
                    return true;
    return false;
}

} // namespace Cp1252
