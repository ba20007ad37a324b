/*
 * Times SQL scripts and file loads by driving the `mariadb` command-line program through a pipe.
 * The free functions open a Session for a single script, while a caller with several keeps one
 * Session open. Each script is followed by a query for a numbered marker, and the marker's arrival
 * in the output stops the clock. The first error is kept in the session, and each later run then
 * returns -1 at once.
 */
#include "bench/datagen/mariadb_client.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

namespace MariadbClient {

// Doubles backslashes and single quotes, so a'b\c becomes 'a''b\\c'. Without the first, a text
// ending in a backslash would escape its own closing quote.
QString quoted(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// The client is started and logged in before the clock starts: what is timed is the script alone,
// as the program's side of a figure never counts its own start or login either.
double run(const ConnectionSettings &server, const QString &database, const QString &script, QString *error)
{
    Session session(server, database);
    const double ms = session.run(script);
    if (ms < 0)
        *error = session.error();
    return ms;
}

namespace {

// Columns are named in the order of the file's fields. The doubled backslashes leave \t and \n in
// the SQL for the server to interpret, and the three-argument arg() fills all places in one pass,
// so a % in the file name is not taken for a place marker.
QString loadDataStatement(const QString &table, const QString &file, const QStringList &columns)
{
    QStringList quotedColumns;
    for (const QString &c : columns)
        quotedColumns << QLatin1Char('`') + c + QLatin1Char('`');
    return QStringLiteral("LOAD DATA LOCAL INFILE %1 INTO TABLE %2 CHARACTER SET latin1 "
                          "FIELDS TERMINATED BY '\\t' LINES TERMINATED BY '\\n' (%3);\n")
        .arg(quoted(file), table, quotedColumns.join(QLatin1Char(',')));
}

} // namespace

double loadData(const ConnectionSettings &server, const QString &database, const QString &table,
                const QString &file, const QStringList &columns, QString *error)
{
    return run(server, database, loadDataStatement(table, file, columns), error);
}

Session::Session(const ConnectionSettings &server, const QString &database)
{
    // The client reports errors on stderr; merged with stdout they reach the text that run() puts
    // in its error.
    m_client.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), server.password);
    m_client.setProcessEnvironment(env);
    // run() relies on these switches: latin1 matches the bytes it writes, --unbuffered lets the
    // marker through the pipe without delay, and --skip-column-names keeps the marker from also
    // appearing as its own column heading.
    m_client.start(QStringLiteral("mariadb"),
                   {QStringLiteral("--host=") + server.server, QStringLiteral("--port=") + server.port,
                    QStringLiteral("--user=") + server.user, QStringLiteral("--default-character-set=latin1"),
                    QStringLiteral("--local-infile=1"), QStringLiteral("--batch"), QStringLiteral("--unbuffered"),
                    QStringLiteral("--skip-column-names"), database});
    if (!m_client.waitForStarted()) {
        m_error = QStringLiteral("mariadb client not found");
        return;
    }
    run(QStringLiteral("SELECT 1;\n")); // logged in before anything is timed
}

Session::~Session()
{
    // End of input makes the client leave by itself; it is killed only after five seconds, and the
    // last wait collects the ended process.
    m_client.closeWriteChannel();
    if (!m_client.waitForFinished(5000))
        m_client.kill();
    m_client.waitForFinished(1000);
}

double Session::run(const QString &script)
{
    if (!ok())
        return -1;
    const QByteArray mark = "tavolim-mark-" + QByteArray::number(++m_marks);
    QElapsedTimer timer;
    timer.start();
    // The marker query is appended as it is, so `script` must end its last statement with a
    // semicolon. In batch mode the client quits at the first SQL error, the marker never comes,
    // and the loop below ends on the stopped process.
    m_client.write(script.toLatin1() + "SELECT '" + mark + "';\n");
    QByteArray seen;
    while (!seen.contains(mark)) {
        // The limit of 600,000 ms, ten minutes, applies to each wait for more output and not to
        // the whole script.
        if (m_client.state() != QProcess::Running || !m_client.waitForReadyRead(600000)) {
            m_error = QStringLiteral("mariadb client: ") + QString::fromLocal8Bit(seen + m_client.readAll());
            return -1;
        }
        seen += m_client.readAll();
    }
    return timer.nsecsElapsed() / 1e6;
}

double Session::loadData(const QString &table, const QString &file, const QStringList &columns)
{
    return run(loadDataStatement(table, file, columns));
}

} // namespace MariadbClient
