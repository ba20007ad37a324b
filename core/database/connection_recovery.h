#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QString>

class QWidget;

// Keeps the program's connection usable across a server that went away and came back: an error
// that says the connection was lost marks it, and before the next operation the user starts (a
// key or a click) one bounded attempt opens it again with the settings it was opened with. Open
// datasets then re-read their rows and stay on their current key. Never inside a transaction: a
// transaction that lost its connection fails and is reported as not done by whoever ran it.
namespace ConnectionRecovery {

// The longest the user waits for one attempt.
inline constexpr int AttemptSeconds = 5;

inline const QString FailedMessage =
    QStringLiteral("A conexão com o banco de dados foi perdida e não pôde ser restabelecida:\n%1\n"
                   "A operação não foi feita. Tente novamente.");

// Starts watching (the error observer and an application-wide input filter).
void install();
void uninstall();

bool isLost();
// Marks the connection lost (the observer does this for every such error).
void markLost();

// When the connection is marked lost and no transaction is open on it: one bounded attempt to
// open it again. True when the connection is usable afterwards. A failed attempt is told to the
// user with its reason.
bool recover(QWidget *parent = nullptr);

// Before an operation that must not stop at its first statement (an import): a connection that
// the server dropped since the last statement (it was restarted) is found with one short
// statement and opened again as recover() does. True when the connection is usable; a failed
// attempt is told to the user with its reason.
bool ensureOpen(QWidget *parent = nullptr);

} // namespace ConnectionRecovery
