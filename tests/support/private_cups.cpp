/*
 * Runs cupsd as a child process on a configuration generated in a temporary folder, and drives it
 * through the CUPS command line tools. start() lays out the folder, links the system's programs
 * into it, writes the configuration, launches cupsd and polls lpstat until it answers; queues can
 * be added after that. CUPS_SERVER, set by start() for the whole process, leads the tools to this
 * scheduler, because run() hands the environment on.
 */
#include "tests/support/private_cups.h"

#include "tests/support/free_port.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

namespace {

QString cupsdProgram()
{
    // Given a folder list, findExecutable() looks there and not in PATH, so a cupsd elsewhere
    // counts as not installed.
    return QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
}

constexpr auto everyoneReadsAndRuns = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                      | QFileDevice::ExeOther;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

PrivateCups::PrivateCups(const QString &pattern) : m_dir(pattern)
{
    // The variable counts by being set, even to an empty value.
    m_dir.setAutoRemove(!qEnvironmentVariableIsSet("TAVOLIM_KEEP_CUPS"));
}

PrivateCups::~PrivateCups()
{
    // Runs before the members are destroyed, so the scheduler is stopped before its folder is
    // removed.
    stop();
}

QString PrivateCups::unavailable(bool cupsPdf)
{
    if (cupsdProgram().isEmpty())
        return QStringLiteral("cups is not installed (scripts/setup installs it)");
    if (cupsPdf && !QFile::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")))
        return QStringLiteral("printer-driver-cups-pdf is not installed (scripts/setup installs it)");
    if (geteuid() != 0)
        return QStringLiteral("a private CUPS scheduler needs root here (the backends run as root)");
    return {};
}

// `output` gets standard output followed by standard error, not interleaved as they were written.
// It is filled before the status is looked at, so a tool that fails still leaves its message;
// after 30 s, or when the program cannot start, it stays untouched.
bool PrivateCups::run(const QString &program, const QStringList &args, QString *output)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return false;
    if (output)
        *output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString PrivateCups::path(const QString &relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

bool PrivateCups::start(QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder: %1").arg(m_dir.errorString()));
    const quint16 port = freeLocalPort();
    if (port == 0)
        return fail(QStringLiteral("no free port"));

    const QDir d(m_dir.path());
    for (const char *sub : {"root", "cache", "state", "spool", "tmp", "log", "raw", "bin/backend"})
        if (!d.mkpath(QLatin1String(sub)))
            return fail(QStringLiteral("cannot make %1").arg(d.filePath(QLatin1String(sub))));
    // The scheduler's programs are the system's, plus a backend that captures a raw queue's bytes
    // in a file (CUPS sends nothing to a bare file: device of a queue without a driver).
    const QDir system(QStringLiteral("/usr/lib/cups"));
    // Each folder is linked whole except backend, which is a real folder with its files linked one
    // by one: the capture script is written into it and would otherwise land in the system's own.
    for (const QString &entry : system.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry != QLatin1String("backend") && !QFile::link(system.filePath(entry), d.filePath(QStringLiteral("bin/") + entry)))
            return fail(QStringLiteral("cannot link %1").arg(entry));
    for (const QString &backend : QDir(system.filePath(QStringLiteral("backend"))).entryList(QDir::Files))
        if (!QFile::link(system.filePath(QStringLiteral("backend/") + backend), d.filePath(QStringLiteral("bin/backend/") + backend)))
            return fail(QStringLiteral("cannot link the backend %1").arg(backend));
    // Run without arguments, the script answers the scheduler's search for devices with one line.
    // For a job, capture:/tmp/x/raw/a.bin loses its prefix and leaves /tmp/x/raw/a.bin as the
    // target; the sixth argument is the job's file when there is one, else the bytes come on
    // standard input.
    const QString capture = d.filePath(QStringLiteral("bin/backend/capture"));
    if (!writeFile(capture, "#!/bin/sh\n"
                            "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Captura\"'; exit 0; fi\n"
                            "out=\"${DEVICE_URI#capture:}\"\n"
                            "if [ -n \"$6\" ]; then cat \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n"))
        return fail(QStringLiteral("cannot write %1").arg(capture));
    // Writing the file gives it no execute permission, and the scheduler cannot run a backend
    // without it.
    QFile::setPermissions(capture, everyoneReadsAndRuns);
    const QByteArray files = QStringLiteral("ServerRoot %1/root\nCacheDir %1/cache\nStateDir %1/state\nRequestRoot %1/spool\n"
                                            "TempDir %1/tmp\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                                            "PageLog %1/log/page_log\nServerBin %1/bin\nGroup lp\nSystemGroup root\n")
                                 .arg(d.path())
                                 .toUtf8();
    // The policy lets lpadmin change the scheduler without a password.
    const QByteArray conf = QStringLiteral("Listen 127.0.0.1:%1\nLogLevel warn\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n")
                                .arg(port)
                                .toUtf8();
    if (!writeFile(d.filePath(QStringLiteral("cups-files.conf")), files) || !writeFile(d.filePath(QStringLiteral("cupsd.conf")), conf)
        || !writeFile(d.filePath(QStringLiteral("root/cupsd.conf")), conf))
        return fail(QStringLiteral("cannot write the scheduler's configuration in %1").arg(d.path()));
    // The filters run as the lp user: they need to reach the spool and write temporary files.
    if (!run(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("root:lp"), d.path()}))
        return fail(QStringLiteral("chown root:lp %1 failed").arg(d.path()));
    // QTemporaryDir makes the folder for its owner alone; without this the lp user could not pass
    // through it to the spool, whatever the modes below.
    QFile::setPermissions(d.path(), everyoneReadsAndRuns);
    if (!run(QStringLiteral("chmod"), {QStringLiteral("1777"), d.filePath(QStringLiteral("tmp")), d.filePath(QStringLiteral("raw"))}))
        return fail(QStringLiteral("chmod 1777 failed"));

    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground, so the process that state() watches and stop() ends is the
    // scheduler itself.
    m_cupsd.start(cupsdProgram(), {QStringLiteral("-f"), QStringLiteral("-c"), d.filePath(QStringLiteral("cupsd.conf")),
                                   QStringLiteral("-s"), d.filePath(QStringLiteral("cups-files.conf"))});
    if (!m_cupsd.waitForStarted(60000))
        return fail(m_cupsd.errorString());
    // libcups reads the server once per process: set it before anything asks for printers.
    qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(port).toLatin1());
    // A scheduler that a loaded machine starts slowly is waited for; one that died is not.
    QElapsedTimer t;
    t.start();
    QString out;
    // Status 0 is not enough: the text must also say that the scheduler is running, a fixed
    // wording because run() sets the C locale.
    while (!run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &out) || !out.contains(QLatin1String("is running"))) {
        if (m_cupsd.state() != QProcess::Running || t.elapsed() >= 120000)
            return fail(QStringLiteral("the scheduler %1: %2")
                            .arg(m_cupsd.state() == QProcess::Running ? QStringLiteral("did not answer in 120 s")
                                                                      : QStringLiteral("stopped"),
                                 QString::fromLocal8Bit(m_cupsd.readAll())));
        // qWait() runs the event loop, through which QProcess learns that cupsd ended; a plain
        // sleep would leave state() at Running.
        QTest::qWait(200);
    }
    return true;
}

void PrivateCups::stop()
{
    // A second call does nothing, as when the destructor follows an explicit stop().
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(10000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished(5000);
    }
}

bool PrivateCups::addRawQueue(const QString &queue, const QString &file, QString *output)
{
    // No driver is named, which makes the queue raw. -E has to follow -p: there it enables the
    // queue and lets it accept jobs, while before it the option asks for encryption.
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-v"), QStringLiteral("capture:") + file,
                                           QStringLiteral("-E")},
               output);
}

QString PrivateCups::errorLog() const
{
    QFile errors(path(QStringLiteral("log/error_log")));
    return errors.open(QIODevice::ReadOnly) ? QString::fromUtf8(errors.readAll().right(2000)) : QString();
}
