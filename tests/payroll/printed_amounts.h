#pragma once

#include "platform/report/pages/document.h"

#include <QRegularExpression>
#include <QString>

#include <optional>

// Amounts read back from a laid-out document, in cents, by where they are printed: the value on a
// caption's line, the amounts inside an area of the page, the amounts of one column.
namespace Printed {

// An amount as the documents write it: "1,234.56", "-1,234.56", "$1,234.56", "($1,234.56)",
// "(1,234.56)", "R$ 1,234.56"; nullopt for any other text (dates, counts, rates with "%").
inline std::optional<qint64> cents(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral(
        "^(\\()?(-)?\\s*(R\\$|\\$)?\\s*(-)?([0-9]{1,3}(?:,[0-9]{3})*)\\.([0-9]{2})(\\))?$"));
    const auto m = shape.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    QString whole = m.captured(5);
    whole.remove(QLatin1Char(','));
    const qint64 v = whole.toLongLong() * 100 + m.captured(6).toInt();
    const bool negative = !m.captured(1).isEmpty() || !m.captured(2).isEmpty() || !m.captured(4).isEmpty();
    return negative ? -v : v;
}

inline bool sameLine(const QRectF &a, const QRectF &b)
{
    return std::abs(a.center().y() - b.center().y()) < 1.2;
}

// The `n`-th text starting with `caption` whose left edge is at `minX` or more; null when none.
inline const Report::Item *find(const Report::Page &page, const QString &caption, int n = 0, double minX = -1)
{
    for (const Report::Item &i : page.items) {
        if (i.kind == Report::Item::Kind::Text && i.text.startsWith(caption) && i.rect.left() >= minX && n-- == 0)
            return &i;
    }
    return nullptr;
}

// The right-most amount on the line of `caption`, right of it and within `span` mm of its left edge.
inline const Report::Item *valueItemOf(const Report::Page &page, const QString &caption, double span = 97, int n = 0,
                                       double minX = -1)
{
    const Report::Item *c = find(page, caption, n, minX);
    if (!c)
        return nullptr;
    const Report::Item *best = nullptr;
    for (const Report::Item &i : page.items) {
        if (&i == c || i.kind != Report::Item::Kind::Text || !sameLine(i.rect, c->rect) || !cents(i.text))
            continue;
        if (i.rect.left() < c->rect.left() || i.rect.right() > c->rect.left() + span)
            continue;
        if (!best || i.rect.right() > best->rect.right())
            best = &i;
    }
    return best;
}

inline std::optional<qint64> valueOf(const Report::Page &page, const QString &caption, double span = 97, int n = 0,
                                     double minX = -1)
{
    const Report::Item *i = valueItemOf(page, caption, span, n, minX);
    return i ? cents(i->text) : std::nullopt;
}

// The amount printed right under `caption` (a value under its small caption), the `n`-th such caption.
// (A caption that wraps in a neighbouring cell moves the line of values down a little.)
inline const Report::Item *valueUnder(const Report::Page &page, const QString &caption, int n = 0)
{
    const Report::Item *c = find(page, caption, n);
    if (!c)
        return nullptr;
    for (const Report::Item &i : page.items) {
        if (i.kind == Report::Item::Kind::Text && cents(i.text) && std::abs(i.rect.left() - c->rect.left()) < 0.3
            && i.rect.top() >= c->rect.bottom() - 0.3 && i.rect.top() < c->rect.bottom() + 4)
            return &i;
    }
    return nullptr;
}

// The sum of the amounts whose place lies inside `area`, and how many there are.
struct Sum {
    qint64 cents = 0;
    int count = 0;
};
inline Sum sumIn(const Report::Page &page, const QRectF &area)
{
    Sum s;
    for (const Report::Item &i : page.items) {
        if (i.kind != Report::Item::Kind::Text || !area.contains(i.rect.center()))
            continue;
        if (const auto v = cents(i.text)) {
            s.cents += *v;
            ++s.count;
        }
    }
    return s;
}

// The sum of the amounts whose right edge is `right` (a right-aligned column) between two heights.
inline Sum sumOfColumn(const Report::Page &page, double right, double top, double bottom)
{
    Sum s;
    for (const Report::Item &i : page.items) {
        if (i.kind != Report::Item::Kind::Text || std::abs(i.rect.right() - right) > 0.3 || i.rect.top() < top
            || i.rect.bottom() > bottom)
            continue;
        if (const auto v = cents(i.text)) {
            s.cents += *v;
            ++s.count;
        }
    }
    return s;
}

} // namespace Printed
