// The program's bulk path (BulkInserter: multi-row INSERTs with bound values, rows checked as a
// dataset checks them) against LOAD DATA LOCAL INFILE of the same schedule rows into an identical
// empty table. The two alternate over several runs on the same server, each into emptied tables,
// so a busy moment of the machine falls on both; the figure is the ratio of the medians.

#include "bench/datagen/mariadb_client.h"
#include "bench/runner/bench.h"

#include "platform/dataset/statements/bulk_insert.h"

#include <algorithm>

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

struct Row {
    int employee;
    QDate day;
    short times[4];
    bool absent;
};

QString hhmm(int minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString number(int employee) { return QStringLiteral("%1").arg(employee, 8, 10, QLatin1Char('0')); }

const QStringList Columns = {"Numero", "Empresa", "DataDe", "HoraDe", "HoraIntervaloDe", "HoraIntervaloAte",
                             "HoraAte", "Observacao", "Falta"};

// LOAD DATA LOCAL through the server's own client: Qt's driver cannot enable local files.
bool loadData(const Bench::Run &run, const QString &database, const QString &file, QString *error)
{
    return MariadbClient::loadData(run.server(), database, QStringLiteral("escala_carga"), file, Columns, error) >= 0;
}

} // namespace

static double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

BENCHMARK(bulkInsert, "bulk-insert", "The program's bulk insert vs LOAD DATA LOCAL INFILE of the same escala rows, alternated")
{
    const qint64 rows = run.option("rows", 1000000);
    const int runs = int(std::max<qint64>(1, run.option("runs", 3)));
    const int batch = int(run.option("batch", 1000));
    const QString connection = QStringLiteral("bench-bulk");
    QSqlDatabase db;
    if (!run.scratchDatabase("bulk", connection, &db))
        return false;
    QSqlQuery q(db);
    if (!q.exec("CREATE TABLE escala_carga LIKE escala"))
        return run.fail(q.lastError().text());

    // The same rows for both paths, made before any clock runs.
    QVector<Row> data;
    data.reserve(rows);
    QRandomGenerator random(7);
    const int employees = int(std::max<qint64>(1, rows / 100));
    for (qint64 i = 0; i < rows; ++i) {
        Row r;
        r.employee = int(i % employees) + 1;
        r.day = QDate(2025, 12, 31).addDays(-int(i / employees) * 3);
        r.absent = random.bounded(20) == 0;
        r.times[0] = short(470 + random.bounded(21));
        r.times[1] = short(715 + random.bounded(11));
        r.times[2] = short(775 + random.bounded(11));
        r.times[3] = short(1005 + random.bounded(31));
        data.append(r);
    }
    const QString company = QStringLiteral("Construtora Guanabara Ltda");
    QTemporaryDir dir;
    const QString file = dir.filePath("escala.tsv");
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return run.fail(out.errorString());
        QTextStream text(&out);
        text.setEncoding(QStringConverter::Latin1);
        for (const Row &r : std::as_const(data)) {
            text << number(r.employee) << '\t' << company << '\t' << r.day.toString(Qt::ISODate);
            for (short t : r.times)
                text << '\t' << (r.absent ? QStringLiteral("\\N") : hhmm(t));
            text << '\t' << (r.absent ? "Falta" : "\\N") << '\t' << (r.absent ? "S" : "N") << '\n';
        }
    }

    // The texts are made before the clock too, as the file was: the clock sees the rows handed to
    // the bulk path, not the formatting of their numbers and times.
    QVector<QVariant> clockTexts(24 * 60), numbers(employees + 1);
    for (int m = 0; m < clockTexts.size(); ++m)
        clockTexts[m] = hhmm(m);
    for (int e = 1; e <= employees; ++e)
        numbers[e] = number(e);
    const QVariant companyValue(company), absentText(QStringLiteral("Falta")), yes(QStringLiteral("S")),
        no(QStringLiteral("N"));

    QString error;
    const auto bulkPath = [&] {
        if (!db.transaction())
            return false;
        BulkInserter insert("escala", Columns, batch, connection);
        const QVariant none;
        for (const Row &r : std::as_const(data)) {
            insert.add({numbers[r.employee], companyValue, r.day, r.absent ? none : clockTexts[r.times[0]],
                        r.absent ? none : clockTexts[r.times[1]], r.absent ? none : clockTexts[r.times[2]],
                        r.absent ? none : clockTexts[r.times[3]], r.absent ? absentText : none, r.absent ? yes : no});
        }
        const BulkResult result = insert.finish();
        if (result.refused > 0 || result.inserted != rows) {
            error = result.summary().isEmpty() ? result.fatal.message : result.summary();
            db.rollback();
            return false;
        }
        return db.commit();
    };
    QVector<double> bulkSeconds, loadSeconds;
    for (int i = 0; i < runs; ++i) {
        if (!q.exec("TRUNCATE TABLE escala") || !q.exec("TRUNCATE TABLE escala_carga"))
            return run.fail(q.lastError().text());
        // Which one goes first alternates too.
        const auto bulk = [&] { return Bench::seconds(bulkPath); };
        const auto load = [&] { return Bench::seconds([&] { return loadData(run, db.databaseName(), file, &error); }); };
        if (i % 2 == 0) {
            bulkSeconds << bulk();
            loadSeconds << load();
        } else {
            loadSeconds << load();
            bulkSeconds << bulk();
        }
        if (bulkSeconds.last() < 0 || loadSeconds.last() < 0)
            return run.fail(error);
        run.ratio(QStringLiteral("run-%1").arg(i + 1), bulkSeconds.last(), "s", "LOAD DATA", loadSeconds.last());
    }

    q.exec("SELECT (SELECT COUNT(*) FROM escala), (SELECT COUNT(*) FROM escala_carga), "
           "(SELECT COUNT(*) FROM escala e JOIN escala_carga c ON c.ID = e.ID AND c.Numero = e.Numero "
           "AND c.DataDe = e.DataDe AND c.HoraDe <=> e.HoraDe AND c.HoraAte <=> e.HoraAte AND c.Falta = e.Falta)");
    q.next();
    if (q.value(0).toLongLong() != rows || q.value(1).toLongLong() != rows || q.value(2).toLongLong() != rows)
        return run.fail(QStringLiteral("rows differ: %1 inserted, %2 loaded, %3 equal")
                            .arg(q.value(0).toLongLong())
                            .arg(q.value(1).toLongLong())
                            .arg(q.value(2).toLongLong()));
    run.ratio("bulk-insert", median(bulkSeconds), "s",
              QStringLiteral("LOAD DATA LOCAL INFILE of the same %1 rows (medians of %2 alternated runs)").arg(rows).arg(runs),
              median(loadSeconds), 2.0);
    run.figure("bulk-insert-rate", rows / median(bulkSeconds), "rows/s");
    return true;
}
