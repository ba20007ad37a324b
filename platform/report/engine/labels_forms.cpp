#include "platform/report/engine/engine_private.h"

#include <QElapsedTimer>

namespace Report {

void Run::State::placeLabel(QVector<Item> &items, const QVector<int> &vars, double h)
{
    if (y + h > bodyBottom + 1e-6 && y > columnTop + 1e-6) {
        ++column;
        y = columnTop;
        if (column >= layout.labels.columns.size()) {
            newPage();
            column = 0;
            y = columnTop;
        }
    }
    append(items, vars, layout.labels.columns[column], y);
    y += h;
    atTop = false;
}

bool Run::State::form(DataSource *source)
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
    sumDecimals = sumDecimalsOf(fields);
    fetchNs += t.nsecsElapsed();
    acc = QVector<QVector<Accumulator>>(1, QVector<Accumulator>(fields.size()));
    rowCount = QVector<int>(1, 0);
    // A list on the form runs down the sheet from where its element stands; only a list longer
    // than the sheet goes on to another page.
    bodyBottom = pageSize.height() - page.bottom;
    auto onePage = [&](const DataSource *row) {
        doc.pages.push_back(Page());
        y = page.top;
        context = row;
        for (copy = 0; copy < std::max(1, layout.copies); ++copy) {
            // A hook that suppresses the first copy drops the page; a later copy, only itself.
            if (!runHooks(layout.detail, row)) {
                if (copy == 0) {
                    doc.pages.removeLast();
                    break;
                }
                continue;
            }
            const double top = page.top + copy * layout.copyOffset;
            double h = 0;
            QVector<int> vars;
            QVector<Item> items = layoutBand(layout.detail, row, h, vars);
            append(items, vars, page.left, top);
            // Every copy carries its own lists.
            for (Element &e : layout.detail.elements)
                if (e.type == ElementType::SubReport && e.visible) {
                    y = top + e.rect.y();
                    atTop = true;
                    printSubReport(e, row);
                    if (failed)
                        break;
                }
            if (failed)
                break;
        }
        copy = 0;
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

} // namespace Report
