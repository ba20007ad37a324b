#include "platform/report/engine/engine_private.h"

#include "platform/money/money.h"

#include <QElapsedTimer>
#include <QSet>

#include <cmath>

namespace Report {

void Run::State::printSubReport(Element &e, const DataSource *master)
{
    SubReport *sub = nullptr;
    for (SubReport &s : layout.subreports)
        if (s.name == e.subreport)
            sub = &s;
    if (!sub)
        return;
    const double x = e.rect.x();
    if (sub->source.isEmpty()) {
        // A block of the master row.
        for (Band *band : {&sub->header, &sub->detail, &sub->footer})
            if (!band->isEmpty() && !failed)
                printBand(*band, master, x);
        return;
    }
    const std::shared_ptr<DataSource> source = run.m_sources.value(sub->source);
    if (!source)
        return;
    // The layout's link reaches a table given without one: its rows print under their own master
    // row only, not under every row.
    if (!sub->masterFields.isEmpty())
        if (auto *table = dynamic_cast<TableSource *>(source.get()))
            table->setLink(sub->masterFields, sub->detailFields);
    QString why;
    QElapsedTimer t;
    t.start();
    const bool opened = source->open(&why, master);
    fetchNs += t.nsecsElapsed();
    if (!opened) {
        failed = true;
        error = why;
        return;
    }
    // The sub-report's counts and sums are its own: its bands see them instead of the
    // master's while it prints.
    QStringList masterFields = source->fields();
    std::swap(fields, masterFields);
    QVector<int> masterDecimals = sumDecimalsOf(fields);
    std::swap(sumDecimals, masterDecimals);
    const int levels = int(sub->groups.size()) + 1;
    QVector<QVector<Accumulator>> masterAcc(levels, QVector<Accumulator>(fields.size()));
    std::swap(acc, masterAcc);
    QVector<int> masterCount(levels, 0);
    std::swap(rowCount, masterCount);
    const int base = int(checkpoints.size());
    checkpoints.resize(base + sub->groups.size());
    RowCursor c(*source, fields);
    const bool have = fetch(c);
    // A title over no rows would head nothing (an item's purchases when it has none).
    if (!sub->header.isEmpty() && (have || sub->headerWithoutRows)) {
        // The sub-report's title goes to the next page with its first rows rather than alone.
        if (have && sub->header.visible) {
            double h = 0;
            QVector<int> vars;
            layoutBand(sub->header, master, h, vars);
            if (y + h + followingHeight(sub->groups, 0, sub->detail) > bodyBottom + 1e-6 && !atTop)
                newPage();
        }
        ++inHeading;
        printBand(sub->header, master, x);
        --inHeading;
    }
    const bool repeats = sub->repeatHeader && have && !sub->header.isEmpty() && sub->header.visible;
    if (repeats)
        repeatedTitles.push_back({&sub->header, master, x});
    if (!failed)
        walk(c, have, sub->groups, base, sub->detail, x, false);
    if (repeats)
        repeatedTitles.pop_back();
    if (!sub->footer.isEmpty() && !failed)
        printBand(sub->footer, c.havePrevious ? static_cast<const DataSource *>(&c.previous) : master, x);
    checkpoints.resize(base);
    if (lastMove.group >= base)
        lastMove.pending = false;
    std::swap(fields, masterFields);
    std::swap(sumDecimals, masterDecimals);
    std::swap(acc, masterAcc);
    std::swap(rowCount, masterCount);
}

// --- groups and rows

void Run::State::resetLevels(int fromLevel)
{
    for (int l = fromLevel; l < acc.size(); ++l) {
        std::fill(acc[l].begin(), acc[l].end(), Accumulator());
        rowCount[l] = 0;
    }
}

namespace {

// The decimals a number format shows ("#,0.00;-#,0.00": 2, "#,0": 0), -1 when it shows no number.
int decimalsOf(const QString &format)
{
    const QString first = format.section(QLatin1Char(';'), 0, 0);
    const int point = first.indexOf(QLatin1Char('.'));
    if (point < 0)
        return first.contains(QLatin1Char('0')) || first.contains(QLatin1Char('#')) ? 0 : -1;
    int n = 0;
    while (point + 1 + n < first.size() && (first[point + 1 + n] == QLatin1Char('0') || first[point + 1 + n] == QLatin1Char('#')))
        ++n;
    return n;
}

} // namespace

QVector<int> Run::State::sumDecimalsOf(const QStringList &names) const
{
    QSet<QString> summed;
    for (const Band *band : allBands(layout))
        for (const Element &e : band->elements)
            if (e.type == ElementType::Aggregate && e.function == AggregateFunction::Sum && !e.field.isEmpty())
                summed.insert(e.field.toLower());
    // The decimals of the rows' lines: the fields of the detail bands.
    QHash<QString, int> printed;
    QVector<const Band *> lines{&layout.detail};
    for (const SubReport &s : layout.subreports)
        lines << &s.detail;
    for (const Band *band : lines)
        for (const Element &e : band->elements) {
            const QString key = e.field.toLower();
            if (e.type != ElementType::Field || !summed.contains(key))
                continue;
            if (const int d = decimalsOf(e.format); d >= 0)
                printed.insert(key, std::max(d, printed.value(key, d)));
        }
    QVector<int> out(names.size(), -1);
    for (int i = 0; i < names.size(); ++i)
        out[i] = printed.value(names[i].toLower(), -1);
    return out;
}

void Run::State::accumulate(const QVariantList &row)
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
        default: d = v.toString().toDouble(&isNumber); if (!isNumber) d = 0;
        }
        if (i < sumDecimals.size() && sumDecimals[i] >= 0 && std::isfinite(d))
            d = Money::exact(d).rounded(sumDecimals[i], Money::Rounding::HalfAwayFromZero).toDouble();
        for (int l = 0; l < acc.size(); ++l) {
            ++acc[l][i].count;
            acc[l][i].sum += d;
        }
    }
}

bool Run::State::fetch(RowCursor &c)
{
    QElapsedTimer t;
    t.start();
    const bool more = c.source.next();
    if (more) {
        const int n = int(c.fields.size());
        c.cur.clear();
        c.cur.reserve(n);
        for (int i = 0; i < n; ++i)
            c.cur << c.source.value(i);
    }
    fetchNs += t.nsecsElapsed();
    return more;
}

void Run::State::openGroup(Group &group, int level, int cp, RowView &row, bool first, double follow)
{
    resetLevels(level + 1);
    if (group.newPage && !first && !atTop)
        newPage();
    lastPrinted.clear();
    // Sub-reports in page headers and in this header add checkpoints of their own (and may move
    // the vector): the group's checkpoint is reached by its index.
    const auto mark = [&](bool top) {
        Checkpoint c;
        c.group = &group;
        c.active = true;
        c.page = pageIndex();
        c.item = int(doc.pages.last().items.size());
        c.y = y;
        c.atTop = top;
        c.rows = detailsPrinted;
        checkpoints[cp] = c;
    };
    mark(atTop);
    if (!group.header.isEmpty()) {
        // A header that does not fit starts the group on the next page.
        double h = 0;
        QVector<int> vars;
        const auto printed = lastPrinted; // measuring must not count as printing
        layoutBand(group.header, &row, h, vars);
        lastPrinted = printed;
        // Nor does a header print alone at the foot of a page: its first row goes with it.
        if (y + h + follow > bodyBottom + 1e-6 && !atTop) {
            newPage();
            mark(true);
        }
        ++inHeading;
        printBand(group.header, &row);
        --inHeading;
        checkpoints[cp].headerPrinted = true;
    }
}

void Run::State::closeGroup(Group &group, int cp, RowView &row)
{
    if (!group.footer.isEmpty())
        printBand(group.footer, &row);
    checkpoints[cp].active = false;
}

bool Run::State::walk(RowCursor &c, bool have, QVector<Group> &groups, int base, Band &detail, double x, bool main)
{
    const int count = int(groups.size());
    QVector<QVector<int>> keys(count);
    for (int g = 0; g < count; ++g)
        for (const QString &f : groups[g].fields) {
            int at = -1;
            for (int i = 0; i < c.fields.size(); ++i)
                if (c.fields[i].compare(f, Qt::CaseInsensitive) == 0) {
                    at = i;
                    break;
                }
            keys[g] << at;
        }
    const bool labels = main && layout.labels.enabled();
    while (have) {
        if (main)
            context = &c.current;
        int changed = c.havePrevious ? -1 : 0;
        if (c.havePrevious) {
            for (int g = 0; g < count && changed < 0; ++g)
                for (int k : keys[g])
                    if (k >= 0 && !(c.cur[k] == c.prev[k])) {
                        changed = g;
                        break;
                    }
            if (changed >= 0) {
                if (main)
                    context = &c.previous;
                for (int g = count - 1; g >= changed; --g)
                    closeGroup(groups[g], base + g, c.previous);
                if (main)
                    context = &c.current;
            }
        }
        if (changed >= 0)
            for (int g = changed; g < count; ++g)
                openGroup(groups[g], g, base + g, c.current, !c.havePrevious, followingHeight(groups, g + 1, detail));
        // The band is laid out after its hooks, so counts and sums include this row.
        if (printBand(detail, &c.current, x, labels, true) && main)
            ++rowsPrinted;
        if (failed)
            return false;
        c.prev.swap(c.cur);
        c.havePrevious = true;
        have = fetch(c);
    }
    if (main)
        context = &c.previous;
    if (c.havePrevious)
        for (int g = count - 1; g >= 0; --g)
            closeGroup(groups[g], base + g, c.previous);
    return !failed;
}

bool Run::State::rows(DataSource &source)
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
    sumDecimals = sumDecimalsOf(fields);
    fetchNs += t.nsecsElapsed();
    const int groups = int(layout.groups.size());
    acc = QVector<QVector<Accumulator>>(groups + 1, QVector<Accumulator>(fields.size()));
    rowCount = QVector<int>(groups + 1, 0);
    checkpoints = QVector<Checkpoint>(groups);

    // The first page's header and the title band print with the first row, as later pages'
    // headers print with the row that opens them.
    RowCursor c(source, fields);
    const bool have = fetch(c);
    context = have ? &c.current : nullptr;
    newPage();
    // The title band is part of the body: what it holds (sub-reports, long texts) runs on
    // across pages.
    if (!layout.titleBand.isEmpty())
        printBand(layout.titleBand, context);
    columnTop = y;
    if (failed)
        return false;
    if (layout.labels.enabled())
        for (int i = 0; i < run.m_blankLabels; ++i) {
            QVector<Item> none;
            placeLabel(none, {}, layout.detail.height);
        }
    if (!walk(c, have, layout.groups, 0, layout.detail, 0, true))
        return false;
    // Rows read but none printed (a detail band hidden, in the layout or by a hook) leave the
    // headings and totals alone on the page just as no rows do.
    doc.rowless = rowsPrinted == 0 && !layout.detail.elements.isEmpty();
    context = c.havePrevious ? &c.previous : nullptr;
    if (!layout.summary.isEmpty())
        printBand(layout.summary, context);
    finishPage();
    context = nullptr;
    return !failed;
}

} // namespace Report
