#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QString>

#include <functional>

class Dataset;
class QSqlDriver;

// A statement that meets a row another clerk's transaction holds (a post of a row that another
// clerk's generation is writing, a read that locks what it reads) waits for it inside the server a
// moment at a time; in between, the clerk is told what it waits for (ClerkWait) and may give up.
// Giving up, or a wait that outlasts ClerkWait::seconds(), refuses the action.
//
// The clerk's window answers while it waits, so whatever else of the program's runs then (a queued
// call, a timer, a field left) must find no transaction of the waiting action open: it would write
// into it, and the end of the wait could undo what was reported stored. So a statement of a
// transaction on the windows' connection does not wait: it is refused at once, and so is the rest
// of its transaction, which its action rolls back. The action that runs through again() then waits
// with its transaction closed, and runs again from its start once the rows are free; one that does
// not is refused, nothing written. Outside a transaction (and on a connection of its own, which
// nothing else reaches) the statement itself waits: the server undoes only the statement whose
// moment ran out, so it is sent again, and when the other clerk's work ends it goes on as if it had
// come after it. A deadlock, which the server ends by undoing the whole transaction, refuses the
// rest of it the same way, and is waited out by again() too.
namespace RowWait {

// How long one statement waits inside the server for a row another session holds.
inline constexpr int StatementSeconds = 1;

// Makes `connectionName`'s statements wait for a held row, or a table another session's change of
// structure holds, StatementSeconds at a time.
[[nodiscard]] DbError prepareSession(const QString &connectionName);

// Runs `attempt` (which sends one statement on `driver`'s connection and fills `*error` when the
// server refuses it) again while the refusal is a wait for another clerk's row, as above.
// `repeatable`: false for a text whose earlier parts stay done when a later one waits in vain.
bool run(const QSqlDriver *driver, const QString &sql, bool repeatable, DbError *error,
         const std::function<bool()> &attempt);

// Whether `e`, the refusal of a statement on `driver`'s connection, came from a wait for a row
// that the server undid alone and the statement may wait again: the statement can be sent again,
// the transaction stands. False inside a transaction on the windows' connection, which `e` then ends.
bool canRepeat(const QSqlDriver *driver, const DbError &e);

// Tells of a refusal of held writes sent on `driver`'s connection without run(): one that met
// another clerk's rows is waited for by again(), as run()'s are.
void refused(const QSqlDriver *driver, const DbError &e);

// Of several statements sent together, `sql` is the one whose meeting another clerk's rows ended
// the transaction: its table is the one the wait for them names.
void metIn(const QSqlDriver *driver, const QString &sql);

// Runs `action` (which opens and ends its own transaction on `connectionName`) again from its
// start while its transaction was refused for meeting another clerk's rows, waiting in between
// with the transaction closed, as above; its result otherwise. Inside another transaction of the
// connection `action` runs once: the outermost action is the one that runs again.
DbError again(const QString &connectionName, const std::function<DbError()> &action);

// Deletes `rows`' current row after what `dependents` deletes, in one transaction on its
// connection, run again() as above. The rollback leaves the row there; the row is deleted again
// only while it is still the current one (the same `keyField` value, unless none is named):
// another is refused as gone.
DbError removeAgain(Dataset &rows, const QString &keyField, const std::function<DbError()> &dependents);

// The refusal that ended the transaction open on `driver`'s connection (the clerk gave up, a
// deadlock undid it), or success.
DbError transactionEnded(const QSqlDriver *driver);
// Kept by Transaction: whether an outermost transaction is open on the connection.
void transactionOpened(const QSqlDriver *driver, bool open);

} // namespace RowWait
