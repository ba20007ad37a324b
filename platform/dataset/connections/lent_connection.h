#pragma once

class QSqlDatabase;
class QSqlDriver;

// A connection lent to a statement running on a thread of its own (ArrayStatement::start()): until
// the run is waited for, nothing else may send on it, since two threads on one client connection
// mix their packets and corrupt the session. Every path that sends on a connection asks here
// first (the dataset layer's, and the few that use Qt's queries directly), and a use during a run stops the program with the reason, in every
// build type: it is a fault of the code, never of the clerk's input, and a test meets it first.
namespace LentConnection {

void lend(const QSqlDriver *driver);
void giveBack(const QSqlDriver *driver);
bool isLent(const QSqlDriver *driver);
// Stops the program when `driver`'s connection is lent; `use` names what wanted it.
void checkFree(const QSqlDriver *driver, const char *use);
// The same for code that sends on `db` through Qt's own classes, outside the dataset layer.
void checkFree(const QSqlDatabase &db, const char *use);

} // namespace LentConnection
