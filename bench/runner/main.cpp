// tavolim-bench: runs the registered benchmarks against the private server.
//   tavolim-bench [--list] [--keep] [--regenerate] [--KEY VALUE ...] [NAME ...]
// NAME selects the benchmarks whose name contains it (all when none is given). Options such as
// --employees, --escala-rows and --rows are handed to the benchmarks. Exit code: 0 all measured and
// every goal met, 1 a benchmark failed, 3 a goal was missed.

#include "bench/runner/bench.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QHash<QString, QString> options;
    QStringList selected;
    bool list = false, keep = false, regenerate = false;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--list"))
            list = true;
        else if (a == QLatin1String("--keep"))
            keep = true;
        else if (a == QLatin1String("--regenerate"))
            regenerate = true;
        else if (a.startsWith(QLatin1String("--")) && i + 1 < args.size())
            options.insert(a.mid(2), args.at(++i));
        else if (a.startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "tavolim-bench: %s needs a value\n", qPrintable(a));
            return 2;
        } else
            selected << a;
    }

    int status = 0;
    int ran = 0;
    for (const Bench::Benchmark &b : Bench::benchmarks()) {
        bool wanted = selected.isEmpty();
        for (const QString &s : selected)
            wanted = wanted || b.name.contains(s);
        if (!wanted)
            continue;
        if (list) {
            std::printf("%-32s %s\n", qPrintable(b.name), b.summary.toUtf8().constData());
            continue;
        }
        std::printf("== %s: %s\n", qPrintable(b.name), b.summary.toUtf8().constData());
        std::fflush(stdout);
        Bench::Run run(b.name, options, keep, regenerate);
        ++ran;
        if (!b.function(run))
            status = 1;
        else if (run.goalMissed() && status == 0)
            status = 3;
    }
    if (!list && ran == 0) {
        std::fprintf(stderr, "tavolim-bench: no benchmark matches\n");
        return 2;
    }
    return status;
}
