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

std::optional<Punch> parse(QByteArrayView line)
{
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r'))
        line = line.first(line.size() - 1);
    if (!digitsAt(line, 10, 12))
        return std::nullopt;
    const QDate date(numberAt(line, 14, 4), numberAt(line, 12, 2), numberAt(line, 10, 2));
    const int hour = numberAt(line, 18, 2), minute = numberAt(line, 20, 2);
    if (!date.isValid() || hour > 23 || minute > 59)
        return std::nullopt;
    Punch p;
    p.date = date;
    p.minutes = hour * 60 + minute;
    p.time = QString::fromLatin1(part(line, 18, 2).toByteArray()) + QLatin1Char(':')
        + QString::fromLatin1(part(line, 20, 2).toByteArray());
    const QByteArrayView pis11 = part(line, 22, 11);
    const QByteArrayView pis12 = part(line, 22, 12);
    p.pis = QString::fromLatin1(pis11.toByteArray()).trimmed();
    p.pisKey11 = keyOf(pis11);
    p.pisKey12 = keyOf(pis12);
    return p;
}

} // namespace PunchFile
