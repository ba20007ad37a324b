/*
 * Measures how a grouped listing goes from SQL rows to PDF at two row counts, and checks that time
 * and memory grow within set goals. The parent process fills a test database once with the larger
 * count, then starts its own program again with --child for each measurement, because peak memory
 * belongs to a whole process and would carry over from one size to the next. A child warms up the
 * report engine, times fetch, layout and PDF writing, and prints one line of figures. The parent
 * reads that line in the same order, takes medians and turns the goals into its exit code.
 */
#include "core/output/document_formats.h"
#include "core/output/listing_layout.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/pages/render.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include "platform/report/layout/catalogue.h"

namespace {
// The layouts printed here, which print only once catalogued.
const Report::Catalogued testLayouts{"bench"};
} // namespace

namespace {

// Peak resident memory of this process in MB.
double peakMb()
{
    // The kernel keeps the highest resident size in the VmHWM line, in kB: "VmHWM: 204800 kB"
    // loses its label, keeps the first word and gives 200 MB. The result is 0 where the file or
    // the line is not there.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Builds the layout used by both the warm-up and the measured run. Groups are numbered in the
// order they are added, 0 for company, 1 for unit and 2 for employee, and headers, footers and
// totals refer to them by that number.
Report::Layout listing()
{
    using namespace Report;
    Builder b(QStringLiteral("bench"), QStringLiteral("RELAÇÃO DE PAGAMENTOS"));
    b.landscape();
    addListingHeader(b, QStringLiteral("RELAÇÃO DE PAGAMENTOS"), true);
    const Font bold{QStringLiteral("Arial"), 9, true};
    b.group(QStringLiteral("Empresa"), {QStringLiteral("Empresa")});
    b.group(QStringLiteral("Unidade"), {QStringLiteral("Empresa"), QStringLiteral("Unidade")}, true);
    // Each inner group repeats the columns of the outer ones in its key. The same unit names occur
    // under every company, so the unit's name alone would not tell a new group from the last one.
    b.group(QStringLiteral("Empregado"), {QStringLiteral("Empresa"), QStringLiteral("Unidade"), QStringLiteral("Numero")});
    b.groupHeader(0, 6).field(QStringLiteral("Empresa"), {0, 1, 150, 5}, {}, bold).text = QString();
    b.groupHeader(1, 5).field(QStringLiteral("Unidade"), {5, 0.5, 150, 4.5}, {}, bold);
    auto emp = b.groupHeader(2, 4.5);
    emp.field(QStringLiteral("Numero"), {10, 0, 20, 4});
    emp.field(QStringLiteral("Funcionario"), {32, 0, 100, 4});
    auto d = b.detail(4);
    d.field(QStringLiteral("Data"), {40, 0, 25, 4}, Formats::Date);
    d.field(QStringLiteral("Descricao"), {66, 0, 100, 4});
    // The box starts at 200 and is 30 wide, like those of the sums below, so the totals stand in
    // the column of the values they add.
    d.field(QStringLiteral("Valor"), {200, 0, 30, 4}, Formats::Money, {}, Align::Right);
    // The number after the column is the group the sum covers and matches the footer it stands in;
    // the summary passes -1 to cover the whole report.
    b.groupFooter(2, 4.5).sum(QStringLiteral("Valor"), 2, {200, 0, 30, 4}, Formats::Money);
    auto unit = b.groupFooter(1, 5);
    unit.label(QStringLiteral("Total da unidade"), {5, 0.5, 60, 4}, bold);
    unit.count(QStringLiteral("Numero"), 1, {150, 0.5, 20, 4}, bold);
    unit.sum(QStringLiteral("Valor"), 1, {200, 0.5, 30, 4}, Formats::Money, bold);
    auto company = b.groupFooter(0, 6);
    company.label(QStringLiteral("Total da empresa"), {0, 1, 60, 4}, bold);
    company.sum(QStringLiteral("Valor"), 0, {200, 1, 30, 4}, Formats::Money, bold);
    auto summary = b.summary(6);
    summary.label(QStringLiteral("Total geral"), {0, 1, 60, 4}, bold);
    summary.count(QStringLiteral("Numero"), -1, {150, 1, 20, 4}, bold);
    summary.sum(QStringLiteral("Valor"), -1, {200, 1, 30, 4}, Formats::Money, bold);
    return b.layout();
}

bool fill(TestDatabase &db, int rows)
{
    if (!db.exec("CREATE TABLE pagamentos (id INT AUTO_INCREMENT PRIMARY KEY, Empresa VARCHAR(50), Unidade VARCHAR(50), "
                 "Numero VARCHAR(8), Funcionario VARCHAR(60), Data DATE, Descricao VARCHAR(60), Valor DOUBLE) "
                 "DEFAULT CHARSET=latin1"))
        return false;
    QSqlQuery q(db.db());
    // One transaction for all the inserts; otherwise the server would commit after every row.
    db.db().transaction();
    q.prepare("INSERT INTO pagamentos (Empresa, Unidade, Numero, Funcionario, Data, Descricao, Valor) VALUES (?,?,?,?,?,?,?)");
    for (int i = 0; i < rows; ++i) {
        const int employee = i / 4; // four payments per employee
        // Company and unit come from the employee number, so an employee's four rows stay in one
        // group. Employee 42 falls in company 2 and unit 0 (42 / 5 = 8, 8 % 8 = 0), as employee 2
        // does. The 40 pairs take turns, so rows are not stored in listing order and the child's
        // query has to sort them.
        q.addBindValue(QStringLiteral("Empresa %1").arg(employee % 5));
        q.addBindValue(QStringLiteral("Unidade %1").arg((employee / 5) % 8));
        // Padded to eight digits so that sorting the text gives numeric order: 00000009 comes
        // before 00000010.
        q.addBindValue(QStringLiteral("%1").arg(employee, 8, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Empregado número %1").arg(employee));
        q.addBindValue(QDate(2026, 1, 1).addDays(i % 28));
        q.addBindValue(QStringLiteral("Pagamento %1").arg(i % 4 + 1));
        q.addBindValue(100.0 + (i % 97) * 1.25);
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    return db.db().commit();
}

// One size in this process: prints "rows fetch layout pdf pages peak".
int child(const QString &database, int rows)
{
    ConnectionSettings settings = TestDatabase::serverSettings();
    settings.database = database;
    QString error;
    if (!Connection::open(settings, QLatin1String(Connection::MainName), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Fonts and the PDF machinery load once; keep that out of the figures.
    {
        // Has no source set, so the warm-up reads no payments. The block releases its document and
        // directory before the baseline is taken.
        Report::Run warm(listing());
        Report::Document doc;
        warm.build(doc);
        QTemporaryDir dir;
        Report::writePdf(doc, dir.filePath("w.pdf"), nullptr);
    }
    // The mark never goes down, so this is the floor of the peak printed at the end.
    const double baseline = peakMb();
    QElapsedTimer t;
    t.start();
    // The sort follows the group keys, since rows of one group must be adjacent to be printed as
    // one, and id keeps an employee's payments in insertion order. The limit applies after
    // sorting, so the small run prints the opening rows of the large listing.
    Report::SqlSource sql(Connection::main(),
                          QStringLiteral("select Empresa, Unidade, Numero, Funcionario, Data, Descricao, Valor from pagamentos "
                                         "order by Empresa, Unidade, Numero, id limit %1").arg(rows));
    auto table = Report::TableSource::copyOf(sql, &error);
    if (!table) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double fetch = t.nsecsElapsed() / 1e9;
    t.restart();
    Report::Run run(listing());
    // The run reads the copied table and not the query, which keeps the fetch a figure of its own.
    run.setSource(table);
    Report::Document doc;
    if (!run.build(doc, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double layout = t.nsecsElapsed() / 1e9;
    t.restart();
    QTemporaryDir dir;
    if (!Report::writePdf(doc, dir.filePath("bench.pdf"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double pdf = t.nsecsElapsed() / 1e9;
    const qint64 size = QFileInfo(dir.filePath("bench.pdf")).size();
    // TAVOLIM_BENCH_PDF keeps the file to look at.
    if (qEnvironmentVariableIsSet("TAVOLIM_BENCH_PDF"))
        QFile::copy(dir.filePath("bench.pdf"), qEnvironmentVariable("TAVOLIM_BENCH_PDF"));
    // Eight values parted by spaces, in the order the parent's measure() reads them; change both
    // together. Nothing else may go to standard output, so errors go to stderr.
    std::printf("%d %.4f %.4f %.4f %d %.1f %.1f %lld\n", table->rowCount(), fetch, layout, pdf, doc.pageCount(), peakMb(),
                baseline, size);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the QApplication, which picks its platform plugin when constructed; with this one
    // no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Handled before anything else, so a child uses the database named by its parent and creates
    // none itself.
    if (args.size() >= 4 && args[1] == QLatin1String("--child"))
        return child(args[2], args[3].toInt());
    int small = 1000, large = 10000, repeat = 3;
    // Stops one short of the end, so an option always has a value after it.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--small"))
            small = args[i + 1].toInt();
        if (args[i] == QLatin1String("--large"))
            large = args[i + 1].toInt();
        // At least one run, as the medians below need a non-empty list.
        if (args[i] == QLatin1String("--repeat"))
            repeat = std::max(1, args[i + 1].toInt());
    }
    TestDatabase db(TestDatabase::Content::Empty);
    if (!db.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.error()));
        return 1;
    }
    // Filled once with the large count; the small runs take part of it through the query's limit.
    // A small count above the large one makes measure() fail, because the child then reports fewer
    // rows than asked for.
    if (!fill(db, large))
        return 1;
    struct Figures {
        int rows = 0;
        double fetch = 0, layout = 0, pdf = 0, peak = 0, baseline = 0;
        int pages = 0;
        qint64 bytes = 0;
    };
    auto measure = [&](int rows, Figures &f) {
        QProcess p;
        // Lets a child's error message through to the terminal while its standard output stays
        // apart for reading the figures.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(app.applicationFilePath(), {QStringLiteral("--child"), db.name(), QString::number(rows)});
        // Waits without a time limit; the default would give up after 30 seconds.
        p.waitForFinished(-1);
        QTextStream in(p.readAllStandardOutput());
        in >> f.rows >> f.fetch >> f.layout >> f.pdf >> f.pages >> f.peak >> f.baseline >> f.bytes;
        // A child that printed nothing leaves the row count unequal to the one asked for, so the
        // count is checked besides the exit code.
        return p.exitCode() == 0 && f.rows == rows;
    };
    // Each size is rendered `repeat` times, the sizes taking turns over the same generated rows, so
    // a busy moment of the machine falls on both; each figure is the median of its runs.
    QList<Figures> smallRuns, largeRuns;
    for (int r = 0; r < repeat; ++r) {
        Figures a, b;
        if (!measure(small, a) || !measure(large, b)) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        smallRuns << a;
        largeRuns << b;
    }
    // Takes the median of each figure by itself, so the fetch and layout shown may come from
    // different runs. Rows, pages, bytes and baseline are those of the first run.
    const auto medianOf = [](QList<Figures> runs) {
        const auto pick = [&](auto field) {
            QList<double> v;
            for (const Figures &f : runs)
                v << double(f.*field);
            std::sort(v.begin(), v.end());
            return v.at(v.size() / 2);
        };
        Figures m = runs.first();
        m.fetch = pick(&Figures::fetch);
        m.layout = pick(&Figures::layout);
        m.pdf = pick(&Figures::pdf);
        m.peak = pick(&Figures::peak);
        return m;
    };
    const Figures a = medianOf(smallRuns), b = medianOf(largeRuns);
    std::printf("Grouped listing (company > unit > employee, sums per group) to PDF, median of %d runs of each size\n",
                repeat);
    std::printf("%8s %8s %10s %10s %10s %10s %10s %10s\n", "rows", "pages", "fetch s", "layout s", "pdf s", "render s",
                "peak MB", "PDF KB");
    for (const Figures *f : {&a, &b})
        std::printf("%8d %8d %10.3f %10.3f %10.3f %10.3f %10.1f %10lld\n", f->rows, f->pages, f->fetch, f->layout, f->pdf,
                    f->layout + f->pdf, f->peak, f->bytes / 1024);
    // Render time is layout plus PDF, without the fetch. The default sizes differ tenfold, so a
    // goal of 11 allows linear growth and a tenth more.
    const double ratio = (b.layout + b.pdf) / (a.layout + a.pdf);
    const double total = (b.fetch + b.layout + b.pdf) / (a.fetch + a.layout + a.pdf);
    std::printf("render time ratio %d/%d rows: %.2f (goal <= 11)\n", large, small, ratio);
    std::printf("fetch+render time ratio: %.2f\n", total);
    std::printf("peak memory growth over the %d-row run: %.1f MB (goal <= 50)\n", small, b.peak - a.peak);
    // Exits with 0 when both goals hold and 2 when either is missed, apart from the 1 of a failed
    // run. The ratio that includes the fetch is printed but not judged.
    return ratio <= 11 && b.peak - a.peak <= 50 ? 0 : 2;
}
