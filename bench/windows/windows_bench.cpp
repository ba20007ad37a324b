// Windows opened over a distant link: each window of the list opened twice, over a relay that
// holds every byte back 20 ms each way, with the round trips and milliseconds of each opening
// (from its creation to its first screen drawn). A window that reads again what another clerk may
// have changed pays for it here; the figures are for comparing versions of the program, on the
// same small database.

#include "attendance/entry/entry_window.h"
#include "attendance/payroll/payroll_editor.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/connection.h"
#include "core/general_settings/general_settings_window.h"
#include "employees/companies/companies_window.h"
#include "employees/companies/head_office_window.h"
#include "employees/courses/courses_by_function_window.h"
#include "employees/functions/function_registers.h"
#include "employees/registers/register_config.h"
#include "employees/registers/register_window.h"
#include "employees/transport/transport_window.h"
#include "events/benefits/benefit_registers.h"
#include "events/items/supplier_register.h"
#include "events/raises/raises_window.h"
#include "events/union/types_register.h"
#include "events/vacations/vacation_window.h"
#include "reports/loan_agreement/loan_agreement_window.h"
#include "platform/dataset/statements/sql_support.h"
#include "tests/support/all_table_rules.h"
#include "tests/support/delay_relay.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Reports the reason and ends the process with status 1, so callers need no error path of their
// own. std::exit does not unwind the stack: the local objects of main are not destroyed on this
// path.
[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "tavolim-bench-windows: %s\n", qPrintable(why));
    std::exit(1);
}

// Writes the sample rows straight through the test database. main calls it before the relay
// exists, so none of this traffic enters the figures.
void seed(TestDatabase &db)
{
    // The rows refer to each other by name: the employees' Empresa and cargo repeat texts inserted
    // into empresas and funcao, accents included. Employee 00000001 of "Filial 01 Serviços Ltda"
    // is the one main makes current, so changing either value here means changing it there too.
    const char *rows[] = {
        "INSERT INTO titular (Empresa, TermoEmprestimo) VALUES ('Matriz Serviços Ltda', '/tmp/comodato.rtf')",
        "INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Filial 02 Comércio Ltda')",
        "INSERT INTO funcao (Funcao, salario) VALUES ('Soldador', 2400), ('Pintor Industrial', 2300)",
        "INSERT INTO cursos (Cursos) VALUES ('NR-35 Trabalho em Altura'), ('Uso de EPI')",
        "INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Soldador', 'Uso de EPI')",
        "INSERT INTO empresastransporte (Empresa) VALUES ('Viação Cometa')",
        "INSERT INTO registro (numero, Empresa, funcionario, cargo, TipoHM, salario, CargaMes, admissao) VALUES "
        "('00000001', 'Filial 01 Serviços Ltda', 'JOSÉ CONCEIÇÃO', 'Soldador', 'M', 2400, 220, '2020-01-01'),"
        "('00000002', 'Filial 01 Serviços Ltda', 'MÁRCIA ÍRIS', 'Pintor Industrial', 'M', 2300, 220, '2021-03-01')",
    };
    for (const char *sql : rows)
        if (!db.exec(QString::fromUtf8(sql)))
            fail(QStringLiteral("seed: %1").arg(QString::fromUtf8(sql)));
}

// The cost of one opening: the round trips counted by the relay and the elapsed milliseconds,
// fractions included.
struct Opening {
    long long trips = 0;
    double ms = 0;
};

// Measures one opening as the difference of the relay's counter before and after it. The window
// comes from make, is shown, and is destroyed before returning, so two calls with the same factory
// measure two separate windows.
Opening open(const DelayRelay &relay, const std::function<std::unique_ptr<QWidget>()> &make)
{
    // TAVOLIM_BENCH_TRACE=1 prints the statements of each opening.
    QStringList sent;
    int bound = 0;
    const bool trace = qEnvironmentVariableIsSet("TAVOLIM_BENCH_TRACE");
    // The recorder gets the addresses of two locals, so recording has to be switched off again
    // before this function returns.
    if (trace)
        DatasetSql::recordStatements(&sent, &bound);
    const long long before = relay.roundTrips();
    QElapsedTimer clock;
    clock.start();
    // Creation lies inside the measured span: statements that a constructor sends count as part of
    // the opening.
    std::unique_ptr<QWidget> window = make();
    window->show();
    // Waits for the window system to expose the window, up to Qt's default timeout. A window that
    // never appears ends the whole run, since its figures would mean nothing.
    if (!QTest::qWaitForWindowExposed(window.get()))
        fail(QStringLiteral("%1 not shown").arg(window->windowTitle()));
    // Handles events that are still queued, such as paints, so that any reads they trigger are
    // counted before the figures are taken.
    QApplication::processEvents();
    // The braces evaluate from left to right, so the trips are read before the clock. The clock
    // gives nanoseconds: 35500000 / 1e6 is 35.5 ms.
    Opening o{relay.roundTrips() - before, clock.nsecsElapsed() / 1e6};
    if (trace) {
        DatasetSql::recordStatements(nullptr, nullptr);
        // The text is cut to 160 characters before its white space is collapsed, so a statement
        // spread over several lines can print shorter than that.
        for (const QString &text : std::as_const(sent))
            std::printf("    %s\n", qPrintable(text.left(160).simplified()));
        std::printf("    (%d bound)\n", bound);
    }
    // Closing and destroying come after the figures are taken and are not charged to this opening.
    // The events they leave behind are handled here, before the next opening reads its starting
    // count.
    window->close();
    window.reset();
    QApplication::processEvents();
    return o;
}

} // namespace

// The order of the steps matters: seed over the direct connection, start the relay, reopen the
// main connection through it, then register the table rules and open the datasets. The windows
// measured afterwards use that delayed connection.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // "--delay N": milliseconds each way (20 unless told).
    int delay = 20;
    const QStringList arguments = QApplication::arguments();
    // A final "--delay" without a value keeps the 20 ms. Text that is not a number becomes 0,
    // which is what toInt returns on failure.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--delay")); at >= 0 && at + 1 < arguments.size())
        delay = arguments.at(at + 1).toInt();
    ScriptedDialogs script;
    TestDatabase db;
    if (!db.ok())
        fail(db.error());
    seed(db);
    DelayRelay relay(TestDatabase::serverSettings().server, TestDatabase::serverSettings().port.toInt(), delay, 900);
    if (!relay.listening())
        fail(QStringLiteral("relay"));
    // Database, user and password stay those of the test database; just the address changes, so
    // the same data is reached through the relay.
    ConnectionSettings far = db.settings();
    far.server = QStringLiteral("127.0.0.1");
    far.port = QString::number(relay.port());
    QString why;
    // The direct connection under the main name is closed before that name is opened again through
    // the relay. The false keeps database() from opening the connection merely to close it.
    QSqlDatabase::database(QLatin1String(Connection::MainName), false).close();
    if (!Connection::open(far, QLatin1String(Connection::MainName), &why, 20))
        fail(why);
    registerAllTableRules();
    createDM();
    if (const QStringList refused = DM().abreTabelas(); !refused.isEmpty())
        fail(refused.join(QLatin1Char(',')));
    context().MatriculaAtual = QStringLiteral("00000001");
    context().EmpresaAtual = QStringLiteral("Filial 01 Serviços Ltda");
    // The program stands on its first rows, as after the start.
    for (Dataset *ds : {DM().TblFuncao, DM().TblTitular, DM().TblEmpresas, DM().TblTransporte, DM().TblRegistro})
        ds->first();

    // A single payroll row built in memory for the payroll editor. The factory below captures the
    // sheet by reference, so it has to outlive the measuring loop.
    Payroll::Sheet sheet;
    Payroll::Row row;
    row[Payroll::Col::Matricula] = QStringLiteral("00000001");
    row[Payroll::Col::Empresa] = QStringLiteral("Filial 01 Serviços Ltda");
    row[Payroll::Col::Nome] = QStringLiteral("JOSÉ CONCEIÇÃO");
    row[Payroll::Col::Mes] = QStringLiteral("03/2024");
    row[Payroll::Col::TipoHM] = QStringLiteral("M");
    row[Payroll::Col::Salario] = 2400.0;
    row[Payroll::Col::DataDe] = QDate(2024, 3, 1);
    row[Payroll::Col::DataAte] = QDate(2024, 3, 31);
    sheet.rows.append(row);
    sheet.loadInputs();

    // Each entry pairs the printed label with a factory instead of a finished window, because the
    // loop needs a new window for each of its two openings.
    QList<std::pair<QString, std::function<std::unique_ptr<QWidget>()>>> windows{
        {QStringLiteral("Cursos por função"), [] { return std::make_unique<TForm10>(); }},
        {QStringLiteral("Configurações Gerais"), [] { return std::make_unique<TForm42>(context()); }},
        {QStringLiteral("Empresas de Transporte"), [] { return std::make_unique<TForm4>(); }},
        {QStringLiteral("Termo de comodato"), [] { return std::make_unique<TForm65>(); }},
        {QStringLiteral("Edição da Planilha"),
         [&sheet] { return std::make_unique<TForm69>(sheet, 0, Payroll::Request()); }},
        {QStringLiteral("Empresas"), [] { return std::make_unique<TForm24>(); }},
        {QStringLiteral("Titular - Matriz"), [] { return std::make_unique<TForm18>(); }},
        {QStringLiteral("Férias"), [] { return std::make_unique<TForm16>(); }},
        {QStringLiteral("Aumentos salariais"), [] { return std::make_unique<TForm96>(); }},
        {QStringLiteral("Entrada de horas"), [] { return std::make_unique<TForm50>(); }},
    };
    // The register windows of the menus: the reference tables' own, the other plain lists that
    // follow the same pattern, and the functions' and suppliers' registers.
    for (const QString &name : Registers::referenceRegisterNames())
        windows.append({name, [name] { return std::make_unique<RegisterWindow>(*Registers::referenceRegister(name)); }});
    // These functions return their configuration by value, so it is stored here: the factories
    // below capture pointers, which must stay valid until the last window is gone. The two
    // configurations whose address is taken directly in the list come from functions returning
    // references.
    static const RegisterConfig contributionTypes = UnionWindows::tiposContribuicao();
    static const RegisterConfig benefitContracts = Benefits::contractRegister();
    static const RegisterConfig benefitTypes = Benefits::typeRegister();
    static const RegisterConfig suppliers = Items::supplierRegister();
    for (const RegisterConfig *c : {&Units::tcadastraUnidades(), &contributionTypes, &benefitContracts, &benefitTypes,
                                    &JobFunctions::tform2(), &suppliers})
        windows.append({c->className, [c] { return std::make_unique<RegisterWindow>(*c); }});

    long long first = 0, second = 0;
    for (const auto &[name, make] : windows) {
        // Both openings run back to back in one process with the same data module, so the second
        // can profit from whatever the first left loaded there.
        const Opening a = open(relay, make);
        const Opening b = open(relay, make);
        first += a.trips;
        second += b.trips;
        std::printf("at %d ms: %-28s first opening %lld round trips (%.0f ms), second %lld (%.0f ms)\n", delay, qPrintable(name),
                    a.trips, a.ms, b.trips, b.ms);
    }
    std::printf("at %d ms: %lld windows: %lld round trips at first opening, %lld at the second\n", delay,
                static_cast<long long>(windows.size()), first, second);
    // The data module goes first, while the relay and the test database, destroyed at the end of
    // main, still exist.
    destroyDM();
    return 0;
}
