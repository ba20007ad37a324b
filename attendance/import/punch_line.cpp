#include "attendance/import/punch_line.h"

#include <algorithm>

namespace PunchFile {

namespace {

bool digitsAt(QByteArrayView line, int from, int count)
{
    if (line.size() < from + count)
        return false;
    for (int i = from; i < from + count; ++i)
        if (line[i] < '0' || line[i] > '9')
            return false;
    return true;
}

int numberAt(QByteArrayView line, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i)
        n = n * 10 + (line[i] - '0');
    return n;
}

// Up to `count` bytes from `from` (fewer, or none, past the end of the line).
QByteArrayView part(QByteArrayView line, qsizetype from, qsizetype count)
{
    if (from >= line.size())
        return {};
    return line.sliced(from, std::min(count, line.size() - from));
}

qint64 numberOf(QByteArrayView field)
{
    qint64 n = 0;
    for (char c : field)
        if (c >= '0' && c <= '9')
            n = n * 10 + (c - '0');
    return n;
}

QString keyOf(QByteArrayView field)
{
    QString digits;
    for (char c : field)
        if (c >= '0' && c <= '9' && !(digits.isEmpty() && c == '0'))
            digits += QLatin1Char(c);
    return digits;
}

} // namespace

QString pisKey(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9' && !(digits.isEmpty() && c == u'0'))
            digits += c;
    return digits;
}

qint64 pisNumber(const QString &text)
{
    qint64 n = 0;
    int digits = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9' || (digits == 0 && c == u'0'))
            continue;
        if (++digits > 12)
            return 0;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

std::optional<Columns> columns(QByteArrayView line)
{
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r'))
        line = line.first(line.size() - 1);
    if (!digitsAt(line, 10, 12))
        return std::nullopt;
    Columns c;
    c.day = numberAt(line, 10, 2);
    c.month = numberAt(line, 12, 2);
    c.year = numberAt(line, 14, 4);
    c.hour = numberAt(line, 18, 2);
    c.minute = numberAt(line, 20, 2);
    if (c.hour > 23 || c.minute > 59 || !QDate::isValid(c.year, c.month, c.day))
        return std::nullopt;
    c.pis = part(line, 22, 11);
    c.pisKey11 = numberOf(c.pis);
    c.pisKey12 = numberOf(part(line, 22, 12));
    return c;
}

std::optional<Punch> parse(QByteArrayView line)
{
    const std::optional<Columns> c = columns(line);
    if (!c)
        return std::nullopt;
    Punch p;
    p.date = c->date();
    p.minutes = c->minutes();
    p.time = QStringLiteral("%1:%2").arg(c->hour, 2, 10, QLatin1Char('0')).arg(c->minute, 2, 10, QLatin1Char('0'));
    p.pis = QString::fromLatin1(c->pis.toByteArray()).trimmed();
    p.pisKey11 = keyOf(c->pis);
    p.pisKey12 = keyOf(part(line, 22, 12));
    return p;
}

} // namespace PunchFile
