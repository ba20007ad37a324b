#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Item providers for the list controls, reading the program's database. Table and column names
// are the program's own, never typed by a user.
namespace ItemLists {

using Provider = std::function<std::optional<QStringList>()>;

// The distinct non-empty values stored in `table`.`column`, sorted.
Provider distinctValues(const QString &table, const QString &column);
// The first column of `sql`, a statement written by the program.
Provider query(const QString &sql);
// The first column of `sql` read now; empty when it could not be read.
QStringList values(const QString &sql);

} // namespace ItemLists
