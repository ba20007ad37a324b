/*
 * Turns numbers, dates, times and variants into text by layout patterns, with the regional
 * settings consulted only for currency. A numeric pattern is split by sections(), number() picks a
 * section by sign and by whether the value rounds to zero, and formatSection() lays out the digits
 * that roundedParts() prepares. dateTime() walks its pattern one run of equal letters at a time,
 * and date() and time() go through it. value() looks at the type a variant holds and sends it to
 * one of these, reading text as a number or a date when a pattern is given.
 */
#include "platform/format/formats.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace Format {

namespace {

// Names printed by "mmm", "mmmm", "ddd" and "dddd": the program-wide locale settings, capitalised
// ("09 / Março / 2026"). monthName() below is the lower-case name used inside sentences.
const char *const longMonths[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho",
                                  "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
const char *const shortMonths[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                                   "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
// Qt counts weekdays from Monday = 1.
const char *const longDays[] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Domingo"};
// Kept as a table of its own because the short names are not plain cuts of the long ones: "Sab"
// has no accent, "Sábado" has.
const char *const shortDays[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};

// Splits a pattern on ';' outside quotes.
QStringList sections(const QString &pattern)
{
    // Quote marks stay in the pieces, because formatSection() still needs them to tell text from
    // placeholders. The result has at least one entry, an empty one for an empty pattern.
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// The digits of |value| to 15 significant figures as an integer digit string and the position of
// the decimal point in it (number = 0.digits * 10^point).
void decimalDigits(double value, QString &digits, int &point)
{
    // Fifteen figures hide the binary error of a double: 1.005 is stored slightly below that, yet
    // gives 100500000000000 and so rounds to 1.01 at two places. 1234.5 gives 123450000000000 with
    // point 4, and 0.05 gives 500000000000000 with point -1.
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±XX
    const int ePos = e.indexOf(QLatin1Char('e'));
    digits = e.left(ePos);
    digits.remove(QLatin1Char('.'));
    point = e.mid(ePos + 1).toInt() + 1;
}

// |value| rounded half away from zero to `decimals` places, as integer and fraction texts.
void roundedParts(double value, int decimals, QString &integer, QString &fraction)
{
    QString digits;
    int point = 0;
    decimalDigits(value, digits, point);
    if (value == 0.0) {
        digits = QStringLiteral("0");
        point = 1;
    }
    // Make the digit string cover the integer part and `decimals` fraction digits (plus one more
    // for rounding).
    if (point < 0) {
        // Point 0 means the digits start right after the decimal point: 0.05 comes in with point
        // -1 and becomes 0500... with point 0.
        digits = QString(-point, QLatin1Char('0')) + digits;
        point = 0;
    }
    const int keep = point + decimals;
    while (digits.size() < keep + 1)
        digits += QLatin1Char('0');
    // The first dropped digit alone decides, which is what sends halves away from zero: 0.5 at no
    // decimals becomes 1.
    const bool up = digits.at(keep) >= QLatin1Char('5');
    digits.truncate(keep);
    if (up) {
        // Carries leftwards through nines. 9.995 at two places keeps 999 with point 1, which turns
        // to 000; the 1 put in front moves the point to 2 and gives 10 and 00.
        int i = digits.size() - 1;
        while (i >= 0) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++point;
        }
    }
    integer = digits.left(point);
    fraction = digits.mid(point);
    while (integer.size() > 1 && integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    if (integer.isEmpty())
        integer = QStringLiteral("0");
}

// The sign is the caller's business, as roundedParts() drops it. 1234.5 under "$#,0.00" has the
// prefix "$", one compulsory integer digit and two compulsory decimals, and prints "$1,234.50". A
// "%" is ordinary suffix text and does not scale the value: 12.5 under "0.00 %" prints "12.50 %".
QString formatSection(double value, const QString &section)
{
    // Locate the placeholders, keeping literals before and after them.
    int first = -1, last = -1, dot = -1;
    bool thousands = false;
    QString prefix, suffix;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (first < 0)
                first = i;
            last = i;
        } else if (c == QLatin1Char('.') && dot < 0 && first >= 0) {
            dot = i;
        } else if (c == QLatin1Char('.') && dot < 0) {
            // In a pattern such as ".00" the point itself opens the placeholder range.
            dot = i;
            if (first < 0)
                first = i;
        }
    }
    if (first < 0) // no placeholder: the section is pure text
        return section;
    // A closing point, as in "0.", is drawn into the range; outside it, it would print as part of
    // the suffix.
    if (dot >= 0 && dot > last)
        last = dot;
    int minInt = 0, minDec = 0, maxDec = 0;
    for (int i = first; i <= last; ++i) {
        const QChar c = section[i];
        const bool beforeDot = dot < 0 || i < dot;
        if (c == QLatin1Char(',') && beforeDot)
            thousands = true;
        else if (c == QLatin1Char('0') && beforeDot)
            ++minInt;
        else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !beforeDot) {
            ++maxDec;
            // The last '0' after the point sets the least number of decimals. "0.0#" needs one and
            // allows two, so 1.5 prints "1.5" and 1.25 prints "1.25".
            if (c == QLatin1Char('0'))
                minDec = maxDec;
        }
    }
    auto literal = [](const QString &s) {
        QString out;
        QChar quote;
        for (QChar c : s) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else
                    out += c;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else {
                out += c;
            }
        }
        return out;
    };
    prefix = literal(section.left(first));
    suffix = literal(section.mid(last + 1));

    QString integer, fraction;
    roundedParts(value, maxDec, integer, fraction);
    while (fraction.size() > minDec && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Without a '0' before the point a lone zero is not shown: 0.5 under "#.00" prints ".50".
    if (integer == QLatin1String("0") && minInt == 0)
        integer.clear();
    while (integer.size() < minInt)
        integer.prepend(QLatin1Char('0'));
    if (thousands) {
        // Working from the right keeps the remaining positions valid: 1234567 gets a comma at 4
        // and then at 1, giving 1,234,567.
        for (int i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, QLatin1Char(','));
    }
    QString out = prefix + integer;
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    return out + suffix;
}

// Tests the value as it will print, not as it is stored. -0.004 under "#,0.00;-#,0.00" counts as
// zero, so number() uses the zero or positive section and prints "0.00" without a minus.
bool roundsToZero(double value, const QString &section)
{
    int decimals = 0;
    const int dot = section.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        for (int i = dot + 1; i < section.size(); ++i)
            if (section[i] == QLatin1Char('0') || section[i] == QLatin1Char('#'))
                ++decimals;
    QString integer, fraction;
    roundedParts(value, decimals, integer, fraction);
    return integer == QLatin1String("0") && !fraction.contains(QRegularExpression(QStringLiteral("[1-9]")));
}

} // namespace

QString number(double value, const QString &pattern)
{
    if (std::isnan(value) || std::isinf(value))
        return QString();
    if (pattern.isEmpty()) {
        // At most 15 figures, so 0.1 + 0.2 prints 0.3.
        QString s = QString::number(value, 'g', 15);
        return s;
    }
    const QStringList parts = sections(pattern);
    const QString positive = parts.value(0);
    // An empty section counts as absent: under "0.00;;-" zero prints "-", while -5 falls back to
    // the positive section and prints "-5.00".
    const QString negative = parts.size() > 1 && !parts[1].isEmpty() ? parts[1] : QString();
    const QString zero = parts.size() > 2 && !parts[2].isEmpty() ? parts[2] : QString();

    const QString &chosen = value < 0 && !negative.isEmpty() ? negative : positive;
    if (roundsToZero(value, chosen)) {
        return formatSection(0.0, zero.isEmpty() ? positive : zero);
    }
    if (value < 0) {
        // A negative section brings its own sign marks and so gets the absolute value: -5 under
        // "$#,0.00;($#,0.00)" prints "($5.00)". Otherwise the minus goes in front of the whole
        // positive text, prefix included.
        if (!negative.isEmpty())
            return formatSection(-value, negative);
        return QLatin1Char('-') + formatSection(-value, positive);
    }
    return formatSection(value, positive);
}

QString dateTime(const QDateTime &moment, const QString &pattern)
{
    if (!moment.isValid())
        return QString();
    const QDate d = moment.date();
    const QTime t = moment.time();
    QString out;
    // Decides what "m" and "mm" mean: minutes in "hh:mm", the month in "dd/mm". Colons, spaces and
    // quoted text leave it set, so "hh'h'mm" at 14:05 prints "14h05"; the other branches clear it,
    // so a second "mm" is the month again.
    bool lastWasHour = false;
    const int n = pattern.size();
    for (int i = 0; i < n;) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int j = pattern.indexOf(c, i + 1);
            // A quote left open takes the rest of the pattern as text.
            if (j < 0)
                j = n;
            out += pattern.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        const QChar lc = c.toLower();
        // The run length picks the form, and case does not matter: for Monday 9 March, "d" gives
        // 9, "dd" 09, "ddd" Seg and "dddd" Segunda.
        int run = 1;
        while (i + run < n && pattern[i + run].toLower() == lc)
            ++run;
        if (lc == QLatin1Char('d')) {
            if (run == 1) out += QString::number(d.day());
            else if (run == 2) out += QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            else if (run == 3) out += QString::fromUtf8(shortDays[d.dayOfWeek() - 1]);
            else out += QString::fromUtf8(longDays[d.dayOfWeek() - 1]);
            lastWasHour = false;
        } else if (lc == QLatin1Char('m')) {
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(t.minute())
                                : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
            } else if (run == 1) out += QString::number(d.month());
            else if (run == 2) out += QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
            else if (run == 3) out += QString::fromUtf8(shortMonths[d.month() - 1]);
            else out += QString::fromUtf8(longMonths[d.month() - 1]);
            lastWasHour = false;
        } else if (lc == QLatin1Char('y')) {
            if (run <= 2) out += QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'));
            else out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            lastWasHour = false;
        } else if (lc == QLatin1Char('h')) {
            out += run == 1 ? QString::number(t.hour()) : QStringLiteral("%1").arg(t.hour(), 2, 10, QLatin1Char('0'));
            lastWasHour = true;
        } else if (lc == QLatin1Char('n')) {
            out += run == 1 ? QString::number(t.minute()) : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
            lastWasHour = false;
        } else if (lc == QLatin1Char('s')) {
            out += run == 1 ? QString::number(t.second()) : QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'));
            lastWasHour = false;
        } else if (lc == QLatin1Char('z')) {
            out += run < 3 ? QString::number(t.msec()) : QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
            lastWasHour = false;
        } else {
            out += QString(run, c);
            // Separators between an hour and "mm" keep the minutes reading.
            if (c != QLatin1Char(':') && c != QLatin1Char(' '))
                lastWasHour = false;
        }
        i += run;
    }
    return out;
}

QString date(const QDate &d, const QString &pattern)
{
    return d.isValid() ? dateTime(QDateTime(d, QTime(0, 0)), pattern) : QString();
}

QString time(const QTime &t, const QString &pattern)
{
    // dateTime() needs a valid date to work on; this fixed one shows only if a time pattern
    // contains date letters.
    return t.isValid() ? dateTime(QDateTime(QDate(1899, 12, 30), t), pattern) : QString();
}

QString currency(double value, const QLocale &regional)
{
    // Formatted without its sign, so that the minus can be put before the symbol at the end.
    const QString digits = number(std::abs(value), QStringLiteral("#,0.00"));
    const QString symbol = regional.currencySymbol(QLocale::CurrencySymbol);
    QString text = digits;
    if (!symbol.isEmpty()) {
        // Where the locale puts the symbol, and whether a space parts it from the digits.
        const QString sample = regional.toCurrencyString(1.0);
        // Under pt_BR the sample begins with the symbol, so the character after it tells whether
        // there is a gap; under fr_FR the sample begins with a digit, so the character before the
        // symbol tells. A no-break space counts too and is printed as an ordinary space.
        const qsizetype at = sample.indexOf(symbol);
        const bool after = at > 0 && sample.at(0).isDigit();
        const qsizetype nextAt = after ? at - 1 : at + symbol.size();
        const QChar next = nextAt >= 0 && nextAt < sample.size() ? sample.at(nextAt) : QChar();
        const QString gap = next.isSpace() ? QStringLiteral(" ") : QString();
        text = after ? digits + gap + symbol : symbol + gap + digits;
    }
    // An amount that rounds to nothing gets no minus: -0.004 has the digits 0.00.
    return value < 0 && digits != QLatin1String("0.00") ? QLatin1Char('-') + text : text;
}

QString value(const QVariant &v, const QString &pattern)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Whole numbers without a pattern stay out of double, whose 15 printed figures would cut a
        // long 64-bit value such as 1234567890123456.
        if (pattern.isEmpty() && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float)
            return v.toString();
        return number(v.toDouble(), pattern);
    case QMetaType::QDate:
        return date(v.toDate(), pattern.isEmpty() ? QStringLiteral("dd/mm/yyyy") : pattern);
    case QMetaType::QTime:
        return time(v.toTime(), pattern.isEmpty() ? QStringLiteral("hh:nn") : pattern);
    case QMetaType::QDateTime: {
        const QDateTime m = v.toDateTime();
        if (!pattern.isEmpty())
            return dateTime(m, pattern);
        return dateTime(m, m.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    }
    case QMetaType::Bool:
        // A pattern has no effect on a boolean.
        return v.toBool() ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    default:
        break;
    }
    if (!pattern.isEmpty() && (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)) {
        // Some columns arrive as text (decimals from some drivers, TIME columns from MySQL, dates
        // read from text files): format them by what they hold.
        const QString text = v.toString().trimmed();
        static const QRegularExpression dateOrTime(QStringLiteral("[dmyhnsz]"), QRegularExpression::CaseInsensitiveOption);
        // A pattern with a date or time letter asks for a moment, one without asks for a number.
        // Text that cannot be read as the kind asked for falls through to the end and is returned
        // as it came, untrimmed.
        if (!pattern.contains(dateOrTime)) {
            bool isNumber = false;
            const double d = text.toDouble(&isNumber);
            if (isNumber)
                return number(d, pattern);
        } else {
            const QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
            if (moment.isValid())
                return dateTime(moment, pattern);
            const QDate d = QDate::fromString(text, Qt::ISODate);
            if (d.isValid())
                return date(d, pattern);
            // A bare time is no ISO date, so it gets here after both attempts above: "14:05:00"
            // under "hh:nn" prints 14:05.
            for (const QString &form : {QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")}) {
                const QTime t = QTime::fromString(text, form);
                if (t.isValid())
                    return time(t, pattern);
            }
        }
    }
    return v.toString();
}

QString monthName(int month)
{
    // The range test guards the table index; 0 or 13 gives an empty text.
    return month >= 1 && month <= 12 ? QString::fromUtf8(longMonths[month - 1]).toLower() : QString();
}

} // namespace Format
