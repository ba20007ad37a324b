#pragma once

#include "platform/dataset/connections/main_connection.h"

#include <QSqlDatabase>
#include <QString>

// The settings that name one database on one server ("Rure.ini" or an entry of "Configura.cfg").
struct ConnectionSettings {
    QString database;
    QString server = QStringLiteral("localhost");
    QString port = QStringLiteral("3306");
    QString user = QStringLiteral("root");
    QString password;
};

namespace Connection {

// A statement that gets no answer within this many seconds (a frozen server, a dead network)
// fails with a lost connection instead of holding the program.
inline constexpr int IoTimeoutSeconds = 15;

// The name of the program's one connection (every dataset and query runs on it).
inline constexpr const char *MainName = MainConnectionName;

// Opens (or reopens) the connection `name` with `settings`. Returns false with the client
// library's text in `error` when the server refuses or cannot be reached; a port that is not a
// whole number is refused the same way. The connect and handshake wait at most `timeoutSeconds`.
bool open(const ConnectionSettings &settings, const QString &name, QString *error, int timeoutSeconds = 60);

// The settings of the last successful open() of connection `name`; false when it was never
// opened.
bool lastSettings(const QString &name, ConnectionSettings *settings);

// The program's connection (opened or not).
QSqlDatabase main();

} // namespace Connection
