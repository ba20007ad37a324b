// The meal browser ("Mostra registros de refeição") reading 10,000 meal rows into its grid, against
// a plain SELECT of the same joined rows on the same connection. The two alternate over several
// runs; the figure is the ratio of the medians. The SELECTs the server ran for one reading show
// that the browser sends one statement whatever the rows.

#include "bench/runner/bench.h"

#include "events/meals/meal_browser.h"

#include <QAbstractItemModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>

namespace {

// Takes the values by copy, so sorting leaves the caller's order of runs alone. With an even count
// it returns the upper of the two middle values: four runs give index 2. An empty list gives -1,
// which the caller's check for a negative median also catches.
double middle(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

// Reads the server's own count of SELECTs for this session, so a difference of two readings covers
// only what went over this connection. The row holds the counter's name and then its value, hence
// column 1. A failed query gives -1.
qint64 selectsRun(QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("show session status like 'Com_select'")) && q.next() ? q.value(1).toLongLong() : -1;
}

} // namespace

BENCHMARK(mealBrowser, "events.meal-browser", "Meal browser with 10,000 rows vs a plain SELECT of the joined rows")
{
    const int rows = int(run.option("rows", 10000));
    // At least one run, so that both medians have a value to work on.
    const int runs = int(std::max<qint64>(1, run.option("runs", 5)));
    // Ten meals per employee: 10,000 rows give 1,000 employees. The minimum of 1 keeps the modulo
    // and the division in the insert below from dividing by zero.
    const int employees = std::max(1, rows / 10);
    QSqlDatabase db;
    if (!run.scratchDatabase("mealbrowser", QStringLiteral("tavolim"), &db))
        return false;
    QSqlQuery q(db);
    const auto exec = [&](const QString &sql) {
        if (q.exec(sql))
            return true;
        run.fail(q.lastError().text() + QStringLiteral(": ") + sql.left(120));
        return false;
    };
    // Yields the numbers 0 to rows - 1, one recursion step per number, which is why the iteration
    // limit is raised before it is used.
    const QString sequence =
        QStringLiteral("with recursive s(n) as (select 0 union all select n + 1 from s where n < %1) ").arg(rows - 1);
    // With 1,000 employees, n = 0 to 999 gives registrations 00000001 to 00001000 on 2025-03-01,
    // and n = 1000 starts again at 00000001 on the next day. No employee has two meals on one
    // date, and each meal finds its employee in the join. The chain stops at the first statement
    // that fails, which exec has already reported.
    if (!exec(QStringLiteral("set session max_recursive_iterations = 10000000"))
        || !exec(QStringLiteral("insert into registro (numero, Empresa, funcionario, lotacao) ")
                 + QStringLiteral("with recursive s(n) as (select 1 union all select n + 1 from s where n < %1) ").arg(employees)
                 + QStringLiteral("select lpad(n, 8, '0'), 'Alfa', concat('EMPREGADO ', n), concat('OBRA ', n % 7) from s"))
        || !exec(QStringLiteral("insert into refeicao (Matricula, Empresa, data, DesjejumM, Almoco, DesjejumT, Janta, Ceia, "
                                "Ticket, Valor) ")
                 + sequence
                 + QStringLiteral("select lpad(1 + n % %1, 8, '0'), 'Alfa', '2025-03-01' + interval (n div %1) day, 1, 1, 0, "
                                  "0, 0, 1, 2.5 from s")
                       .arg(employees)))
        return false;

    // As the window opens: every date, company, work place and employee.
    TForm63 browser;
    const QString plainSql = QStringLiteral(
        "select f.data, f.Matricula, r.funcionario, r.lotacao, f.DesjejumM, f.Almoco, f.DesjejumT, f.Janta, f.Ceia, "
        "f.Ticket, f.Valor, f.Empresa from registro r join refeicao f on (f.Matricula = r.numero) and (f.Empresa = "
        "r.Empresa) order by f.data desc, f.Empresa, f.Matricula");
    int plainRows = 0;
    // Fetches every column of every row, so that the yardstick pays for transferring and
    // converting the values and not just for executing the query.
    const auto plain = [&] {
        QSqlQuery p(db);
        p.setForwardOnly(true);
        if (!p.exec(plainSql))
            return false;
        int n = 0;
        const int columns = p.record().count();
        while (p.next()) {
            for (int c = 0; c < columns; ++c)
                (void)p.value(c);
            ++n;
        }
        plainRows = n;
        return true;
    };
    QVector<double> ours, theirs;
    qint64 statements = 0;
    for (int i = 0; i < runs; ++i) {
        const auto a = [&] {
            // The counter is read outside the timed part, so its own round trips do not count as
            // reading time.
            const qint64 before = selectsRun(db);
            const double s = Bench::seconds([&] {
                browser.Filtro();
                return true;
            });
            statements = selectsRun(db) - before;
            return s;
        };
        const auto b = [&] { return Bench::seconds(plain); };
        // The side that goes first changes with each run, so neither one always profits from what
        // the other has just brought into the server's caches.
        if (i % 2 == 0) {
            ours << a();
            theirs << b();
        } else {
            theirs << b();
            ours << a();
        }
    }
    if (middle(ours) < 0 || middle(theirs) < 0)
        return run.fail(QStringLiteral("the meal rows could not be read"));
    run.figure(QStringLiteral("rows"), plainRows, QStringLiteral("rows"));
    run.figure(QStringLiteral("grid-rows"), browser.Grade->model()->rowCount(), QStringLiteral("rows"));
    run.figure(QStringLiteral("statements"), double(statements), QStringLiteral("statements"));
    // The last argument is the goal: medians of 0.09 s and 0.05 s give 1.8 and meet it, 0.11 s and
    // 0.05 s give 2.2 and miss it.
    run.ratio(QStringLiteral("read"), middle(ours), QStringLiteral("s"), QStringLiteral("plain SELECT of the joined rows"),
              middle(theirs), 2);
    return true;
}
