/*
 * Keeps a name-keyed table of benchmarks and gives each running one its timing, databases and
 * result lines. Registration objects fill the table and benchmarks() lists it. A Run hands out two
 * kinds of database: scratch ones, which it remembers and drops in its destructor, and populated
 * ones, which it leaves on the server for later runs to reuse. Measurements go to stdout through
 * ratio() and figure(), and a missed goal is remembered in the Run.
 */
#include "bench/runner/bench.h"

#include "bench/datagen/datagen.h"
#include "core/schema/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace Bench {

namespace {

// Built on first use, so a Registration constructed during static initialization finds the map
// ready whatever the order of the source files.
QMap<QString, Benchmark> &registry()
{
    static QMap<QString, Benchmark> all;
    return all;
}

QString admin() { return QStringLiteral("bench-admin"); }

bool adminExec(const ConnectionSettings &server, const QString &sql, QString *error)
{
    // Passing false keeps database() from opening the connection itself, so this only tests
    // whether an earlier call left it open.
    if (!QSqlDatabase::contains(admin()) || !QSqlDatabase::database(admin(), false).isOpen()) {
        if (!Connection::open(server, admin(), error, 20))
            return false;
    }
    QSqlQuery q(QSqlDatabase::database(admin()));
    if (q.exec(sql))
        return true;
    *error = q.lastError().text();
    return false;
}

} // namespace

Registration::Registration(const char *name, const char *summary, Function function)
{
    // The name is the key, so registering a second benchmark under the same name replaces the
    // first.
    registry().insert(QString::fromUtf8(name), Benchmark{QString::fromUtf8(name), QString::fromUtf8(summary), function});
}

QList<Benchmark> benchmarks()
{
    // QMap iterates in key order, so the list comes back sorted by name, not in order of
    // registration.
    return registry().values();
}

// Returns the fastest of the repeats, or -1 as soon as one fails, discarding earlier timings. Runs
// of 0.30, 0.25 and 0.28 s give 0.25; a repeat of 0 or less still runs once.
double seconds(const std::function<bool()> &work, int repeat)
{
    double best = -1;
    for (int i = 0; i < std::max(1, repeat); ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!work())
            return -1;
        const double s = timer.nsecsElapsed() / 1e9;
        best = best < 0 ? s : std::min(best, s);
    }
    return best;
}

Run::Run(const QString &name, const QHash<QString, QString> &options, bool keep, bool regenerate)
    : m_name(name), m_options(options), m_keep(keep), m_regenerate(regenerate)
{
}

Run::~Run()
{
    QString error;
    for (const QString &name : std::as_const(m_scratch)) {
        if (m_keep)
            std::printf("  (kept database %s)\n", qPrintable(name));
        else
            adminExec(server(), QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name), &error);
    }
}

qint64 Run::option(const QString &key, qint64 fallback) const
{
    bool ok = false;
    // A missing key yields an empty string, which does not parse, so absent and malformed values
    // both end in the fallback.
    const qint64 v = m_options.value(key).toLongLong(&ok);
    return ok ? v : fallback;
}

ConnectionSettings Run::server() const
{
    return Datagen::serverFromEnvironment();
}

bool Run::scratchDatabase(const QString &tag, const QString &connection, QSqlDatabase *db)
{
    // The process id keeps benchmark processes running at the same time on one machine from
    // sharing a name.
    const QString name = QStringLiteral("bench_%1_%2").arg(tag).arg(QCoreApplication::applicationPid());
    QString error;
    if (!Datagen::createDatabase(server(), name, connection, true, &error))
        return fail(error);
    m_scratch << name;
    *db = QSqlDatabase::database(connection);
    return true;
}

bool Run::populatedDatabase(int employees, qint64 escalaRows, const QString &connection, QSqlDatabase *db)
{
    // The name encodes the size, so 50 employees and 1000 rows always map to bench_e50_s1000. It
    // is not added to m_scratch, which is why it outlives the Run.
    const QString name = QStringLiteral("bench_e%1_s%2").arg(employees).arg(escalaRows);
    ConnectionSettings settings = server();
    settings.database = name;
    QString error;
    if (!m_regenerate && Connection::open(settings, connection, &error, 20)) {
        QSqlQuery q(QSqlDatabase::database(connection));
        // Reuse needs the current schema version and exact row counts; a half-filled database from
        // an interrupted generation fails the count and is built again.
        if (Schema::storedVersion(QSqlDatabase::database(connection)) == Schema::currentVersion()
            && q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM registro), (SELECT COUNT(*) FROM escala)")) && q.next()
            && q.value(0).toLongLong() == employees && q.value(1).toLongLong() == escalaRows) {
            *db = QSqlDatabase::database(connection);
            return true;
        }
    }
    std::printf("  generating %s (%d employees, %lld schedule rows)...\n", qPrintable(name), employees,
                static_cast<long long>(escalaRows));
    std::fflush(stdout);
    if (!Datagen::createDatabase(server(), name, connection, true, &error))
        return fail(error);
    Datagen::Options options;
    options.employees = employees;
    options.escalaRows = escalaRows;
    Datagen::Report report;
    if (!Datagen::generate(QSqlDatabase::database(connection), options, &report, &error))
        return fail(error);
    *db = QSqlDatabase::database(connection);
    return true;
}

void Run::ratio(const QString &figure, double value, const QString &unit, const QString &baseline,
                double baselineValue, double goal)
{
    // A baseline of zero or less gives a ratio of 0 instead of dividing, and the check below then
    // counts any goal as missed.
    const double r = baselineValue > 0 ? value / baselineValue : 0;
    QString line = QStringLiteral("%1.%2: %3 %4  %5x vs %6 (%7 %4)")
                       .arg(m_name, figure)
                       .arg(value, 0, 'f', 3)
                       .arg(unit)
                       .arg(r, 0, 'f', 2)
                       .arg(baseline)
                       .arg(baselineValue, 0, 'f', 3);
    // Lower is better: 3 against a baseline of 2 is 1.50x, which misses a goal of 1.2. A goal of 0
    // means report only.
    if (goal > 0) {
        const bool met = baselineValue > 0 && r <= goal;
        // Sticky, so a later met goal cannot clear an earlier miss.
        m_goalMissed = m_goalMissed || !met;
        line += QStringLiteral("  goal <= %1x: %2").arg(goal, 0, 'f', 2).arg(met ? QStringLiteral("met") : QStringLiteral("MISSED"));
    }
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void Run::figure(const QString &figure, double value, const QString &unit)
{
    std::printf("%s.%s: %s %s\n", qPrintable(m_name), qPrintable(figure), qPrintable(QString::number(value, 'f', 3)),
                unit.toUtf8().constData());
    std::fflush(stdout);
}

// Always returns false, so callers can report and bail out in one return statement.
bool Run::fail(const QString &why)
{
    std::printf("%s: FAILED: %s\n", qPrintable(m_name), why.toUtf8().constData());
    std::fflush(stdout);
    return false;
}

} // namespace Bench
