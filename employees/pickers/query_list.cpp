#include "employees/pickers/query_list.h"

#include "core/database/connection.h"

#include <QDate>
#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>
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
    QSqlQuery q(Connection::main());
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        ok = q.exec();
    }
    if (!ok) {
        emit preenchida();
        return false;
    }
    const QSqlRecord rec = q.record();
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i).toLower(), q.value(i));
        QList<QStandardItem *> items;
        for (const Column &c : m_columns) {
            QVariant v = row.value(c.field.toLower());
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
    connect(this, &QueryList::preenchida, view, [view] { view->resizeColumnsToContents(); });
    view->resizeColumnsToContents();
}
