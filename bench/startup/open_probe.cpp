// Starts as the program does up to "all datasets open": the application object, the connection,
// the data module, every table opened (each shows its first rows), and the first employee current
// with every value the employee record shows (stored columns, lookups, calculated fields, photo).
// Detail sets are not read at start: each is read, for the current employee only, when a tab or
// a window first shows it. With "details" the probe also reads every detail set of the first
// employee, as if every tab and window were shown at once (for comparison).
// Usage: tavolim-open-probe HOST PORT USER DATABASE [details] (the password in TAVOLIM_DB_PASSWORD).
// Prints "ok <statements>" and exits 0, or the reason and exits 1.

#include "attendance/rules/attendance_tables.h"
#include "core/data/data_module.h"
#include "core/database/connection.h"
#include "employees/tables/employee_tables.h"
#include "events/rules/event_tables.h"
#include "platform/dataset/dataset.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5 && !(args.size() == 6 && args[5] == QLatin1String("details"))) {
        std::fprintf(stderr, "usage: tavolim-open-probe HOST PORT USER DATABASE [details]\n");
        return 1;
    }
    ConnectionSettings settings;
    settings.server = args[1];
    settings.port = args[2];
    settings.user = args[3];
    settings.database = args[4];
    settings.password = qEnvironmentVariable("TAVOLIM_DB_PASSWORD");
    QString error;
    if (!Connection::open(settings, QLatin1String(Connection::MainName), &error, 20)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The tables' rules, as the program's composition root declares them.
    EmployeeTables::registra();
    EventTables::registra();
    AttendanceTables::registra();
    TDM &dm = createDM();
    const QStringList failed = dm.abreTabelas();
    if (dm.TblRegistro->first()) {
        for (int i = 0; i < dm.TblRegistro->fieldCount(); ++i)
            dm.TblRegistro->field(i).asVariant();
        if (args.size() == 6) {
            for (Dataset *ds : dm.tabelas())
                ds->isEmpty();
        }
    }
    const qint64 statements = Dataset::statementCount();
    destroyDM();
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "tables not opened: %s\n", qPrintable(failed.join(QLatin1String(", "))));
        return 1;
    }
    std::printf("ok %lld\n", static_cast<long long>(statements));
    return 0;
}
