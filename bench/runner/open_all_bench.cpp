// Start to "all datasets open": connect, create the data module, open every table in its order
// and stand on the first employee with its detail rows, on a database of 10,000 employees and
// 1,000,000 schedule rows against the same on an empty database, both in the same run.

#include "runner/bench.h"

#include "data/data_module.h"
#include "dataset/dataset.h"

#include <QElapsedTimer>

namespace {

// One start: returns the seconds, or -1 with `error` set.
double startOnce(const ConnectionSettings &settings, qint64 *statements, QString *error)
{
    Dataset::forgetTableInfo(QLatin1String(Connection::MainName));
    const qint64 before = Dataset::statementCount();
    QElapsedTimer clock;
    clock.start();
    if (!Connection::open(settings, QLatin1String(Connection::MainName), error, 20))
        return -1;
    TDM &dm = createDM();
    const QStringList failed = dm.abreTabelas();
    // Ready to show: the first employee is current and every detail shows its rows.
    if (dm.TblRegistro->first()) {
        for (Dataset *ds : dm.tabelas())
            ds->isEmpty();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    *statements = Dataset::statementCount() - before;
    destroyDM();
    if (!failed.isEmpty()) {
        *error = QStringLiteral("tables not opened: ") + failed.join(QLatin1String(", "));
        return -1;
    }
    return seconds;
}

} // namespace

BENCHMARK(openAll, "startup.open-all", "Start to all datasets open: 10,000 employees and 1,000,000 escala rows vs empty")
{
    const int employees = int(run.option("employees", 10000));
    const qint64 escalaRows = run.option("escala-rows", 1000000);
    const int repeat = int(run.option("repeat", 5));

    QSqlDatabase db;
    if (!run.scratchDatabase("open_empty", "bench-open-empty", &db))
        return false;
    ConnectionSettings empty = run.server();
    empty.database = db.databaseName();
    if (!run.populatedDatabase(employees, escalaRows, "bench-open-full", &db))
        return false;
    ConnectionSettings full = run.server();
    full.database = db.databaseName();

    // Alternate the two so that both see the same server state; keep the best of each.
    double bestEmpty = -1, bestFull = -1;
    qint64 statementsEmpty = 0, statementsFull = 0;
    QString error;
    for (int i = 0; i < repeat; ++i) {
        const double e = startOnce(empty, &statementsEmpty, &error);
        if (e < 0)
            return run.fail(error);
        const double f = startOnce(full, &statementsFull, &error);
        if (f < 0)
            return run.fail(error);
        bestEmpty = bestEmpty < 0 ? e : std::min(bestEmpty, e);
        bestFull = bestFull < 0 ? f : std::min(bestFull, f);
    }
    run.figure("statements-empty", double(statementsEmpty), "statements");
    run.figure("statements-full", double(statementsFull), "statements");
    run.ratio("open", bestFull, "s", "empty database", bestEmpty, 1.2);
    return true;
}
