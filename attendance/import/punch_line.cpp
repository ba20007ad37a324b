#include "attendance/import/punch_line.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace PunchFile {

namespace {

// Characters up to the end of the PIS field: the columns a line is read by.
constexpr int ReadColumns = 34;

bool digitsAt(QByteArrayView line, int from, int count)
{
    if (line.size() < from + count)
        return false;
    // Every character looked at, without a branch each: millions of lines pass here.
    bool digits = true;
    for (int i = from; i < from + count; ++i)
        digits &= unsigned(line[i] - '0') <= 9;
    return digits;
}

qint64 numberAt(QByteArrayView line, int from, int count)
{
    qint64 n = 0;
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

QByteArrayView withoutLineEnd(QByteArrayView line)
{
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r'))
        line = line.first(line.size() - 1);
    return line;
}

// Bytes of a UTF-8 sequence that `lead` begins; 0 when it begins none.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 0;
}

// The first ReadColumns characters of a UTF-8 line, one byte each (a character outside ASCII
// becomes 0x80, which no column reads as a digit), and the byte where each character begins;
// false when the line is not UTF-8 there, so that a byte is a character (a Latin-1 file).
bool byCharacters(QByteArrayView line, QByteArray *chars, std::array<qsizetype, ReadColumns + 1> *starts)
{
    chars->clear();
    qsizetype at = 0;
    int n = 0;
    for (; n < ReadColumns && at < line.size(); ++n) {
        const int length = sequenceLength(static_cast<unsigned char>(line[at]));
        if (length == 0 || at + length > line.size())
            return false;
        for (int k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(line[at + k]) & 0xc0) != 0x80)
                return false;
        (*starts)[n] = at;
        *chars += length == 1 ? line[at] : char(0x80);
        at += length;
    }
    for (; n <= ReadColumns; ++n)
        (*starts)[n] = at;
    return true;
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

char recordType(QByteArrayView line)
{
    return line.size() >= 10 ? line[9] : 0;
}

bool isClockFileHeader(QByteArrayView line)
{
    line = withoutByteOrderMark(line);
    return line.size() >= 11 && line.first(10) == QByteArrayView("0000000001") && (line[10] == '1' || line[10] == '2');
}

QByteArrayView withoutByteOrderMark(QByteArrayView line)
{
    return line.startsWith("\xef\xbb\xbf") ? line.sliced(3) : line;
}

QString readable(QByteArrayView text)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = utf8(text);
    if (utf8.hasError())
        out = QString::fromLatin1(text.data(), text.size());
    out = out.trimmed();
    for (QChar &c : out)
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode()); // the control pictures: NUL "␀" to US "␟"
        else if (c.unicode() == 0x7f)
            c = QChar(0x2421); // DEL "␡"
        else if (c.unicode() >= 0x80 && c.unicode() < 0xa0)
            c = QChar(0xfffd); // C1 controls have no picture
    return out;
}

Columns columns(QByteArrayView line, QByteArray *scratch)
{
    line = withoutLineEnd(line);
    // A character outside ASCII before the PIS's end shifts the columns by its extra bytes: the
    // line is then read by characters. Without one (every clock's punch record), bytes are read.
    QByteArrayView read = line;
    std::array<qsizetype, ReadColumns + 1> starts;
    bool byChars = false;
    if (scratch) {
        const qsizetype head = std::min<qsizetype>(line.size(), ReadColumns);
        unsigned char high = 0; // the bits of every byte: without a branch each
        for (qsizetype i = 0; i < head; ++i)
            high |= static_cast<unsigned char>(line[i]);
        if ((high & 0x80) != 0 && byCharacters(line, scratch, &starts)) {
            read = *scratch;
            byChars = true;
        } else if (!scratch->isEmpty()) {
            scratch->clear();
        }
    }
    // Up to `count` characters of the line from `from`, as written.
    const auto written = [&](int from, int count) {
        if (!byChars)
            return part(line, from, count);
        const int to = std::min(from + count, ReadColumns);
        return line.sliced(starts[from], starts[to] - starts[from]);
    };
    Columns c;
    const auto refuse = [&](Fault fault, int from, int count) {
        c.fault = fault;
        c.field = written(from, count);
        return c;
    };
    if (read.size() < 22)
        return refuse(Fault::NoDateTime, 0, 0);
    if (!digitsAt(read, 10, 8))
        return refuse(Fault::DateNotDigits, 10, 8);
    if (!digitsAt(read, 18, 4))
        return refuse(Fault::TimeNotDigits, 18, 4);
    c.day = int(numberAt(read, 10, 2));
    c.month = int(numberAt(read, 12, 2));
    c.year = int(numberAt(read, 14, 4));
    c.hour = int(numberAt(read, 18, 2));
    c.minute = int(numberAt(read, 20, 2));
    if (!QDate::isValid(c.year, c.month, c.day))
        return refuse(Fault::NoSuchDate, 10, 8);
    if (c.hour > 23 || c.minute > 59)
        return refuse(Fault::NoSuchTime, 18, 4);
    const bool twelve = read.size() > 33 && read[33] >= '0' && read[33] <= '9';
    if (!digitsAt(read, 22, 11))
        return refuse(Fault::PisNotDigits, 22, twelve ? 12 : 11);
    c.pisKey11 = numberAt(read, 22, 11);
    c.pisKey12 = twelve ? c.pisKey11 * 10 + (read[33] - '0') : c.pisKey11;
    c.pis = written(22, twelve ? 12 : 11);
    return c;
}

std::optional<Punch> parse(QByteArrayView line)
{
    QByteArray scratch;
    const Columns c = columns(line, &scratch);
    if (c.fault != Fault::None)
        return std::nullopt;
    Punch p;
    p.date = c.date();
    p.minutes = c.minutes();
    p.time = QStringLiteral("%1:%2").arg(c.hour, 2, 10, QLatin1Char('0')).arg(c.minute, 2, 10, QLatin1Char('0'));
    p.pis = readable(c.pis);
    const QByteArrayView read = scratch.isEmpty() ? withoutLineEnd(line) : QByteArrayView(scratch);
    p.pisKey11 = keyOf(part(read, 22, 11));
    p.pisKey12 = keyOf(part(read, 22, 12));
    return p;
}

} // namespace PunchFile
