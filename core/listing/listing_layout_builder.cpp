#include "core/listing/listing_layout_builder.h"

#include "core/output/listing_filter.h"
#include "core/output/listing_layout.h"
#include "platform/report/layout/builder.h"

#include <algorithm>

namespace {

using namespace Report;

const Font captionFont{QStringLiteral("Arial"), 7};
const Font detailFont{QStringLiteral("Arial"), 8};
const Font companyFont{QStringLiteral("Arial"), 9, true};
const Font innerFont{QStringLiteral("Arial"), 8, true};

// Room for a caption in a bold face of `points`, so the value after it never covers it.
double captionWidth(const QString &caption, double points)
{
    return std::max(10.0, caption.size() * points * 0.22 + 2);
}

// A column's text ends this far before the next column begins, so that figures and codes that
// fill their column (an agency's digits) never run into the next column's text. A centred text
// keeps clear of both sides by itself.
constexpr double rightGap = 1.5;

QRectF cell(const ListingColumn &col, double x, double top, double height)
{
    return {x, top, col.align == Align::Center ? col.width : col.width - rightGap, height};
}

// Left edges of the detail columns.
QVector<double> columnEdges(const ListingConfig &c)
{
    QVector<double> x;
    double at = 0;
    for (const ListingColumn &col : c.columns) {
        x << at;
        at += col.width;
    }
    return x;
}

// A caption spans the columns after it that have none (a period's two dates and the "a" between
// them), and breaks into lines when it is still longer than that.
void addCaptions(BandBuilder &band, const ListingConfig &c, double top)
{
    const QVector<double> x = columnEdges(c);
    for (int i = 0; i < c.columns.size(); ++i) {
        const ListingColumn &col = c.columns[i];
        if (col.caption.isEmpty())
            continue;
        double right = x[i] + col.width;
        if (col.align == Align::Left)
            for (int next = i + 1; next < c.columns.size() && c.columns[next].caption.isEmpty(); ++next)
                right = x[next] + c.columns[next].width;
        QRectF box = cell(col, x[i], top, 3.5);
        box.setRight(right - (x[i] + col.width - box.right()));
        if (c.framed)
            band.box({x[i], top - 0.5, right - x[i], 4.5}).stretch = true;
        Element &e = band.label(col.caption, box, captionFont, col.align);
        e.wordWrap = true;
        e.grow = true;
    }
}

// The count and the sums of one level (`level` -1: the whole listing) on a totals line.
void addTotals(BandBuilder &band, const ListingConfig &c, int level, double indent, const QString &caption,
               const QString &field = QString())
{
    band.label(caption, {indent, 0.5, 50, 4}, innerFont);
    if (!field.isEmpty()) {
        const double at = indent + captionWidth(caption, innerFont.size) + 1;
        // A long name goes on in a second line; the totals line grows with it.
        Element &e = band.field(field, {at, 0.5, 90, 4}, QString(), innerFont, Align::Left);
        e.wordWrap = e.grow = true;
    }
    if (!c.countField.isEmpty()) {
        band.label(c.countCaption, {indent + 50, 0.5, 20, 4}, innerFont, Align::Right);
        band.count(c.countField, level, {indent + 71, 0.5, 14, 4}, innerFont, Align::Left);
    }
    const QVector<double> x = columnEdges(c);
    for (int i = 0; i < c.columns.size(); ++i)
        if (c.columns[i].summed)
            band.sum(c.columns[i].field, level, cell(c.columns[i], x[i], 0.5, 4), c.columns[i].format, innerFont,
                     Align::Right);
}

// What the caption under the title is made of (listingCaption): the period and the status of the
// filters, or what the listing says its own caption holds.
void captionParts(const ListingConfig &c, QString *pattern, QStringList *sources)
{
    if (c.captionText || !c.captionPattern.isEmpty()) {
        *pattern = c.captionPattern;
        *sources = c.captionSources;
        return;
    }
    QStringList parts;
    if (c.filters.period) {
        parts << periodCaption(QStringLiteral("%1"), QStringLiteral("%2"));
        *sources << QStringLiteral("date:dd/mm/yyyy") << QStringLiteral("date:dd/mm/yyyy");
    }
    if (c.filters.status) {
        parts << QStringLiteral("%%1").arg(sources->size() + 1);
        *sources << Listing::statusSources();
    }
    *pattern = parts.join(QStringLiteral(" - "));
}

} // namespace

QString Listing::statusSources()
{
    using S = ListingQuery::Status;
    return QStringLiteral("oneof:") + QStringList{statusCaption(S::Active), statusCaption(S::Inactive), statusCaption(S::Both)}
                                          .join(QLatin1Char('|'));
}

Report::Layout Listing::layoutOf(const ListingConfig &c)
{
    Builder b(c.className, c.title);
    if (c.landscape)
        b.landscape();
    BandBuilder header = addListingHeader(b, c.title, c.printTime, c.captionLeft);
    QVector<Report::Element> &top = b.layout().pageHeader.elements;
    for (Report::Element &e : top)
        if (e.name == QLatin1String("Legenda"))
            captionParts(c, &e.pattern, &e.sources);
    // A listing without period or status has no caption under its title.
    if (!c.captionText)
        top.erase(std::remove_if(top.begin(), top.end(),
                                 [](const Report::Element &e) {
                                     return e.name == QLatin1String("Legenda") && e.pattern.isEmpty() && e.sources.isEmpty();
                                 }),
                  top.end());
    if (c.framed)
        header.box({0, 0, b.layout().page.bodyWidth(), 14.5});
    if (c.groups.isEmpty()) {
        addCaptions(header, c, 15);
        header.height(19);
    }

    QStringList keys;
    for (int level = 0; level < c.groups.size() && level < 3; ++level) {
        const ListingGroup &g = c.groups[level];
        keys << g.key;
        b.group(QStringLiteral("Grupo%1").arg(level), keys, g.keepTogether, g.newPage);
        const bool outer = level == 0;
        if (outer) // it carries the column captions
            b.repeatHeader();
        const Font &font = outer ? companyFont : innerFont;
        const double indent = outer ? 0 : 3.0 * level;
        BandBuilder head = b.groupHeader(level, outer ? 10.5 : 5);
        const double top = outer ? 1 : 0.5;
        const double labelWidth = captionWidth(g.caption, font.size);
        head.label(g.caption, {indent, top, labelWidth, font.size * 0.5}, font);
        double at = indent + labelWidth + 1;
        // The key alone (a company's name) has the rest of the line.
        const QList<ListingColumn> shown =
            g.shown.isEmpty() ? QList<ListingColumn>{{g.key, {}, b.layout().page.bodyWidth() - at}} : g.shown;
        for (const ListingColumn &col : shown) {
            Element &e = head.field(col.field, {at, top, col.width, font.size * 0.5}, col.format, font, col.align);
            // A long name goes on in a second line; what is under it moves down.
            if (col.format.isEmpty() && col.align == Align::Left)
                e.wordWrap = e.grow = true;
            at += col.width + 2;
        }
        if (outer)
            addCaptions(head, c, 6.5);
        if (!g.footerCaption.isEmpty()) {
            BandBuilder foot = b.groupFooter(level, 5);
            addTotals(foot, c, level, indent, g.footerCaption, g.footerField);
        }
    }

    BandBuilder detail = b.detail(4);
    const QVector<double> x = columnEdges(c);
    for (int i = 0; i < c.columns.size(); ++i) {
        const ListingColumn &col = c.columns[i];
        // Framed cells keep their texts off the frame's sides.
        QRectF box = cell(col, x[i], 0, 4);
        if (c.framed) {
            detail.box({x[i], 0, col.width, 4}).stretch = true;
            box.adjust(col.align == Align::Left ? 0.7 : 0, 0.3, col.align == Align::Right ? 0 : -0.7, 0);
        }
        if (col.field.isEmpty()) {
            detail.label(col.text, box, detailFont, col.align);
            continue;
        }
        Element &e = detail.field(col.field, box, col.format, detailFont, col.align);
        // A text longer than its column goes on in lines under it, the line growing with it.
        if (col.format.isEmpty() && col.align == Align::Left) {
            e.wordWrap = true;
            e.grow = true;
        }
    }
    if (!c.summaryCaption.isEmpty()) {
        BandBuilder summary = b.summary(6);
        addTotals(summary, c, -1, 0, c.summaryCaption);
    }
    b.layout().derived = c.derived;
    if (c.extendLayout)
        c.extendLayout(b);
    return b.layout();
}
