/*
 * Reads numbers typed by hand, with '.' or ',' as the decimal mark, and writes numbers with ','
 * between thousands. readTypedNumber() cuts the text at its separators, works out from their
 * kinds, the group lengths and the allowed decimals what the last one means, and converts a plain
 * string built from the parts. Text open to two readings is refused with a message instead of
 * being guessed at. programNumber() goes the other way.
 */
#include "platform/format/typed_number.h"

#include "platform/money/money.h"

#include <QStringList>

#include <cmath>

namespace {

// True for an empty string too, which lets a missing fraction pass.
bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool isSeparator(QChar c) { return c == u'.' || c == u','; }

TypedNumber refuse(const QString &why) { return {false, 0, why}; }
TypedNumber notANumber(const QString &typed)
{
    return {false, 0, QStringLiteral("\"%1\" não é um número.").arg(typed), true};
}

} // namespace

TypedNumber readTypedNumber(const QString &text, int decimals)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    const QString unclear = QStringLiteral("\"%1\" não é um valor claro: use \".\" antes dos decimais e \",\" entre os "
                                           "milhares (2,150.50), ou nenhum separador de milhares (2150.50).")
                                .arg(typed);
    // One leading minus is taken off; a plus, a second minus or an inner space fails the scan
    // below.
    QString body = typed;
    const bool negative = body.startsWith(QLatin1Char('-'));
    if (negative)
        body.remove(0, 1);
    QList<int> seps;
    for (int i = 0; i < body.size(); ++i) {
        if (isSeparator(body.at(i)))
            seps << i;
        else if (body.at(i) < u'0' || body.at(i) > u'9')
            return notANumber(typed);
    }
    // No digit at all: only separators, or nothing after the minus.
    if (body.size() == seps.size())
        return notANumber(typed);

    QString whole = body;
    QString fraction;
    if (!seps.isEmpty()) {
        QStringList groups;
        int from = 0;
        for (int s : seps) {
            groups << body.mid(from, s - from);
            from = s + 1;
        }
        groups << body.mid(from);
        const QChar last = body.at(seps.last());
        const QString after = groups.last();
        const auto tooMany = [&] {
            return refuse(QStringLiteral("\"%1\" tem mais casas decimais do que o campo aceita (%2).").arg(typed).arg(decimals));
        };
        if (seps.size() == 1) {
            // A lone separator is the decimal mark when the digits after it fit. With two decimals
            // "2,5" reads 2.5, while "2,150" goes on to be refused as unclear. A negative
            // `decimals` sets no limit, so there "2,150" reads 2.15.
            if (decimals < 0 || after.size() <= decimals) {
                whole = groups.first();
                fraction = after;
            } else if (decimals == 0 && after.size() == 3 && !groups.first().isEmpty() && groups.first().size() <= 3) {
                whole = groups.first() + after; // a field without decimals: only thousands remain
            } else if (after.size() == 3) {
                return refuse(unclear); // thousands or three decimals: no way to tell
            } else {
                return tooMany();
            }
        } else {
            // Every separator before the last one groups thousands, all of one kind.
            const QChar grouping = body.at(seps.first());
            if (groups.first().isEmpty() || groups.first().size() > 3)
                return refuse(unclear);
            for (int g = 1; g < groups.size() - 1; ++g)
                if (groups.at(g).size() != 3 || body.at(seps.at(g - 1)) != grouping)
                    return refuse(unclear);
            if (body.at(seps.at(seps.size() - 2)) != grouping)
                return refuse(unclear);
            groups.removeLast();
            // "2,150.50" and "2.150,50" both end in a different separator and read 2150.50.
            // "1,234,567" ends in the same one, so its last group must have three digits as well.
            if (last != grouping) {
                if (decimals >= 0 && after.size() > decimals)
                    return tooMany();
                whole = groups.join(QString());
                fraction = after;
            } else if (after.size() == 3) {
                whole = groups.join(QString()) + after;
            } else {
                return refuse(unclear);
            }
        }
    }
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // Fifteen digits is the most a double is sure to keep exactly, so a longer whole part is
    // turned down.
    if (!allDigits(whole) || !allDigits(fraction) || whole.size() > 15)
        return notANumber(typed);
    bool ok = false;
    const QString plain = (negative ? QStringLiteral("-") : QString()) + whole
        + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    const double v = plain.toDouble(&ok);
    if (!ok)
        return notANumber(typed);
    return {true, v, {}};
}

QString programNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value, 'f', decimals);
    QString s = Money::fixed(value, 1, decimals);
    // The minus is set aside before grouping; left in, -123456 would become "-,123,456".
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    int point = s.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = s.size();
    // With 1234567.50 the point is at 7, so commas go in at 4 and then 1, giving 1,234,567.50.
    for (int i = point - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + s : s;
}
