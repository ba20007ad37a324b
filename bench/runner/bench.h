#pragma once

#include "core/database/connection.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The benchmark runner's registry. A benchmark is a function registered under a name; it measures
// what it studies and a baseline in the same run, on the same server, and reports the ratio:
//
//   BENCHMARK(open_all, "startup.open-all", "Start to all datasets open, 10,000 employees vs empty")
//   {
//       ... const double empty = Bench::seconds([&] { ... }); const double full = ...;
//       run.ratio("open", full, "s", "empty database", empty, 1.2);
//       return true;
//   }
namespace Bench {

class Run;
using Function = std::function<bool(Run &)>;

struct Benchmark {
    QString name;
    QString summary;
    Function function;
};

// Benchmarks in name order.
QList<Benchmark> benchmarks();

struct Registration {
    Registration(const char *name, const char *summary, Function function);
};

#define BENCHMARK(id, name, summary)                                                                   \
    static bool id(Bench::Run &run);                                                                   \
    static const Bench::Registration id##_registration(name, summary, id);                             \
    static bool id([[maybe_unused]] Bench::Run &run)

// Wall-clock seconds of the best of `repeat` calls of `work`; -1 when a call returns false.
double seconds(const std::function<bool()> &work, int repeat = 1);

// What a benchmark gets: options, databases on the private server, and the report.
class Run {
public:
    Run(const QString &name, const QHash<QString, QString> &options, bool keep, bool regenerate);
    ~Run();

    QString name() const { return m_name; }
    // "--key value" of the command line, or `fallback`.
    qint64 option(const QString &key, qint64 fallback) const;
    // The server of TAVOLIM_DB_HOST, _PORT, _USER and _PASSWORD.
    ConnectionSettings server() const;

    // A new database with the program's schema, opened as `connection`; dropped when the run ends
    // (kept with --keep).
    bool scratchDatabase(const QString &tag, const QString &connection, QSqlDatabase *db);
    // A database of `employees` generated employees and `escalaRows` schedule rows, opened as
    // `connection`. Kept between runs and reused while complete (--regenerate builds it again).
    bool populatedDatabase(int employees, qint64 escalaRows, const QString &connection, QSqlDatabase *db);

    // Prints "<benchmark>.<figure>: <value> <unit>  <ratio>x vs <baseline> (<value> <unit>)" and,
    // when `goal` > 0, whether the ratio is within it.
    void ratio(const QString &figure, double value, const QString &unit, const QString &baseline,
               double baselineValue, double goal = 0);
    // A figure with no baseline of its own (a count, a rate).
    void figure(const QString &figure, double value, const QString &unit);
    // Reports why the benchmark could not measure; returns false for `return run.fail(...)`.
    bool fail(const QString &why);

    bool goalMissed() const { return m_goalMissed; }

private:
    QString m_name;
    QHash<QString, QString> m_options;
    bool m_keep;
    bool m_regenerate;
    bool m_goalMissed = false;
    QStringList m_scratch;
};

} // namespace Bench
