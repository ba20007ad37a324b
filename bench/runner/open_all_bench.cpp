// Start to "all datasets open" on a database of 10,000 employees and 1,000,000 schedule rows
// against the same on an empty database, both in the same run, alternated:
// - the whole process (bench/startup/tavolim-open-probe: application object, connection, data
//   module, every table opened, the first employee current with the values the record shows),
//   wall clock; this is the figure with the goal. Detail sets are read when a tab or window
//   shows them, so none is read at start;
// - the same process also reading every detail set of the first employee at once (as if every
//   tab and window were shown), for comparison: one statement per detail that has a master row;
// - the start steps inside this process after the connection exists, for the part the data
//   module itself costs.

#include "attendance/rules/attendance_tables.h"
#include "bench/runner/bench.h"
#include "employees/tables/employee_tables.h"
#include "events/rules/event_tables.h"

#include "core/data/data_module.h"
#include "platform/dataset/dataset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace {

QString probePath()
{
    return QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../startup/tavolim-open-probe"))
        .absoluteFilePath();
}

// One start as a process of its own: returns the seconds, or -1 with `error` set.
double startProcess(const ConnectionSettings &settings, bool details, qint64 *statements, QString *error)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVOLIM_DB_PASSWORD"), settings.password);
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    QStringList args{settings.server, settings.port, settings.user, settings.database};
    if (details)
        args << QStringLiteral("details");
    probe.start(probePath(), args);
    if (!probe.waitForFinished(120000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        *error = QStringLiteral("open probe: ") + QString::fromLocal8Bit(probe.readAllStandardError())
                 + probe.errorString();
        return -1;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    const QList<QByteArray> out = probe.readAllStandardOutput().trimmed().split(' ');
    *statements = out.size() == 2 ? out[1].toLongLong() : -1;
    return seconds;
}

// The data module's part, in this process: returns the seconds, or -1 with `error` set.
double startInProcess(const ConnectionSettings &settings, QString *error)
{
    if (!Connection::open(settings, QLatin1String(Connection::MainName), error, 20))
        return -1;
    QElapsedTimer clock;
    clock.start();
    // The tables' rules, as the program's composition root declares them.
    EmployeeTables::registra();
    EventTables::registra();
    AttendanceTables::registra();
    TDM &dm = createDM();
    const QStringList failed = dm.abreTabelas();
    if (dm.TblRegistro->first()) {
        for (int i = 0; i < dm.TblRegistro->fieldCount(); ++i)
            dm.TblRegistro->field(i).asVariant();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    destroyDM();
    if (!failed.isEmpty()) {
        *error = QStringLiteral("tables not opened: ") + failed.join(QLatin1String(", "));
        return -1;
    }
    return seconds;
}

void keepBest(double value, double *best) { *best = *best < 0 ? value : std::min(*best, value); }

} // namespace

BENCHMARK(openAll, "startup.open-all", "Start to all datasets open: 10,000 employees and 1,000,000 escala rows vs empty")
{
    const int employees = int(run.option("employees", 10000));
    const qint64 escalaRows = run.option("escala-rows", 1000000);
    const int repeat = int(run.option("repeat", 7));

    QSqlDatabase db;
    if (!run.scratchDatabase("open_empty", "bench-open-empty", &db))
        return false;
    ConnectionSettings empty = run.server();
    empty.database = db.databaseName();
    if (!run.populatedDatabase(employees, escalaRows, "bench-open-full", &db))
        return false;
    ConnectionSettings full = run.server();
    full.database = db.databaseName();

    // Alternated so that both see the same server state; the best of each is kept.
    double processEmpty = -1, processFull = -1, processDetails = -1, moduleEmpty = -1, moduleFull = -1;
    qint64 statementsEmpty = 0, statementsFull = 0, statementsDetails = 0;
    QString error;
    for (int i = 0; i < repeat; ++i) {
        double s = startProcess(empty, false, &statementsEmpty, &error);
        if (s < 0)
            return run.fail(error);
        keepBest(s, &processEmpty);
        if ((s = startProcess(full, false, &statementsFull, &error)) < 0)
            return run.fail(error);
        keepBest(s, &processFull);
        if ((s = startProcess(full, true, &statementsDetails, &error)) < 0)
            return run.fail(error);
        keepBest(s, &processDetails);
        if ((s = startInProcess(empty, &error)) < 0)
            return run.fail(error);
        keepBest(s, &moduleEmpty);
        if ((s = startInProcess(full, &error)) < 0)
            return run.fail(error);
        keepBest(s, &moduleFull);
    }
    run.figure("statements-empty", double(statementsEmpty), "statements");
    run.figure("statements-full", double(statementsFull), "statements");
    run.figure("statements-full-every-detail", double(statementsDetails), "statements");
    run.ratio("data-module", moduleFull, "s", "empty database", moduleEmpty);
    run.ratio("process-every-detail", processDetails, "s", "empty database", processEmpty);
    run.ratio("process", processFull, "s", "empty database", processEmpty, 1.2);
    return true;
}
