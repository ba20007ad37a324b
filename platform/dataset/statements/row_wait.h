#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QString>

#include <functional>

class QSqlDriver;

// A statement that meets a row another clerk's transaction holds (a post of a row that another
// clerk's generation is writing, a read that locks what it reads) waits for it inside the server a
// moment at a time; in between, the clerk is told what it waits for (ClerkWait) and may give up.
// The server undoes only the statement whose moment ran out, so it is sent again, and when the
// other clerk's work ends it goes on as if it had come after it. Giving up, or a wait that
// outlasts ClerkWait::seconds(), refuses the statement; giving up inside a transaction refuses
// the whole transaction (everything sent in it afterwards, and its commit), so that what it wrote
// before is rolled back and never committed in part. A deadlock, which the server ends by undoing
// the whole transaction, refuses the rest of it the same way.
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
// that the server undid alone: the statement can be sent again, the transaction stands.
bool canRepeat(const QSqlDriver *driver, const DbError &e);

// While a statement of a transaction waits, the clerk's window answers: whatever else of the
// program's runs then (a queued call, a timer, a field left) is no part of that transaction, and
// may not write into it, where the wait's end would undo it with the rest. Such a write is
// refused unsent with this reason, as a statement sent after a transaction's end is; success
// when nothing waits on `driver`'s connection.
DbError heldByWait(const QSqlDriver *driver);

// The refusal that ended the transaction open on `driver`'s connection (the clerk gave up, a
// deadlock undid it), or success.
DbError transactionEnded(const QSqlDriver *driver);
// Kept by Transaction: whether an outermost transaction is open on the connection.
void transactionOpened(const QSqlDriver *driver, bool open);

} // namespace RowWait
