#pragma once

#include "core/database/connection.h"

#include <QString>
#include <QStringList>

// The server's own command-line client, the yardstick the benchmarks measure the program against.
namespace MariadbClient {

// `text` as an SQL string literal for a client script (benchmark data only, never user input).
QString quoted(const QString &text);

// Runs `script` on `database` through the mariadb client, the password passed in the environment.
// Returns the elapsed milliseconds, or -1 with the client's output in `error`.
double run(const ConnectionSettings &server, const QString &database, const QString &script, QString *error,
           const QStringList &extraArguments = {});

// LOAD DATA LOCAL INFILE of a tab-separated latin1 file into `table`, through the client (Qt's driver
// cannot enable local files). Returns the elapsed milliseconds, or -1 with `error`.
double loadData(const ConnectionSettings &server, const QString &database, const QString &table,
                const QString &file, const QStringList &columns, QString *error);

} // namespace MariadbClient
