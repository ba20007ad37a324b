// Time from the start of the program (data module and main window created, start-up sequence run)
// to the moment the login window is on screen, on an empty database and on one with 10,000
// employees and their detail rows, measured alternately in one process.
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
#include "employees/record/employee_record_area.h"
#include "employees/tables/employee_tables.h"
#include "events/rules/event_tables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

double startToLogin(const ConnectionSettings &server, const QString &database, const QString &folder)
{
    IniFile ini(folder + QStringLiteral("/Rure.ini"));
    ini.setValue(QStringLiteral("BASE DE DADOS"), QStringLiteral("DataBase"), database);
    ini.setValue(QStringLiteral("BASE DE DADOS"), QStringLiteral("Server"), server.server);
    ini.setValue(QStringLiteral("BASE DE DADOS"), QStringLiteral("Porta"), server.port);
    ini.setValue(QStringLiteral("BASE DE DADOS"), QStringLiteral("UserID"), server.user);
    ini.setValue(QStringLiteral("BASE DE DADOS"), QStringLiteral("Password"), server.password);
    ini.setValue(QStringLiteral("Atualizado"), QStringLiteral("AcessaFTP"), QStringLiteral("não"));
    ini.save();
    resetContext();

    QElapsedTimer clock;
    double atLogin = -1;
    TForm1::setModalDriver([&](QDialog *dialog) {
        if (auto *login = qobject_cast<TForm32 *>(dialog)) {
            atLogin = double(clock.nsecsElapsed()) / 1e6;
            login->sButton2Click();
        }
    });
    clock.start();
    // The tables' rules, as the program's composition root declares them.
    EmployeeTables::registra();
    EventTables::registra();
    AttendanceTables::registra();
    createDM();
    instalaRegistroEmpregado();
    {
        TForm1 window;
        window.show();
        window.FormShow();
    }
    destroyDM();
    QSqlDatabase::database(QLatin1String(Connection::MainName), false).close();
    return atLogin;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int employees = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10000;
    const int runs = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 7;
    QTextStream out(stdout);

    const ConnectionSettings server = Datagen::serverFromEnvironment();
    const QString empty = QStringLiteral("bench_startup_vazia");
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
    QList<double> a, b;
    startToLogin(server, empty, folder.path()); // warms the program's own caches once
    for (int i = 0; i < runs; ++i) {
        a << startToLogin(server, empty, folder.path());
        b << startToLogin(server, full, folder.path());
    }
    const double ma = median(a), mb = median(b);
    out << QStringLiteral("start to login window, median of %1 runs: empty %2 ms, %3 employees %4 ms, ratio %5 (goal <= 1.2)")
               .arg(runs)
               .arg(ma, 0, 'f', 1)
               .arg(employees)
               .arg(mb, 0, 'f', 1)
               .arg(ma > 0 ? mb / ma : 0, 0, 'f', 3)
        << Qt::endl;
    return 0;
}
