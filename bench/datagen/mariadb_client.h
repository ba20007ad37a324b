#pragma once

#include "core/database/connection.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// The server's own command-line client, the yardstick the benchmarks measure the program against.
namespace MariadbClient {

// `text` as an SQL string literal for a client script (benchmark data only, never user input).
QString quoted(const QString &text);

// Runs `script` on `database` through the mariadb client, the password passed in the environment.
// Returns the milliseconds the script took once the client had started and logged in, or -1 with
// the client's output in `error`.
double run(const ConnectionSettings &server, const QString &database, const QString &script, QString *error);

// LOAD DATA LOCAL INFILE of a tab-separated latin1 file into `table`, through the client (Qt's driver
// cannot enable local files). Returns the elapsed milliseconds, or -1 with `error`.
double loadData(const ConnectionSettings &server, const QString &database, const QString &table,
                const QString &file, const QStringList &columns, QString *error);

// The client kept open over several timed runs: it is started and logged in once, before anything
// is timed, and each run writes its statements and a marker query and waits for the marker, so
// only the statements' own time is measured. Local files may be loaded.
class Session {
public:
    Session(const ConnectionSettings &server, const QString &database);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // Milliseconds from writing `script` to the client's answer to the marker after it; -1 with
    // error() when the client stopped or did not answer.
    double run(const QString &script);
    // LOAD DATA LOCAL INFILE as loadData() below writes it, in this session.
    double loadData(const QString &table, const QString &file, const QStringList &columns);

private:
    QProcess m_client;
    QString m_error;
    int m_marks = 0;
};

} // namespace MariadbClient
