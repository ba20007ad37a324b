/*
 * Runs a statement and keeps its rows twice: as formatted text items for the view and as raw
 * values in m_values. One pass fills both in the same order, so a row number of the view also
 * indexes m_values, which value depends on. Sorting or removing rows of the model alone would
 * break that match.
 */
#include "employees/pickers/query_list.h"

#include "platform/dataset/statements/statement.h"

#include <QDate>
#include <QHeaderView>
#include <QTableView>

QueryList::QueryList(const QList<Column> &columns, QObject *parent)
    : QStandardItemModel(parent)
    , m_columns(columns)
{
    QStringList headings;
    for (const Column &c : columns)
        headings << c.heading;
    setHorizontalHeaderLabels(headings);
}

bool QueryList::fill(const QString &sql, const QVariantMap &values)
{
    removeRows(0, rowCount());
    m_values.clear();
    Statement q(sql);
    q.bind(values);
    if (!q.exec().ok()) {
        // Sent on failure too, so that an attached view also adjusts its columns to the emptied
        // list.
        emit preenchida();
        return false;
    }
    QStringList names;
    // Names are lowered here and at each lookup, so "DataConclusao" and "dataconclusao" find the
    // same field.
    for (int i = 0; i < q.columnCount(); ++i)
        names << q.columnName(i).toLower();
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < names.size(); ++i)
            row.insert(names[i], q.value(i));
        QList<QStandardItem *> items;
        for (const Column &c : m_columns) {
            QVariant v = row.value(c.field.toLower());
            // Tests for a missing field, not a null one: a null from the database stays blank and
            // is not computed.
            if (computed && !row.contains(c.field.toLower()))
                v = computed(row, c.field);
            QString text = v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
            auto *item = new QStandardItem(text);
            item->setEditable(false);
            items << item;
        }
        appendRow(items);
        m_values << row;
    }
    emit preenchida();
    return true;
}

QVariant QueryList::value(int row, const QString &field) const
{
    // Callers pass -1 when no row is current.
    if (row < 0 || row >= m_values.size())
        return {};
    return m_values[row].value(field.toLower());
}

void QueryList::mostraEm(QTableView *view)
{
    view->setModel(this);
    view->setWordWrap(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    // With the view as context object, the connection ends when the view is destroyed.
    connect(this, &QueryList::preenchida, view, [view] { view->resizeColumnsToContents(); });
    view->resizeColumnsToContents();
}
