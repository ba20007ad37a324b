/*
 * Times payroll generation, saving, advances and the accounting read over one synthetic month,
 * March 2024, in a test database. The data must be filled in first. One untimed generation is
 * recorded so that its own statements can be replayed as the yardstick in each timed round. The
 * sheet left by the last timed round becomes the client's INSERT script for the save comparison.
 * The accounting read comes last, when the payroll table holds what the final save stored. Failed
 * set-up, generation, saving or reading ends the run with 1, while a missed goal is only printed.
 */
#include "attendance/advances/advance_generation.h"
#include "attendance/payroll/accounting_report.h"
#include "attendance/payroll/payroll_sheet.h"
#include "bench/datagen/mariadb_client.h"
#include "bench/datagen/replay.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/bulk_insert.h"
#include "platform/dataset/statements/statement.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

namespace {

// Takes the VmHWM line, the highest resident memory of the whole process so far in kB, and turns
// it into MB: "VmHWM:  204800 kB" gives 200.0. The result is 0 where the file cannot be opened or
// has no such line.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // Read in one go because files under /proc report a size of zero, which would end a loop on
    // atEnd() before its first line.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Sorts its own copy, so the caller's list keeps its order. An even count gives the upper middle
// value: with 4 runs, index 2, the third smallest. The list must not be empty.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Pads to eight digits, 42 becoming "00000042", so that the numbers sort as text in the same order
// as they count.
QString number(int i) { return QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')); }

const QString Company = QStringLiteral("Empresa Bench");

// Writes the employees first, then their schedule, advances, expenses and leaves, and returns
// false at the first refusal. Rows refer to an employee by number(i) and Company, so both must be
// formed alike in every table.
bool fill(int employees)
{
    // The fixed seed gives the same data for the same employee count. A draw added or moved
    // changes every value drawn after it.
    QRandomGenerator random(11);
    if (!Statement::run(QStringLiteral("INSERT INTO titular (Empresa, valorsf) VALUES ('Matriz', 45.5)")).ok()
        || !Statement::run(QStringLiteral("INSERT INTO empresas (NomeEmpresa, PercHoraExtra) VALUES (:e, 60)"),
                           {{QStringLiteral("e"), Company}}).ok())
        return false;
    BulkInserter reg(QStringLiteral("registro"),
                     {"numero", "Empresa", "funcionario", "lotacao", "cargo", "TipoHM", "salario", "CargaMes", "admissao",
                      "numerofilhos", "vale1", "PlanoSaude", "Banco", "Agencia", "ContaCorrente"});
    const char *types[] = {"M", "M", "M", "H", "D", "C"};
    // Everything but the salary follows from i. Employee 30 is admitted on 2015-07-03: 30 % 10 is
    // 0, 30 % 12 is 6 and 30 % 28 is 2. Days stop at 28, so the date is valid in every month.
    for (int i = 1; i <= employees; ++i)
        reg.add({number(i), Company, QStringLiteral("Empregado %1").arg(i), QStringLiteral("Unidade %1").arg(i % 12),
                 QStringLiteral("Cargo %1").arg(i % 25), QString::fromLatin1(types[i % 6]), 1500.0 + random.bounded(3000),
                 220, QDate(2015 + i % 10, 1 + i % 12, 1 + i % 28), i % 3, i % 2 ? 4.5 : 0.0, 35.9, QStringLiteral("Banco"),
                 QStringLiteral("0001"), QStringLiteral("12345")});
    if (reg.finish().refused)
        return false;
    BulkInserter escala(QStringLiteral("escala"), {"Numero", "Empresa", "DataDe", "Falta", "horasdebito"});
    // March 2024 has 21 weekdays, so each employee gets 21 schedule rows and 5,000 employees get
    // 105,000.
    for (int i = 1; i <= employees; ++i)
        for (int d = 1; d <= 31; ++d) {
            const QDate day(2024, 3, d);
            if (day.dayOfWeek() > 5)
                continue;
            const bool late = random.bounded(10) == 0;
            // About one row in 40 is an absence and one in 10 carries a debit between 00:05 and
            // 00:54. The draws are independent, so a row can have both. Rows without a debit hold
            // NULL, not 00:00.
            escala.add({number(i), Company, day, random.bounded(40) == 0 ? QStringLiteral("S") : QStringLiteral("N"),
                        late ? QVariant(QStringLiteral("00:%1").arg(5 + random.bounded(50), 2, 10, QLatin1Char('0'))) : QVariant()});
        }
    if (escala.finish().refused)
        return false;
    BulkInserter adv(QStringLiteral("adiantamentos"), {"Matricula", "Empresa", "Data", "Hora", "Salario", "Percentual", "Valor"});
    BulkInserter desp(QStringLiteral("despesasmes"), {"Matricula", "Empresa", "mes", "rubrica", "valor"});
    BulkInserter lic(QStringLiteral("licencas"), {"Matricula", "Empresa", "DataDe", "DataAte", "Abonada"});
    for (int i = 1; i <= employees; ++i) {
        adv.add({number(i), Company, QDate(2024, 3, 15), QTime(10, 0), 2000.0, 40.0, 800.0});
        desp.add({number(i), Company, QStringLiteral("03/2024"), QStringLiteral("Farmácia"), 12.34});
        desp.add({number(i), Company, QStringLiteral("03/2024"), QStringLiteral("Ótica"), 5.5});
        // One employee in 20 gets a leave from Monday 4 to Friday 8 March, which makes 250 leaves
        // for 5,000 employees.
        if (i % 20 == 0)
            lic.add({number(i), Company, QDate(2024, 3, 4), QDate(2024, 3, 8), QStringLiteral("N")});
    }
    return !adv.finish().refused && !desp.finish().refused && !lic.finish().refused;
}

// The recording, the timed rounds and the sheets to be saved all use this one request, so they ask
// for the same work. Its month and dates must match the rows fill() writes.
Payroll::Request request()
{
    Payroll::Request r;
    r.mes = QStringLiteral("03/2024");
    r.empresa = Company;
    r.de = QDate(2024, 3, 1);
    r.ate = QDate(2024, 3, 31);
    r.defaultHours = 180;
    r.unidade = QStringLiteral("Todas as Unidades");
    r.tipo = QStringLiteral("Todos os tipos");
    r.recriar = true;
    return r;
}

QString literal(const QVariant &v)
{
    // Null is tested first, since the conversions below would turn it into an empty text or a
    // zero.
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QDate)
        return QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QLatin1Char('\'');
    // Seventeen significant digits are enough for a double to be read back as exactly the same
    // value, so the client stores what the sheet holds.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
        return QString::number(v.toDouble(), 'g', 17);
    return MariadbClient::quoted(v.toString());
}

// The sheet's rows as one multi-row INSERT ... ON DUPLICATE KEY UPDATE script for the client.
QString clientScript(const Payroll::Sheet &sheet)
{
    using namespace Payroll;
    // The column names and each row's values are built by separate loops. Both must skip the same
    // two columns and append the five totals in the same order, or values land under the wrong
    // names.
    QStringList cols, updates, tuples;
    for (int c = 0; c < ColumnCount; ++c) {
        if (Col(c) == Col::tipoempregado || Col(c) == Col::cnpjempresa)
            continue;
        cols << (Col(c) == Col::TipoHM ? QStringLiteral("tipoHM") : columnName(Col(c)));
    }
    cols << QStringLiteral("SalarioProporcional") << QStringLiteral("Liquido") << QStringLiteral("Descontos")
         << QStringLiteral("Acrescimo") << QStringLiteral("DiasTrabalho");
    for (const QString &c : cols)
        updates << QStringLiteral("%1 = VALUES(%1)").arg(c);
    for (int i = 0; i < sheet.size(); ++i) {
        QStringList v;
        for (int c = 0; c < ColumnCount; ++c) {
            if (Col(c) == Col::tipoempregado || Col(c) == Col::cnpjempresa)
                continue;
            v << literal(sheet.rows[i][Col(c)]);
        }
        const Totals &t = sheet.totals[i];
        // The two optional totals become NULL when they are not set, not zero.
        v << literal(t.SalarioProporcional ? QVariant(*t.SalarioProporcional) : QVariant()) << literal(t.Liquido)
          << literal(t.Descontos) << literal(t.Acrescimo) << literal(t.DiasTrabalho ? QVariant(*t.DiasTrabalho) : QVariant());
        tuples << QLatin1Char('(') + v.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // One arg() call with three texts replaces the markers in a single pass, so a "%2" or "%3"
    // inside a row's data stays as it is. Chained calls would replace it. The sheet needs at least
    // one row for the statement to be valid.
    return QStringLiteral("INSERT INTO folha (%1) VALUES %2 ON DUPLICATE KEY UPDATE %3;\n")
        .arg(cols.join(QLatin1Char(',')), tuples.join(QLatin1Char(',')), updates.join(QLatin1Char(',')));
}

// Prints a time as a multiple of its baseline: 1.2 s against 0.5 s is 2.40x, within a goal of 3.
// The verdict is only text and does not reach the exit status.
void ratio(const char *figure, double value, const char *baseline, double base, double goal)
{
    const double r = base > 0 ? value / base : 0;
    std::printf("payroll.%s: %.3f s  %.2fx vs %s (%.3f s)  goal <= %.1fx %s\n", figure, value, r, baseline, base, goal,
                r <= goal ? "ok" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int employees = 5000, runs = 3;
    const QStringList args = app.arguments();
    // The bound leaves room for a value after the option, so an option standing last is ignored.
    // At least one run is kept because median() needs a value.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--employees"))
            employees = args[i + 1].toInt();
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    TestDatabase db;
    if (!db.ok()) {
        std::fprintf(stderr, "payroll: %s\n", qPrintable(db.error()));
        return 1;
    }
    if (!fill(employees)) {
        std::fprintf(stderr, "payroll: the data could not be generated\n");
        return 1;
    }
    std::printf("payroll: %d employees, %s schedule rows\n", employees, qPrintable(db.scalar("SELECT COUNT(*) FROM escala").toString()));

    // Generation against its own statements sent by a plain client, alternated.
    QVector<double> gen, plain;
    qint64 statements = 0;
    Payroll::Sheet sheet;
    QStringList generation;
    QString why;
    Replay::start();
    const Payroll::Outcome recorded = Payroll::generate(request(), sheet);
    // Either the recording or the generation may have failed, so both texts are printed together.
    if (!Replay::stop(&generation, &why) || !recorded.error.ok()) {
        std::fprintf(stderr, "payroll: %s\n", qPrintable(why + recorded.error.message));
        return 1;
    }
    // Each round runs the plain statements and then the program, so a drift in the server's speed
    // touches both sides alike.
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        if (!Replay::run(QSqlDatabase::database(QStringLiteral("tavolim")), generation, &why)) {
            std::fprintf(stderr, "payroll: replay: %s\n", qPrintable(why));
            return 1;
        }
        plain << t.nsecsElapsed() / 1e9;
        // The counter is read around the generation alone, which leaves the replay out. The figure
        // printed is that of the last round.
        const qint64 before = Dataset::statementCount();
        t.restart();
        const Payroll::Outcome out = Payroll::generate(request(), sheet);
        gen << t.nsecsElapsed() / 1e9;
        statements = Dataset::statementCount() - before;
        if (!out.error.ok()) {
            std::fprintf(stderr, "payroll: %s\n", qPrintable(out.error.message + out.error.databaseText));
            return 1;
        }
    }
    ratio("generate", median(gen), qPrintable(QStringLiteral("its %1 statements sent by a plain client").arg(generation.size())),
          median(plain), 3);
    std::printf("payroll.generate.statements: %lld for %d rows\n", statements, sheet.size());
    std::printf("payroll.generate.peak-memory: %.1f MB\n", peakMb());

    // Saving against the client's one INSERT ... ON DUPLICATE KEY UPDATE of the same rows. Each
    // round saves a sheet generated afresh over the emptied month: a sheet already saved once
    // holds what it stored then, and a save over rows deleted since is rightly refused.
    // The client is started and logged in once, before the first round: its start is no part of
    // the save it stands against.
    const QString script = clientScript(sheet);
    MariadbClient::Session session(TestDatabase::serverSettings(), db.name());
    if (!session.ok()) {
        std::fprintf(stderr, "payroll: client: %s\n", qPrintable(session.error()));
        return 1;
    }
    QVector<double> saved, client;
    for (int r = 0; r < runs; ++r) {
        // The client starts from an empty table too, so its statement inserts rows and does not
        // update them.
        db.exec(QStringLiteral("DELETE FROM folha"));
        // The session reports milliseconds, and a negative value means failure. The figures are
        // kept in seconds like the program's own.
        const double ms = session.run(script);
        if (ms < 0) {
            std::fprintf(stderr, "payroll: client: %s\n", qPrintable(session.error()));
            return 1;
        }
        client << ms / 1000;
        db.exec(QStringLiteral("DELETE FROM folha"));
        Payroll::Sheet fresh;
        if (const Payroll::Outcome out = Payroll::generate(request(), fresh); !out.error.ok()) {
            std::fprintf(stderr, "payroll: %s\n", qPrintable(out.error.message + out.error.databaseText));
            return 1;
        }
        QStringList refused;
        // Counter and timer start after the fresh sheet is generated, so only the save is
        // measured.
        const qint64 before = Dataset::statementCount();
        QElapsedTimer t;
        t.start();
        const DbError e = Payroll::save(fresh, &refused);
        saved << t.nsecsElapsed() / 1e9;
        statements = Dataset::statementCount() - before;
        // A round counts only if there was no error and no row was refused. The first three
        // refusals are enough to show why.
        if (!e.ok() || !refused.isEmpty()) {
            std::fprintf(stderr, "payroll: save: %s%s\n", qPrintable(e.message + e.databaseText),
                         qPrintable(refused.mid(0, 3).join(QLatin1String("; "))));
            return 1;
        }
    }
    ratio("save", median(saved), "mariadb client, one INSERT ... ON DUPLICATE KEY UPDATE", median(client), 3);
    std::printf("payroll.save.statements: %lld\n", statements);

    // Advances with every skip rule ticked.
    Advances::Request a;
    a.payment = QDate(2024, 3, 20);
    a.hora = QTime(9, 0);
    a.empresa = Company;
    a.percentual = 40;
    a.cargo = QStringLiteral("Todos os cargos");
    // The dates are set against fill(): its advances are of 15 March, one day before this window
    // opens, while its leaves of 4 to 8 March lie inside the leave window below.
    a.advanceFrom = QDate(2024, 3, 16);
    a.advanceTo = QDate(2024, 3, 20);
    a.admittedFrom = QDate(2024, 3, 5);
    a.leaveFrom = a.vacationFrom = QDate(2024, 3, 1);
    a.leaveTo = a.vacationTo = QDate(2024, 3, 31);
    qint64 before = Dataset::statementCount();
    QElapsedTimer t;
    t.start();
    const Advances::Result adv = Advances::generate(a);
    std::printf("payroll.advances: %.3f s, %d written, %d skipped, %lld statements\n", t.nsecsElapsed() / 1e9, adv.written,
                adv.skipped, Dataset::statementCount() - before);

    // The full accounting listing's rows.
    Accounting::Selection s{QStringLiteral("03/2024"), Company, QDate(2024, 3, 1), QDate(2024, 3, 31),
                            QStringLiteral("Todas as Unidades"), QStringLiteral("Todos os tipos"), false};
    std::shared_ptr<Report::TableSource> rows;
    before = Dataset::statementCount();
    t.restart();
    // The rows are used only after a read without error, as the pointer starts empty and is filled
    // by this call.
    if (const DbError e = Accounting::read(s, &rows); !e.ok()) {
        std::fprintf(stderr, "payroll: accounting: %s\n", qPrintable(e.message + e.databaseText));
        return 1;
    }
    std::printf("payroll.accounting-read: %.3f s, %d rows, %lld statements\n", t.nsecsElapsed() / 1e9, rows->rowCount(),
                Dataset::statementCount() - before);
    return 0;
}
