#include "platform/report/engine/engine_private.h"

#include <algorithm>

namespace Report {

// A sub-report standing above the foot of its band prints where it stands; one at the foot (or
// below it) prints after the band, as a list under the band's other elements.
bool Run::State::isInline(const Band &band, const Element &e)
{
    return e.type == ElementType::SubReport && e.visible && e.rect.top() < band.height - 0.01;
}

// Places a piece of a band whose flow height is `h`; items beside a sub-report may reach lower
// than that, and the piece goes to the next page unless they fit too. True when the whole piece
// went on the current page in one go (its items are then the last ones of the page).
bool Run::State::placePiece(QVector<Item> &items, const QVector<int> &pageVarItems, double x, double h)
{
    if (items.isEmpty() && h <= 1e-9)
        return false;
    double extent = h;
    for (const Item &item : items)
        extent = std::max(extent, item.rect.bottom());
    ensureSpace(extent);
    if (y + extent <= bodyBottom + 1e-6) {
        append(items, pageVarItems, page.left + x, y, h);
        y += h;
        atTop = false;
        return true;
    }
    placeBody(items, pageVarItems, x, extent);
    return false;
}

// Prints a band with sub-reports inside it: what stands above a sub-report prints first, its rows
// start at its own top, and what stands under its area moves down by however much it grew (as
// under a text that grew), the band's height following. Across a page break the elements under
// it follow its last row at their distance from its area.
void Run::State::printWithSubReports(Band &band, const DataSource *row, double x)
{
    double laidHeight = 0;
    QVector<int> vars;
    QVector<Laid> laid;
    QVector<Item> items = layoutElements(band, row, laidHeight, vars, laid);

    QVector<int> subs; // indices into `laid`, top to bottom
    for (int i = 0; i < laid.size(); ++i)
        if (isInline(band, band.elements[laid[i].element]))
            subs << i;
    // Under sub-report k: starts at or below the foot of its area, and not level with its top.
    const auto under = [&](const Element &e, int k) {
        const QRectF &area = band.elements[laid[subs[k]].element].rect;
        return e.rect.top() >= area.bottom() - 0.01 && e.rect.top() > area.top() + 0.01;
    };
    // The piece of the band each element prints with: 0 before the first sub-report, k + 1 after
    // sub-report k.
    QVector<int> piece(laid.size(), 0);
    for (int i = 0; i < laid.size(); ++i) {
        const Element &e = band.elements[laid[i].element];
        const int own = int(subs.indexOf(i));
        for (int k = 0; k < (own >= 0 ? own : int(subs.size())); ++k)
            if (under(e, k))
                piece[i] = k + 1;
    }
    QVector<double> growth(subs.size(), 0.0);
    // How far each element moves down under the texts and sub-reports above it that grew.
    const auto shifts = [&]() {
        QVector<double> shift(laid.size(), 0.0);
        QVector<QPair<double, double>> grown;
        for (int i = 0; i < laid.size(); ++i) {
            const Element &e = band.elements[laid[i].element];
            for (const auto &g : grown)
                if (g.first <= e.rect.top() + 0.01)
                    shift[i] = std::max(shift[i], g.second);
            for (int k = 0; k < subs.size() && subs[k] < i; ++k)
                if (growth[k] > 0.01 && under(e, k))
                    shift[i] = std::max(shift[i], growth[k] + shift[subs[k]]);
            const int own = int(subs.indexOf(i));
            if (own < 0 && laid[i].bottom > e.rect.bottom() + 0.01)
                grown.push_back({e.rect.bottom(), laid[i].bottom - e.rect.bottom() + shift[i]});
        }
        return shift;
    };

    // The band's height: its own, what grew in it and what moved down, the part under a
    // sub-report's area keeping its size.
    const auto bandHeight = [&](const QVector<double> &shift) {
        double h = laidHeight;
        for (int i = 0; i < laid.size(); ++i) {
            const Element &e = band.elements[laid[i].element];
            const int own = int(subs.indexOf(i));
            if (own >= 0)
                h = std::max(h, e.rect.bottom() + shift[i] + growth[own] + std::max(0.0, band.height - e.rect.bottom()));
            else if (laid[i].first < laid[i].end && shift[i] > 0)
                h = std::max(h, laid[i].bottom + shift[i]);
        }
        return h;
    };
    // Boxes and lines that stretch with the band reach its foot as laid out before any list
    // grew; when the whole band stays on one page they reach its final foot.
    const QVector<double> unmoved = shifts();
    const double firstHeight = bandHeight(unmoved);
    struct Stretch {
        int laid, page = -1, item = -1, breaks = -1;
    };
    QVector<Stretch> stretched;
    for (int i = 0; i < laid.size(); ++i) {
        const Element &e = band.elements[laid[i].element];
        if (e.stretch && (e.type == ElementType::Box || e.type == ElementType::Line) && laid[i].first < laid[i].end) {
            const double gap = std::max(0.0, band.height - e.rect.bottom());
            QRectF &r = items[laid[i].first].rect;
            r.setHeight(std::max(r.height(), firstHeight - gap - r.top() - unmoved[i]));
            stretched.push_back({i});
        }
    }

    double anchor = 0; // the band's own coordinate at `y`
    for (int k = 0; k <= subs.size(); ++k) {
        const QVector<double> shift = shifts();
        const double to = k < subs.size() ? band.elements[laid[subs[k]].element].rect.top() + shift[subs[k]] : bandHeight(shift);
        QVector<Item> part;
        QVector<int> partVars;
        QHash<int, int> at;
        for (int i = 0; i < laid.size(); ++i) {
            if (piece[i] != k)
                continue;
            for (int n = laid[i].first; n < laid[i].end; ++n) {
                Item item = items[n];
                item.rect.translate(0, shift[i] - anchor);
                at.insert(n, int(part.size()));
                part.push_back(std::move(item));
            }
        }
        for (int v = 0; v + 1 < vars.size(); v += 2)
            if (at.contains(vars[v]))
                partVars << at.value(vars[v]) << vars[v + 1];
        if (placePiece(part, partVars, x, std::max(0.0, to - anchor))) {
            const int base = int(doc.pages.last().items.size() - part.size());
            for (Stretch &st : stretched)
                if (piece[st.laid] == k)
                    st = {st.laid, pageIndex(), base + at.value(laid[st.laid].first), breaks};
        }
        if (failed)
            return;
        if (k == subs.size()) {
            const double grew = to - firstHeight;
            for (const Stretch &st : stretched)
                if (st.breaks == breaks && st.page == pageIndex() && grew > 0.01) {
                    QRectF &r = doc.pages[st.page].items[st.item].rect;
                    r.setHeight(r.height() + grew);
                }
            break;
        }
        Element &e = band.elements[laid[subs[k]].element];
        const double before = flowed;
        printSubReport(e, row);
        if (failed)
            return;
        const double printed = flowed - before;
        growth[k] = std::max(0.0, printed - e.rect.height());
        anchor = std::max(anchor, to) + printed;
    }
    // Sub-reports at the band's foot follow it, as in any band.
    for (Element &e : band.elements)
        if (e.type == ElementType::SubReport && e.visible && !isInline(band, e) && !failed)
            printSubReport(e, row);
}

} // namespace Report
