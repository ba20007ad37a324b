// The personnel-event routines that read or write many rows, each against the same work done the
// plainest way on the same server in the same run: the meal generators against the mariadb
// client's INSERT ... SELECT and multi-row INSERT, the listings' data phase against a plain
// SELECT of the same joined rows, the stock report against its plain aggregate query. Each pair
// alternates over several runs; the figure is the ratio of the medians. Statement counts show
// that the work does not grow a statement per row, day or item.

#include "bench/datagen/mariadb_client.h"
#include "bench/runner/bench.h"

#include "core/listing/listing_choice.h"
#include "core/output/listing_filter.h"
#include "events/benefits/benefit_listing.h"
#include "events/items/stock_report.h"
#include "events/leaves/leave_listing.h"
#include "events/meals/meal_browser.h"
#include "events/meals/meal_generators.h"
#include "events/protocols/protocol_documents.h"
#include "platform/dataset/dataset.h"
#include "platform/report/engine/data_source.h"

#include <QDate>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The routines measured here are called without a connection argument, so both benchmarks open
// their scratch database under this one name, the same name the contracts benchmark uses.
const QString ProgramConnection = QStringLiteral("tavolim");

// Takes its list by value, so sorting leaves the caller's run order alone. For an even count it
// gives the upper of the two middle values: of 4 sorted values, index 2, the third. An empty list
// gives -1, the value a failed measurement has, so the callers' `< 0` checks cover both.
double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

// Runs one setup statement and reports a failure itself through run.fail, so callers only pass the
// false on and can chain statements with ||, which stops at the first that fails.
bool exec(QSqlQuery &q, const QString &sql, Bench::Run &run)
{
    if (q.exec(sql))
        return true;
    // Only the first 120 characters of the statement go into the message; they are enough to tell
    // the seeding statements apart without printing a whole generated insert.
    run.fail(q.lastError().text() + QStringLiteral(": ") + sql.left(120));
    return false;
}

// `n` rows of a recursive sequence, for filling tables server-side.
QString sequence(int n)
{
    // For n = 3 the rows are 1, 2 and 3: the recursion adds a row while the last one is below n.
    // The starting row does not depend on n, so n = 0 still yields one row. The text ends in a
    // space because the caller appends its own select from s.
    return QStringLiteral("with recursive s(n) as (select 1 union all select n + 1 from s where n < %1) ").arg(n);
}

// Reads every row of `sql` (the plain way) and reports whether it worked.
bool plainSelect(QSqlDatabase &db, const QString &sql, int *rows)
{
    QSqlQuery q(db);
    // Forward-only spares Qt from caching the rows for scrolling back, which keeps the baseline as
    // cheap as a plain read can be.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return false;
    int n = 0;
    while (q.next()) {
        // Each column is fetched, though its value is dropped, so that the baseline also pays for
        // turning the row's fields into values and not just for stepping over rows.
        const int columns = q.record().count();
        for (int c = 0; c < columns; ++c)
            (void)q.value(c);
        ++n;
    }
    *rows = n;
    return true;
}

// The SELECTs the server has run for this session: listings and browsers read through the report
// layer's sources, which the dataset layer's counter does not see.
qint64 serverSelects(QSqlDatabase &db)
{
    // The counter belongs to the session, so `db` must be the connection whose work is being
    // counted. Reading it with SHOW does not raise Com_select, so the difference of two readings
    // holds only the SELECTs between them. Column 0 is the variable's name and column 1 its value;
    // -1 means it could not be read.
    QSqlQuery q(db);
    return q.exec(QStringLiteral("show session status like 'Com_select'")) && q.next() ? q.value(1).toLongLong() : -1;
}

} // namespace

// Generator B writes one date for many employees and generator A many dates for one employee. B
// goes first; A then works in the same database, with refeicao still holding what the last B run
// left there.
BENCHMARK(mealGenerators, "events.meals", "Meal generators B (10,000 employees) and A (366 days) vs the mariadb client")
{
    const int employees = int(run.option("employees", 10000));
    const int runs = int(std::max<qint64>(1, run.option("runs", 3)));
    QSqlDatabase db;
    if (!run.scratchDatabase("meals", ProgramConnection, &db))
        return false;
    QSqlQuery q(db);
    // MariaDB cuts a recursive query off at this limit, so it must exceed the longest sequence
    // used for seeding. It is a session setting and has to be made through the same connection
    // that runs the inserts.
    if (!exec(q, QStringLiteral("set session max_recursive_iterations = 10000000"), run))
        return false;
    // The absences fall on employees 20, 40, 60 and so on: 500 of the default 10,000. They give
    // the generator's date some employees that the baseline's `not exists` has to leave out.
    if (!exec(q, QStringLiteral("insert into registro (numero, Empresa, funcionario, lotacao, DesjejumM, Almoco, DesjejumT, "
                                "Janta, Ceia, Ticket, Valor) ")
                     + sequence(employees)
                     + QStringLiteral("select lpad(n, 8, '0'), 'Construtora Guanabara Ltda', concat('EMPREGADO ', n), "
                                      "'OBRA', 1, 1, 0, 0, 0, 1, 2.5 from s"),
              run)
        || !exec(q, QStringLiteral("insert into escala (Numero, Empresa, DataDe, Falta) ") + sequence(employees / 20)
                        + QStringLiteral("select lpad(n * 20, 8, '0'), 'Construtora Guanabara Ltda', '2025-03-10', 'S' from s"),
                 run))
        return false;
    const EmployeeFilter everyone;
    // The date stands in three places that must agree: the absences seeded above, this statement,
    // and the 10/03/2025 handed to generateDate. If one changes alone, the two sides no longer do
    // the same work.
    const QString clientB = QStringLiteral(
        "insert into refeicao (Matricula, Empresa, data, DesjejumM, Almoco, DesjejumT, Janta, Ceia, Ticket, Valor) "
        "select r.numero, r.Empresa, '2025-03-10', r.DesjejumM, r.Almoco, r.DesjejumT, r.Janta, r.Ceia, r.Ticket, r.Valor "
        "from registro r where r.dtdesligamento is null and not exists (select 1 from escala e where e.Numero = r.numero "
        "and e.Empresa = r.Empresa and e.DataDe = '2025-03-10' and e.Falta = 'S');");
    QVector<double> program, client;
    QString error;
    // Each run overwrites these two, so the figures reported after the loop are those of the last
    // run and not a sum.
    qint64 statementsB = 0;
    int written = 0;
    for (int i = 0; i < runs; ++i) {
        // The table is emptied before the clock starts and before the statement counter is read,
        // so the truncate enters neither figure. It goes through `q` and is repeated for each
        // side, so that both write into an empty table.
        const auto ours = [&] {
            if (!exec(q, QStringLiteral("truncate table refeicao"), run))
                return -1.0;
            const qint64 before = Dataset::statementCount();
            const double s = Bench::seconds([&] {
                const Meals::Outcome o =
                    Meals::generateDate(QStringLiteral("10/03/2025"), QStringLiteral("Todas"), QStringLiteral("Todos"), everyone);
                written = o.written;
                // A run with even one refused row counts as failed: the lambda returns false and
                // Bench::seconds gives -1, so a run that wrote only part of the rows cannot pass
                // for a fast one.
                return !o.refusedInput && o.refused == 0;
            });
            statementsB = Dataset::statementCount() - before;
            return s;
        };
        const auto theirs = [&] {
            if (!exec(q, QStringLiteral("truncate table refeicao"), run))
                return -1.0;
            const double ms = MariadbClient::run(run.server(), db.databaseName(), clientB, &error);
            // The client's time comes in milliseconds and the program's in seconds, so 250 becomes
            // 0.25 here; a negative result stays -1, as Bench::seconds reports failure.
            return ms < 0 ? -1.0 : ms / 1000;
        };
        // With three runs the order is program-client, client-program, program-client, so neither
        // side always meets the server in the state the other left.
        if (i % 2 == 0) {
            program << ours();
            client << theirs();
        } else {
            client << theirs();
            program << ours();
        }
    }
    if (median(program) < 0 || median(client) < 0)
        return run.fail(QStringLiteral("generator B: ") + error);
    run.figure(QStringLiteral("B.rows"), written, QStringLiteral("rows"));
    run.figure(QStringLiteral("B.statements"), double(statementsB), QStringLiteral("statements"));
    // The goal of 3 lets the program take up to three times as long as the single server-side
    // statement.
    run.ratio(QStringLiteral("B"), median(program), QStringLiteral("s"), QStringLiteral("client INSERT ... SELECT"),
              median(client), 3);

    // A: one employee over a period; the statements must not grow with the days.
    const auto statementsOfA = [&](const QString &to) {
        // Counts the statements of one call and does not time it; refused input gives -1, which no
        // real count can be. The two figures below have no goal attached, so comparing 31 days
        // with 366 is left to the reader of the report.
        const qint64 before = Dataset::statementCount();
        const Meals::Outcome o = Meals::generatePeriod(QStringLiteral("Construtora Guanabara Ltda"),
                                                       QStringLiteral("00000020"), QStringLiteral("01/01/2024"), to,
                                                       {{"1", "1", "0", "0", "0", "1"}, "2.50"}, everyone);
        return o.refusedInput ? -1 : Dataset::statementCount() - before;
    };
    run.figure(QStringLiteral("A.statements-31-days"), double(statementsOfA(QStringLiteral("31/01/2024"))),
               QStringLiteral("statements"));
    run.figure(QStringLiteral("A.statements-366-days"), double(statementsOfA(QStringLiteral("31/12/2024"))),
               QStringLiteral("statements"));
    // 2024 is a leap year and the loop includes both ends, hence 366 rows. They carry the same six
    // flags and the value 2.5 that generatePeriod is given, but belong to employee 00000021, so
    // they never meet the rows generated for 00000020.
    QStringList values;
    for (QDate d(2024, 1, 1); d <= QDate(2024, 12, 31); d = d.addDays(1))
        values << QStringLiteral("('00000021', 'Construtora Guanabara Ltda', '%1', 1, 1, 0, 0, 0, 1, 2.5)")
                      .arg(d.toString(Qt::ISODate));
    const QString clientA = QStringLiteral("insert into refeicao (Matricula, Empresa, data, DesjejumM, Almoco, DesjejumT, "
                                           "Janta, Ceia, Ticket, Valor) values ")
        + values.join(QLatin1Char(',')) + QLatin1Char(';');
    // The lists are reused, and any generator B times left in them would be mixed into the medians
    // of A.
    program.clear();
    client.clear();
    for (int i = 0; i < runs; ++i) {
        const auto ours = [&] {
            return Bench::seconds([&] {
                return !Meals::generatePeriod(QStringLiteral("Construtora Guanabara Ltda"), QStringLiteral("00000020"),
                                              QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"),
                                              {{"1", "1", "0", "0", "0", "1"}, "2.50"}, everyone)
                            .refusedInput;
            });
        };
        const auto theirs = [&] {
            // Removes the rows of the previous client run so that the same 366 can be inserted
            // again. It is a separate call, outside the milliseconds the client returns.
            if (!exec(q, QStringLiteral("delete from refeicao where Matricula = '00000021'"), run))
                return -1.0;
            const double ms = MariadbClient::run(run.server(), db.databaseName(), clientA, &error);
            return ms < 0 ? -1.0 : ms / 1000;
        };
        if (i % 2 == 0) {
            program << ours();
            client << theirs();
        } else {
            client << theirs();
            program << ours();
        }
    }
    if (median(program) < 0 || median(client) < 0)
        return run.fail(QStringLiteral("generator A: ") + error);
    run.ratio(QStringLiteral("A-366-days"), median(program), QStringLiteral("s"), QStringLiteral("client INSERT of the rows"),
              median(client), 3);
    return true;
}

// Seeds one database, then passes four data phases through the `compare` lambda, each with a plain
// query over the same tables as its baseline.
BENCHMARK(eventListings, "events.listings", "Leave listing, linked deliveries and stock report data vs plain queries")
{
    const int rows = int(run.option("rows", 10000));
    const int items = int(run.option("items", 1000));
    const int deliveries = int(run.option("deliveries", 100000));
    const int runs = int(std::max<qint64>(1, run.option("runs", 3)));
    QSqlDatabase db;
    if (!run.scratchDatabase("listings", ProgramConnection, &db))
        return false;
    QSqlQuery q(db);
    if (!exec(q, QStringLiteral("set session max_recursive_iterations = 10000000"), run))
        return false;
    // Each employee gets one leave, one linked protocol and one benefit. Codes are spread by `1 +
    // n % items`: with 1,000 items, n = 1 gives 2 and n = 1000 gives 1, so the codes stay within 1
    // to 1000. By default each item thus has 5 receipts and 100 deliveries, the latter shared
    // among 500 employee numbers. Some fields are null on purpose: HorasFora except on every third
    // leave, VALOREMPRESA on every fourth benefit.
    if (!exec(q, QStringLiteral("insert into registro (numero, Empresa, funcionario) ") + sequence(rows)
                     + QStringLiteral("select lpad(n, 8, '0'), 'Alfa', concat('EMPREGADO ', n) from s"),
              run)
        || !exec(q, QStringLiteral("insert into licencas (Matricula, Empresa, Data, DataDe, DataAte, DataRetorno, HorasFora, "
                                   "Hospital) ")
                        + sequence(rows)
                        + QStringLiteral("select lpad(n, 8, '0'), 'Alfa', '2025-03-01', '2025-03-02', '2025-03-04', "
                                         "'2025-03-05', if(n % 3 = 0, '01:30:00', null), 'HOSPITAL' from s"),
                 run)
        || !exec(q, QStringLiteral("insert into protocolo (Matricula, Empresa, Data, Assunto, Vinculo) ") + sequence(rows)
                        + QStringLiteral("select lpad(n, 8, '0'), 'Alfa', '2025-03-02', 'ADMISSAO', 1 from s"),
                 run)
        || !exec(q, QStringLiteral("insert into itens (Codigo, Descricao, Tamanho) ") + sequence(items)
                        + QStringLiteral("select n, concat('ITEM ', n), 'M' from s"),
                 run)
        || !exec(q, QStringLiteral("insert into entradaitens (Codigo, Quantidade, Valor, Data, Fornecedor) ")
                        + sequence(items * 5)
                        + QStringLiteral("select 1 + n % %1, 10, 2.5, '2025-01-01', 1 from s").arg(items),
                 run)
        || !exec(q, QStringLiteral("insert into emprestado (MATRICULA, EMPRESA, DATA, HORA, QUANTIDADE, Codigo) ")
                        + sequence(deliveries)
                        + QStringLiteral("select lpad(1 + n % 500, 8, '0'), 'Alfa', '2025-03-01', '08:00', 1, 1 + n % %1 "
                                         "from s")
                              .arg(items),
                 run)
        || !exec(q, QStringLiteral("insert into beneficios (MATRICULA, EMPRESA, TIPO, DATAINICIA, VALOR, VALOREMPRESA, "
                                   "Contrato, SubTipo) ")
                        + sequence(rows)
                        + QStringLiteral("select lpad(n, 8, '0'), 'Alfa', 'SAUDE', '2025-01-01', 150, if(n % 4 = 0, null, "
                                         "100), 'PLANO', concat('DEPENDENTE ', n) from s"),
                 run))
        return false;

    // Measures `ours` against `plainSql` over alternated runs and prints three figures: rows,
    // statements and ratio. It returns false only when a median is negative; a ratio beyond `goal`
    // is still a completed measurement.
    const auto compare = [&](const QString &figure, const QString &baselineName, const std::function<bool()> &ours,
                             const QString &plainSql, double goal) {
        QVector<double> program, plain;
        int plainRows = 0;
        qint64 statements = 0;
        for (int i = 0; i < runs; ++i) {
            const auto a = [&] {
                // Both readings of the counter lie outside Bench::seconds, so their round trips to
                // the server are not charged to the program.
                const qint64 before = serverSelects(db);
                const double s = Bench::seconds(ours);
                statements = serverSelects(db) - before;
                return s;
            };
            const auto b = [&] { return Bench::seconds([&] { return plainSelect(db, plainSql, &plainRows); }); };
            if (i % 2 == 0) {
                program << a();
                plain << b();
            } else {
                plain << b();
                program << a();
            }
        }
        if (median(program) < 0 || median(plain) < 0)
            return run.fail(figure + QStringLiteral(" could not be measured"));
        // This count comes from the plain query, as `ours` reports only success or failure.
        run.figure(figure + QStringLiteral(".rows"), plainRows, QStringLiteral("rows"));
        run.figure(figure + QStringLiteral(".statements"), double(statements), QStringLiteral("statements"));
        run.ratio(figure, median(program), QStringLiteral("s"), baselineName, median(plain), goal);
        return true;
    };

    const ListingConfig leaves = Leaves::leaveListing();
    ListingChoice choice;
    // The seeded leaves run from 2 to 4 March 2025 and belong to 'Alfa', so this choice takes in
    // all of them, and the baseline's literal company and dates must match it.
    choice.company = QStringLiteral("Alfa");
    choice.status = ListingQuery::Status::Both;
    choice.from = QDate(2025, 3, 1);
    choice.to = QDate(2025, 3, 31);
    const bool leavesOk = compare(
        QStringLiteral("leave-listing"), QStringLiteral("plain SELECT of the joined rows"),
        [&] {
            ListingQuery query = listingStatement(leaves, choice);
            // Adds the upper bound on the leave's end, which the baseline writes out as `l.DataAte
            // <= '2025-03-31'`.
            query.where(QStringLiteral("(l.DataAte <= :vAte)"), {{QStringLiteral("vAte"), choice.to}});
            QString why;
            // The clock covers building the statement, copying its rows and filling the computed
            // columns. `rows` is the copied table here and hides the option of that name; when it
            // is null there is nothing to compute, and the run counts as failed.
            const auto rows = Report::TableSource::copyOf(*query.source(), &why, leaves.computedColumns);
            if (rows)
                leaves.computeRows(*rows);
            return rows != nullptr;
        },
        QStringLiteral("select l.Matricula, l.Empresa, l.Data, l.DataDe, l.DataAte, l.DataRetorno, l.Abonada, "
                       "l.GrupoCid, l.Descricao, l.Medico, l.Hospital, l.HorasFora, r.funcionario from licencas l "
                       "join registro r on (l.Matricula = r.numero) and (l.Empresa = r.Empresa) where (r.Empresa = 'Alfa') and l.DataDe between '2025-03-01' and "
                       "'2025-03-31' and l.DataAte <= '2025-03-31' order by l.Empresa, l.Matricula"),
        2);
    // The 1 is the Vinculo given to every seeded protocol and also the baseline's condition, so
    // the listing concerns the whole table.
    const bool linkedOk = compare(
        QStringLiteral("linked-deliveries"), QStringLiteral("plain SELECT of the joined rows"),
        [&] {
            QString error;
            return ProtocolDocuments::linkedDeliveries(1, &error) != nullptr;
        },
        QStringLiteral("select p.Matricula, r.funcionario, p.Empresa, p.Data, p.Assunto, p.Encaminhapor, p.Registro "
                       "from protocolo p left join registro r on (r.numero = p.Matricula) and (r.Empresa = p.Empresa) "
                       "where p.Vinculo = 1 order by p.Matricula, p.Registro"),
        2);
    // The baseline sums receipts and deliveries in separate subqueries before joining them to the
    // items. Joined directly, an item's 5 receipts and 100 deliveries would make 500 rows and
    // inflate both sums; apart, they give 50 received, 100 delivered and a value of 125.
    const bool stockOk = compare(
        QStringLiteral("stock-report-data"), QStringLiteral("plain aggregate query"),
        [&] {
            QString error;
            return StockReport::items(&error) != nullptr;
        },
        QStringLiteral("select i.Codigo, i.Descricao, i.Tamanho, e.q, s.q, e.v from itens i left join (select Codigo, "
                       "sum(Quantidade) as q, sum(Quantidade * Valor) as v from entradaitens group by Codigo) e on "
                       "e.Codigo = i.Codigo left join (select Codigo, sum(QUANTIDADE) as q from emprestado group by "
                       "Codigo) s on s.Codigo = i.Codigo order by i.Codigo"),
        2);
    // As the window first opens: every company's benefits, every type, contract and beneficiary,
    // without the employees who left.
    const ListingConfig benefits = Benefits::benefitListing();
    ListingChoice everyBenefit;
    // The baseline sorts by name and number joined into one key, such as `EMPREGADO 12|00000012`,
    // so that employees who share a name stay apart.
    const bool benefitsOk = compare(
        QStringLiteral("benefit-listing"), QStringLiteral("plain SELECT of the joined rows"),
        [&] {
            ListingQuery query = listingStatement(benefits, everyBenefit);
            query.where(QStringLiteral("(r.DtDesligamento is null)"));
            QString why;
            const auto rows = Report::TableSource::copyOf(*query.source(), &why, benefits.computedColumns);
            if (rows)
                benefits.computeRows(*rows);
            return rows != nullptr;
        },
        QStringLiteral("select b.*, r.funcionario, concat(r.funcionario, '|', b.MATRICULA) as ChaveEmpregado from "
                       "beneficios b join registro r on (b.MATRICULA = r.numero) and (b.EMPRESA = r.Empresa) where "
                       "(r.DtDesligamento is null) order by EMPRESA, ChaveEmpregado"),
        2);
    // The four comparisons have all run by this point, so one that could not be measured does not
    // keep the others from being reported. A missed goal does not make this false; the run records
    // it separately.
    return leavesOk && linkedOk && stockOk && benefitsOk;
}
