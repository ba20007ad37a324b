// Time from the start of the program (data module and main window created, start-up sequence run)
// to the moment the login window is on screen, and on past the login to the first employee shown
// in the record, on an empty database and on one with 10,000 employees and their detail rows,
// measured alternately in one process.
//
//   tavolim-bench-startup [employees=10000] [runs=7]
//
// The private server comes from TAVOLIM_DB_HOST, _PORT, _USER and _PASSWORD.

#include "attendance/rules/attendance_tables.h"
#include "bench/datagen/datagen.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/login/login_window.h"
#include "core/settings/ini_file.h"
#include "core/settings/program_folder.h"
#include "core/shell/main_window.h"
#include "employees/record/employee_record.h"
#include "employees/record/employee_record_area.h"
#include "employees/tables/employee_tables.h"
#include "events/rules/event_tables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Both times are milliseconds on the same clock, so firstEmployee includes the time up to the
// login. A value still at -1 means that the start never got that far, which main treats as a
// failure.
struct Times {
    double login = -1;         // the login window on screen
    double firstEmployee = -1; // the record painted with the first employee
    QString shown;             // the registration number the record shows
};

// Plays one whole start and shutdown of the program inside this process. It writes the settings,
// starts the clock, builds the data module and the window, lets the modal driver answer the login,
// and then takes everything down again so that the next call can start on the other database.
Times startToFirstEmployee(const ConnectionSettings &server, const QString &database, const QString &folder)
{
    // The folder is the one main sets as the program folder. Each call rewrites the same file, and
    // between the two sides only the database name differs. It has to be saved before the start-up
    // sequence runs.
    IniFile ini(folder + QStringLiteral("/Rure.ini"));
    ini.setValue(QStringLiteral("BASE DE DADOS"), QStringLiteral("DataBase"), database);
    ini.setValue(QStringLiteral("BASE DE DADOS"), QStringLiteral("Server"), server.server);
    ini.setValue(QStringLiteral("BASE DE DADOS"), QStringLiteral("Porta"), server.port);
    ini.setValue(QStringLiteral("BASE DE DADOS"), QStringLiteral("UserID"), server.user);
    ini.setValue(QStringLiteral("BASE DE DADOS"), QStringLiteral("Password"), server.password);
    ini.setValue(QStringLiteral("Atualizado"), QStringLiteral("AcessaFTP"), QStringLiteral("não"));
    ini.save();
    // Clears the working context that the previous start in this process left behind.
    resetContext();

    QElapsedTimer clock;
    Times times;
    // Installed anew in every call because it captures this call's clock and times. The login time
    // is taken before the fields are filled in, so the answer to the dialog counts only towards
    // the first employee. Dialogs of other types are left unanswered here.
    TForm1::setModalDriver([&](QDialog *dialog) {
        if (auto *login = qobject_cast<TForm32 *>(dialog)) {
            times.login = double(clock.nsecsElapsed()) / 1e6;
            login->userEdit()->setText(QStringLiteral("Administrador"));
            login->passwordEdit()->setText(QStringLiteral("x"));
            login->sButton1Click();
        }
    });
    // Writing the settings and resetting the context stay outside the measurement; registering the
    // table rules and creating the data module are inside it.
    clock.start();
    // The tables' rules, as the program's composition root declares them.
    EmployeeTables::registra();
    EventTables::registra();
    AttendanceTables::registra();
    createDM();
    instalaRegistroEmpregado();
    {
        // The inner block destroys the window before destroyDM below takes away the data module it
        // was built on.
        TForm1 window;
        window.show();
        // When this returns false, firstEmployee keeps its -1 and main stops the benchmark.
        if (window.FormShow()) {
            QApplication::processEvents(); // the record painted
            times.firstEmployee = double(clock.nsecsElapsed()) / 1e6;
            // Read after the clock, so the check costs no measured time. If the record area is of
            // another type, shown stays empty, which main reports as an error for the full
            // database.
            if (auto *area = qobject_cast<EmployeeRecordArea *>(window.recordArea()))
                times.shown = area->record().numero();
        }
    }
    destroyDM();
    // The second argument fetches the connection without opening it. Closing it here ends this
    // run's session before the next run connects to the other database.
    QSqlDatabase::database(QLatin1String(Connection::MainName), false).close();
    return times;
}

// Sorts its own copy. Seven values give index 3, the true middle; an even count gives the upper of
// the two middle values. An empty list gives 0, which the ratios below guard against as a divisor.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before the QApplication is created, because the platform plugin is chosen there. A
    // platform already set in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int employees = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10000;
    const int runs = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 7;
    QTextStream out(stdout);

    const ConnectionSettings server = Datagen::serverFromEnvironment();
    const QString empty = QStringLiteral("bench_startup_vazia");
    // The name carries the number of employees, so runs of different sizes use different
    // databases.
    const QString full = QStringLiteral("bench_startup_%1").arg(employees);
    QString why;
    if (!Datagen::createDatabase(server, empty, QStringLiteral("bench-empty"), true, &why)) {
        out << "empty database: " << why << Qt::endl;
        return 1;
    }
    if (!Datagen::createDatabase(server, full, QStringLiteral("bench-full"), true, &why)) {
        out << "full database: " << why << Qt::endl;
        return 1;
    }
    Datagen::Options options;
    options.employees = employees;
    Datagen::Report report;
    // Only the full database is filled. The connection name is the one createDatabase was given
    // above.
    if (!Datagen::generate(QSqlDatabase::database(QStringLiteral("bench-full")), options, &report, &why)) {
        out << "generate: " << why << Qt::endl;
        return 1;
    }
    out << "generated " << report.rows.value(QStringLiteral("registro")) << " employees, "
        << report.rows.value(QStringLiteral("escala")) << " schedule rows in " << report.seconds << " s" << Qt::endl;
    // The administrator exists in both, so both runs do the same work before the login.
    for (const QString &connection : {QStringLiteral("bench-empty"), QStringLiteral("bench-full")})
        QSqlQuery(QSqlDatabase::database(connection))
            .exec(QStringLiteral("INSERT INTO usuarios (Usuario, Senha, Tipo) VALUES ('Administrador', 'x', 'Administrador')"));

    QTemporaryDir folder;
    ProgramFolder::setOverride(folder.path());
    QList<double> a, b, loginA, loginB;
    startToFirstEmployee(server, empty, folder.path()); // warms the program's own caches once
    // Each run measures the empty database and then the full one, so a slow spell of the machine
    // tends to fall on both sides.
    for (int i = 0; i < runs; ++i) {
        const Times e = startToFirstEmployee(server, empty, folder.path());
        const Times f = startToFirstEmployee(server, full, folder.path());
        if (e.login < 0 || f.login < 0 || e.firstEmployee < 0 || f.firstEmployee < 0) {
            out << "the start-up stopped before the first employee was shown" << Qt::endl;
            return 1;
        }
        // Only the full database is checked, as the generator put no employees into the empty one.
        // Without this check, a record that stayed blank would be timed as if it had shown
        // someone.
        if (f.shown.isEmpty()) {
            out << "the record shows no employee of the full database" << Qt::endl;
            return 1;
        }
        loginA << e.login;
        loginB << f.login;
        a << e.firstEmployee;
        b << f.firstEmployee;
    }
    const double la = median(loginA), lb = median(loginB);
    // Each arg call fills the lowest-numbered marker left, so the calls must stay in the order of
    // the markers. The times get one decimal and the ratio three.
    out << QStringLiteral("start to login window, median of %1 runs: empty %2 ms, %3 employees %4 ms, ratio %5")
               .arg(runs)
               .arg(la, 0, 'f', 1)
               .arg(employees)
               .arg(lb, 0, 'f', 1)
               .arg(la > 0 ? lb / la : 0, 0, 'f', 3)
        << Qt::endl;
    const double ma = median(a), mb = median(b);
    // The ranges in brackets are the fastest and slowest run, to show how far the medians can be
    // relied on. Medians of 300 ms and 330 ms print a ratio of 1.100, within the goal.
    out << QStringLiteral("start to first employee shown, median of %1 runs: empty %2 ms (%3-%4), %5 employees %6 ms "
                          "(%7-%8), ratio %9 (goal <= 1.2)")
               .arg(runs)
               .arg(ma, 0, 'f', 1)
               .arg(*std::min_element(a.cbegin(), a.cend()), 0, 'f', 1)
               .arg(*std::max_element(a.cbegin(), a.cend()), 0, 'f', 1)
               .arg(employees)
               .arg(mb, 0, 'f', 1)
               .arg(*std::min_element(b.cbegin(), b.cend()), 0, 'f', 1)
               .arg(*std::max_element(b.cbegin(), b.cend()), 0, 'f', 1)
               .arg(ma > 0 ? mb / ma : 0, 0, 'f', 3)
        << Qt::endl;
    // The goal is only printed: a ratio above 1.2 still ends with exit code 0, so a script has to
    // read the output to notice it.
    return 0;
}
