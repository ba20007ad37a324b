#pragma once

#include "attendance/import/punch_import.h"

#include <QString>

#include <memory>

class QIODevice;
class SideConnection;

// One import run away from the window's thread, on a connection of its own opened like the
// program's. The window keeps handling its events meanwhile, shows how far the import got and
// may ask it to stop; nothing else touches the import's connection, so no work the window's
// events run lands inside the import's transaction, and the import's transaction never holds
// the program's connection.
//
// Who owns what: the import's thread owns the files and everything PunchImport::run makes until
// finished(); the window's thread reads only the counters below and sets only the stop.
class BackgroundImport {
public:
    // Starts at once; `input`, `log` and `options` must outlive the import.
    BackgroundImport(QIODevice &input, QIODevice &log, const QString &connection, PunchImport::Options options);
    ~BackgroundImport(); // waits for the import's end
    BackgroundImport(const BackgroundImport &) = delete;
    BackgroundImport &operator=(const BackgroundImport &) = delete;

    // Asks the import to stop; it is heard at its next report of progress, or at once while the
    // import waits for the server's answer to a batch's write or to a read sent ahead.
    void cancel();
    bool finished() const;
    qint64 bytesRead() const;
    qint64 linesRead() const;
    // What the import waits for while it waits for another clerk's work (a text beginning
    // "Aguarde, "), or empty; cancel() gives the wait up.
    QString waitingFor() const;
    // Waits for the end and gives the import's outcome.
    PunchImport::Result result();
    // Whether the outcome is known: what was written is committed and only log lines remain to
    // be written (or the import ended).
    bool answered() const;
    // The outcome once answered(), without waiting for the rest of the log; the log, and `log`,
    // stay the import's until finished().
    PunchImport::Result answer();

    struct Shared; // what the import's thread and the window's share (background_import.cpp)

private:
    PunchImport::Result answeredLate(PunchImport::Result result) const;

    std::unique_ptr<Shared> m;
    std::unique_ptr<SideConnection> m_run; // after what its thread uses: it is waited for first
};
