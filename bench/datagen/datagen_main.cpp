// tavolim-datagen: fills a new database with synthetic data for benchmarks.
//   tavolim-datagen --employees N [--escala-rows M] --database NAME [--replace] [--companies C]
//                   [--seed S] [--punch-file PATH --punch-days D]
// The server comes from TAVOLIM_DB_HOST, _PORT, _USER and _PASSWORD.

#include "bench/datagen/datagen.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <cstdio>

// Parses the options, creates the database, fills it, then prints the rows written per table and
// the overall rate. Exit codes tell the caller what went wrong: 2 for a missing or malformed
// option, found before the server is contacted, 1 when creating or filling the database fails, 0
// on success.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Synthetic data for Tavolim benchmarks"));
    parser.addHelpOption();
    const QCommandLineOption employees(QStringLiteral("employees"), QStringLiteral("Employees to create."),
                                       QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption escala(QStringLiteral("escala-rows"), QStringLiteral("Schedule rows in all (default 100 per employee)."),
                                    QStringLiteral("M"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database to create."), QStringLiteral("NAME"));
    const QCommandLineOption replace(QStringLiteral("replace"), QStringLiteral("Drop the database first when it exists."));
    const QCommandLineOption companies(QStringLiteral("companies"), QStringLiteral("Companies of the group."),
                                       QStringLiteral("C"), QStringLiteral("4"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("S"),
                                  QStringLiteral("20240101"));
    const QCommandLineOption punchFile(QStringLiteral("punch-file"), QStringLiteral("Also write a time-clock punch file."),
                                       QStringLiteral("PATH"));
    const QCommandLineOption punchDays(QStringLiteral("punch-days"), QStringLiteral("Days of punches in the file."),
                                       QStringLiteral("D"), QStringLiteral("30"));
    parser.addOptions({employees, escala, database, replace, companies, seed, punchFile, punchDays});
    // process() handles --help and unknown options itself and ends the program there, so the code
    // below sees only a command line that parsed.
    parser.process(app);
    if (!parser.isSet(database)) {
        std::fprintf(stderr, "tavolim-datagen: --database NAME is required\n");
        return 2;
    }
    Datagen::Options options;
    bool ok = true;
    // Reads one option as a whole number and folds the outcome into `ok`, which stays false once
    // any value fails. "12x" and "-5" both clear it, so one test after the last call covers them
    // all.
    auto number = [&](const QCommandLineOption &o) {
        bool good = false;
        const qint64 v = parser.value(o).toLongLong(&good);
        ok = ok && good && v >= 0;
        return v;
    };
    options.employees = int(number(employees));
    // Left at -1 when not given, which stands for 100 rows per employee: 100,000 for the default
    // 1000 employees. Only the missing option leads there, since a typed -1 is refused by
    // number().
    options.escalaRows = parser.isSet(escala) ? number(escala) : -1;
    options.companies = int(number(companies));
    options.seed = quint32(number(seed));
    options.punchFile = parser.value(punchFile);
    options.punchDays = int(number(punchDays));
    // Must stay ahead of createDatabase(): with --replace an existing database is dropped there,
    // and a mistyped number should not cost it.
    if (!ok) {
        std::fprintf(stderr, "tavolim-datagen: numbers must be whole and not negative\n");
        return 2;
    }

    QString error;
    // The name ties the two calls together: createDatabase() opens the connection under it, and
    // generate() gets the same connection by looking it up.
    const QString connection = QStringLiteral("datagen");
    if (!Datagen::createDatabase(Datagen::serverFromEnvironment(), parser.value(database), connection,
                                 parser.isSet(replace), &error)) {
        std::fprintf(stderr, "tavolim-datagen: %s\n", qPrintable(error));
        return 1;
    }
    Datagen::Report report;
    if (!Datagen::generate(QSqlDatabase::database(connection), options, &report, &error)) {
        std::fprintf(stderr, "tavolim-datagen: %s\n", qPrintable(error));
        return 1;
    }
    qint64 total = 0;
    // QMap iterates in key order, so the tables are listed by name and not in the order they were
    // filled.
    for (auto it = report.rows.cbegin(); it != report.rows.cend(); ++it) {
        std::printf("%-20s %10lld\n", qPrintable(it.key()), static_cast<long long>(it.value()));
        total += it.value();
    }
    std::printf("%lld rows in %.2f s (%.0f rows/s)\n", static_cast<long long>(total), report.seconds,
                report.seconds > 0 ? total / report.seconds : 0.0);
    return 0;
}
