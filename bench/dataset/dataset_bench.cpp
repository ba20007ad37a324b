// Figures of the dataset layer, measured side by side on one server in one run.

#include "bench/datagen/mariadb_client.h"
#include "core/database/connection.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/bulk_insert.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/views/dataset_model.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

ConnectionSettings server()
{
    ConnectionSettings s;
    s.server = qEnvironmentVariable("TAVOLIM_DB_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariable("TAVOLIM_DB_PORT", QStringLiteral("3306"));
    s.user = qEnvironmentVariable("TAVOLIM_DB_USER", QStringLiteral("root"));
    s.password = qEnvironmentVariable("TAVOLIM_DB_PASSWORD");
    return s;
}

// Flushed line by line so progress shows at once even when the output goes to a pipe or a file.
void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

bool exec(const QString &sql)
{
    QSqlQuery q(Connection::main());
    if (!q.exec(sql)) {
        say("FAILED: " + sql.left(200) + ": " + q.lastError().text());
        return false;
    }
    return true;
}

// The number of statements this session has sent, as the server counts them. The SHOW is itself
// counted, so the difference between two calls includes one extra. The row holds name and value,
// hence column 1.
qint64 questions()
{
    QSqlQuery q(Connection::main());
    q.exec("SHOW SESSION STATUS LIKE 'Questions'");
    return q.next() ? q.value(1).toLongLong() : 0;
}

// One order for three uses: the generated rows, the BulkInserter and the LOAD DATA file all follow
// it. ID is left out so that both tables number their rows themselves, and the comparison later
// joins on those numbers.
const QStringList Columns = {"Numero", "Empresa", "DataDe", "HoraDe", "HoraIntervaloDe", "HoraIntervaloAte",
                             "HoraAte", "Observacao", "Falta"};

// Shared by both tables so that each path pays for the same keys and engine.
const char *EscalaDdl = "(ID INT AUTO_INCREMENT PRIMARY KEY, Numero VARCHAR(8), Empresa VARCHAR(50), DataDe DATE, "
                        "HoraDe VARCHAR(5), HoraIntervaloDe VARCHAR(5), HoraIntervaloAte VARCHAR(5), HoraAte VARCHAR(5), "
                        "Observacao VARCHAR(100), Falta VARCHAR(1), KEY k_emp (Numero, Empresa, DataDe)) "
                        "ENGINE=InnoDB DEFAULT CHARSET=latin1";

// Minutes since midnight as a clock time: 470 gives 07:50.
QString hhmm(int minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Writes the same rows once through BulkInserter and once through LOAD DATA, compares the two
// tables, then times opening the filled one. True only when no row was refused and all rows
// compare equal, so a fast but wrong insert fails the run.
bool bulkFigures(qint64 rows, const QString &database)
{
    if (!exec(QStringLiteral("CREATE TABLE escala ") + EscalaDdl) || !exec(QStringLiteral("CREATE TABLE escala_carga ") + EscalaDdl))
        return false;
    // The same rows for both paths, made before any clock runs.
    QVector<QVariantList> data;
    data.reserve(rows);
    // The fixed seed gives the same rows in each run, so figures from different runs compare like
    // with like.
    QRandomGenerator random(7);
    // About 100 rows per employee: a million rows make 10,000 employees, and fewer than 100 rows
    // still leave one, which the divisions below need.
    const int employees = int(std::max<qint64>(1, rows / 100));
    const QString company = QStringLiteral("Construtora Guanabara Ltda");
    for (qint64 i = 0; i < rows; ++i) {
        // One row in twenty on average is an absence, with empty times and a remark, so both paths
        // also carry NULLs and accented text.
        const bool absent = random.bounded(20) == 0;
        const QVariant none;
        // Each pass over the employees goes three days further back. With 10,000 employees, row
        // 25,000 belongs to 00005001 and lies two passes, or six days, before the last day:
        // 2025-12-25. The times fall in 07:50 to 08:10, 11:55 to 12:05, 12:55 to 13:05 and 16:45
        // to 17:15.
        data.append({QStringLiteral("%1").arg(int(i % employees) + 1, 8, 10, QLatin1Char('0')), company,
                     QDate(2025, 12, 31).addDays(-int(i / employees) * 3),
                     absent ? none : hhmm(470 + random.bounded(21)), absent ? none : hhmm(715 + random.bounded(11)),
                     absent ? none : hhmm(775 + random.bounded(11)), absent ? none : hhmm(1005 + random.bounded(31)),
                     absent ? QVariant(QStringLiteral("Falta às 8h – atestado")) : none,
                     absent ? QStringLiteral("S") : QStringLiteral("N")});
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("escala.tsv");
    {
        // The stream and the file live in this block only, so the text is flushed and the file
        // closed before it is read back below.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        QTextStream text(&out);
        text.setEncoding(QStringConverter::Latin1);
        for (const QVariantList &r : std::as_const(data)) {
            for (int c = 0; c < r.size(); ++c) {
                if (c)
                    text << '\t';
                const QVariant &v = r[c];
                // \N is how LOAD DATA reads NULL; an empty field would load as an empty string and
                // no longer match the bulk rows.
                text << (!v.isValid() ? QStringLiteral("\\N")
                                      : v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                                             : v.toString());
            }
            text << '\n';
        }
    }
    // cp1252's "–" is not in Latin1's codec: write that one text by hand in the file's bytes.
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        f.close();
        bytes.replace(QByteArray("Falta \xe0s 8h ? atestado"), QByteArray("Falta \xe0s 8h \x96 atestado"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }

    QElapsedTimer clock;
    clock.start();
    BulkResult result;
    {
        // One transaction around all batches spares a commit per statement. finish() comes before
        // the commit so that whatever it still sends belongs to the transaction, and the commit is
        // part of the measured time.
        Transaction t;
        BulkInserter bulk("escala", Columns, 1000);
        for (const QVariantList &r : std::as_const(data))
            bulk.add(r);
        result = bulk.finish();
        t.commit();
    }
    const double bulkSeconds = clock.nsecsElapsed() / 1e9;

    const ConnectionSettings s = server();
    QString loadError;
    // The time returned leaves out the client's start and login, so only the load is set against
    // the bulk insert.
    const double loadMs = MariadbClient::loadData(s, database, QStringLiteral("escala_carga"), file, Columns, &loadError);
    if (loadMs < 0) {
        say("mariadb client failed: " + loadError);
        return false;
    }
    const double loadSeconds = loadMs / 1e3;

    QSqlQuery q(Connection::main());
    // Returns the two row counts and the number of matching pairs, in columns 0 to 2. The nullable
    // columns need <=>, which holds for two NULLs; with a plain = the absence rows would drop out
    // of the count.
    q.exec("SELECT (SELECT COUNT(*) FROM escala), (SELECT COUNT(*) FROM escala_carga), "
           "(SELECT COUNT(*) FROM escala e JOIN escala_carga c ON c.ID = e.ID AND c.Numero = e.Numero "
           "AND c.DataDe = e.DataDe AND c.HoraDe <=> e.HoraDe AND c.HoraAte <=> e.HoraAte AND c.Falta = e.Falta "
           "AND c.Observacao <=> e.Observacao)");
    q.next();
    say(QStringLiteral("bulk insert: %1 rows inserted, %2 refused; LOAD DATA loaded %3; %4 rows equal")
            .arg(result.inserted)
            .arg(result.refused)
            .arg(q.value(1).toLongLong())
            .arg(q.value(2).toLongLong()));
    say(QStringLiteral("bulk insert of %1 rows through BulkInserter: %2 s (%3 rows/s)")
            .arg(rows)
            .arg(bulkSeconds, 0, 'f', 2)
            .arg(qint64(rows / bulkSeconds)));
    say(QStringLiteral("LOAD DATA LOCAL INFILE of the same rows: %1 s").arg(loadSeconds, 0, 'f', 2));
    // One run each, to fill the table the figures below read; the figure with its goal alternates
    // the two over several runs (tavolim-bench bulk-insert).
    say(QStringLiteral("ratio bulk / LOAD DATA, one run: %1 (alternated runs: tavolim-bench bulk-insert)")
            .arg(bulkSeconds / loadSeconds, 0, 'f', 2));

    // Opening the large table is ready to show without reading it.
    Dataset big;
    big.setTable("escala");
    (void)big.setOrder("Numero;Empresa;DataDe"); // closed: only kept for the open
    // The counter is cumulative, so the open is charged only with what is added after this point.
    const qint64 before = Dataset::statementCount();
    clock.restart();
    if (const DbError e = big.open(); !e.ok()) {
        say("open refused: " + e.message);
        return false;
    }
    const double openMs = clock.nsecsElapsed() / 1e6;
    say(QStringLiteral("open of the %1-row table ordered by Numero;Empresa;DataDe: %2 ms, %3 statements")
            .arg(rows)
            .arg(openMs, 0, 'f', 1)
            .arg(Dataset::statementCount() - before));
    // Timed apart from the open, since reaching the far end of the order is a cost of its own.
    clock.restart();
    big.last();
    say(QStringLiteral("  last row: %1 ms").arg(clock.nsecsElapsed() / 1e6, 0, 'f', 1));
    return result.refused == 0 && q.value(2).toLongLong() == rows;
}

// Builds a small personnel database, shows it in a real table view and scrolls from top to bottom,
// timing both and counting the server's statements. It shows whether lookups and calculated fields
// cost statements per page or per row.
bool gridFigures(int employees)
{
    if (!exec("CREATE TABLE funcao (id INT AUTO_INCREMENT PRIMARY KEY, Funcao VARCHAR(50), CBO VARCHAR(10), "
              "salario DOUBLE, UNIQUE KEY (Funcao)) DEFAULT CHARSET=latin1")
        || !exec("CREATE TABLE registro (id INT AUTO_INCREMENT PRIMARY KEY, numero VARCHAR(8), Empresa VARCHAR(50), "
                 "funcionario VARCHAR(60), cargo VARCHAR(50), Salario DOUBLE, admissao DATE, "
                 "KEY k (numero, Empresa)) DEFAULT CHARSET=latin1")
        || !exec("CREATE TABLE salariofamilia (id INT AUTO_INCREMENT PRIMARY KEY, Numero VARCHAR(8), "
                 "Empresa VARCHAR(50), Filho VARCHAR(60), KEY k (Numero, Empresa)) DEFAULT CHARSET=latin1"))
        return false;
    {
        BulkInserter f("funcao", {"Funcao", "CBO", "salario"});
        // The names run from 0 to 199, the same range the employees' `cargo` takes below through i
        // % 200, so each employee's function exists in this table.
        for (int i = 0; i < 200; ++i)
            f.add({QStringLiteral("Função %1").arg(i), QStringLiteral("%1-10").arg(7000 + i), 1500.0 + i * 10});
        f.finish();
        BulkInserter r("registro", {"numero", "Empresa", "funcionario", "cargo", "Salario", "admissao"});
        BulkInserter c("salariofamilia", {"Numero", "Empresa", "Filho"});
        // Employee i has i % 3 children. For i = 5 that is 00000006 in Alfa with two; the Beta
        // employees are those with i % 3 = 0 and have none, which exercises the missing-key case
        // of the batch query.
        for (int i = 0; i < employees; ++i) {
            const QString n = QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
            const QString e = i % 3 ? QStringLiteral("Alfa") : QStringLiteral("Beta");
            r.add({n, e, QStringLiteral("Empregado %1").arg(i), QStringLiteral("Função %1").arg(i % 200), 2000.0 + i,
                   QDate(2010, 1, 1).addDays(i % 3000)});
            for (int k = 0; k < i % 3; ++k)
                c.add({n, e, QStringLiteral("Filho %1").arg(k)});
        }
        r.finish();
        c.finish();
    }

    Dataset ds;
    ds.setTable("registro");
    (void)ds.setOrder("numero Asc;Empresa Asc"); // closed: only kept for the open
    ds.addLookupField("cbo", "cargo", "funcao", "Funcao", "CBO", QMetaType::QString, 10);
    ds.addCalculatedField("TempoCasa", QMetaType::Int);
    ds.addCalculatedField("Filhos", QMetaType::Int);
    // Counted to a fixed day so the values do not change with the date of the run. An admission on
    // 2010-01-01 is 5844 days earlier, and 5844 / 365 gives 16 in whole years.
    ds.onCalcFields = [](CalcRow &row) { row.setValue("TempoCasa", row.date("admissao").daysTo(QDate(2026, 1, 1)) / 365); };
    ds.onCalcFieldsBatch = [](Dataset &, CalcBatch &batch) {
        // One statement for the page: children per employee key.
        QStringList marks;
        QVariantList values;
        for (int i = 0; i < batch.size(); ++i) {
            marks << QStringLiteral("(?,?)");
            values << batch.row(i).value("numero") << batch.row(i).value("Empresa");
        }
        QHash<QString, int> children;
        // An empty batch must skip the query, because IN () is not valid SQL.
        if (!marks.isEmpty()) {
            QSqlQuery q(Connection::main());
            // Pairs are compared as a whole, so a number that exists in two companies is not mixed
            // up. The values were appended as number then company for each row, the same order as
            // the marks.
            q.prepare("SELECT Numero, Empresa, COUNT(*) FROM salariofamilia WHERE (Numero, Empresa) IN ("
                      + marks.join(',') + ") GROUP BY Numero, Empresa");
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            q.exec();
            while (q.next())
                children.insert(q.value(0).toString() + '|' + q.value(1).toString(), q.value(2).toInt());
        }
        // GROUP BY returns no row for an employee without children, and the hash then gives its
        // default of 0. The key must be built here just as it was on insertion, number and company
        // joined by a bar.
        for (int i = 0; i < batch.size(); ++i)
            batch.row(i).setValue("Filhos", children.value(batch.row(i).value("numero").toString() + '|'
                                                               + batch.row(i).value("Empresa").toString()));
    };
    QElapsedTimer clock;
    clock.start();
    const qint64 q0 = questions();
    if (const DbError e = ds.open(); !e.ok()) {
        say("open refused: " + e.message);
        return false;
    }
    DatasetModel model(&ds);
    model.setColumns({"numero", "Empresa", "funcionario", "cargo", "cbo", "Salario", "TempoCasa", "Filhos"});
    QTableView view;
    view.resize(1000, 600);
    view.setModel(&model);
    model.attachView(&view);
    view.show();
    // Showing the view only queues its painting; handling the events here makes the first paint
    // part of the measured time.
    QApplication::processEvents();
    const double openMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    QScrollBar *bar = view.verticalScrollBar();
    int steps = 0;
    // The maximum is read again on each round, so the loop still ends at the true bottom if the
    // range changes while scrolling.
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        // repaint() draws at once, where a queued update could merge several pages into one and
        // skip the reads being measured.
        view.viewport()->repaint();
        QApplication::processEvents();
        ++steps;
    }
    const double scrollMs = clock.nsecsElapsed() / 1e6;
    // The one taken off is the SHOW STATUS that questions() itself sends.
    const qint64 statements = questions() - q0 - 1;
    say(QStringLiteral("grid over %1 employees with a lookup and two calculated fields (one batch query per page):")
            .arg(employees));
    say(QStringLiteral("  open and first paint: %1 ms; scroll end to end in %2 pages: %3 ms")
            .arg(openMs, 0, 'f', 1)
            .arg(steps)
            .arg(scrollMs, 0, 'f', 1));
    // Scaled by size so that runs can be compared: 30 statements over 10,000 employees are 3.0 per
    // 1,000 rows.
    say(QStringLiteral("  statements on the server: %1 in all = %2 per 1,000 rows")
            .arg(statements)
            .arg(statements * 1000.0 / employees, 0, 'f', 1));
    return true;
}

} // namespace

// Runs both measurements in a database of their own and drops it afterwards. Returns 2 when no
// server answers, 1 when a measurement fails and 0 otherwise.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"rows", "rows of the bulk insert", "N", "1000000"});
    parser.addOption({"grid-rows", "employees of the grid", "M", "10000"});
    parser.process(app);
    const qint64 rows = parser.value("rows").toLongLong();
    const int gridRows = parser.value("grid-rows").toInt();

    QString error;
    ConnectionSettings s = server();
    // Opened without a database first, because the one to be used does not exist yet.
    if (!Connection::open(s, QLatin1String(Connection::MainName), &error, 20)) {
        say("no server: " + error);
        return 2;
    }
    // The process id in the name keeps two runs at the same time apart.
    const QString database = QStringLiteral("bench_dataset_%1").arg(QCoreApplication::applicationPid());
    exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin1").arg(database));
    s.database = database;
    // Opened again under the same name, now inside the new database, since the table names used
    // above carry no database prefix.
    Connection::open(s, QLatin1String(Connection::MainName), &error, 20);
    // The grid comes first, and if it fails the bulk figures are skipped; the drop below runs in
    // either case.
    const bool ok = gridFigures(gridRows) && bulkFigures(rows, database);
    exec(QStringLiteral("DROP DATABASE `%1`").arg(database));
    return ok ? 0 : 1;
}
