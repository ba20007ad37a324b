// The two generators of the employee record ("Gera direito a férias", "Gera vencimentos de ASO") over
// 10,000 employees against the same over 1,000, in the same database and run, alternated over
// several runs. Half of the employees already have every period and a pending exam, so the run
// reads their rows and adds nothing for them. The work must grow with the employees, not faster,
// and the statements of a run must not grow with them at all.

#include "bench/runner/bench.h"

#include "core/context/working_context.h"
#include "employees/generators/exam_due.h"
#include "employees/generators/vacation_periods.h"
#include "platform/base/clock.h"
#include "platform/dataset/dataset.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {

bool exec(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    *error = q.lastError().text();
    return false;
}

// `count` employees, half in "Alfa" and half in "Beta", admitted over the last twenty years.
bool employees(QSqlDatabase &db, int count, QString *error)
{
    if (!exec(db, QStringLiteral("DELETE FROM registro"), error) || !exec(db, QStringLiteral("DELETE FROM ferias"), error)
        || !exec(db, QStringLiteral("DELETE FROM aso"), error))
        return false;
    for (int from = 0; from < count; from += 1000) {
        QStringList values;
        for (int i = from; i < std::min(count, from + 1000); ++i)
            values << QStringLiteral("('%1', '%2', 'EMPREGADO %1', '%3', 'Pedreiro', 'Obra')")
                          .arg(i + 1, 8, 10, QLatin1Char('0'))
                          .arg(i % 2 ? QStringLiteral("Beta") : QStringLiteral("Alfa"))
                          .arg(QDate(2006, 1, 1).addDays((i * 37) % 7300).toString(Qt::ISODate));
        if (!exec(db, QStringLiteral("INSERT INTO registro (numero, Empresa, funcionario, admissao, cargo, lotacao) VALUES ")
                          + values.join(QLatin1Char(',')),
                  error))
            return false;
    }
    return true;
}

void listing(const QString &company)
{
    WorkingContext &ctx = context();
    ctx.ModoFiltro = 2;
    ctx.FiltroEmpresa = company;
    ctx.FiltroUnidade = QStringLiteral("Todas");
}

struct Measure {
    double seconds = 0;
    qint64 statements = 0;
};

// One run over `count` employees: "Alfa" (half) prepared first, then both generators over all.
bool measure(QSqlDatabase &db, int count, Measure *out, QString *error)
{
    if (!employees(db, count, error))
        return false;
    listing(QStringLiteral("Alfa"));
    if (!VacationPeriods::generateAll(Clock::today()).error.ok() || !ExamDue::generateAll().error.ok()) {
        *error = QStringLiteral("preparing the first half failed");
        return false;
    }
    listing(QStringLiteral("Todas"));
    const qint64 before = Dataset::statementCount();
    QElapsedTimer timer;
    timer.start();
    const VacationPeriods::Outcome f = VacationPeriods::generateAll(Clock::today());
    const ExamDue::Outcome a = ExamDue::generateAll();
    out->seconds = timer.nsecsElapsed() / 1e9;
    out->statements = Dataset::statementCount() - before;
    if (!f.error.ok() || !a.error.ok() || f.refused || a.refused || a.inserted != count / 2) {
        *error = QStringLiteral("the generators did not add what they should (%1 exams)").arg(a.inserted);
        return false;
    }
    return true;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

BENCHMARK(generators, "record.generators",
          "Gera direito a férias + Gera vencimentos de ASO: 10,000 employees vs 1,000 (half complete), alternated")
{
    const int large = int(run.option("employees", 10000));
    const int small = std::max(1, large / 10);
    const int runs = int(std::max<qint64>(1, run.option("runs", 3)));
    QSqlDatabase db;
    // The generators run on the program's connection.
    if (!run.scratchDatabase("generators", QStringLiteral("tavolim"), &db))
        return false;
    QString error;
    if (!exec(db, QStringLiteral("INSERT INTO titular (Empresa, QtdPeriodos) VALUES ('Alfa', 1)"), &error)
        || !exec(db, QStringLiteral("INSERT INTO funcao (Funcao, tempoaso) VALUES ('Pedreiro', 365)"), &error))
        return run.fail(error);
    Clock::setFixed(QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
    QVector<double> big, little;
    qint64 bigStatements = 0, littleStatements = 0;
    for (int i = 0; i < runs; ++i) {
        Measure m;
        if (!measure(db, small, &m, &error))
            return run.fail(error);
        little << m.seconds;
        littleStatements = m.statements;
        if (!measure(db, large, &m, &error))
            return run.fail(error);
        big << m.seconds;
        bigStatements = m.statements;
    }
    Clock::reset();
    run.ratio(QStringLiteral("time"), median(big), QStringLiteral("s"), QStringLiteral("%1 employees").arg(small),
              median(little), 11);
    run.figure(QStringLiteral("statements-%1").arg(large), double(bigStatements), QStringLiteral("statements"));
    run.figure(QStringLiteral("statements-%1").arg(small), double(littleStatements), QStringLiteral("statements"));
    run.figure(QStringLiteral("statements-per-employee"), double(bigStatements) / large, QStringLiteral("statements"));
    return true;
}
