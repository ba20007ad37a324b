/*
 * Rebuilds a table in place to widen its rows or rename a field: both functions copy the rows out,
 * clear the table, set the new field list and put the rows back.
 */
#include "reports/listings/row_columns.h"

#include "platform/report/data_source.h"

void RowColumns::add(Report::TableSource &rows, const QStringList &names,
                     const std::function<QVariantList(const Row &row)> &compute)
{
    const QStringList fields = rows.fields();
    const QVector<QVariantList> read = rows.rows();
    rows.clear();
    rows.setFields(fields + names);
    for (const QVariantList &values : read) {
        // Finds a field whatever its case; an unknown name gives an invalid QVariant.
        const Row row = [&](const QString &field) {
            for (int i = 0; i < fields.size(); ++i)
                if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
                    return values.value(i);
            return QVariant();
        };
        QVariantList added = compute(row);
        // Missing values are padded and extra ones cut, so that each row matches the field list.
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
