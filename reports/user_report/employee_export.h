#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QWidget;

#include <functional>

// The spreadsheet of chosen employee columns: the tick items offered, and which columns (header
// and value) they add, always in one fixed order whatever the order of the ticks.
namespace EmployeeExport {

// The thirty tick items, index 0 first.
const QStringList &items();

// Headers of the columns the ticked items give, "Matrícula" and "Nome" first (46 with every tick).
QStringList headers(const QSet<int> &ticked);

// One employee's cells in the order of headers(): dates as dates (a missing date invalid),
// everything else as text. `column` reads a column of the employee's `registro` row by name.
QVariantList row(const QSet<int> &ticked, const std::function<QVariant(const QString &)> &column);

// Writes the spreadsheet of the employees `sql` selects (values bound from `binds`) with the
// ticked columns, and opens it; the file's path in `path`. False when nothing was written (the
// reason shown).
bool write(const QString &sql, const QVariantMap &binds, const QSet<int> &ticked, QWidget *parent, QString *path = nullptr);

} // namespace EmployeeExport
