// Personnel events: the vacation pay of many fetched rows, the union contribution generator and
// the application of collective raises, each against the same work done the plainest way on the
// same server in the same run.

#include "bench/datagen/mariadb_client.h"
#include "bench/runner/bench.h"

#include "core/data/data_module.h"
#include "events/raises/collective_raise.h"
#include "events/union/contribution_generator.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "tests/support/all_table_rules.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The program's datasets and statements run on the connection "tavolim".
const QString ProgramConnection = QStringLiteral("tavolim");

// Returns false after failing the run with the server's message, so calls can be chained with ||
// and the benchmark left at the first failure. The SQL is cut to 120 characters because some
// statements here are long.
bool exec(QSqlQuery &q, const QString &sql, Bench::Run &run)
{
    if (q.exec(sql))
        return true;
    run.fail(q.lastError().text() + QStringLiteral(" in ") + sql.left(120));
    return false;
}

// Sorts its own copy, so the caller's samples keep their order. The list must not be empty, as
// at() needs a valid index. Five samples give index 2, three give index 1; an even count would
// give the upper of the two middle values.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

BENCHMARK(vacationFetch, "events.vacation-fetch", "10,000 ferias rows with their vacation pay vs the same rows without")
{
    const int rows = int(run.option("rows", 10000));
    QSqlDatabase db;
    if (!run.scratchDatabase("ferias", ProgramConnection, &db))
        return false;
    QSqlQuery q(db);
    // The moduli vary the inputs between rows: seq 1 gets VlRemunera 1001.37, one dependant, one
    // day of abono and 10.1 of Premios. With 10,000 rows each of the 2,000 Matricula values occurs
    // five times.
    if (!exec(q, "insert into tabelainss (Ate, Aliquota) values (1518.00, 7.5), (2793.88, 9), (4190.83, 12), (8157.41, 14)", run) ||
        !exec(q, "insert into tabelairrf (Ate, Aliquota, Deducao) values (2428.80, 0, 0), (2826.65, 7.5, 182.16), "
                 "(3751.05, 15, 394.16), (4664.68, 22.5, 675.49), (99999999.99, 27.5, 908.73)", run) ||
        !exec(q, "insert into titular (Empresa, DeducaoIRdepende, TempoAvisoFerias) values ('MATRIZ', 189.59, 30)", run) ||
        !exec(q, QStringLiteral("insert into ferias (Matricula, Empresa, Referencia, RelatoDe, RelatoAte, DataDe, DataAte, "
                                "VlRemunera, NumDep, DiasAbono, Premios, DSR, Descontos) select lpad(seq mod 2000, 8, '0'), "
                                "'ACME', '24/25', '2024-01-01', '2024-12-31', '2025-01-01', '2025-01-30', "
                                "1000 + (seq mod 9000) + 0.37, seq mod 4, seq mod 11, (seq mod 7) * 10.1, 12.5, 3.3 "
                                "from seq_1_to_%1").arg(rows), run))
        return false;
    registerAllTableRules();
    createDM();
    // Times one complete read, from building the dataset to the last row. A false result from the
    // inner function is expected back as a negative time, which is what the check after the loop
    // looks for.
    const auto fetch = [&](bool withPay, qint64 *statements) {
        return Bench::seconds([&] {
            std::unique_ptr<Dataset> ds;
            if (withPay) {
                ds = DM().ownDataset(QStringLiteral("Tblferias"));
            } else {
                // The baseline reads the same table through the same Dataset class, so the ratio
                // shows the cost of what Tblferias adds rather than that of the dataset layer.
                ds = std::make_unique<Dataset>(ProgramConnection);
                ds->setTable(QStringLiteral("ferias"));
                (void)ds->setOrder(QStringLiteral("Matricula;Empresa;DataDe"));
            }
            // Taken before open(), so the count covers the opening statement and anything sent
            // while the rows are walked.
            const qint64 before = Dataset::statementCount();
            if (!ds->open().ok())
                return false;
            double total = 0;
            int seen = 0;
            // A failing next() ends the loop just as the end of the data does; the comparison of
            // seen with rows tells the two apart.
            for (bool ok = ds->first(); ok && !ds->eof(); ok = ds->next()) {
                // Reading the field on each row makes its value part of the measured work, and the
                // total is tested afterwards so that a column reading as zero throughout fails the
                // run.
                total += ds->value(withPay ? QStringLiteral("VlLiquido") : QStringLiteral("VlRemunera")).toDouble();
                ++seen;
            }
            *statements = Dataset::statementCount() - before;
            return seen == rows && total != 0;
        });
    };
    QVector<double> pay, plain;
    qint64 payStatements = 0, plainStatements = 0;
    for (int i = 0; i < 5; ++i) {
        // The two reads swap places on each pass, so that neither always profits from caches the
        // other has just warmed.
        if (i % 2 == 0) {
            pay << fetch(true, &payStatements);
            plain << fetch(false, &plainStatements);
        } else {
            plain << fetch(false, &plainStatements);
            pay << fetch(true, &payStatements);
        }
    }
    // The minimum is tested because the median would hide a failure: one negative time among five
    // sorts to the front and leaves index 2 a valid time.
    if (*std::min_element(pay.begin(), pay.end()) < 0 || *std::min_element(plain.begin(), plain.end()) < 0)
        return run.fail("the rows could not be read");
    run.ratio("fetch", median(pay), "s", "the same rows without calculated fields", median(plain), 2.0);
    // Each fetch overwrites its counter, so these figures come from the last pass of each kind.
    run.figure("statements-with-pay", double(payStatements), "statements");
    run.figure("statements-without", double(plainStatements), "statements");
    destroyDM();
    return true;
}

BENCHMARK(contributionGenerator, "events.contribution-generator",
          "Union contributions for 5,000 employees vs the same INSERTs by the mariadb client in one transaction")
{
    const int employees = int(run.option("employees", 5000));
    QSqlDatabase db;
    if (!run.scratchDatabase("sindical", ProgramConnection, &db))
        return false;
    QSqlQuery q(db);
    // Salary and percentage follow a formula that the client's script repeats below; a change to
    // either must be made in both places.
    if (!exec(q, QStringLiteral("insert into registro (numero, Empresa, funcionario, salario, Sindicato, ContribPadrao, Moeda) "
                                "select lpad(seq, 8, '0'), 'ACME', concat('Empregado ', seq), 1000 + seq + 0.5, 'SIND', 2.5, "
                                "'R$' from seq_1_to_%1").arg(employees), run))
        return false;
    // The client's script: the rows the generator writes, as literal INSERTs in one transaction.
    QString script = QStringLiteral("start transaction;\n");
    // Employee 1 has a salary of 1001.5, so 2.5 percent gives 25.0375, written with four decimals.
    // The number is padded to eight digits to match the lpad() used for registro.
    for (int i = 1; i <= employees; ++i)
        script += QStringLiteral("insert into contribsindicais (Matricula, Empresa, Sindicato, Moeda, Referencia, DataGuia, "
                                 "Tipo, Percentual, Valor) values ('%1', 'ACME', 'SIND', 'R$', '03/25', '2025-03-10', "
                                 "'A', 2.5, %2);\n")
                      .arg(i, 8, 10, QLatin1Char('0'))
                      .arg((1000 + i + 0.5) * 2.5 / 100, 0, 'f', 4);
    script += QStringLiteral("commit;\n");
    QVector<double> ours, client;
    qint64 statements = 0;
    QString error;
    for (int i = 0; i < 3; ++i) {
        // Both writers must start from an empty table, so it is cleared before each of them,
        // outside the measured time.
        if (!exec(q, "truncate table contribsindicais", run))
            return false;
        const qint64 before = Dataset::statementCount();
        ContributionGenerator::Result r;
        ours << Bench::seconds([&] {
            // Company, union, reference, date and type equal the literals in the script. Writing
            // fewer or more rows than there are employees counts as a failure, even without an
            // error text.
            r = ContributionGenerator::gera({"ACME", "SIND", "03/25", QDate(2025, 3, 10), "A", 0, 0});
            return r.error.isEmpty() && r.written == employees;
        });
        // Read before the client runs, so the difference covers the generator alone.
        statements = Dataset::statementCount() - before;
        if (!exec(q, "truncate table contribsindicais", run))
            return false;
        const double ms = MariadbClient::run(run.server(), db.databaseName(), script, &error);
        if (ms < 0)
            return run.fail(error);
        // The client reports milliseconds, while the generator's samples are in seconds.
        client << ms / 1000.0;
    }
    if (*std::min_element(ours.begin(), ours.end()) < 0)
        return run.fail("the generator did not write every row");
    run.ratio("generate", median(ours), "s", "mariadb client, same INSERTs, one transaction", median(client), 3.0);
    run.figure("statements", double(statements), "statements");
    return true;
}

BENCHMARK(collectiveRaise, "events.collective-raise",
          "Raises of a function with 2,000 employees and 12 raises vs the same statements by the mariadb client")
{
    const int employees = int(run.option("employees", 2000));
    QSqlDatabase db;
    if (!run.scratchDatabase("dissidios", ProgramConnection, &db))
        return false;
    QSqlQuery q(db);
    // The twelve raises fall on 1 March of 2015 to 2026, with salaries from 1600 to 2700. The last
    // one is the 2700 that the client's script writes into Registro, so changing the number of
    // raises or the step means changing that literal too.
    if (!exec(q, "insert into funcao (Funcao, salario, SalarioInicial, CBO) values ('Analista', 1500, 1500, '2124-05')", run) ||
        !exec(q, QStringLiteral("insert into registro (numero, Empresa, funcionario, cargo, salario, Moeda) select "
                                "lpad(seq, 8, '0'), 'ACME', concat('Empregado ', seq), 'Analista', 1500, 'R$' "
                                "from seq_1_to_%1").arg(employees), run) ||
        !exec(q, "insert into historicodissidios (Cargo, Data, Salario, Percentual, Motivo, Sindicato, Tipo) select "
                 "'Analista', date_add('2014-03-01', interval seq year), 1500 + seq * 100, 5, 'Acordo', 'SIND', 'Dissídio' "
                 "from seq_1_to_12", run))
        return false;
    // The quotes belong to the value, since the script inserts it as a finished SQL literal
    // wherever %1 stands.
    const QString cargo = QStringLiteral("'Analista'");
    // The update comes before the insert so that it touches only the rows that already exist; in
    // the other order it would also rewrite the rows just added. The "not exists" test then limits
    // the insert to raises an employee lacks.
    const QString script =
        QStringLiteral("start transaction;\n"
                       "Update Registro Set salario= 2700, salarioextenso= 'Dois Mil e Setecentos Reais.' where cargo= %1;\n"
                       "Update AumentosSalariais a join HistoricoDissidios h on h.Vinculo = a.Vinculo join Registro r on "
                       "r.numero = a.Matricula and r.Empresa = a.Empresa Set a.Data = h.Data, a.Valor = h.Salario, "
                       "a.Motivo = h.Motivo, a.Cargo = %1, a.Moeda = r.Moeda, a.Tipo = h.Tipo, a.CBO = '2124-05' "
                       "where h.Cargo = %1 and r.cargo = %1;\n"
                       "Insert Into AumentosSalariais (Matricula, Empresa, Data, Valor, Motivo, Cargo, Moeda, Tipo, CBO, "
                       "Vinculo) select r.numero, r.Empresa, h.Data, h.Salario, h.Motivo, %1, r.Moeda, h.Tipo, '2124-05', "
                       "h.Vinculo from Registro r join HistoricoDissidios h on h.Cargo = %1 where r.cargo = %1 and not "
                       "exists (select 1 from AumentosSalariais a where a.Vinculo = h.Vinculo and a.Matricula = r.numero "
                       "and a.Empresa = r.Empresa) order by r.numero, r.Empresa, h.Data, h.Vinculo;\n"
                       "commit;\n")
            .arg(cargo);
    QVector<double> ours, client;
    QString error;
    for (int i = 0; i < 3; ++i) {
        // Half the history exists already (rewritten), half is new (inserted).
        const auto prepare = [&] {
            // The delete is needed because each pass leaves a full history behind. The join has no
            // condition between employees and raises, so each employee gets the six raises of 2015
            // to 2020: 12,000 rows for 2,000 employees. Only the keys are filled, leaving the
            // other columns to the measured update.
            return exec(q, "delete from aumentossalariais", run) &&
                   exec(q, "insert into aumentossalariais (Matricula, Empresa, Vinculo) select r.numero, r.Empresa, "
                           "h.Vinculo from registro r join historicodissidios h where year(h.Data) < 2021", run);
        };
        if (!prepare())
            return false;
        ours << Bench::seconds([&] {
            QSqlQuery t(db);
            // The transaction is opened and committed inside the measured time because the
            // client's script includes both as well.
            if (!db.transaction())
                return false;
            if (!CollectiveRaise::Atualiza(QStringLiteral("Analista"), QStringLiteral("2124-05"), QStringLiteral("R$")).ok()) {
                // Undoes a partly applied raise and closes the transaction, so the connection is
                // not left inside it.
                db.rollback();
                return false;
            }
            return db.commit();
        });
        // The history is set back to half before the client's turn too; otherwise it would find
        // every row present and insert nothing.
        if (!prepare())
            return false;
        const double ms = MariadbClient::run(run.server(), db.databaseName(), script, &error);
        if (ms < 0)
            return run.fail(error);
        client << ms / 1000.0;
    }
    // A negative sample stands for a transaction that did not start, a raise that reported an
    // error or a commit that failed; one such pass is enough to reject the run.
    if (*std::min_element(ours.begin(), ours.end()) < 0)
        return run.fail("the raise was not applied");
    if (!exec(q, "select count(*) from aumentossalariais", run) || !q.next() || q.value(0).toInt() != employees * 12)
        return run.fail("the history is incomplete");
    run.ratio("apply", median(ours), "s", "mariadb client, same statements, one transaction", median(client), 3.0);
    return true;
}
