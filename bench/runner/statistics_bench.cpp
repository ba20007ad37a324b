// One click on each of the statistics bar's ten headers over 10,000 employees against the
// statements a click used to send for that header (every employee's dates and salary, then the
// header's own figures) run by the mariadb client in the same run, alternated. Also the
// statements one click sends: a constant, none per employee.

#include "bench/datagen/mariadb_client.h"
#include "bench/runner/bench.h"
#include "employees/financial/statistics.h"

#include "platform/dataset/dataset.h"

namespace {

// What the click used to send for `header`, with the filter of active employees of all companies.
QString baselineScript(int header)
{
    // Begins with "and", so it can only follow a query that already has a where clause.
    const QString mode = QStringLiteral(" and (DtDesligamento is Null)");
    // Every header's script starts with this row-per-employee query; the switch then adds the
    // header's own statements.
    QString s = QStringLiteral("select DtNascimento, Admissao, Salario, CargaMes, TipoHM From Registro where Numero is "
                               "not null") + mode + QStringLiteral(";\n");
    switch (header) {
    case 0:
        // The two counts carry their own conditions instead of the shared filter, because one of
        // them counts the employees who have left.
        s += QStringLiteral("select Distinct(matricula) as Matricula, Empresa from licencas  where (dataretorno is null) "
                            " group By Matricula, Empresa order by Empresa, matricula;\n"
                            "select count(Numero) as ativos from Registro where (DtDesligamento is Null);\n"
                            "select count(Numero) as demitidos from Registro where (DtDesligamento is not Null);\n");
        break;
    case 1:
        s += QStringLiteral("select sexo, count(*) as Total FROM Registro where Numero is not null  ") + mode
             + QStringLiteral(" group by sexo;\n");
        break;
    case 3:
        s += QStringLiteral("select SomaId, SomaSalario, SomaTemp, QtdId, QtdSal, QtdTemp From Titular;\n"
                            "Select Max(DtNascimento) as DTMax, Min(DtNascimento) as DtMin From Registro where "
                            "(DtDesligamento is Null) and (DtNascimento is not null);\n");
        break;
    case 5:
        s += QStringLiteral("Select Max(Salario) as MaxSalario, Min(Salario) as MinSalario From Registro where "
                            "(Salario>0)") + mode + QStringLiteral(";\n"
                            "select SomaId, SomaSalario, SomaTemp, QtdId, QtdSal, QtdTemp From Titular;\n");
        break;
    case 6:
        s += QStringLiteral("select SomaId, SomaSalario, SomaTemp, QtdId, QtdSal, QtdTemp From Titular;\n"
                            "Select Max(Admissao) as DTMax, Min(Admissao) as DtMin From Registro where "
                            "(DtDesligamento is Null) and (Admissao is not null);\n");
        break;
    // The remaining headers differ only in the column they group by. The array is indexed by the
    // header number itself, so the empty strings merely hold the places of headers handled above:
    // header 2 gives cargo, header 9 empresa. A header beyond 9 would read past the end, so a new
    // one needs an entry here or a case of its own.
    default: {
        static const char *columns[] = {"", "", "cargo", "", "estadocivil", "", "", "escolaridade", "lotacao", "empresa"};
        s += QStringLiteral("select %1, count(*) as Total FROM Registro where Numero is not null ").arg(QLatin1String(columns[header]))
             + mode + QStringLiteral(" group by %1;\n").arg(QLatin1String(columns[header]));
        break;
    }
    }
    return s;
}

} // namespace

BENCHMARK(statistics_clicks, "statistics.headers",
          "A click on each statistics header, 10,000 employees, vs the former statements through the mariadb client")
{
    const int employees = int(run.option(QStringLiteral("employees"), 10000));
    QSqlDatabase db;
    // No schedule rows are asked for, only employees. The connection name must be the same one
    // that the filter receives below, since that is how the computation is pointed at this
    // database.
    if (!run.populatedDatabase(employees, 0, QStringLiteral("bench-statistics"), &db))
        return false;
    ConnectionSettings server = run.server();
    const QString database = db.databaseName();
    Statistics::Filter filter;
    filter.mode = 2;
    filter.connection = QStringLiteral("bench-statistics");
    // A fixed date keeps the input of the computation the same on whatever day the benchmark runs.
    const QDate today(2025, 3, 10);
    for (int header = 0; header < Statistics::HeaderCount; ++header) {
        // Both start far above any real time, so the first round replaces them; after that the
        // fastest of the three rounds is kept for each side.
        double ours = 1e9, client = 1e9;
        qint64 statements = 0;
        QString error;
        for (int round = 0; round < 3; ++round) {
            // The two readings of the counter enclose only the click. The client's script runs
            // after the second one, so its statements cannot enter the figure. The count kept is
            // that of the last round.
            const qint64 before = Dataset::statementCount();
            ours = std::min(ours, Bench::seconds([&] {
                                      Statistics::compute(static_cast<Statistics::Header>(header), filter, today);
                                      return true;
                                  }));
            statements = Dataset::statementCount() - before;
            // The client reports milliseconds, and a negative value means failure with the reason
            // in error. The division below brings it to the seconds used for the click: 250 ms
            // becomes 0.25 s.
            const double ms = MariadbClient::run(server, database, baselineScript(header), &error);
            if (ms < 0)
                return run.fail(error);
            client = std::min(client, ms / 1000.0);
        }
        const QString name = QStringLiteral("header%1").arg(header);
        // The goal is a click that takes at most 3 times as long as the client: 0.06 s against
        // 0.03 s is a ratio of 2 and meets it.
        run.ratio(name, ours, QStringLiteral("s"), QStringLiteral("mariadb client"), client, 3.0);
        run.figure(name + QStringLiteral(".statements"), double(statements), QStringLiteral("statements"));
    }
    return true;
}
