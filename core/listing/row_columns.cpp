#include "core/listing/row_columns.h"

#include "platform/report/engine/data_source.h"

#include <QHash>
#include <QVarLengthArray>

void RowColumns::add(Report::TableSource &rows, const QStringList &names,
                     const std::function<QVariantList(const Row &row)> &compute)
{
    const QStringList fields = rows.fields();
    // Names are looked up once per listing, not once per row: the first of two equal names wins.
    QHash<QString, int> index;
    for (int i = int(fields.size()) - 1; i >= 0; --i)
        index.insert(fields[i].toLower(), i);
    // The computation asks for the same few names on every row: each spelling is lowered and
    // looked up the first time only, so a row costs no allocation for its look-ups.
    struct Seen {
        QString name;
        int at;
    };
    QVarLengthArray<Seen, 8> seen;
    const auto columnOf = [&](const QString &field) {
        for (const Seen &s : seen)
            if (s.name == field)
                return s.at;
        const auto at = index.constFind(field.toLower());
        const int i = at == index.constEnd() ? -1 : *at;
        seen.append({field, i});
        return i;
    };
    // The rows are extended where they lie: the table gives them up and takes them back, so no
    // value is copied.
    QVector<QVariantList> read = rows.rows();
    rows.clear();
    rows.setFields(fields + names);
    for (QVariantList &values : read) {
        const Row row = [&](const QString &field) {
            const int at = columnOf(field);
            return at < 0 ? QVariant() : values.value(at);
        };
        QVariantList added = compute(row);
        added.resize(names.size());
        values.append(std::move(added));
        rows.addRow(std::move(values));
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
