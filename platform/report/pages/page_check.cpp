/*
 * Walks a laid-out document page by page and lists what a reader would see as printing faults.
 * pageFaults() first settles what kind of content a page has, then turns its texts into measured
 * boxes (InkFinder), and lastly tests these boxes against the paper, each other and the page's
 * lines and frames. Measures are millimetres from the sheet's corner. A separate observer slot
 * hands the documents passed to notifyBuilt() to whoever set it.
 */
#include "platform/report/pages/page_check.h"

#include "platform/report/pages/fonts.h"


#include <algorithm>
#include <optional>
#include <unordered_map>

namespace Report {

namespace {

// The static lives inside the function, so it is ready at the first call whatever the order in
// which other statics are set up. There is one slot, which setBuildObserver() overwrites.
std::function<void(const Document &)> &observer()
{
    static std::function<void(const Document &)> o;
    return o;
}

// Letters under this size (points) a clerk reads only with effort.
constexpr double leastLegiblePoints = 6.0;

// Overlaps smaller than this (mm) are the painters' rounding, not a fault.
constexpr double slack = 0.2;

// `item` is an index into the page's item list, from which the overlap tests fetch the text and
// its kind.
struct Ink {
    QRectF box;
    int item;
};

// Where the letters of a text item stand: its measured width at its alignment, and of its line
// the band from the capitals' top to the baseline (accents and descenders may touch the lines
// above and below without a clerk noticing).
class InkFinder {
public:
    explicit InkFinder(const Document &doc) : m_doc(doc) {}

    // Gives no box for blank text, so that it can neither overlap nor leave the paper. Rich text
    // counts with its whole rectangle, since its lines are not measured here.
    std::optional<QRectF> of(const Item &item)
    {
        if (item.text.trimmed().isEmpty())
            return std::nullopt;
        if (item.kind == Item::Kind::RichText)
            return item.rect;
        const QFontMetricsF &fm = metrics(item.font);
        const double line = Fonts::toMm(fm.lineSpacing());
        const double full = Fonts::toMm(fm.horizontalAdvance(item.text));
        const bool spread = item.align == Align::Justify && !item.lastLine;
        // A text wider than its box counts only as wide as the box: 50 mm of letters in a 30 mm
        // box count as 30.
        const double w = spread ? item.rect.width() : std::min(full, item.rect.width());
        double x = item.rect.left();
        if (!spread && item.align == Align::Right)
            x = item.rect.right() - w;
        else if (!spread && item.align == Align::Center)
            x = item.rect.left() + (item.rect.width() - w) / 2;
        // With a line spacing of 4 mm and a top at 10 mm, the band runs from 10.68 to 13.16 mm.
        return QRectF(x, item.rect.top() + 0.17 * line, w, 0.62 * line);
    }

private:
    // Measures a font once per document. The returned reference stays valid as further fonts are
    // added, because unordered_map does not move its elements.
    const QFontMetricsF &metrics(quint16 font)
    {
        auto it = m_metrics.find(font);
        if (it == m_metrics.end())
            it = m_metrics.emplace(font, Fonts::metrics(m_doc.fonts.value(font))).first;
        return it->second;
    }
    const Document &m_doc;
    std::unordered_map<quint16, QFontMetricsF> m_metrics;
};

bool crosses(const QRectF &a, const QRectF &b)
{
    const QRectF in = a.intersected(b);
    return in.width() > slack && in.height() > slack / 2;
}

// A straight line from `from` to `to` (level or upright) through the letters of `ink`.
bool through(const QPointF &from, const QPointF &to, const QRectF &ink)
{
    // A level line must lie strictly inside the band and share more than 0.2 mm with it. A line of
    // no length also lands here and shares nothing.
    if (qAbs(from.y() - to.y()) < 0.01) {
        const double y = from.y();
        const double left = std::max(std::min(from.x(), to.x()), ink.left());
        const double right = std::min(std::max(from.x(), to.x()), ink.right());
        return y > ink.top() && y < ink.bottom() && right - left > slack;
    }
    if (qAbs(from.x() - to.x()) < 0.01) {
        const double x = from.x();
        const double top = std::max(std::min(from.y(), to.y()), ink.top());
        const double bottom = std::min(std::max(from.y(), to.y()), ink.bottom());
        return x > ink.left() + slack && x < ink.right() - slack && bottom - top > slack / 2;
    }
    return false;
}

// What a page holds besides its header and footer: nothing (Empty), only headings whose rows went
// on to the next page or never came (Heading), or rows (Body).
QString firstText(const Page &page, Item::Role role)
{
    for (const Item &item : page.items)
        if (item.role == role && !item.text.trimmed().isEmpty())
            return item.text;
    return {};
}

// One body item settles it, so the scan stops there; a page without items counts as Furniture.
Item::Role content(const Page &page)
{
    Item::Role own = Item::Role::Furniture;
    for (const Item &item : page.items) {
        if (item.role == Item::Role::Body)
            return Item::Role::Body;
        if (item.role == Item::Role::Heading)
            own = Item::Role::Heading;
    }
    return own;
}

} // namespace

QString PageFault::describe() const
{
    const QString where = QStringLiteral("page %1: ").arg(page + 1);
    if (kind == Kind::Cut)
        return where + QStringLiteral("cut \"%1\"").arg(text);
    if (kind == Kind::OffPaper)
        return where + QStringLiteral("\"%1\" runs over the paper's edge").arg(text);
    if (kind == Kind::Empty)
        return where + QStringLiteral("nothing on it but its header and footer");
    if (kind == Kind::Small)
        return where + QStringLiteral("\"%1\" printed under 6 pt").arg(text);
    if (kind == Kind::NoRows)
        return where + QStringLiteral("a listing without a single row under its heading");
    if (kind == Kind::Alone)
        return where + QStringLiteral("nothing on it but the heading \"%1\"").arg(text);
    if (other.isEmpty())
        return where + QStringLiteral("a line crosses \"%1\"").arg(text);
    // Both texts go in with one arg() call: a "%2" inside the first text would otherwise be
    // replaced by the second.
    return where + QStringLiteral("\"%1\" overlaps \"%2\"").arg(text, other);
}

QVector<PageFault> pageFaults(const Document &doc)
{
    QVector<PageFault> faults;
    InkFinder finder(doc);
    const QRectF paper(QPointF(0, 0), doc.pageSize);
    // A document laid out in its page header and footer alone (a one-page form) has its content
    // there: only a page short of what other pages hold is empty.
    const bool bodies = std::any_of(doc.pages.begin(), doc.pages.end(),
                                    [](const Page &page) { return content(page) != Item::Role::Furniture; });
    if (doc.rowless)
        faults.push_back({PageFault::Kind::NoRows, 0, {}, {}, {}});
    for (int p = 0; p < doc.pages.size(); ++p) {
        const QVector<Item> &items = doc.pages[p].items;
        // With rows on page 1 and only a header on page 2, page 2 is empty. When no page has rows
        // or headings, only a page without items is.
        if (const Item::Role own = content(doc.pages[p]);
            doc.pages[p].items.isEmpty() || (own == Item::Role::Furniture && bodies))
            faults.push_back({PageFault::Kind::Empty, p, {}, {}, {}});
        else if (own == Item::Role::Heading)
            faults.push_back({PageFault::Kind::Alone, p, firstText(doc.pages[p], Item::Role::Heading), {}, {}});
        QVector<Ink> texts;
        for (int i = 0; i < items.size(); ++i) {
            const Item &item = items[i];
            if (item.kind != Item::Kind::Text && item.kind != Item::Kind::RichText)
                continue;
            if (item.cut)
                faults.push_back({PageFault::Kind::Cut, p, item.text, {}, item.element});
            // The 0.001 keeps a size of 6 pt that is stored a hair lower from being reported.
            if (item.kind == Item::Kind::Text && !item.text.trimmed().isEmpty()
                && doc.fonts.value(item.font).size < leastLegiblePoints - 0.001)
                faults.push_back({PageFault::Kind::Small, p, item.text, {}, item.element});
            if (const auto ink = finder.of(item)) {
                texts.push_back({*ink, i});
                if (!paper.adjusted(-slack, -slack, slack, slack).contains(*ink))
                    faults.push_back({PageFault::Kind::OffPaper, p, item.text, {}, item.element});
            }
        }
        // The inner loop starts after `a`, so each pair is tested once. Two rich texts are exempt,
        // as their boxes are whole rectangles and not measured letters.
        for (int a = 0; a < texts.size(); ++a)
            for (int b = a + 1; b < texts.size(); ++b)
                if (crosses(texts[a].box, texts[b].box)
                    && !(items[texts[a].item].kind == Item::Kind::RichText && items[texts[b].item].kind == Item::Kind::RichText))
                    faults.push_back({PageFault::Kind::Overlap, p, items[texts[a].item].text, items[texts[b].item].text, {}});
        for (const Item &item : items) {
            if (item.kind != Item::Kind::Line && item.kind != Item::Kind::Rect)
                continue;
            const QRectF &r = item.rect;
            // A frame is tested by its four edges, so a text standing wholly inside it is no
            // fault.
            QVector<QPair<QPointF, QPointF>> segments;
            if (item.kind == Item::Kind::Line)
                segments.push_back({r.topLeft(), r.bottomRight()});
            else
                segments = {{r.topLeft(), r.topRight()}, {r.bottomLeft(), r.bottomRight()},
                            {r.topLeft(), r.bottomLeft()}, {r.topRight(), r.bottomRight()}};
            for (const Ink &t : texts) {
                if (items[t.item].kind == Item::Kind::RichText)
                    continue;
                for (const auto &[from, to] : segments)
                    if (through(from, to, t.box)) {
                        // One fault for each text and line or frame, even when several edges cross
                        // it.
                        faults.push_back({PageFault::Kind::Overlap, p, items[t.item].text, {}, {}});
                        break;
                    }
            }
        }
    }
    return faults;
}

void setBuildObserver(std::function<void(const Document &)> o)
{
    observer() = std::move(o);
}

void notifyBuilt(const Document &doc)
{
    // Calling an empty std::function throws, so an unset observer is tested for first.
    if (observer())
        observer()(doc);
}

} // namespace Report
