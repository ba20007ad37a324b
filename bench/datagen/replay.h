#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The yardstick of a piece of work that has no simpler twin: its own statements, as the program
// sent them, sent again by a plain client on `db` (Qt's driver with no layer of the program),
// every row of every result read to its last column.
namespace Replay {

// Starts recording the statements the program sends; stop() hands them back. False from stop()
// when one was sent with bound values, which a text replay cannot repeat.
void start();
bool stop(QStringList *statements, QString *error);

// Sends `statements` in order; false with the server's message at the first refused.
bool run(QSqlDatabase db, const QStringList &statements, QString *error);

} // namespace Replay
