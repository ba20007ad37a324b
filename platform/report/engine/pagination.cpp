#include "platform/report/engine/engine_private.h"

#include "platform/report/pages/fonts.h"

namespace Report {

// --- placing

// Places laid-out items at (x, top) on the current page. Bands of the body pass their height
// so that a group moved to a fresh page can be flowed back band by band.
void Run::State::append(QVector<Item> &items, const QVector<int> &pageVarItems, double x, double top, double height)
{
    Page &p = doc.pages.last();
    const int base = int(p.items.size());
    const Item::Role role = inFurniture ? Item::Role::Furniture : inHeading > 0 ? Item::Role::Heading : Item::Role::Body;
    for (Item &item : items) {
        item.rect.translate(x, top);
        item.role = role;
        p.items.push_back(std::move(item));
    }
    for (int i = 0; i + 1 < pageVarItems.size(); i += 2)
        pageVars.push_back({pageIndex(), base + pageVarItems[i], SystemValue(pageVarItems[i + 1]), p.items[base + pageVarItems[i]].text});
    if (height >= 0) {
        flowed += height;
        chunks.resize(doc.pages.size());
        chunks[pageIndex()].push_back({base, top, height});
    }
}

void Run::State::newPage()
{
    if (!doc.pages.isEmpty())
        finishPage();
    doc.pages.push_back(Page());
    ++breaks;
    y = page.top;
    lastPrinted.clear();
    const double footer = layout.pageFooter.visible ? layout.pageFooter.height : 0;
    bodyBottom = pageSize.height() - page.bottom - footer;
    inFurniture = true;
    if (!layout.pageHeader.isEmpty())
        printBand(layout.pageHeader, context);
    inFurniture = false;
    columnTop = y;
    column = 0;
    atTop = true;
    repeatHeaders();
}

// A table running on to a new page shows its column captions again: the headers of the groups
// still open print under the page header, without their hooks (the texts they set for the group
// stay in the layout), then the titles of the sub-reports whose rows run on.
void Run::State::repeatHeaders()
{
    const int count = std::min({int(layout.groups.size()), int(checkpoints.size()), repeatBelow});
    for (int g = 0; g < count; ++g) {
        Band &header = layout.groups[g].header;
        if (!checkpoints[g].active || !checkpoints[g].headerPrinted || !layout.groups[g].repeatHeader || header.isEmpty()
            || !header.visible)
            continue;
        double h = 0;
        QVector<int> vars;
        QVector<Item> items = layoutBand(header, context, h, vars);
        ++inHeading;
        append(items, vars, page.left, y, h);
        --inHeading;
        y += h;
    }
    for (const RepeatedTitle &title : repeatedTitles) {
        double h = 0;
        QVector<int> vars;
        QVector<Item> items = layoutBand(*title.band, title.master, h, vars);
        ++inHeading;
        append(items, vars, page.left + title.x, y, h);
        --inHeading;
        y += h;
    }
    columnTop = y;
}

double Run::State::followingHeight(const QVector<Group> &groups, int level, const Band &detail)
{
    double h = detail.visible ? detail.height : 0;
    for (int g = level; g < groups.size(); ++g)
        if (groups[g].header.visible)
            h += groups[g].header.height;
    return h;
}

void Run::State::finishPage()
{
    if (doc.pages.isEmpty())
        return;
    footerStart.resize(doc.pages.size());
    footerStart[pageIndex()] = int(doc.pages.last().items.size());
    if (layout.pageFooter.isEmpty())
        return;
    Band &footer = layout.pageFooter;
    if (!runHooks(footer, context))
        return;
    double h = 0;
    QVector<int> vars;
    QVector<Item> items = layoutBand(footer, context, h, vars);
    inFurniture = true;
    append(items, vars, page.left, pageSize.height() - page.bottom - footer.height);
    inFurniture = false;
}

void Run::State::keepTogether(double h)
{
    for (int g = 0; g < checkpoints.size(); ++g) {
        if (!checkpoints[g].group || !checkpoints[g].group->keepTogether || !checkpoints[g].active || checkpoints[g].moved
            || checkpoints[g].page != pageIndex())
            continue;
        // Outer headers printed right above the group (no row in between) go with it.
        int from = g;
        while (from > 0 && checkpoints[from - 1].active && checkpoints[from - 1].page == pageIndex()
               && checkpoints[from - 1].rows == checkpoints[g].rows)
            --from;
        const Checkpoint c = checkpoints[from];
        // Moving helps only a group that starts lower down and fits on a fresh page.
        if (c.atTop || (y - c.y) + h > bodyBottom - columnTop)
            continue;
        Page &old = doc.pages[c.page];
        QVector<Item> tail(old.items.begin() + c.item, old.items.end());
        old.items.resize(c.item);
        QVector<PageVarRef> moved;
        for (int i = int(pageVars.size()) - 1; i >= 0; --i)
            if (pageVars[i].page == c.page && pageVars[i].item >= c.item) {
                moved.push_back(pageVars[i]);
                pageVars.removeAt(i);
            }
        const double used = y - c.y;
        repeatBelow = from;
        newPage();
        repeatBelow = 1 << 30;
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
        for (const Chunk &k : chunks[c.page])
            if (k.start >= c.item)
                chunks[pageIndex()].push_back({base + (k.start - c.item), k.top + dy, k.height});
        chunks[c.page].erase(std::remove_if(chunks[c.page].begin(), chunks[c.page].end(),
                                            [&](const Chunk &k) { return k.start >= c.item; }),
                             chunks[c.page].end());
        y += used;
        atTop = false;
        return;
    }
}

// The group moved to this page does not fit here either: flow it back from where it began,
// band by band, and let it run on across pages.
bool Run::State::undoMove()
{
    if (!lastMove.pending || lastMove.group >= checkpoints.size() || !checkpoints[lastMove.group].active || pageIndex() != lastMove.oldPage + 1)
        return false;
    lastMove.pending = false;
    ++breaks;
    const int freshIndex = pageIndex();
    chunks.resize(doc.pages.size());
    struct Piece {
        QVector<Item> items;
        QVector<PageVarRef> vars;
        double top, height;
    };
    QVector<Piece> pieces;
    const QVector<Chunk> freshChunks = chunks[freshIndex];
    Page fresh = doc.pages.takeLast();
    chunks.removeLast();
    for (int i = 0; i < freshChunks.size(); ++i) {
        const Chunk &k = freshChunks[i];
        if (k.start < lastMove.base)
            continue;
        const int end = i + 1 < freshChunks.size() ? freshChunks[i + 1].start : int(fresh.items.size());
        Piece piece{QVector<Item>(fresh.items.begin() + k.start, fresh.items.begin() + end), {}, k.top, k.height};
        for (const PageVarRef &ref : pageVars)
            if (ref.page == freshIndex && ref.item >= k.start && ref.item < end)
                piece.vars.push_back({0, ref.item - k.start, ref.kind, ref.pattern});
        pieces.push_back(piece);
    }
    const int footer = footerStart.value(lastMove.oldPage, int(doc.pages[lastMove.oldPage].items.size()));
    doc.pages[lastMove.oldPage].items.resize(footer);
    pageVars.erase(std::remove_if(pageVars.begin(), pageVars.end(),
                                  [&](const PageVarRef &ref) {
                                      return ref.page == freshIndex || (ref.page == lastMove.oldPage && ref.item >= footer);
                                  }),
                   pageVars.end());
    y = lastMove.oldY;
    atTop = false;
    for (Piece &piece : pieces) {
        if (y + piece.height > bodyBottom + 1e-6 && !atTop)
            newPage();
        Page &p = doc.pages.last();
        const int base = int(p.items.size());
        for (Item &item : piece.items) {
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

void Run::State::ensureSpace(double h)
{
    if (y + h <= bodyBottom + 1e-6 || atTop)
        return;
    if (!layout.labels.enabled()) {
        if (!undoMove())
            keepTogether(h);
        if (y + h <= bodyBottom + 1e-6)
            return;
    }
    newPage();
}

// Places a laid-out body band at `x` mm from the left margin, on the next page when it does not
// fit. A band taller than a whole page (a long memo, clause or rich text) runs on over the
// following pages, cut between its lines; a frame or line crossing a cut is cut with it.
bool Run::State::linesFit(const QVector<Item> &items) const
{
    QVector<double> bottoms;
    for (const Item &item : items)
        if (item.kind == Item::Kind::Text)
            bottoms << item.rect.bottom();
    std::sort(bottoms.begin(), bottoms.end());
    bottoms.erase(std::unique(bottoms.begin(), bottoms.end(), [](double a, double b) { return qAbs(a - b) < 0.01; }),
                  bottoms.end());
    // Two lines here and two on the next page; fewer lines than that move together.
    if (bottoms.size() < 4)
        return false;
    const double room = bodyBottom - y;
    return bottoms[1] <= room + 1e-6 && bottoms[bottoms.size() - 2] > room + 1e-6;
}

void Run::State::placeBody(QVector<Item> &items, const QVector<int> &pageVarItems, double x, double h, bool breakable)
{
    if (!(breakable && y + h > bodyBottom + 1e-6 && linesFit(items)))
        ensureSpace(h);
    if (y + h <= bodyBottom + 1e-6) {
        append(items, pageVarItems, page.left + x, y, h);
        y += h;
        atTop = false;
        return;
    }
    QVector<bool> placed(items.size(), false);
    double offset = 0; // the band's own coordinate that lands at y
    for (;;) {
        const double room = std::max(0.0, bodyBottom - y);
        const double cut = offset + room;
        const bool freshPage = atTop;
        bool last = h <= cut + 1e-6;
        QVector<Item> piece;
        QHash<int, int> at;
        for (int pass = 0; pass < 2 && piece.isEmpty(); ++pass) {
            // Second pass: nothing fits even on a fresh page (one picture or rich text taller than
            // the page); it goes here as it is rather than never.
            if (pass == 1) {
                if (!freshPage)
                    break;
                last = true;
            }
            for (int i = 0; i < items.size(); ++i) {
                if (placed[i])
                    continue;
                Item item = items[i];
                const bool fits = last || item.rect.bottom() <= cut + 1e-6;
                bool crossing = !fits && item.kind != Item::Kind::Text && item.rect.top() < cut - 1e-6;
                double lineCut = 0; // rich text: how much of it fits, cut under a whole line
                if (crossing && item.kind == Item::Kind::RichText) {
                    const double room = cut - item.rect.top();
                    for (double bottom : Fonts::richTextLineBottoms(doc.fonts.value(item.font), item.text, item.rect.width())) {
                        const double shown = bottom - item.clipTop;
                        if (shown > room + 1e-6)
                            break;
                        lineCut = std::max(lineCut, shown);
                    }
                    crossing = lineCut > 1e-6;
                }
                if (!fits && !crossing)
                    continue;
                if (crossing && item.kind == Item::Kind::RichText) {
                    // The lines below go on at the top of the next page.
                    Item rest = items[i];
                    rest.rect = QRectF(rest.rect.left(), cut, rest.rect.width(), rest.rect.height() - lineCut);
                    rest.clipTop = float(item.clipTop + lineCut);
                    items[i] = rest;
                    item.rect.setHeight(lineCut);
                } else if (crossing) {
                    // The part below the cut goes on with the rest of the band.
                    Item rest = items[i];
                    rest.rect.setTop(cut);
                    items[i] = rest;
                    item.rect.setBottom(cut);
                } else {
                    placed[i] = true;
                }
                item.rect.translate(0, -offset);
                at.insert(i, int(piece.size()));
                piece.push_back(std::move(item));
            }
        }
        QVector<int> vars;
        for (int v = 0; v + 1 < pageVarItems.size(); v += 2)
            if (at.contains(pageVarItems[v]) && placed[pageVarItems[v]])
                vars << at.value(pageVarItems[v]) << pageVarItems[v + 1];
        const double pieceHeight = last ? std::max(0.0, h - offset) : room;
        append(piece, vars, page.left + x, y, pieceHeight);
        y += pieceHeight;
        atTop = false;
        if (last)
            return;
        // The next page starts at the cut, or higher where a line crossed it.
        double next = cut;
        for (int i = 0; i < items.size(); ++i)
            if (!placed[i])
                next = std::min(next, items[i].rect.top());
        offset = next;
        newPage();
    }
}

// Prints `band` for `row` at `x` mm from the left margin. False when a hook suppressed it.
bool Run::State::printBand(Band &band, const DataSource *row, double x, bool label, bool countRow)
{
    if (!runHooks(band, row))
        return false;
    if (countRow && row) {
        QVariantList values;
        values.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            values << row->value(i);
        accumulate(values);
        ++detailsPrinted;
    }
    if (!label && !inFurniture
        && std::any_of(band.elements.cbegin(), band.elements.cend(), [&](const Element &e) { return isInline(band, e); })) {
        printWithSubReports(band, row, x);
        return true;
    }
    double h = 0;
    QVector<int> vars;
    QVector<Item> items = layoutBand(band, row, h, vars);
    if (label) {
        placeLabel(items, vars, h);
    } else if (inFurniture) {
        append(items, vars, page.left + x, y);
        y += h;
    } else {
        placeBody(items, vars, x, h, band.breakable);
    }
    for (Element &e : band.elements)
        if (e.type == ElementType::SubReport && e.visible)
            printSubReport(e, row);
    return true;
}

} // namespace Report
