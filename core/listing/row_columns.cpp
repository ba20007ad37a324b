#include "core/listing/row_columns.h"

#include "platform/report/data_source.h"

#include <QHash>

void RowColumns::add(Report::TableSource &rows, const QStringList &names,
                     const std::function<QVariantList(const Row &row)> &compute)
{
    const QStringList fields = rows.fields();
    // Names are looked up once per listing, not once per row: the first of two equal names wins.
    QHash<QString, int> index;
    for (int i = int(fields.size()) - 1; i >= 0; --i)
        index.insert(fields[i].toLower(), i);
    const QVector<QVariantList> read = rows.rows();
    rows.clear();
    rows.setFields(fields + names);
    for (const QVariantList &values : read) {
        const Row row = [&](const QString &field) {
            const auto at = index.constFind(field.toLower());
            return at == index.constEnd() ? QVariant() : values.value(*at);
        };
        QVariantList added = compute(row);
        while (added.size() < names.size())
            added << QVariant();
        rows.addRow(values + added.mid(0, names.size()));
    }
}

void RowColumns::rename(Report::TableSource &rows, int index, const QString &to)
{
    QStringList fields = rows.fields();
    if (index < 0 || index >= fields.size())
        return;
    fields[index] = to;
    const QVector<QVariantList> read = rows.rows();
    rows.clear();
    rows.setFields(fields);
    for (const QVariantList &values : read)
        rows.addRow(values);
}
