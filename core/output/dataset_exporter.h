#pragma once

#include <QString>

#include <QStringList>

class Dataset;
class QSqlQuery;

namespace Report {
class TableSource;
}

// Exports an open query to a new spreadsheet: one worksheet named `sheetName`, row 1 the field
// names of the columns whose type is text, number, flag, date, time or date-time (memo and binary
// columns are left out), then one row per record in the query's order, all in "MS Sans Serif"
// 8 pt; the file is opened with the desktop's spreadsheet program. A query that is not open (or
// a spreadsheet that cannot be written) exports nothing and shows nothing. The query is read from
// its first row. The written file's path goes to `path` when given.
bool exportDataset(QSqlQuery &query, const QString &sheetName, QString *path = nullptr);

// The same for a dataset of the data layer (read without moving its cursor); memo columns are the
// TEXT columns (no size, or 65535 characters and more).
bool exportDataset(Dataset &dataset, const QString &sheetName, QString *path = nullptr);

// The same for rows already read (a listing's rows with its worked-out columns): the columns named
// by `fields`, in that order, the names as headers; fields the rows lack are left out.
bool exportDataset(const Report::TableSource &rows, const QStringList &fields, const QString &sheetName,
                   QString *path = nullptr);
