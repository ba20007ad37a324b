// Time and attendance: the punch import against LOAD DATA LOCAL INFILE into a table shaped like
// `escala`, with its keys, of the day rows the import writes, and against LOAD DATA of the same
// punch lines into a bare table, for a month's and a year's file, with the peak memory of each;
// and the attendance summary of a company against its own statements sent by a plain client,
// first with the stored differences to be written and then current, with the statements it sends
// per employee.

#include "attendance/import/background_import.h"
#include "attendance/import/punch_import.h"
#include "attendance/reports/attendance_summary.h"
#include "bench/datagen/mariadb_client.h"
#include "bench/datagen/replay.h"
#include "bench/runner/bench.h"

#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"

#include <QDate>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>

#include <malloc.h>
#include <unistd.h>

namespace {

const QString Company = QStringLiteral("Construtora Guanabara Ltda");

QString number(int e) { return QStringLiteral("%1").arg(e, 8, 10, QLatin1Char('0')); }
QString pis(int e) { return QStringLiteral("1%1").arg(e, 10, 10, QLatin1Char('0')); }

// Employees with a Monday-to-Friday timetable, tolerance and the bank on those days.
bool addEmployees(QSqlDatabase db, int employees, QString *error)
{
    QSqlQuery q(db);
    for (int start = 1; start <= employees; start += 1000) {
        QStringList rows;
        for (int e = start; e < start + 1000 && e <= employees; ++e) {
            QString row = QStringLiteral("('%1', '%2', 'Empregado %1', '%3', '2020-01-01', 'Auxiliar', '00:10'")
                              .arg(number(e), Company, pis(e));
            for (int n = 2; n <= 6; ++n)
                row += QStringLiteral(", '08:00', '12:00', '13:00', '17:00', 'S'");
            rows << row + QLatin1Char(')');
        }
        QString columns = QStringLiteral("numero, Empresa, funcionario, pis, admissao, cargo, Tolerancia");
        for (int n = 2; n <= 6; ++n)
            columns += QStringLiteral(", HD%1, ID%1, IA%1, HA%1, Calc%1").arg(n);
        if (!q.exec(QStringLiteral("INSERT INTO registro (%1) VALUES %2").arg(columns, rows.join(QLatin1Char(','))))) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

// A clock file's record: its sequence number (NSR) in columns 1-9, then the record.
QByteArray record(qint64 *nsr, const QByteArray &rest)
{
    return QByteArray::number(++*nsr).rightJustified(9, '0') + rest + "\r\n";
}

// Four punches per working day, in a clock file as a clock writes it (a header, the company, a
// clock adjustment and the employees before the punches, a trailer after them), and the same
// punches as a tab-separated file.
qint64 writePunches(const QString &file, const QString &tsv, int employees, QDate from, int days)
{
    QFile out(file), flat(tsv);
    if (!out.open(QIODevice::WriteOnly) || !flat.open(QIODevice::WriteOnly))
        return -1;
    qint64 lines = 0, nsr = 0;
    const QByteArray start = from.toString(QStringLiteral("ddMMyyyy")).toLatin1();
    const QByteArray end = from.addDays(days - 1).toString(QStringLiteral("ddMMyyyy")).toLatin1();
    const QByteArray company = Company.toUtf8().leftJustified(150, ' ');
    out.write("000000000" "1" "1" "12345678000199" "000000000000" + company + "00004004330012345" + start + end + end
              + "1800\r\n");
    out.write(record(&nsr, "2" + start + "0800" "1" "12345678000199" "000000000000" + company
                               + QByteArray("Rua São João, 100 - Rio de Janeiro").leftJustified(100, ' ')));
    out.write(record(&nsr, "4" + start + "0759" + start + "0800"));
    QByteArray buffer, buffer2;
    for (int e = 1; e <= employees; ++e)
        buffer += record(&nsr, "5" + start + "0800" "I" + ('0' + pis(e).toLatin1())
                                   + QStringLiteral("Empregado %1 Conceição").arg(e).toUtf8().leftJustified(52, ' '));
    out.write(buffer);
    buffer.clear();
    const int offsets[4] = {8 * 60 + 2, 12 * 60 + 1, 13 * 60 + 3, 17 * 60 + 4};
    for (int d = 0; d < days; ++d) {
        const QDate day = from.addDays(d);
        if (day.dayOfWeek() > 5)
            continue;
        const QByteArray date = day.toString(QStringLiteral("ddMMyyyy")).toLatin1();
        const QByteArray iso = day.toString(Qt::ISODate).toLatin1();
        for (int p = 0; p < 4; ++p) {
            const int m = offsets[p];
            const QByteArray hhmm = QStringLiteral("%1%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0')).toLatin1();
            const QByteArray hh_mm = hhmm.left(2) + ':' + hhmm.mid(2);
            for (int e = 1; e <= employees; ++e) {
                const QByteArray p11 = pis(e).toLatin1();
                buffer += record(&nsr, "3" + date + hhmm + '0' + p11);
                buffer2 += p11 + '\t' + iso + '\t' + hh_mm + '\n';
                ++lines;
            }
            out.write(buffer);
            flat.write(buffer2);
            buffer.clear();
            buffer2.clear();
        }
    }
    out.write("999999999" + QByteArray::number(1).rightJustified(9, '0') + QByteArray::number(lines).rightJustified(9, '0')
              + QByteArray::number(1).rightJustified(9, '0') + QByteArray::number(employees).rightJustified(9, '0')
              + "9\r\n");
    return lines;
}

// The punches writePunches() writes (without the tab-separated copy), in an order that keeps no
// date together: the k-th punch record is the (k * step mod n)-th in date order, so the lines are
// spread over the file without a list of them held.
qint64 writeShuffledPunches(const QString &file, int employees, QDate from, int days)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return -1;
    QList<QDate> workdays;
    for (int d = 0; d < days; ++d)
        if (from.addDays(d).dayOfWeek() <= 5)
            workdays << from.addDays(d);
    const qint64 n = qint64(workdays.size()) * 4 * employees;
    qint64 step = 1000003; // a prime: it shares no factor with n unless it divides it
    while (n % step == 0)
        step += 2;
    qint64 nsr = 0;
    const QByteArray start = from.toString(QStringLiteral("ddMMyyyy")).toLatin1();
    const QByteArray end = from.addDays(days - 1).toString(QStringLiteral("ddMMyyyy")).toLatin1();
    const QByteArray company = Company.toUtf8().leftJustified(150, ' ');
    out.write("000000000" "1" "1" "12345678000199" "000000000000" + company + "00004004330012345" + start + end + end
              + "1800\r\n");
    const int offsets[4] = {8 * 60 + 2, 12 * 60 + 1, 13 * 60 + 3, 17 * 60 + 4};
    QByteArray buffer;
    for (qint64 k = 0; k < n; ++k) {
        const qint64 j = qint64((__int128(k) * step) % n);
        const int e = int(j % employees) + 1, p = int(j / employees % 4);
        const QDate day = workdays.at(qsizetype(j / employees / 4));
        const QByteArray hhmm = QStringLiteral("%1%2")
                                    .arg(offsets[p] / 60, 2, 10, QLatin1Char('0'))
                                    .arg(offsets[p] % 60, 2, 10, QLatin1Char('0'))
                                    .toLatin1();
        buffer += record(&nsr, "3" + day.toString(QStringLiteral("ddMMyyyy")).toLatin1() + hhmm + '0' + pis(e).toLatin1());
        if (buffer.size() > (1 << 20)) {
            out.write(buffer);
            buffer.clear();
        }
    }
    out.write(buffer);
    out.write("999999999" + QByteArray::number(0).rightJustified(9, '0') + QByteArray::number(n).rightJustified(9, '0')
              + QByteArray::number(0).rightJustified(9, '0') + QByteArray::number(0).rightJustified(9, '0') + "9\r\n");
    return n;
}

// Peak resident memory since the last reset, in MB.
void resetPeak()
{
    ::malloc_trim(0); // what earlier work freed is not counted as the next one's

    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double peakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

PunchImport::Result importFile(const QString &path, const QString &connection, const QTemporaryDir &dir)
{
    QFile in(path);
    QFile log(dir.filePath(QStringLiteral("import.log")));
    in.open(QIODevice::ReadOnly);
    log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    return PunchImport::run(in, log, connection);
}

// The day rows the import wrote, as a tab-separated latin1 file for LOAD DATA (NULL as \N), with
// the columns they fill; read in slices so the file, not the memory, holds them.
bool writeDayRows(QSqlDatabase db, const QString &file, QStringList *columns, QString *error)
{
    static const QStringList dayColumns = {"Numero", "Empresa", "DataDe", "HoraDe", "HoraIntervaloDe", "HoraIntervaloAte",
                                           "HoraAte", "ExtraDe", "ExtraAte", "horasdebito", "Observacao", "Falta"};
    *columns = dayColumns;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    qint64 last = 0;
    for (;;) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT ID, %1 FROM escala WHERE ID > %2 ORDER BY ID LIMIT 200000")
                        .arg(dayColumns.join(QLatin1Char(',')))
                        .arg(last))) {
            *error = q.lastError().text();
            return false;
        }
        QByteArray buffer;
        int rows = 0;
        while (q.next()) {
            last = q.value(0).toLongLong();
            ++rows;
            for (int c = 1; c <= dayColumns.size(); ++c) {
                if (c > 1)
                    buffer += '\t';
                const QVariant v = q.value(c);
                if (v.isNull())
                    buffer += "\\N";
                else if (v.typeId() == QMetaType::QDate)
                    buffer += v.toDate().toString(Qt::ISODate).toLatin1();
                else
                    buffer += v.toString().toLatin1().replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n");
            }
            buffer += '\n';
        }
        out.write(buffer);
        if (rows == 0)
            return true;
    }
}

// LOAD DATA of `file` into a table shaped like `escala`, with its keys, emptied first (of the days
// from `keepBefore` on, when given), by the client session opened before anything was timed.
double loadDayRows(MariadbClient::Session &client, QSqlDatabase db, const QString &file, const QStringList &columns,
                   QString *error, const QDate &keepBefore = QDate())
{
    QSqlQuery q(db);
    const bool emptied = keepBefore.isValid()
        ? q.prepare(QStringLiteral("DELETE FROM escala_carga WHERE DataDe >= ?")) && (q.addBindValue(keepBefore), q.exec())
        : q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS escala_carga LIKE escala"))
            && q.exec(QStringLiteral("TRUNCATE TABLE escala_carga"));
    if (!emptied) {
        *error = q.lastError().text();
        return -1;
    }
    const double ms = client.loadData(QStringLiteral("escala_carga"), file, columns);
    if (ms < 0)
        *error = client.error();
    return ms < 0 ? -1 : ms / 1000;
}

// LOAD DATA of the punch lines of `file` (tab-separated) into a bare table without keys, emptied first.
double loadLines(MariadbClient::Session &client, QSqlDatabase db, const QString &file, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS marcacoes (pis VARCHAR(12), data DATE, hora VARCHAR(5))"))
        || !q.exec(QStringLiteral("TRUNCATE TABLE marcacoes"))) {
        *error = q.lastError().text();
        return -1;
    }
    const double ms = client.loadData(QStringLiteral("marcacoes"), file, {"pis", "data", "hora"});
    if (ms < 0)
        *error = client.error();
    return ms < 0 ? -1 : ms / 1000;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// "min-max" of the runs' seconds.
QString rangeOf(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return QStringLiteral("%1-%2").arg(v.first(), 0, 'f', 3).arg(v.last(), 0, 'f', 3);
}

qint64 dayRows(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM escala")) && q.next() ? q.value(0).toLongLong() : -1;
}

} // namespace

BENCHMARK(punchImport, "attendance.punch-import",
          "Punch import of a month and a year of four daily punches vs LOAD DATA of the day rows it writes "
          "and of the same lines")
{
    const int employees = int(run.option("employees", 10000));
    const int days = int(run.option("days", 365));
    const QString connection = QStringLiteral("bench-punch");
    QSqlDatabase db;
    if (!run.scratchDatabase("punch", connection, &db))
        return false;
    QString error;
    if (!addEmployees(db, employees, &error))
        return run.fail(error);
    QSqlQuery q(db);
    QTemporaryDir dir;
    const QDate from(2025, 1, 1);
    const QString month = dir.filePath(QStringLiteral("mes.txt")), year = dir.filePath(QStringLiteral("ano.txt"));
    const qint64 monthLines = writePunches(month, dir.filePath(QStringLiteral("mes.tsv")), employees, from, 31);
    const qint64 lines = writePunches(year, dir.filePath(QStringLiteral("ano.tsv")), employees, from, days);
    if (lines < 0 || monthLines < 0)
        return run.fail(QStringLiteral("punch files not written"));
    // The files just written are flushed to the disk first: their writing back is no part of the
    // import measured next.
    ::sync();

    // The client that loads the same rows is started and logged in before anything is timed.
    MariadbClient::Session client(run.server(), db.databaseName());
    if (!client.ok())
        return run.fail(client.error());

    // A month's file against LOAD DATA of the day rows it wrote into a table shaped like `escala`,
    // with its keys, `runs` times, the two taking turns at going first so that neither always
    // finds the server's caches warmed by the other; the figures are the medians.
    const int runs = int(std::max<qint64>(1, run.option("runs", 3)));
    QStringList columns;
    const QString monthDays = dir.filePath(QStringLiteral("mes-dias.tsv"));
    QList<double> monthImports, monthLoads;
    double monthPeak = 0;
    qint64 monthRows = 0;
    PunchImport::Result r;
    for (int round = 0; round < runs; ++round) {
        // The first round writes the rows the load reads, so its import goes first.
        const bool loadFirst = round % 2 == 1;
        if (loadFirst) {
            monthLoads << loadDayRows(client, db, monthDays, columns, &error);
            if (monthLoads.last() < 0)
                return run.fail(error);
        }
        q.exec(QStringLiteral("TRUNCATE TABLE escala"));
        q.exec(QStringLiteral("TRUNCATE TABLE entradacredito"));
        resetPeak();
        monthImports << Bench::seconds([&] {
            r = importFile(month, connection, dir);
            return !r.stopped;
        });
        if (monthImports.last() < 0)
            return run.fail(r.message);
        monthPeak = std::max(monthPeak, peakMb());
        if (round == 0) {
            monthRows = dayRows(db);
            if (!writeDayRows(db, monthDays, &columns, &error))
                return run.fail(error);
        }
        if (!loadFirst) {
            monthLoads << loadDayRows(client, db, monthDays, columns, &error);
            if (monthLoads.last() < 0)
                return run.fail(error);
        }
    }
    const double monthImport = median(monthImports), monthLoad = median(monthLoads);
    q.exec(QStringLiteral("TRUNCATE TABLE escala"));
    q.exec(QStringLiteral("TRUNCATE TABLE entradacredito"));

    // The year's file once, then LOAD DATA of its day rows.
    resetPeak();
    const double import = Bench::seconds([&] {
        r = importFile(year, connection, dir);
        return !r.stopped;
    });
    const double yearPeak = peakMb();
    if (import < 0)
        return run.fail(r.message);
    // Every punch written, the clock file's other records (header, company, adjustment,
    // employees, trailer) read as no punch.
    if (r.counts.written != lines || r.counts.otherRecords != employees + 4)
        return run.fail(QStringLiteral("the import read %1 punches and %2 other records of %3 and %4")
                            .arg(r.counts.written)
                            .arg(r.counts.otherRecords)
                            .arg(lines)
                            .arg(employees + 4));
    const qint64 yearRows = dayRows(db);
    const QString yearDays = dir.filePath(QStringLiteral("ano-dias.tsv"));
    if (!writeDayRows(db, yearDays, &columns, &error))
        return run.fail(error);
    const double load = loadDayRows(client, db, yearDays, columns, &error);
    if (load < 0)
        return run.fail(error);
    const double monthLinesLoad = loadLines(client, db, dir.filePath(QStringLiteral("mes.tsv")), &error);
    const double linesLoad = monthLinesLoad < 0 ? -1 : loadLines(client, db, dir.filePath(QStringLiteral("ano.tsv")), &error);
    if (linesLoad < 0)
        return run.fail(error);
    std::printf("  month import %s s against LOAD DATA %s s, %d runs taking turns at going first\n",
                qPrintable(rangeOf(monthImports)), qPrintable(rangeOf(monthLoads)), runs);
    run.figure("lines", double(lines), "lines");
    run.ratio("import-month-lines", monthImport, "s",
              QStringLiteral("LOAD DATA of the same %1 punch lines into a table without keys").arg(monthLines),
              monthLinesLoad, 2.0);
    run.ratio("import-lines", import, "s",
              QStringLiteral("LOAD DATA of the same %1 punch lines into a table without keys").arg(lines), linesLoad, 2.0);
    run.ratio("import-month", monthImport, "s",
              QStringLiteral("LOAD DATA of the %1 day rows it writes into a table like escala, medians of %2 runs")
                  .arg(monthRows)
                  .arg(runs),
              monthLoad, 1.5);
    run.ratio("import", import, "s",
              QStringLiteral("LOAD DATA of the %1 day rows it writes into a table like escala").arg(yearRows), load, 1.5);
    run.figure("peak-month", monthPeak, "MB");
    run.figure("peak-year", yearPeak, "MB");
    run.figure("peak-difference", yearPeak - monthPeak, "MB (goal within 50)");

    // A second import of the same file leaves the same rows.
    const auto checksum = [&] {
        QSqlQuery c(db);
        c.exec(QStringLiteral("SELECT COUNT(*), SUM(CRC32(CONCAT_WS('|', Numero, DataDe, HoraDe, HoraIntervaloDe, "
                              "HoraIntervaloAte, HoraAte))) FROM escala"));
        c.next();
        return c.value(0).toString() + QLatin1Char('/') + c.value(1).toString();
    };
    const QString before = checksum();
    r = importFile(year, connection, dir);
    if (r.stopped || checksum() != before)
        return run.fail(QStringLiteral("a second import changed the rows: %1 then %2").arg(before, checksum()));
    run.figure("second-import-same-rows", 1, "yes");

    // The same files on a database that already holds the days and hour-bank rows of the months
    // before them, as a clerk's does after a year of imports, against LOAD DATA into a table that
    // holds the same days.
    const int priorDays = int(run.option("prior-days", 140)); // some 100 working days an employee
    const auto dropFrom = [&](const char *table, const char *column) {
        QSqlQuery d(db);
        return d.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 >= ?").arg(QLatin1String(table), QLatin1String(column)))
            && (d.addBindValue(from), d.exec());
    };
    q.exec(QStringLiteral("TRUNCATE TABLE escala"));
    q.exec(QStringLiteral("TRUNCATE TABLE entradacredito"));
    QSqlQuery fill(db);
    if (!fill.prepare(QStringLiteral("INSERT INTO escala (Numero, Empresa, DataDe, HoraDe, HoraIntervaloDe, "
                                     "HoraIntervaloAte, HoraAte, Falta) SELECT r.numero, r.Empresa, d.dia, '08:02', "
                                     "'12:01', '13:03', '17:04', 'N' FROM registro r JOIN (SELECT DATE_SUB(?, INTERVAL "
                                     "seq DAY) AS dia FROM seq_1_to_%1) d WHERE WEEKDAY(d.dia) < 5")
                          .arg(priorDays))
        || (fill.addBindValue(from), !fill.exec())
        || !q.exec(QStringLiteral("INSERT INTO entradacredito (Matricula, Empresa, Data, Horas, Tipo) SELECT Numero, "
                                  "Empresa, DataDe, IF(DAYOFMONTH(DataDe) % 2 = 0, '00:20', '00:15'), "
                                  "IF(DAYOFMONTH(DataDe) % 2 = 0, 'C', 'D') FROM escala WHERE DAYOFMONTH(DataDe) % 6 < 1"))
        || !q.exec(QStringLiteral("DROP TABLE IF EXISTS escala_carga"))
        || !q.exec(QStringLiteral("CREATE TABLE escala_carga LIKE escala"))
        || !q.exec(QStringLiteral("INSERT INTO escala_carga SELECT * FROM escala")))
        return run.fail(fill.lastError().text() + q.lastError().text());
    const qint64 priorRows = dayRows(db);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM entradacredito"));
    const qint64 priorBank = q.next() ? q.value(0).toLongLong() : -1;
    QList<double> heldImports, heldLoads;
    for (int round = 0; round < runs; ++round) {
        const bool loadFirst = round % 2 == 1;
        if (loadFirst) {
            heldLoads << loadDayRows(client, db, monthDays, columns, &error, from);
            if (heldLoads.last() < 0)
                return run.fail(error);
        }
        if (!dropFrom("escala", "DataDe") || !dropFrom("entradacredito", "Data"))
            return run.fail(QStringLiteral("the imported days were not deleted"));
        heldImports << Bench::seconds([&] {
            r = importFile(month, connection, dir);
            return !r.stopped;
        });
        if (heldImports.last() < 0)
            return run.fail(r.message);
        if (!loadFirst) {
            heldLoads << loadDayRows(client, db, monthDays, columns, &error, from);
            if (heldLoads.last() < 0)
                return run.fail(error);
        }
    }
    if (!dropFrom("escala", "DataDe") || !dropFrom("entradacredito", "Data"))
        return run.fail(QStringLiteral("the imported days were not deleted"));
    const double heldYear = Bench::seconds([&] {
        r = importFile(year, connection, dir);
        return !r.stopped;
    });
    if (heldYear < 0)
        return run.fail(r.message);
    const double heldYearLoad = loadDayRows(client, db, yearDays, columns, &error, from);
    if (heldYearLoad < 0)
        return run.fail(error);
    std::printf("  on a database of %lld day rows and %lld hour-bank rows before the files' days: month import %s s "
                "against LOAD DATA %s s\n",
                static_cast<long long>(priorRows), static_cast<long long>(priorBank), qPrintable(rangeOf(heldImports)),
                qPrintable(rangeOf(heldLoads)));
    run.ratio("import-month-held", median(heldImports), "s",
              QStringLiteral("LOAD DATA of the %1 day rows it writes into a table like escala holding %2 days, medians "
                             "of %3 runs")
                  .arg(monthRows)
                  .arg(priorRows)
                  .arg(runs),
              median(heldLoads), 1.5);
    run.ratio("import-held", heldYear, "s",
              QStringLiteral("LOAD DATA of the %1 day rows it writes into a table like escala holding %2 days")
                  .arg(yearRows)
                  .arg(priorRows),
              heldYearLoad, 1.5);
    return true;
}

// A file out of date order is read again in passes of some days each, each written as a batch:
// its peak memory against the same punches in date order, both more than one batch.
BENCHMARK(punchShuffledMemory, "attendance.punch-shuffled-memory",
          "Peak memory of a punch import of a file out of date order vs the same punches in date order")
{
    const int employees = int(run.option("employees", 5000));
    const int days = int(run.option("days", 140)); // 100 working days: two million lines, two batches and more
    const QString connection = QStringLiteral("bench-shuffled");
    QSqlDatabase db;
    if (!run.scratchDatabase("shuffled", connection, &db))
        return false;
    QString error;
    if (!addEmployees(db, employees, &error))
        return run.fail(error);
    QTemporaryDir dir;
    const QDate from(2025, 1, 1);
    const QString ordered = dir.filePath(QStringLiteral("ordem.txt")), shuffled = dir.filePath(QStringLiteral("fora.txt"));
    const qint64 lines = writePunches(ordered, dir.filePath(QStringLiteral("ordem.tsv")), employees, from, days);
    if (lines < 0 || writeShuffledPunches(shuffled, employees, from, days) != lines)
        return run.fail(QStringLiteral("punch files not written"));
    ::sync();
    QSqlQuery q(db);
    const auto importOnce = [&](const QString &file, double *peak, double *seconds) {
        q.exec(QStringLiteral("TRUNCATE TABLE escala"));
        q.exec(QStringLiteral("TRUNCATE TABLE entradacredito"));
        PunchImport::Result r;
        resetPeak();
        *seconds = Bench::seconds([&] {
            r = importFile(file, connection, dir);
            return !r.stopped;
        });
        *peak = peakMb();
        if (*seconds < 0 || r.counts.written != lines) {
            error = QStringLiteral("%1: %2 of %3 punches written. %4").arg(file).arg(r.counts.written).arg(lines).arg(r.message);
            return false;
        }
        return true;
    };
    double orderedPeak = 0, orderedSeconds = 0, shuffledPeak = 0, shuffledSeconds = 0;
    // The shuffled file first: nothing the ordered import left in the process is counted for it.
    if (!importOnce(shuffled, &shuffledPeak, &shuffledSeconds) || !importOnce(ordered, &orderedPeak, &orderedSeconds))
        return run.fail(error);
    std::printf("  %lld punches: out of order %.1f s, in date order %.1f s\n", static_cast<long long>(lines),
                shuffledSeconds, orderedSeconds);
    run.figure("lines", double(lines), "lines");
    run.ratio("peak-shuffled", shuffledPeak, "MB", QStringLiteral("the same punches in date order"), orderedPeak, 1.5);
    run.ratio("time-shuffled", shuffledSeconds, "s", QStringLiteral("the same punches in date order"), orderedSeconds, 0);
    return true;
}

namespace {

// The machine's load over the last minute, as /proc/loadavg gives it.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().split(' ').value(0)) : QStringLiteral("?");
}

} // namespace

// "Cancela" as the window sends it, at ten points spread over an import of several batches:
// the time from the click to the import's end, with how far the import had got.
BENCHMARK(punchCancel, "attendance.punch-cancel",
          "Click-to-stop times of a punch import of several batches cancelled at ten points")
{
    const int employees = int(run.option("employees", 5000));
    const int days = int(run.option("days", 98)); // some 70 working days: 1.4 million lines, two batches
    const QString connection = QStringLiteral("bench-cancel");
    QSqlDatabase db;
    if (!run.scratchDatabase("cancel", connection, &db))
        return false;
    QString error;
    if (!addEmployees(db, employees, &error))
        return run.fail(error);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ponto.txt"));
    const qint64 lines = writePunches(file, dir.filePath(QStringLiteral("ponto.tsv")), employees, QDate(2025, 1, 1), days);
    if (lines < 0)
        return run.fail(QStringLiteral("punch file not written"));
    QSqlQuery q(db);
    const auto empty = [&] {
        q.exec(QStringLiteral("TRUNCATE TABLE escala"));
        q.exec(QStringLiteral("TRUNCATE TABLE entradacredito"));
    };
    // Runs the import as the window does, cancelling `cancelAfter` ms after its start (never when
    // negative); gives the ms from the cancel to the answer, or the whole import's when not
    // cancelled, and in `logged` the ms to the end of the log.
    double logged = 0;
    const auto importOnce = [&](double cancelAfter, PunchImport::Result *result, qint64 *linesAtClick) {
        QFile in(file), log(dir.filePath(QStringLiteral("import.log")));
        in.open(QIODevice::ReadOnly);
        log.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QElapsedTimer clock;
        clock.start();
        BackgroundImport running(in, log, connection, PunchImport::Options{});
        qint64 clicked = -1;
        *linesAtClick = -1;
        while (!running.answered()) {
            if (clicked < 0 && cancelAfter >= 0 && clock.nsecsElapsed() >= qint64(cancelAfter * 1e6)) {
                *linesAtClick = running.linesRead();
                running.cancel();
                clicked = clock.nsecsElapsed();
            }
            QThread::usleep(500);
        }
        const qint64 answered = clock.nsecsElapsed();
        *result = running.answer();
        (void)running.result();
        logged = double(clock.nsecsElapsed() - std::max<qint64>(clicked, 0)) / 1e6;
        return double(answered - std::max<qint64>(clicked, 0)) / 1e6;
    };
    PunchImport::Result r;
    qint64 atClick = 0;
    empty();
    const double whole = importOnce(-1, &r, &atClick);
    if (r.stopped)
        return run.fail(r.message);
    std::printf("  whole import of %lld lines: %.0f ms (load %s)\n", static_cast<long long>(lines), whole,
                qPrintable(loadAverage()));
    double worst = 0, last = whole;
    for (int point = 0; point < 10; ++point) {
        empty();
        // A busy machine runs one import faster than another: a click planned after this one's
        // end is made again earlier, the last time at the start, which no import ends before.
        double after = whole * (point + 0.5) / 10, stop = -1;
        for (int attempt = 0; attempt < 4; ++attempt) {
            stop = importOnce(after, &r, &atClick);
            if (atClick >= 0)
                break;
            last = stop;
            after = attempt < 2 ? std::min(after, last) * 0.5 : 0;
            empty();
        }
        if (atClick < 0)
            return run.fail(QStringLiteral("every import ended before its click"));
        worst = std::max(worst, stop);
        std::printf("  click at %6.0f ms (line %8lld): answered after %4.0f ms (log whole after %4.0f ms), %s; "
                    "load %s\n",
                    after, static_cast<long long>(atClick), stop, logged,
                    r.cancelled ? "cancelled" : (r.stopped ? "stopped" : "finished whole"), qPrintable(loadAverage()));
        if (!r.cancelled)
            return run.fail(QStringLiteral("the click at %1 ms got no answer: %2").arg(after).arg(r.message));
    }
    run.figure("worst-click-to-stop", worst, "ms (goal within 500)");
    return true;
}

BENCHMARK(attendanceSummary, "attendance.summary",
          "Attendance summary of a month for a company vs its own statements sent by a plain client")
{
    const int employees = int(run.option("employees", 1000));
    const QString connection = QStringLiteral("bench-summary");
    QSqlDatabase db;
    if (!run.scratchDatabase("summary", connection, &db))
        return false;
    QString error;
    if (!addEmployees(db, employees, &error))
        return run.fail(error);
    // A year of schedule days (working days) for each employee, a few absences.
    QSqlQuery q(db);
    for (int e = 1; e <= employees; ++e) {
        QStringList rows;
        for (int d = 0; d < 365; ++d) {
            const QDate day = QDate(2025, 1, 1).addDays(d);
            if (day.dayOfWeek() > 5)
                continue;
            const bool absent = (d + e) % 29 == 0;
            rows << QStringLiteral("('%1', '%2', '%3', %4, %5)")
                        .arg(number(e), Company, day.toString(Qt::ISODate),
                             absent ? QStringLiteral("null, null, null, null") : QStringLiteral("'08:00', '12:00', '13:00', '17:12'"),
                             absent ? QStringLiteral("'S'") : QStringLiteral("'N'"));
        }
        if (!q.exec(QStringLiteral("INSERT INTO escala (Numero, Empresa, DataDe, HoraDe, HoraIntervaloDe, HoraIntervaloAte, "
                                   "HoraAte, Falta) VALUES ")
                    + rows.join(QLatin1Char(','))))
            return run.fail(q.lastError().text());
    }
    AttendanceSummary::Filter f;
    f.start = QDate(2025, 12, 1);
    f.end = QDate(2025, 12, 31);
    f.empresa = Company;
    // The yardstick: each run's own statements sent again by a plain client.
    int rows = 0;
    QStringList firstStatements, currentStatements;
    Replay::start();
    const qint64 before = Dataset::statementCount();
    const double first = Bench::seconds([&] { rows = AttendanceSummary::resumo(f, connection)->rowCount(); return rows > 0; });
    const qint64 statements = Dataset::statementCount() - before;
    if (!Replay::stop(&firstStatements, &error))
        return run.fail(error);
    Replay::start();
    const qint64 beforeCurrent = Dataset::statementCount();
    const double current = Bench::seconds([&] { return AttendanceSummary::resumo(f, connection)->rowCount() == rows; }, 3);
    const qint64 perCurrentRun = (Dataset::statementCount() - beforeCurrent) / 3;
    if (!Replay::stop(&currentStatements, &error))
        return run.fail(error);
    currentStatements = currentStatements.mid(0, currentStatements.size() / 3);
    const double replayCurrent = Bench::seconds([&] { return Replay::run(db, currentStatements, &error); }, 3);
    if (replayCurrent < 0)
        return run.fail(error);
    // The first run's writes, sent again, find their rows already written: the server still
    // finds and compares them.
    const double replayFirst = Bench::seconds([&] { return Replay::run(db, firstStatements, &error); });
    if (replayFirst > 0)
        run.ratio("first-run", first, "s", QStringLiteral("its %1 statements sent by a plain client").arg(firstStatements.size()),
                  replayFirst);
    else
        run.figure("first-run", first, QStringLiteral("s (its statements could not be sent again: %1)").arg(error));
    run.ratio("current", current, "s", QStringLiteral("its %1 statements sent by a plain client").arg(currentStatements.size()),
              replayCurrent, 3.0);
    run.figure("statements-per-employee", double(statements) / std::max(1, rows), "statements");
    // Nothing is written when the stored differences are current: the reads alone.
    run.figure("statements-current-run", double(perCurrentRun), "statements");
    return true;
}
