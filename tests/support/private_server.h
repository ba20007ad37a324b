#pragma once

#include "core/database/connection.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A MariaDB server that belongs to one test: started by scripts/db on a free port with its
// folder in a temporary directory, so the test may stop, kill, freeze and restart it by its pid
// without touching the server the other tests share. Gone with the object.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // True when the machine has no MariaDB server or no shared test server is configured; the
    // test then skips.
    bool unavailable() const { return m_unavailable; }

    qint64 pid() const { return m_pid; }
    // The server's folder (settings, data, socket, logs).
    QString folder() const { return m_dir; }
    // Creates `database` with the program's schema and returns the settings that reach it.
    bool createDatabase(const QString &database, ConnectionSettings *settings, QString *error);

    bool freeze();  // SIGSTOP: the server holds every connection and answers nothing
    bool thaw();    // SIGCONT
    bool kill();    // SIGKILL, then waits until the process is gone
    bool start();   // (again) on the same folder and port

private:
    bool readPid();
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_dir;
    QString m_port;
    QString m_user;
    QString m_password;
    qint64 m_pid = 0;
    bool m_unavailable = false;
    QString m_error;
};

// Skips the calling test when the server could not be had on this machine; fails it otherwise.
#define REQUIRE_SERVER(server)                                                                     \
    do {                                                                                           \
        if ((server).unavailable())                                                                \
            QSKIP(qPrintable((server).error()));                                                   \
        QVERIFY2((server).ok(), qPrintable((server).error()));                                     \
    } while (0)
