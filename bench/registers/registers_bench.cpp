// Company rename with all the employees' dependent rows, against the same UPDATE statements run by
// the mariadb client in one transaction; and the fare push of the transport window.

#include "attendance/rules/attendance_tables.h"
#include "bench/datagen/multi_row_insert.h"
#include "bench/datagen/datagen.h"
#include "bench/datagen/mariadb_client.h"
#include "core/data/data_module.h"
#include "core/database/connection.h"
#include "employees/cascade/cascade_tables.h"
#include "employees/cascade/key_cascade.h"
#include "employees/tables/employee_tables.h"
#include "employees/transport/voucher_slots.h"
#include "events/rules/event_tables.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/transaction.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

namespace {

const char *Connection = "tavolim"; // the program's connection: the data module and the cascade run on it

// Takes its own copy of the list, so sorting leaves the caller's order alone. Index size / 2 is
// the middle of an odd count (3 values give index 1) and the upper of the two middle ones for an
// even count. The list must not be empty.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Ends the process with status 1 and does not return, so the code after a call can rely on the
// condition just checked.
void fail(const QString &what)
{
    std::fprintf(stderr, "tavolim-bench-registers: %s\n", qPrintable(what));
    std::exit(1);
}

using MariadbClient::quoted;

// The program's way: the company row posted and every table carried, in one transaction.
double renameByProgram(const QString &from, const QString &to)
{
    // The clock starts before the dataset is opened, so the first round can carry an opening that
    // later rounds find already done.
    QElapsedTimer timer;
    timer.start();
    Dataset &companies = *DM().TblEmpresas;
    if (!companies.isOpen() && !companies.open().ok())
        fail(QStringLiteral("cannot open empresas"));
    // Moves the dataset to the company's row; the setValue() and post() below act on that row.
    if (!companies.locate(QStringLiteral("NomeEmpresa"), from))
        fail(QStringLiteral("company %1 not found").arg(from));
    // Begun before the post, so that the company row and the rows carried by the cascade are
    // committed together by the one commit below.
    Transaction t;
    companies.setValue(QStringLiteral("NomeEmpresa"), to);
    if (DbError e = companies.post(); !e.ok())
        fail(e.message);
    if (DbError e = Cascade::MudaGeral(from, to); !e.ok())
        fail(e.message);
    if (DbError e = t.commit(); !e.ok())
        fail(e.message);
    return timer.nsecsElapsed() / 1e6;
}

// The same statements typed into the mariadb client, in one transaction.
double renameByClient(const ConnectionSettings &s, const QString &from, const QString &to)
{
    QString script = QStringLiteral("START TRANSACTION;\n");
    script += QStringLiteral("UPDATE empresas SET NomeEmpresa = %1 WHERE NomeEmpresa = %2;\n").arg(quoted(to), quoted(from));
    const CascadeTable &reg = Cascade::employeeTable();
    // Unlike the dependent tables, the employee table also takes in rows whose company is NULL.
    // The four values go in with one arg() call, so a company name containing something like %1 is
    // not substituted again.
    script += QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 = %4 OR %2 IS NULL;\n")
                  .arg(QLatin1String(reg.table), QLatin1String(reg.companyColumn), quoted(to), quoted(from));
    for (const CascadeTable &t : Cascade::dependentTables())
        script += QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 = %4;\n")
                      .arg(QLatin1String(t.table), QLatin1String(t.companyColumn), quoted(to), quoted(from));
    script += QStringLiteral("COMMIT;\n");

    QString error;
    // A negative time signals failure, with the reason left in error.
    const double ms = MariadbClient::run(s, s.database, script, &error);
    if (ms < 0)
        fail(error);
    return ms;
}

// The name goes between the backticks as given, so pass a plain identifier such as the two bench_
// names used here.
void dropDatabase(const QString &name)
{
    QSqlQuery(QSqlDatabase::database(QLatin1String(Connection))).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
}

// The statement must give a number in its first column. SELECT COUNT(*) gives a row even when
// nothing matches, so a result without a row is treated as a failure too.
qint64 count(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(QLatin1String(Connection)));
    if (!q.exec(sql) || !q.next())
        fail(q.lastError().text());
    return q.value(0).toLongLong();
}

void companyRename(const ConnectionSettings &server, int employees)
{
    QString why;
    const QString name = QStringLiteral("bench_registers_rename");
    if (!Datagen::createDatabase(server, name, QLatin1String(Connection), true, &why))
        fail(why);
    Datagen::Options options;
    options.employees = employees;
    options.companies = 1;
    Datagen::Report report;
    if (!Datagen::generate(QSqlDatabase::database(QLatin1String(Connection)), options, &report, &why))
        fail(why);
    // Adds up the generated rows of every table but registro; the printout below adds the
    // employees back for the total.
    qint64 dependent = 0;
    for (auto it = report.rows.cbegin(); it != report.rows.cend(); ++it) {
        if (it.key() != QLatin1String("registro"))
            dependent += it.value();
    }
    QSqlQuery first(QSqlDatabase::database(QLatin1String(Connection)));
    if (!first.exec(QStringLiteral("SELECT NomeEmpresa FROM empresas")) || !first.next())
        fail(QStringLiteral("no company"));
    // With one company generated, the first row is the only one, and its name is where the chain
    // of renames starts.
    QString current = first.value(0).toString();
    std::printf("company rename: %d employees, %lld rows in all (generated in %.1f s)\n", employees,
                static_cast<long long>(dependent + employees), report.seconds);

    // The tables' rules, as the program's composition root declares them.
    EmployeeTables::registra();
    EventTables::registra();
    AttendanceTables::registra();
    // From here to destroyDM(), DM() gives the dataset that renameByProgram() edits and that is
    // refreshed after each client run.
    createDM();
    // The client does not share the program's connection, so it has to be told which database to
    // use.
    ConnectionSettings settings = server;
    settings.database = name;
    QList<double> program, client;
    // The two ways take turns on the same rows: round 0 goes from the generated name to "Empresa
    // Renomeada 0", then to "Empresa Cliente 0", where round 1 starts. Each target name is new,
    // because the server skips writing a row whose value would not change.
    for (int round = 0; round < 3; ++round) {
        const QString a = QStringLiteral("Empresa Renomeada %1").arg(round);
        program << renameByProgram(current, a);
        // Checked outside the timed part: a rename that missed employees would have been timed on
        // less work.
        if (count(QStringLiteral("SELECT COUNT(*) FROM registro WHERE Empresa = ") + quoted(a)) != employees)
            fail(QStringLiteral("the program's rename missed employees"));
        const QString b = QStringLiteral("Empresa Cliente %1").arg(round);
        client << renameByClient(settings, a, b);
        current = b;
        // The client changed the company row without the dataset knowing. Rereading it lets
        // locate() find the new name in the next round.
        if (const DbError e = DM().TblEmpresas->refresh(); !e.ok())
            fail(e.message);
    }
    const double p = median(program);
    const double c = median(client);
    // The added one is the employee table, which is not among the dependent tables; the post of
    // the company row is named apart.
    std::printf("  program (post + %lld statements, one transaction): %.1f ms (median of 3)\n",
                static_cast<long long>(Cascade::dependentTables().size() + 1), p);
    std::printf("  mariadb client, same UPDATEs in one transaction:  %.1f ms (median of 3)\n", c);
    std::printf("  ratio program / client: %.2f (goal <= 3)\n", p / c);
    // The data module goes first, while the database its datasets were opened on still exists.
    destroyDM();
    dropDatabase(name);
}

void farePush(const ConnectionSettings &server, int employees, int lines)
{
    QString why;
    const QString name = QStringLiteral("bench_registers_fares");
    if (!Datagen::createDatabase(server, name, QLatin1String(Connection), true, &why))
        fail(why);
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(Connection));
    const int companies = 20;
    // Whole division: 200 lines give 10 per company, and 205 give 10 as well, which is why the
    // report prints companies * perCompany. Keep lines at 20 or more, since perCompany is a
    // divisor below.
    const int perCompany = lines / companies;
    Datagen::MultiRowInsert linhas(db, QStringLiteral("linhas"), {"Empresa", "Trajeto", "Valor"});
    // Fares start at 4.00 and rise by 0.05, up to 4.45 with 10 lines per company. None equals 1.0,
    // the value the employees start with, and the check after the push depends on that.
    for (int c = 0; c < companies; ++c)
        for (int l = 0; l < perCompany; ++l)
            linhas.add({QStringLiteral("Viação %1").arg(c), QStringLiteral("Linha %1").arg(l), 4.0 + l * 0.05});
    if (!linhas.finish())
        fail(linhas.error());
    QStringList columns{"numero", "Empresa"};
    // The order of these columns must match the order in which each row is filled below: company,
    // route and fare, slot by slot.
    for (int n = 1; n <= TransportLines::SlotCount; ++n)
        columns << QStringLiteral("empresa%1").arg(n) << QStringLiteral("trajeto%1").arg(n) << QStringLiteral("vale%1").arg(n);
    Datagen::MultiRowInsert registro(db, QStringLiteral("registro"), columns);
    for (int e = 0; e < employees; ++e) {
        QVariantList row{QStringLiteral("%1").arg(e + 1, 8, 10, QLatin1Char('0')), QStringLiteral("Empresa")};
        const int used = 2 + e % 5; // two to six slots
        for (int n = 0; n < TransportLines::SlotCount; ++n) {
            // Both remainders stay within the lines inserted above, so each used slot has a
            // matching fare. For e = 3 and n = 1 that is "Viação 4" and "Linha 2" with 10 lines
            // per company: (3 + 1) % 20 and (21 + 1) % 10.
            if (n < used)
                row << QStringLiteral("Viação %1").arg((e + n) % companies) << QStringLiteral("Linha %1").arg((e * 7 + n) % perCompany)
                    << 1.0;
            else
                row << QVariant() << QVariant() << QVariant();
        }
        registro.add(row);
    }
    if (!registro.finish())
        fail(registro.error());

    QList<double> times;
    int statements = 0;
    // The fares are not reset between rounds, so the second and third run over fares already
    // pushed.
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!TransportLines::pushFares(db, &why, &statements))
            fail(why);
        times << timer.nsecsElapsed() / 1e6;
    }
    // Slot 1 is filled for every employee, so looking at vale1 alone covers them all; a 1.0 left
    // there is a fare that was not replaced.
    if (count(QStringLiteral("SELECT COUNT(*) FROM registro WHERE vale1 = 1.0")) != 0)
        fail(QStringLiteral("fares not pushed"));

    // For comparison: six statements per line, every line walked.
    QElapsedTimer timer;
    timer.start();
    QSqlQuery all(db);
    all.exec(QStringLiteral("SELECT Empresa, Trajeto, Valor FROM linhas ORDER BY id"));
    // Starts at one for the SELECT itself; with six slots, 200 lines come to 1201 statements.
    int perLineStatements = 1;
    QSqlQuery update(db);
    // The walk and the updates need separate query objects: preparing another statement on this
    // one would discard the rows still to be read.
    while (all.next()) {
        for (int n = 1; n <= TransportLines::SlotCount; ++n) {
            // The slot number is part of the column names, which cannot be bound, so the statement
            // is prepared again for each slot and only the values are bound.
            update.prepare(QStringLiteral("UPDATE registro SET vale%1 = :valor WHERE empresa%1 = :empresa AND trajeto%1 = :trajeto")
                               .arg(n));
            update.bindValue(QStringLiteral(":valor"), all.value(2));
            update.bindValue(QStringLiteral(":empresa"), all.value(0));
            update.bindValue(QStringLiteral(":trajeto"), all.value(1));
            update.exec();
            ++perLineStatements;
        }
    }
    const double perLine = timer.nsecsElapsed() / 1e6;
    std::printf("fare push: %d lines, %d employees\n", companies * perCompany, employees);
    std::printf("  one statement per slot: %d statements, %.1f ms (median of 3)\n", statements, median(times));
    std::printf("  six statements per line, for comparison: %d statements, %.1f ms\n", perLineStatements, perLine);
    dropDatabase(name);
}

} // namespace

// Runs the two benchmarks one after the other on the same connection name, each with a database of
// its own that it drops at the end. Option text that is not a number is read as 0.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption employees(QStringLiteral("employees"), QStringLiteral("Employees of the renamed company."),
                                       QStringLiteral("N"), QStringLiteral("5000"));
    const QCommandLineOption fareEmployees(QStringLiteral("fare-employees"), QStringLiteral("Employees for the fare push."),
                                           QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption lines(QStringLiteral("lines"), QStringLiteral("Transport lines."), QStringLiteral("N"),
                                   QStringLiteral("200"));
    parser.addOptions({employees, fareEmployees, lines});
    parser.process(app);
    const ConnectionSettings server = Datagen::serverFromEnvironment();
    companyRename(server, parser.value(employees).toInt());
    farePush(server, parser.value(fareEmployees).toInt(), parser.value(lines).toInt());
    return 0;
}
