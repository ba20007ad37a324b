/*
 * Prints a report row by row, with group breaks, running counts and sums, and sub-reports. The
 * main loop compares each row with the one before: the outermost group whose key changed is closed
 * along with the groups inside it, using the previous row, and then opened again with the current
 * one. Counts and sums are kept by level, where level 0 is the whole report and level g + 1 is
 * group g. A sub-report swaps in its own fields and totals while it prints, and one that cannot
 * open its source sets a shared flag that makes the run return false.
 */
#include "report/engine_private.h"

#include <QElapsedTimer>

namespace Report {

// An element whose name matches no sub-report, or whose source is not registered, prints nothing
// and does not count as a failure.
void Run::State::printSubReport(Element &e, const DataSource *master)
{
    SubReport *sub = nullptr;
    for (SubReport &s : layout.subreports)
        if (s.name == e.subreport)
            sub = &s;
    if (!sub)
        return;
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
        return;
    }
    // The sub-report's counts and sums are its own: its bands see them instead of the
    // master's while it prints.
    QStringList masterFields = source->fields();
    std::swap(fields, masterFields);
    // fields already holds the sub-report's list here, so the table takes its width from that. The
    // saved master values are locals, which lets sub-reports nest.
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
        if (!more || failed)
            break;
        printBand(sub->detail, source.get(), e.rect.x(), false, true);
    }
    if (!sub->footer.isEmpty() && !failed)
        printBand(sub->footer, source.get(), e.rect.x());
    // Reached after a failure too, so the caller gets its own fields and totals back.
    std::swap(fields, masterFields);
    std::swap(acc, masterAcc);
    std::swap(rowCount, masterCount);
}

// --- groups and rows

void Run::State::resetLevels(int fromLevel)
{
    // Opening group g passes g + 1: with three groups, opening group 1 clears levels 2 and 3 and
    // keeps the totals of the report and of group 0.
    for (int l = fromLevel; l < acc.size(); ++l) {
        std::fill(acc[l].begin(), acc[l].end(), Accumulator());
        rowCount[l] = 0;
    }
}

void Run::State::accumulate(const QVariantList &row)
{
    // Rows count whatever they hold, while the count per field skips nulls: 10, null and "abc" in
    // one field give rowCount 3, count 2 and sum 10.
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
        for (int l = 0; l < acc.size(); ++l) {
            ++acc[l][i].count;
            acc[l][i].sum += d;
        }
    }
}

// Runs before the group's first row is accumulated, so the group's own totals are still zero while
// its header prints.
void Run::State::openGroup(int g, RowView &row, bool first)
{
    Group &group = layout.groups[g];
    resetLevels(g + 1);
    if (group.newPage && !first && !atTop)
        newPage();
    lastPrinted.clear();
    // Taken before the header prints, so that keepTogether() moves the header too: with 12 items
    // on the page, everything from index 12 on goes along.
    Checkpoint &c = checkpoints[g];
    c = Checkpoint();
    c.active = true;
    c.page = pageIndex();
    c.item = int(doc.pages.last().items.size());
    c.y = y;
    c.atTop = atTop;
    // Groups opened with no row in between share this number, which is how keepTogether() finds
    // the outer headers to take along.
    c.rows = rowsPrinted;
    if (!group.header.isEmpty()) {
        // A header that does not fit starts the group on the next page.
        double h = 0;
        QVector<int> vars;
        const auto printed = lastPrinted; // measuring must not count as printing
        layoutBand(group.header, &row, h, vars);
        lastPrinted = printed;
        // Breaking here rather than inside printBand() lets the checkpoint be set again to where
        // the header will stand.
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

void Run::State::closeGroup(int g, RowView &row)
{
    // Totals are reset only when the group next opens, so the footer still sees them. The
    // checkpoint stays active until the footer is placed, so both can move together.
    Group &group = layout.groups[g];
    if (!group.footer.isEmpty())
        printBand(group.footer, &row);
    checkpoints[g].active = false;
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
    fetchNs += t.nsecsElapsed();
    const int groups = int(layout.groups.size());
    acc = QVector<QVector<Accumulator>>(groups + 1, QVector<Accumulator>(fields.size()));
    rowCount = QVector<int>(groups + 1, 0);
    checkpoints = QVector<Checkpoint>(groups);
    QVector<QVector<int>> keys(groups);
    for (int g = 0; g < groups; ++g)
        for (const QString &f : layout.groups[g].fields) {
            // A field the source lacks keeps -1, which the comparison passes over, so it never
            // causes a break.
            int at = -1;
            for (int i = 0; i < fields.size(); ++i)
                if (fields[i].compare(f, Qt::CaseInsensitive) == 0) {
                    at = i;
                    break;
                }
            keys[g] << at;
        }

    RowView current, previous;
    current.setFields(fields);
    previous.setFields(fields);
    QVariantList cur, prev;
    bool havePrevious = false;
    const int n = int(fields.size());

    newPage();
    if (layout.labels.enabled())
        for (int i = 0; i < run.m_blankLabels; ++i) {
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
        for (int i = 0; i < n; ++i)
            cur << source.value(i);
        fetchNs += t.nsecsElapsed();
        current.setRow(&cur);
        previous.setRow(&prev);
        context = &current;

        // The first row opens all groups from 0; later, -1 means no change. With groups state and
        // city, a new state gives 0 even if the city's name is the same: city and state close,
        // then state and city open.
        int changed = havePrevious ? -1 : 0;
        if (havePrevious) {
            for (int g = 0; g < groups && changed < 0; ++g)
                for (int k : keys[g])
                    if (k >= 0 && !(cur[k] == prev[k])) {
                        changed = g;
                        break;
                    }
            if (changed >= 0) {
                // A page break among the footers prints the page header and footer from context,
                // so it must still be the closing group's last row.
                context = &previous;
                for (int g = groups - 1; g >= changed; --g)
                    closeGroup(g, previous);
                context = &current;
            }
        }
        if (changed >= 0)
            for (int g = changed; g < groups; ++g)
                openGroup(g, current, !havePrevious);

        // A row suppressed by its hook is neither counted nor printed, yet the next row is still
        // compared with it.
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
                placeBody(items, vars, 0, h);
            }
            for (Element &e : layout.detail.elements)
                if (e.type == ElementType::SubReport && e.visible)
                    printSubReport(e, &current);
            if (failed)
                return false;
        }
        prev.swap(cur);
        havePrevious = true;
    }
    previous.setRow(&prev);
    context = &previous;
    if (havePrevious)
        for (int g = groups - 1; g >= 0; --g)
            closeGroup(g, previous);
    if (!layout.summary.isEmpty())
        printBand(layout.summary, havePrevious ? &previous : nullptr);
    // newPage() finishes only the page before it, so the last page is finished here, while context
    // still points to a row view.
    finishPage();
    context = nullptr;
    return !failed;
}

} // namespace Report
