#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A CUPS scheduler of a test's own: its configuration, spool and logs in a temporary folder, its
// port on 127.0.0.1 and CUPS_SERVER pointing at it, so that printing tests never touch the
// machine's printers. Its programs are the system's, plus a "capture:" backend that appends the
// bytes a raw queue receives to the file its device names. Stopped when destroyed.
class PrivateCups {
public:
    // `pattern` names the temporary folder ("/tmp/tavolim-cups-XXXXXX"); TAVOLIM_KEEP_CUPS keeps it.
    explicit PrivateCups(const QString &pattern);
    ~PrivateCups();
    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;

    // Why a private scheduler cannot run here (the test skips), or empty. `cupsPdf`: the CUPS-PDF
    // backend is needed too.
    static QString unavailable(bool cupsPdf = false);

    // Starts the scheduler and waits until it answers: up to 120 s on a loaded machine, but not
    // a moment longer once it died. False with what it said in `error`.
    bool start(QString *error);
    void stop();

    // A raw queue whose jobs land, unchanged, at the end of `file`.
    bool addRawQueue(const QString &queue, const QString &file, QString *output = nullptr);

    QString path(const QString &relative) const;
    // The end of the scheduler's error log, for a failure's message.
    QString errorLog() const;

    // Runs a CUPS tool (lpstat, lpadmin, ...) in the C locale, whose English answers the tests
    // read (under pt_BR they say "Agendador em execução"). True when it ended with status 0.
    static bool run(const QString &program, const QStringList &args, QString *output = nullptr);

private:
    QTemporaryDir m_dir;
    QProcess m_cupsd;
};
