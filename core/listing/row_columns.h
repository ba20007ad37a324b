#pragma once

#include <QStringList>
#include <QVariant>

#include <functional>

namespace Report {
class TableSource;
}

// Columns a listing works out from the row it has read (a length of service, a date derived from
// another), added after the statement's columns to every row.
namespace RowColumns {

// Reads a column of the row being worked on, by name (case ignored); null when the rows lack it.
using Row = std::function<QVariant(const QString &field)>;

void add(Report::TableSource &rows, const QStringList &names, const std::function<QVariantList(const Row &row)> &compute);

// Gives column `from` the name `to` (the second of two equal names in a join).
void rename(Report::TableSource &rows, int index, const QString &to);

} // namespace RowColumns
