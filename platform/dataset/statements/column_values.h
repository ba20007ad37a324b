#pragma once

#include <QString>
#include <QStringList>

// The first column of every row `sql` reads, as text — for filling the choice lists of a window
// (companies, places, functions). A statement that fails yields the rows read so far: a choice
// list left short is not worth a message of its own.
QStringList columnValues(const QString &sql);
