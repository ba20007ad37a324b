/*
 * Lays out a report's bands, row by row, into the pages of a Document. Run keeps its own copy of
 * the layout, the data sources and the hooks; build() creates a State that drives rows() for
 * banded and label reports or form() for fixed pages. A band goes through its hooks, then
 * layoutBand, then a check for space, then append, which places the items on the last page. Page
 * numbers and counts are noted as references and filled in once the pages are complete, so code
 * that moves items must move the references too.
 */
#include "report/engine.h"

#include "report/fonts.h"
#include "report/formats.h"

#include "base/clock.h"

#include <QElapsedTimer>

#include <cmath>
#include <numeric>

namespace Report {

namespace {

// The current row of the main report as a source that hooks and sub-reports can read.
class RowView : public DataSource {
public:
    void setFields(const QStringList &fields)
    {
        // When two fields differ only in case, the first one keeps the name.
        m_fields = fields;
        m_index.clear();
        for (int i = 0; i < fields.size(); ++i)
            if (!m_index.contains(fields[i].toLower()))
                m_index.insert(fields[i].toLower(), i);
    }
    // The list is borrowed, not copied: it must live as long as the view is read.
    void setRow(const QVariantList *row) { m_row = row; }

    // The engine places the row through setRow, so opening succeeds without work and next() has no
    // row to give.
    bool open(QString *, const DataSource *) override { return true; }
    bool next() override { return false; }
    QStringList fields() const override { return m_fields; }
    QVariant value(int index) const override { return m_row ? m_row->value(index) : QVariant(); }
    int indexOf(const QString &field) const override { return m_index.value(field.toLower(), -1); }

private:
    QStringList m_fields;
    QHash<QString, int> m_index;
    const QVariantList *m_row = nullptr;
};

// Yes/no reading of a field for check boxes: "S", "T", "true" and "sim" in either case, or a
// number other than zero. "N", "0.0", null and empty text are false.
bool truthy(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed();
    if (s.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0
        || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    const double d = s.toDouble(&isNumber);
    return isNumber && d != 0;
}

// Totals of one field at one level. The count takes in values that are not null, even those that
// are no number and add 0 to the sum.
struct Accumulator {
    double sum = 0;
    int count = 0;
};

// A placed text that still waits for its page number or page count. page and item are positions in
// the document, so they go stale as soon as items are moved or cut; keepTogether and undoMove
// rewrite them.
struct PageVarRef {
    int page;
    int item;
    SystemValue kind;
    QString pattern;
};

} // namespace

// The working state of a single build, reachable by hooks through Run::m_state. Lengths are in the
// page's unit, with y growing downwards from the top edge of the paper.
struct Run::State {
    Run &run;
    Document &doc;
    Layout &layout;
    PageSetup page;
    QSizeF pageSize;
    double y = 0;
    double bodyBottom = 0;
    // Where the body begins, under the page header; bodyBottom - columnTop is the room a fresh
    // page offers.
    double columnTop = 0;
    int column = 0;
    // True while the body of the page is still empty. It stops ensureSpace from asking for one
    // more page for a band that is taller than a whole page, which would not fit there either.
    bool atTop = true;
    // Set while newPage prints the header and title. Those bands skip ensureSpace; otherwise a
    // tall header could call newPage from within newPage.
    bool inFurniture = false;
    bool failed = false;
    QString error;
    int rowsPrinted = 0;
    qint64 fetchNs = 0;

    // Aggregates: level 0 is the whole report, level g + 1 the group g.
    QStringList fields;
    // Indexed by level, then by position in fields.
    QVector<QVector<Accumulator>> acc;
    QVector<int> rowCount;
    // The row that BandContext::value reads, and the one newPage and finishPage hand to the header
    // and footer.
    const DataSource *context = nullptr;

    // Last text of an element with suppressRepeated. The keys are addresses within the layout, so
    // a band's element list must not be reallocated during a build.
    QHash<const Element *, QString> lastPrinted;
    QHash<quint16, double> lineHeights;
    // The last bytes and their decoded image per element, so a picture that repeats in consecutive
    // rows is decoded once.
    QHash<const Element *, QPair<QByteArray, QImage>> pictures;
    QVector<PageVarRef> pageVars;

    // Where an open group began: page, item index and y. keepTogether cuts the page at this point;
    // moved marks a group that has had its move, so it is not moved a second time.
    struct Checkpoint {
        bool active = false;
        bool moved = false;
        int page = 0;
        int item = 0;
        double y = 0;
        bool atTop = false;
        int rows = 0;              // rows printed before the group began
    };
    QVector<Checkpoint> checkpoints;

    // The last group moved to a fresh page, so that the move can be undone when the group turns
    // out not to fit on a page at all.
    struct Move {
        bool pending = false;
        int group = 0;
        int oldPage = 0;
        double oldY = 0;
        int base = 0;
    } lastMove;
    QVector<int> footerStart;     // per page: where the page footer's items begin
    // A chunk's items run up to the start of the next chunk, or to the end of the page's items for
    // the last one.
    struct Chunk {
        int start;                // first item of the band on its page
        double top;
        double height;
    };
    QVector<QVector<Chunk>> chunks; // per page: the body bands in printing order

    State(Run &r, Document &d) : run(r), doc(d), layout(r.m_layout) {}

    int pageIndex() const { return int(doc.pages.size()) - 1; }

    double lineHeight(quint16 font)
    {
        auto it = lineHeights.find(font);
        if (it == lineHeights.end())
            it = lineHeights.insert(font, Fonts::lineHeight(doc.fonts[font]));
        return *it;
    }

    // --- hooks

    bool runHooks(Band &band, const DataSource *row)
    {
        // Hooks run in the order they were added and before the layout, so their edits show in
        // this print of the band. A suppression wins over visible; without one, visible is read
        // after the hooks and may have been changed by them.
        const auto it = run.m_hooks.constFind(band.name);
        if (it != run.m_hooks.constEnd() && !band.name.isEmpty()) {
            // Saved because bands nest: a detail band that breaks the page prints the header and
            // footer, with hooks of their own, before the caller goes on.
            const DataSource *saved = context;
            context = row;
            BandContext ctx(run, band);
            for (const Hook &hook : *it)
                hook(ctx);
            context = saved;
            if (ctx.m_suppressed)
                return false;
        }
        return band.visible;
    }

    // --- laying out one band

    void emitText(Element &e, const QString &text, QVector<Item> &items, double &height, QVector<int> &vars)
    {
        Q_UNUSED(vars);
        const quint16 font = doc.fontIndex(e.font);
        // Other elements stay on one line: line breaks in the text become spaces, and what does
        // not fit the width is not wrapped.
        const bool multi = e.type == ElementType::Memo || e.wordWrap || e.grow;
        double elementHeight = e.rect.height();
        if (!multi) {
            Item item;
            item.kind = Item::Kind::Text;
            item.align = e.align == Align::Justify ? Align::Left : e.align;
            item.font = font;
            item.rect = e.rect;
            item.text = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
            items.push_back(std::move(item));
        } else {
            QVector<bool> ends;
            const QStringList lines = Fonts::wrap(e.font, text, e.rect.width(), &ends);
            const double lh = lineHeight(font);
            // At least one line is kept, even in an element lower than a line. The 0.01 forgives
            // small differences: height 12 with lines of 4.001 gives 2.999 and still fits 3 lines.
            const int fit = std::max(1, int(std::floor(e.rect.height() / lh + 0.01)));
            const int n = e.grow ? int(lines.size()) : std::min(int(lines.size()), fit);
            for (int i = 0; i < n; ++i) {
                // A blank line makes no item but keeps its place, since the rectangle is computed
                // from i.
                if (lines[i].isEmpty())
                    continue;
                Item item;
                item.kind = Item::Kind::Text;
                item.align = e.align;
                item.lastLine = ends.value(i, true);
                item.font = font;
                item.rect = QRectF(e.rect.x(), e.rect.y() + i * lh, e.rect.width(), lh);
                item.text = lines[i];
                items.push_back(std::move(item));
            }
            // Counted from n, not from the items, so blank lines take up height as well.
            if (e.grow)
                elementHeight = std::max(e.rect.height(), n * lh);
        }
        // Added after the text so that the frame can take the grown height.
        if (e.frame) {
            Item frame;
            frame.kind = Item::Kind::Rect;
            frame.pen = float(e.penWidth);
            frame.rect = QRectF(e.rect.x(), e.rect.y(), e.rect.width(), elementHeight);
            items.push_back(std::move(frame));
        }
        height = std::max(height, e.rect.y() + elementHeight);
    }

    QString systemText(const Element &e, bool &isPageVar)
    {
        isPageVar = false;
        // With a moment set, the date and time texts of the run agree; otherwise the clock is read
        // again for each text.
        const QDateTime moment = run.m_moment.isValid() ? run.m_moment : Clock::now();
        QString value;
        switch (e.system) {
        case SystemValue::Date:
            value = Format::date(moment.date(), e.format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : e.format);
            break;
        case SystemValue::Time:
            value = Format::time(moment.time(), e.format.isEmpty() ? QStringLiteral("hh:nn") : e.format);
            break;
        case SystemValue::DateTime:
            value = Format::dateTime(moment, e.format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn") : e.format);
            break;
        default:
            // Page texts cannot be filled in yet, as the number of pages is unknown; the pattern
            // is returned as it stands and build() completes it.
            isPageVar = true;
            return e.text;
        }
        return e.text.contains(QLatin1String("%1")) ? e.text.arg(value) : e.text + value;
    }

    QImage pictureOf(const Element &e, const DataSource *row)
    {
        if (e.field.isEmpty())
            return e.picture;
        const QVariant v = row ? row->value(e.field) : QVariant();
        const QByteArray bytes = v.toByteArray();
        if (bytes.isEmpty())
            return QImage();
        auto it = pictures.find(&e);
        // The bytes are compared too, since the next row may bring another picture for the same
        // element.
        if (it != pictures.end() && it->first == bytes)
            return it->second;
        const QImage image = QImage::fromData(bytes);
        pictures.insert(&e, qMakePair(bytes, image));
        return image;
    }

    // Lays the band out relative to its own top left corner and returns the height it needs, at
    // least band.height. The caller must run the hooks first if their edits are to count.
    // pageVarItems receives pairs: the index of an item, then its SystemValue.
    QVector<Item> layoutBand(Band &band, const DataSource *row, double &height, QVector<int> &pageVarItems)
    {
        QVector<Item> items;
        height = band.height;
        // Elements under a text that grew move down with it, in top-to-bottom order.
        QVector<int> order(band.elements.size());
        std::iota(order.begin(), order.end(), 0);
        // A grown element has to be handled before those below it, so the order goes by top edge;
        // the stable sort keeps the layout's order among equal tops.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return band.elements[a].rect.top() < band.elements[b].rect.top();
        });
        QVector<QPair<double, double>> grown; // original bottom, how far everything under it moves
        QVector<QPair<int, const Element *>> stretched;
        for (int index : order) {
            Element &e = band.elements[index];
            if (!e.visible)
                continue;
            // The largest move among grown elements that end at or above this one. Moves are not
            // added up here, because each entry in grown already includes the shift of its own
            // element.
            double shift = 0;
            for (const auto &g : grown)
                if (g.first <= e.rect.top() + 0.01)
                    shift = std::max(shift, g.second);
            const int first = int(items.size());
            layoutElement(e, row, items, height, pageVarItems);
            double bottom = e.rect.bottom();
            // The bottom is measured before the item is shifted, so it stays comparable with the
            // designed rectangle.
            for (int i = first; i < items.size(); ++i) {
                bottom = std::max(bottom, items[i].rect.bottom());
                items[i].rect.translate(0, shift);
            }
            // A memo from 0 to 5 that needs 12 records (5, 7). A field from 5 to 10 moves by 7
            // and, if it grows by 3, records (10, 10), so a label at 10 lands at 20, right under
            // it.
            if (bottom > e.rect.bottom() + 0.01)
                grown.push_back({e.rect.bottom(), bottom - e.rect.bottom() + shift});
            // layoutElement raised the height for the unshifted position; a shifted element
            // reaches further down.
            if (shift > 0 && first < items.size())
                height = std::max(height, bottom + shift);
            if (e.stretch && (e.type == ElementType::Box || e.type == ElementType::Line) && first < items.size())
                stretched.push_back({first, &e});
        }
        // Left to the end because the final band height is known only after the other elements are
        // laid out.
        for (const auto &[at, e] : stretched) {
            // Keeps the designed distance to the bottom of the band: in a band of 20 a box from 2
            // to 18 has a gap of 2, and when the band grows to 30 the box becomes 30 - 2 - 2 = 26
            // high.
            const double gap = std::max(0.0, band.height - e->rect.bottom());
            QRectF &r = items[at].rect;
            r.setHeight(std::max(r.height(), height - gap - r.top()));
        }
        return items;
    }

    // Appends the items of one element at its designed position, leaving the shift to layoutBand.
    // An element may add no item at all, which callers detect by comparing the size of items
    // before and after.
    void layoutElement(Element &e, const DataSource *row, QVector<Item> &items, double &height, QVector<int> &pageVarItems)
    {
        {
            switch (e.type) {
            case ElementType::Label:
                emitText(e, e.text, items, height, pageVarItems);
                break;
            case ElementType::Field:
            case ElementType::Memo: {
                QString text = e.type == ElementType::Memo && e.field.isEmpty()
                                   ? e.text
                                   : Format::value(row ? row->value(e.field) : QVariant(), e.format);
                if (e.suppressRepeated) {
                    const auto it = lastPrinted.constFind(&e);
                    const bool same = it != lastPrinted.constEnd() && *it == text;
                    // Stored even when equal. newPage and openGroup clear the map, which makes the
                    // comparison start afresh; a repeated text leaves no item and so no frame
                    // either.
                    lastPrinted.insert(&e, text);
                    if (same)
                        break;
                }
                emitText(e, text, items, height, pageVarItems);
                break;
            }
            case ElementType::Aggregate: {
                if (acc.isEmpty())
                    break;
                // Scope -1 is the whole report and scope g the group g. The clamp sends a scope
                // beyond the last level to the innermost one; within a sub-report, which has a
                // single level, it ends at 0.
                const int level = std::clamp(e.scope + 1, 0, int(acc.size()) - 1);
                double v = 0;
                if (e.function == AggregateFunction::Count) {
                    // Without a field the rows are counted; with one, the values that are not
                    // null. The exact name is tried before the one that ignores case.
                    const int at = e.field.isEmpty() ? -1 : fields.indexOf(e.field);
                    v = at < 0 ? rowCount.value(level) : acc[level][at].count;
                    if (at < 0 && !e.field.isEmpty()) {
                        for (int i = 0; i < fields.size(); ++i)
                            if (fields[i].compare(e.field, Qt::CaseInsensitive) == 0)
                                v = acc[level][i].count;
                    }
                } else {
                    for (int i = 0; i < fields.size(); ++i)
                        if (fields[i].compare(e.field, Qt::CaseInsensitive) == 0) {
                            v = acc[level][i].sum;
                            break;
                        }
                }
                QString text = Format::number(v, e.format);
                if (!e.text.isEmpty())
                    text = e.text.contains(QLatin1String("%1")) ? e.text.arg(text) : e.text + text;
                emitText(e, text, items, height, pageVarItems);
                break;
            }
            case ElementType::System: {
                bool isPageVar = false;
                const QString text = systemText(e, isPageVar);
                const int before = int(items.size());
                emitText(e, text, items, height, pageVarItems);
                if (isPageVar && items.size() > before) {
                    items[before].checked = false;
                    // The index is still relative to this band; append turns the pair into a
                    // PageVarRef with the position on the page.
                    pageVarItems << before << int(e.system);
                }
                break;
            }
            case ElementType::RichText: {
                const QString text = e.field.isEmpty() ? e.text : (row ? row->value(e.field).toString() : QString());
                Item item;
                item.kind = Item::Kind::RichText;
                item.font = doc.fontIndex(e.font);
                item.text = text;
                double h = e.rect.height();
                // Measuring rich text is needed only when the element may grow; otherwise the
                // designed height stands.
                if (e.grow)
                    h = std::max(h, Fonts::richTextHeight(e.font, text, e.rect.width()));
                item.rect = QRectF(e.rect.x(), e.rect.y(), e.rect.width(), h);
                items.push_back(std::move(item));
                height = std::max(height, e.rect.y() + h);
                break;
            }
            case ElementType::Picture: {
                Item item;
                item.kind = Item::Kind::Image;
                item.image = pictureOf(e, row);
                item.rect = e.rect;
                // A missing or unreadable picture leaves no item, so nothing is drawn in its
                // place.
                if (!item.image.isNull())
                    items.push_back(std::move(item));
                break;
            }
            case ElementType::Line:
            case ElementType::Box: {
                // Lines and boxes do not raise the band's height here; a box meant to follow a
                // growing band uses stretch.
                Item item;
                item.kind = e.type == ElementType::Line ? Item::Kind::Line : Item::Kind::Rect;
                item.pen = float(e.penWidth);
                item.rect = e.rect;
                items.push_back(std::move(item));
                break;
            }
            case ElementType::CheckBox: {
                Item item;
                item.kind = Item::Kind::Check;
                item.pen = float(e.penWidth);
                item.rect = e.rect;
                item.checked = e.field.isEmpty() ? e.checked : truthy(row ? row->value(e.field) : QVariant());
                items.push_back(std::move(item));
                break;
            }
            // Prints nothing here: a sub-report consists of bands that may break the page, so it
            // runs after this band has been placed.
            case ElementType::SubReport:
                break;
            }
        }
    }

    // --- placing

    // Places laid-out items at (x, top) on the current page. Bands of the body pass their height
    // so that a group moved to a fresh page can be flowed back band by band.
    void append(QVector<Item> &items, const QVector<int> &pageVarItems, double x, double top, double height = -1)
    {
        // The items are moved out of the caller's vector, so a second copy of a band has to be
        // laid out again.
        Page &p = doc.pages.last();
        const int base = int(p.items.size());
        for (Item &item : items) {
            item.rect.translate(x, top);
            p.items.push_back(std::move(item));
        }
        // The text just placed serves as the pattern for build().
        for (int i = 0; i + 1 < pageVarItems.size(); i += 2)
            pageVars.push_back({pageIndex(), base + pageVarItems[i], SystemValue(pageVarItems[i + 1]), p.items[base + pageVarItems[i]].text});
        // Headers, footers, labels and form bands pass no height and leave no chunk, so undoMove
        // does not carry them along.
        if (height >= 0) {
            chunks.resize(doc.pages.size());
            chunks[pageIndex()].push_back({base, top, height});
        }
    }

    void newPage()
    {
        // The footer goes on the old page while that page is still the last one, since append
        // writes to the last page.
        if (!doc.pages.isEmpty())
            finishPage();
        doc.pages.push_back(Page());
        y = page.top;
        lastPrinted.clear();
        const double footer = layout.pageFooter.visible ? layout.pageFooter.height : 0;
        // Paper of 297 with a bottom margin of 10 and a footer of 15 leaves the body down to 272.
        // The footer's designed height counts, not a grown one.
        bodyBottom = pageSize.height() - page.bottom - footer;
        inFurniture = true;
        if (!layout.pageHeader.isEmpty())
            printBand(layout.pageHeader, context);
        if (doc.pages.size() == 1 && !layout.titleBand.isEmpty())
            printBand(layout.titleBand, context);
        inFurniture = false;
        // Read after the header and title, so on the first page the body starts below both.
        columnTop = y;
        column = 0;
        atTop = true;
    }

    void finishPage()
    {
        if (doc.pages.isEmpty())
            return;
        footerStart.resize(doc.pages.size());
        // Noted before the footer is added, and also when there is none, so undoMove can cut the
        // footer off and reopen the page.
        footerStart[pageIndex()] = int(doc.pages.last().items.size());
        if (layout.pageFooter.isEmpty())
            return;
        Band &footer = layout.pageFooter;
        if (!runHooks(footer, context))
            return;
        double h = 0;
        QVector<int> vars;
        QVector<Item> items = layoutBand(footer, context, h, vars);
        // The position is fixed from the bottom edge of the paper and does not depend on how far
        // the body reached.
        append(items, vars, page.left, pageSize.height() - page.bottom - footer.height);
    }

    // Called when a band of height h does not fit: takes what an open group has printed on this
    // page to a fresh one, so the group stays in one piece. Groups are tried from the outermost
    // inwards and the first that can move ends the search. y tells the caller what happened;
    // without a move nothing changes.
    void keepTogether(double h)
    {
        for (int g = 0; g < checkpoints.size(); ++g) {
            if (!layout.groups[g].keepTogether || !checkpoints[g].active || checkpoints[g].moved
                || checkpoints[g].page != pageIndex())
                continue;
            // Outer headers printed right above the group (no row in between) go with it.
            int from = g;
            // Equal row counts mean that no detail row came between the two headers. Leaving the
            // outer header behind would strand it at the foot of the old page.
            while (from > 0 && checkpoints[from - 1].active && checkpoints[from - 1].page == pageIndex()
                   && checkpoints[from - 1].rows == checkpoints[g].rows)
                --from;
            // A copy, because the loop further down rewrites the checkpoint while its old values
            // are still needed.
            const Checkpoint c = checkpoints[from];
            // Moving helps only a group that starts lower down and fits on a fresh page.
            if (c.atTop || (y - c.y) + h > bodyBottom - columnTop)
                continue;
            // Adding a page may reallocate doc.pages, so this reference must not be used after
            // newPage(); the tail is copied out before that.
            Page &old = doc.pages[c.page];
            QVector<Item> tail(old.items.begin() + c.item, old.items.end());
            old.items.resize(c.item);
            QVector<PageVarRef> moved;
            // The references leave before newPage(), because the footer it prints on the old page
            // takes over the item indexes that were just freed.
            for (int i = int(pageVars.size()) - 1; i >= 0; --i)
                if (pageVars[i].page == c.page && pageVars[i].item >= c.item) {
                    moved.push_back(pageVars[i]);
                    pageVars.removeAt(i);
                }
            const double used = y - c.y;
            newPage();
            // Usually negative: a group that began at 200 and now starts under a header ending at
            // 30 moves by -170.
            const double dy = y - c.y;
            Page &fresh = doc.pages.last();
            const int base = int(fresh.items.size());
            for (Item &item : tail) {
                item.rect.translate(0, dy);
                fresh.items.push_back(std::move(item));
            }
            for (PageVarRef ref : moved) {
                ref.item = base + (ref.item - c.item);
                ref.page = pageIndex();
                pageVars.push_back(ref);
            }
            // Inner groups that are open lie within the moved part, so their starting points move
            // with it.
            for (int inner = from; inner < checkpoints.size(); ++inner) {
                if (checkpoints[inner].active) {
                    checkpoints[inner].moved = true;
                    checkpoints[inner].page = pageIndex();
                    checkpoints[inner].y += dy;
                    checkpoints[inner].item = base + (checkpoints[inner].item - c.item);
                }
            }
            lastMove = Move{true, from, c.page, c.y, base};
            chunks.resize(doc.pages.size());
            // The chunks follow their items, which lets undoMove take the group apart again band
            // by band.
            for (const Chunk &k : chunks[c.page])
                if (k.start >= c.item)
                    chunks[pageIndex()].push_back({base + (k.start - c.item), k.top + dy, k.height});
            chunks[c.page].erase(std::remove_if(chunks[c.page].begin(), chunks[c.page].end(),
                                                [&](const Chunk &k) { return k.start >= c.item; }),
                                 chunks[c.page].end());
            // The next band goes right below the moved part, as far from the group's start as
            // before.
            y += used;
            atTop = false;
            return;
        }
    }

    // The group moved to this page does not fit here either: flow it back from where it began,
    // band by band, and let it run on across pages.
    bool undoMove()
    {
        // A move can be taken back only from the page right after the old one and while a group is
        // open at that level. On false nothing has been touched, and ensureSpace goes on to
        // keepTogether.
        if (!lastMove.pending || !checkpoints[lastMove.group].active || pageIndex() != lastMove.oldPage + 1)
            return false;
        lastMove.pending = false;
        const int freshIndex = pageIndex();
        chunks.resize(doc.pages.size());
        struct Piece {
            QVector<Item> items;
            QVector<PageVarRef> vars;
            double top, height;
        };
        QVector<Piece> pieces;
        // Copied because the page's entry in chunks is removed two lines below.
        const QVector<Chunk> freshChunks = chunks[freshIndex];
        Page fresh = doc.pages.takeLast();
        chunks.removeLast();
        for (int i = 0; i < freshChunks.size(); ++i) {
            const Chunk &k = freshChunks[i];
            if (k.start < lastMove.base)
                continue;
            // The page has not been finished yet, so no footer items follow the last chunk.
            const int end = i + 1 < freshChunks.size() ? freshChunks[i + 1].start : int(fresh.items.size());
            Piece piece{QVector<Item>(fresh.items.begin() + k.start, fresh.items.begin() + end), {}, k.top, k.height};
            // Kept as offsets within the piece; page 0 is a placeholder until the piece is placed.
            for (const PageVarRef &ref : pageVars)
                if (ref.page == freshIndex && ref.item >= k.start && ref.item < end)
                    piece.vars.push_back({0, ref.item - k.start, ref.kind, ref.pattern});
            pieces.push_back(piece);
        }
        // finishPage has already put a footer on the old page. It is cut off here, since that page
        // takes bands again and gets its footer when it is finished the next time.
        const int footer = footerStart.value(lastMove.oldPage, int(doc.pages[lastMove.oldPage].items.size()));
        doc.pages[lastMove.oldPage].items.resize(footer);
        // Runs after the pieces have taken their copies; references left behind would point at
        // items that no longer exist.
        pageVars.erase(std::remove_if(pageVars.begin(), pageVars.end(),
                                      [&](const PageVarRef &ref) {
                                          return ref.page == freshIndex || (ref.page == lastMove.oldPage && ref.item >= footer);
                                      }),
                       pageVars.end());
        y = lastMove.oldY;
        atTop = false;
        for (Piece &piece : pieces) {
            // Breaks between bands only, and not on an empty page, so a piece taller than the body
            // still gets placed.
            if (y + piece.height > bodyBottom + 1e-6 && !atTop)
                newPage();
            Page &p = doc.pages.last();
            const int base = int(p.items.size());
            for (Item &item : piece.items) {
                // Moves the piece from its place on the discarded page to the current y, keeping
                // the distances within the band.
                item.rect.translate(0, y - piece.top);
                p.items.push_back(std::move(item));
            }
            for (PageVarRef ref : piece.vars) {
                ref.page = pageIndex();
                ref.item += base;
                pageVars.push_back(ref);
            }
            chunks.resize(doc.pages.size());
            chunks[pageIndex()].push_back({base, y, piece.height});
            y += piece.height;
            atTop = false;
        }
        return true;
    }

    // Makes room for a band of height h or starts a new page. The 1e-6 absorbs rounding in the
    // summed heights, so a band that exactly fills the page stays on it. A band at the top is let
    // through whatever its height.
    void ensureSpace(double h)
    {
        if (y + h <= bodyBottom + 1e-6 || atTop)
            return;
        if (!layout.labels.enabled()) {
            // Undoing comes first: if a moved group fills its fresh page too, another move would
            // not help. Either step changes y, so the space is tested again before a plain page
            // break.
            if (!undoMove())
                keepTogether(h);
            if (y + h <= bodyBottom + 1e-6)
                return;
        }
        newPage();
    }

    // Prints `band` for `row` at `x` mm from the left margin. False when a hook suppressed it.
    bool printBand(Band &band, const DataSource *row, double x = 0, bool label = false, bool countRow = false)
    {
        if (!runHooks(band, row))
            return false;
        // Used for the detail bands of sub-reports. Counting comes after the hooks, so a
        // suppressed row is left out, and before the layout, so totals in the band include the
        // row.
        if (countRow && row) {
            QVariantList values;
            for (int i = 0; i < fields.size(); ++i)
                values << row->value(i);
            accumulate(values);
        }
        double h = 0;
        QVector<int> vars;
        QVector<Item> items = layoutBand(band, row, h, vars);
        if (label) {
            placeLabel(items, vars, h);
        } else {
            if (!inFurniture)
                ensureSpace(h);
            // y is read after ensureSpace, which may have gone to another page or moved the group.
            append(items, vars, page.left + x, y, inFurniture ? -1 : h);
            y += h;
            if (!inFurniture)
                atTop = false;
        }
        // The band is already placed and y stands below it, so the sub-report's bands continue
        // from there.
        for (Element &e : band.elements)
            if (e.type == ElementType::SubReport && e.visible)
                printSubReport(e, row);
        return true;
    }

    void placeLabel(QVector<Item> &items, const QVector<int> &vars, double h)
    {
        // Labels fill a column downwards, then go to the next column, then to a new page. The
        // second condition keeps a label taller than the body from skipping an empty column.
        if (y + h > bodyBottom + 1e-6 && y > columnTop + 1e-6) {
            ++column;
            y = columnTop;
            if (column >= layout.labels.columns.size()) {
                newPage();
                column = 0;
                y = columnTop;
            }
        }
        // The column positions count from the edge of the paper; the left margin is not added.
        append(items, vars, layout.labels.columns[column], y);
        y += h;
        atTop = false;
    }

    // Prints the sub-report for one master row, opening its source anew each time. A name without
    // a sub-report or without a source prints nothing and is no error; a source that does not open
    // sets failed, which stops the report.
    void printSubReport(Element &e, const DataSource *master)
    {
        SubReport *sub = nullptr;
        for (SubReport &s : layout.subreports)
            if (s.name == e.subreport)
                sub = &s;
        if (!sub)
            return;
        // Looked up at print time, so a hook of the band that holds the sub-report can set the
        // source for this row. The shared pointer keeps the source alive if a hook replaces it
        // meanwhile.
        const std::shared_ptr<DataSource> source = run.m_sources.value(sub->source);
        if (!source)
            return;
        QString why;
        QElapsedTimer t;
        t.start();
        const bool opened = source->open(&why, master);
        fetchNs += t.nsecsElapsed();
        if (!opened) {
            failed = true;
            error = why;
            // Leaving here is still harmless for the totals, as the master's have not been swapped
            // out yet.
            return;
        }
        // The sub-report's counts and sums are its own: its bands see them instead of the
        // master's while it prints.
        QStringList masterFields = source->fields();
        // After each swap the local variable holds the master's value and the member the
        // sub-report's. The three must change together, since acc is indexed by positions in
        // fields.
        std::swap(fields, masterFields);
        QVector<QVector<Accumulator>> masterAcc(1, QVector<Accumulator>(fields.size()));
        std::swap(acc, masterAcc);
        QVector<int> masterCount(1, 0);
        std::swap(rowCount, masterCount);
        if (!sub->header.isEmpty())
            printBand(sub->header, source.get(), e.rect.x());
        for (;;) {
            t.restart();
            const bool more = source->next();
            fetchNs += t.nsecsElapsed();
            // failed is tested as well because a sub-report nested in the detail band may have
            // failed to open.
            if (!more || failed)
                break;
            printBand(sub->detail, source.get(), e.rect.x(), false, true);
        }
        if (!sub->footer.isEmpty() && !failed)
            printBand(sub->footer, source.get(), e.rect.x());
        // Gives the master its totals back, also after a failure within the loop.
        std::swap(fields, masterFields);
        std::swap(acc, masterAcc);
        std::swap(rowCount, masterCount);
    }

    // --- groups and rows

    void resetLevels(int fromLevel)
    {
        // openGroup passes g + 1, which clears group g and the groups inside it and leaves the
        // outer groups and the whole report running.
        for (int l = fromLevel; l < acc.size(); ++l) {
            std::fill(acc[l].begin(), acc[l].end(), Accumulator());
            rowCount[l] = 0;
        }
    }

    // Adds one row to the totals of each level at once. The values must be in the order of fields.
    void accumulate(const QVariantList &row)
    {
        for (int l = 0; l < acc.size(); ++l)
            ++rowCount[l];
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant &v = row[i];
            if (v.isNull() || !v.isValid())
                continue;
            bool isNumber = true;
            double d = 0;
            switch (v.typeId()) {
            case QMetaType::Double: d = v.toDouble(); break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong: d = v.toDouble(); break;
            // Text counts as a number if QString can read it whole with '.' for decimals: "12.5"
            // adds 12.5, "abc" adds 0 but still raises the field's count.
            default: d = v.toString().toDouble(&isNumber); if (!isNumber) d = 0;
            }
            for (int l = 0; l < acc.size(); ++l) {
                ++acc[l][i].count;
                acc[l][i].sum += d;
            }
        }
    }

    void openGroup(int g, RowView &row, bool first)
    {
        Group &group = layout.groups[g];
        resetLevels(g + 1);
        // The first group finds a page already started, and an empty body needs no break, so
        // neither case leaves a blank page.
        if (group.newPage && !first && !atTop)
            newPage();
        lastPrinted.clear();
        // Taken before the header is printed, so that a move of the group takes its header along.
        Checkpoint &c = checkpoints[g];
        c = Checkpoint();
        c.active = true;
        c.page = pageIndex();
        c.item = int(doc.pages.last().items.size());
        c.y = y;
        c.atTop = atTop;
        c.rows = rowsPrinted;
        if (!group.header.isEmpty()) {
            // A header that does not fit starts the group on the next page.
            double h = 0;
            QVector<int> vars;
            const auto printed = lastPrinted; // measuring must not count as printing
            layoutBand(group.header, &row, h, vars);
            lastPrinted = printed;
            // The break is made here rather than in printBand because the checkpoint has to be set
            // on the new page before the header is printed. With atTop true, keepTogether knows
            // that a move would gain nothing.
            if (y + h > bodyBottom + 1e-6 && !atTop) {
                newPage();
                c.page = pageIndex();
                c.item = int(doc.pages.last().items.size());
                c.y = y;
                c.atTop = true;
            }
            printBand(group.header, &row);
        }
    }

    void closeGroup(int g, RowView &row)
    {
        Group &group = layout.groups[g];
        // The group stays active until its footer is out, so a footer that does not fit can still
        // take the group with it to the next page.
        if (!group.footer.isEmpty())
            printBand(group.footer, &row);
        checkpoints[g].active = false;
    }

    // Prints a report driven by rows. For each row it closes the groups that ended, opens the new
    // ones, runs the detail hooks, adds up and places the band; after the last row come the open
    // groups' footers, the summary and the last page footer. On false the reason is in error.
    bool rows(DataSource &source)
    {
        QElapsedTimer t;
        t.start();
        QString why;
        if (!source.open(&why)) {
            fetchNs += t.nsecsElapsed();
            error = why.isEmpty() ? QStringLiteral("os dados não puderam ser lidos") : why;
            return false;
        }
        fields = source.fields();
        fetchNs += t.nsecsElapsed();
        const int groups = int(layout.groups.size());
        acc = QVector<QVector<Accumulator>>(groups + 1, QVector<Accumulator>(fields.size()));
        rowCount = QVector<int>(groups + 1, 0);
        checkpoints = QVector<Checkpoint>(groups);
        QVector<QVector<int>> keys(groups);
        for (int g = 0; g < groups; ++g)
            for (const QString &f : layout.groups[g].fields) {
                int at = -1;
                for (int i = 0; i < fields.size(); ++i)
                    if (fields[i].compare(f, Qt::CaseInsensitive) == 0) {
                        at = i;
                        break;
                    }
                // A group field the source does not have is kept as -1, and the comparison of rows
                // passes over it.
                keys[g] << at;
            }

        RowView current, previous;
        current.setFields(fields);
        previous.setFields(fields);
        QVariantList cur, prev;
        bool havePrevious = false;
        const int n = int(fields.size());

        // Done before the first row is fetched, so a source without rows still gives a page with
        // header and summary.
        newPage();
        if (layout.labels.enabled())
            for (int i = 0; i < run.m_blankLabels; ++i) {
                // An empty label uses up a place without printing, which leaves the first
                // positions of the sheet free.
                QVector<Item> none;
                placeLabel(none, {}, layout.detail.height);
            }

        for (;;) {
            t.restart();
            if (!source.next()) {
                fetchNs += t.nsecsElapsed();
                break;
            }
            cur.clear();
            cur.reserve(n);
            // The values are copied because the source moves on, while group footers still need
            // the row before.
            for (int i = 0; i < n; ++i)
                cur << source.value(i);
            fetchNs += t.nsecsElapsed();
            // prev.swap(cur) exchanges the contents of the lists, not their addresses, so both
            // views go on reading the right row.
            current.setRow(&cur);
            previous.setRow(&prev);
            context = &current;

            // The outermost group whose key changed; -1 means none. The first row starts at 0,
            // which opens the groups from the outside in and closes nothing.
            int changed = havePrevious ? -1 : 0;
            if (havePrevious) {
                for (int g = 0; g < groups && changed < 0; ++g)
                    for (int k : keys[g])
                        if (k >= 0 && !(cur[k] == prev[k])) {
                            changed = g;
                            break;
                        }
                if (changed >= 0) {
                    // Footers belong to the rows just ended, so they, and a page break they cause,
                    // see the previous row. The new row has not been accumulated yet and is not in
                    // their totals. With groups 0 and 1, a change in 0 closes 1 then 0, and opens
                    // 0 then 1.
                    context = &previous;
                    for (int g = groups - 1; g >= changed; --g)
                        closeGroup(g, previous);
                    context = &current;
                }
            }
            if (changed >= 0)
                for (int g = changed; g < groups; ++g)
                    openGroup(g, current, !havePrevious);

            // A row suppressed by a hook is neither counted nor summed, but it still becomes the
            // previous row for the next comparison of groups.
            if (runHooks(layout.detail, &current)) {
                ++rowsPrinted;
                accumulate(cur);
                // The band is laid out after the hooks, so counts and sums include this row.
                double h = 0;
                QVector<int> vars;
                QVector<Item> items = layoutBand(layout.detail, &current, h, vars);
                if (layout.labels.enabled()) {
                    placeLabel(items, vars, h);
                } else {
                    ensureSpace(h);
                    append(items, vars, page.left, y, h);
                    y += h;
                    atTop = false;
                }
                for (Element &e : layout.detail.elements)
                    if (e.type == ElementType::SubReport && e.visible)
                        printSubReport(e, &current);
                if (failed)
                    return false;
            }
            // Hands the row over without copying; cur gets the old list and is cleared at the next
            // fetch.
            prev.swap(cur);
            havePrevious = true;
        }
        // After the final swap prev holds the last row, which the closing footers and the summary
        // read.
        previous.setRow(&prev);
        context = &previous;
        if (havePrevious)
            for (int g = groups - 1; g >= 0; --g)
                closeGroup(g, previous);
        if (!layout.summary.isEmpty())
            printBand(layout.summary, havePrevious ? &previous : nullptr);
        finishPage();
        context = nullptr;
        return !failed;
    }

    // Prints fixed pages, one for each row, or a single page with no row when there is no source.
    // There are no page headers, footers or groups, and detail rows are not added to the totals.
    bool form(DataSource *source)
    {
        QElapsedTimer t;
        t.start();
        QString why;
        if (source && !source->open(&why)) {
            error = why;
            return false;
        }
        if (source)
            fields = source->fields();
        fetchNs += t.nsecsElapsed();
        acc = QVector<QVector<Accumulator>>(1, QVector<Accumulator>(fields.size()));
        rowCount = QVector<int>(1, 0);
        auto onePage = [&](const DataSource *row) {
            // Added before the hooks run, so pageNumber() already gives this page; a suppressed
            // row takes the page away again.
            doc.pages.push_back(Page());
            y = page.top;
            context = row;
            if (!runHooks(layout.detail, row)) {
                doc.pages.removeLast();
                return;
            }
            // The same band repeated down the page: with a top margin of 10 and an offset of 140
            // two copies start at 10 and 150. At least one is printed, even if copies is 0.
            for (int copy = 0; copy < std::max(1, layout.copies); ++copy) {
                double h = 0;
                QVector<int> vars;
                QVector<Item> items = layoutBand(layout.detail, row, h, vars);
                append(items, vars, page.left, page.top + copy * layout.copyOffset);
            }
            for (Element &e : layout.detail.elements)
                if (e.type == ElementType::SubReport && e.visible) {
                    // Starts at the element's own height on the page instead of below the band,
                    // and once per page however many copies there are.
                    y = page.top + e.rect.y();
                    printSubReport(e, row);
                }
        };
        if (!source) {
            onePage(nullptr);
        } else {
            for (;;) {
                t.restart();
                const bool more = source->next();
                fetchNs += t.nsecsElapsed();
                if (!more)
                    break;
                onePage(source);
                if (failed)
                    return false;
            }
        }
        context = nullptr;
        return !failed;
    }
};

// --- BandContext

QVariant BandContext::value(const QString &field) const
{
    // Without a running build or a current row the answer is an invalid QVariant.
    const DataSource *row = m_run.m_state ? m_run.m_state->context : nullptr;
    return row ? row->value(field) : QVariant();
}

double BandContext::sum(const QString &field, int level) const
{
    const Run::State *s = m_run.m_state;
    if (!s)
        return 0;
    // Levels count as an element's scope does: -1 is the whole report, g the group g, and a number
    // out of range goes to the nearest level.
    const int l = std::clamp(level + 1, 0, int(s->acc.size()) - 1);
    for (int i = 0; i < s->fields.size(); ++i)
        if (s->fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return s->acc[l][i].sum;
    return 0;
}

int BandContext::count(const QString &field, int level) const
{
    const Run::State *s = m_run.m_state;
    if (!s || s->acc.isEmpty())
        return 0;
    const int l = std::clamp(level + 1, 0, int(s->acc.size()) - 1);
    if (field.isEmpty())
        return s->rowCount.value(l);
    for (int i = 0; i < s->fields.size(); ++i)
        if (s->fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return s->acc[l][i].count;
    return 0;
}

int BandContext::pageNumber() const
{
    return m_run.m_state ? m_run.m_state->pageIndex() + 1 : 0;
}

int BandContext::rowNumber() const
{
    // The hooks of the detail band run before rowsPrinted is raised, so the row about to print is
    // the next number.
    return m_run.m_state ? m_run.m_state->rowsPrinted + 1 : 0;
}

Element *BandContext::element(const QString &name)
{
    // The hook's own band is searched first, so a name used in several bands means the one being
    // printed. Without a match the result is null, and the setters below then do nothing.
    return m_run.findElement(name, m_band);
}

// Changes the run's copy of the layout, so the text stays for the following rows. A hook that sets
// it for some rows has to set it back for the others.
void BandContext::setText(const QString &name, const QString &text)
{
    if (Element *e = element(name))
        e->text = text;
}

void BandContext::setElementVisible(const QString &name, bool visible)
{
    if (Element *e = element(name))
        e->visible = visible;
}

void BandContext::setChecked(const QString &name, bool checked)
{
    if (Element *e = element(name))
        e->checked = checked;
}

void BandContext::setPicture(const QString &name, const QImage &picture)
{
    if (Element *e = element(name))
        e->picture = picture;
}

void BandContext::setGeometry(const QString &name, const QRectF &rect)
{
    if (Element *e = element(name))
        e->rect = rect;
}

void BandContext::setSource(const QString &sourceName, std::shared_ptr<DataSource> source)
{
    m_run.setSource(sourceName, std::move(source));
}

// --- Run

Run::Run(const Layout &layout) : m_layout(layout)
{
    Fonts::installSubstitutions();
}

Run::~Run() = default;

void Run::setSource(std::shared_ptr<DataSource> source)
{
    // Stored under the name the layout gives its main source, where build() looks it up.
    m_sources.insert(m_layout.source, std::move(source));
}

void Run::setSource(const QString &name, std::shared_ptr<DataSource> source)
{
    m_sources.insert(name, std::move(source));
}

std::shared_ptr<DataSource> Run::source(const QString &name) const
{
    return m_sources.value(name);
}

void Run::beforePrint(const QString &bandName, Hook hook)
{
    m_hooks[bandName].push_back(std::move(hook));
}

// Returns the first match, with the band in first ahead of the rest. The pointer leads into the
// run's layout and stays valid as long as the band's element list is not changed.
Element *Run::findElement(const QString &name, Band *first)
{
    if (first)
        for (Element &e : first->elements)
            if (e.name == name)
                return &e;
    for (Band *band : allBands(m_layout))
        for (Element &e : band->elements)
            if (e.name == name)
                return &e;
    return nullptr;
}

void Run::setText(const QString &element, const QString &text)
{
    // Unlike BandContext::setText, which stops at one element, this changes the elements of that
    // name in the bands allBands lists.
    for (Band *band : allBands(m_layout))
        for (Element &e : band->elements)
            if (e.name == element)
                e.text = text;
}

void Run::setPicture(const QString &element, const QImage &picture)
{
    for (Band *band : allBands(m_layout))
        for (Element &e : band->elements)
            if (e.name == element)
                e.picture = picture;
}

void Run::setElementVisible(const QString &element, bool visible)
{
    for (Band *band : allBands(m_layout))
        for (Element &e : band->elements)
            if (e.name == element)
                e.visible = visible;
}

void Run::setBandVisible(const QString &name, bool visible)
{
    for (Band *band : allBands(m_layout))
        if (band->name == name)
            band->visible = visible;
}

// Lays the report out and then fills in the page texts. The old content of doc is dropped at once;
// after a failure it has no pages, and error, if given, holds the reason.
bool Run::build(Document &doc, QString *error)
{
    doc = Document();
    doc.title = m_layout.title.isEmpty() ? m_layout.name : m_layout.title;
    doc.pageSize = m_layout.page.size();
    State state(*this, doc);
    state.page = m_layout.page;
    state.pageSize = doc.pageSize;
    // Set only while the build runs, as it points at a local variable; it is cleared below before
    // state goes out of scope. Hooks reach the totals and the current row through it.
    m_state = &state;
    const std::shared_ptr<DataSource> main = m_sources.value(m_layout.source);
    bool ok = false;
    if (m_layout.form) {
        ok = state.form(main.get());
    } else if (main) {
        ok = state.rows(*main);
    } else {
        // A report without data still prints its detail band once, from a single row that has no
        // fields.
        TableSource once(QStringList{});
        once.addRow({});
        ok = state.rows(once);
    }
    m_state = nullptr;
    m_fetchSeconds = state.fetchNs / 1e9;
    if (!ok) {
        if (error)
            *error = state.error;
        doc.pages.clear();
        return false;
    }
    // The total is known only now; the positions in pageVars are final because no item moves any
    // more.
    const int total = doc.pageCount();
    for (const PageVarRef &ref : state.pageVars) {
        Item &item = doc.pages[ref.page].items[ref.item];
        if (ref.kind == SystemValue::PageNumber) {
            item.text = ref.pattern.isEmpty() ? QString::number(ref.page + 1)
                                              : (ref.pattern.contains(QLatin1String("%1")) ? ref.pattern.arg(ref.page + 1)
                                                                                           : ref.pattern + QString::number(ref.page + 1));
        } else if (ref.kind == SystemValue::PageCount) {
            item.text = ref.pattern.contains(QLatin1String("%1")) ? ref.pattern.arg(total) : ref.pattern + QString::number(total);
        } else {
            // Both numbers in one text: on the second of five pages the default gives "Página 2 de
            // 5".
            const QString pattern = ref.pattern.isEmpty() ? QStringLiteral("Página %1 de %2") : ref.pattern;
            item.text = pattern.arg(ref.page + 1).arg(total);
        }
    }
    return true;
}

} // namespace Report
