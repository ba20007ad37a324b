// The build's shortcuts must not change what is built: the moc wrapper gives what Qt's moc gives,
// a batch of files does not let one file's names, using-directives or macros reach another (each
// batched file reads the same to the preprocessor as alone), and the compile database names every
// file of the program.
#include "tests/build_shortcuts/file_scope.h"
#include "tests/build_shortcuts/preprocessed.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

namespace {

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The text of the project's headers a file includes: a name they declare reaches every file that
// includes them, batched or not.
QString includedHeaders(const QString &root, const QString &text)
{
    static const QRegularExpression include(QStringLiteral("^#include \"([^\"]+\\.h)\""), QRegularExpression::MultilineOption);
    QString headers;
    for (auto it = include.globalMatch(text); it.hasNext();)
        headers += readText(root + QLatin1Char('/') + it.next().captured(1));
    return headers;
}

// One namespace holds or encloses the other ("" encloses them all): a name declared in one can
// hide, or join the overloads of, the same name that code in the other finds.
bool onOnePath(const QString &a, const QString &b)
{
    const auto encloses = [](const QString &outer, const QString &inner) {
        return outer.isEmpty() || inner == outer || inner.startsWith(outer + QLatin1String("::"));
    };
    return encloses(a, b) || encloses(b, a);
}

// What reaches the files after a batched file and is not for them: "file: using namespace X",
// "file: #define NAME" for a macro the file leaves defined, and "module: name (file, file)" for a
// name that two files of one module declare at file scope (in or out of an anonymous namespace,
// static or not, or brought in by a using-declaration) in namespaces on one path, unless both
// bring in the same thing or a header of the file declares it: two overloads of one name in two
// files would become one overload set.
// `batched` holds lines "module batch file" (file relative to `root`).
QStringList batchClashes(const QString &root, const QStringList &batched)
{
    struct Place {
        QString file;
        FileScope::Name name;
    };
    QStringList found;
    QMap<QString, QMap<QString, QList<Place>>> byModule; // module -> name -> where
    for (const QString &line : batched) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() != 3)
            continue;
        const FileScope::Contents contents = FileScope::scan(readText(root + QLatin1Char('/') + parts[2]));
        for (const QString &space : contents.usingDirectives)
            found << parts[2] + QStringLiteral(": using namespace ") + space;
        for (const QString &macro : contents.macros)
            found << parts[2] + QStringLiteral(": #define ") + macro;
        const QString headers = includedHeaders(root, readText(root + QLatin1Char('/') + parts[2]));
        for (const FileScope::Name &name : contents.names)
            if (name.internal || !QRegularExpression(QStringLiteral("\\b%1\\b").arg(name.name)).match(headers).hasMatch())
                byModule[parts[0]][name.name] << Place{parts[2], name};
    }
    for (auto module = byModule.cbegin(); module != byModule.cend(); ++module)
        for (auto name = module->cbegin(); name != module->cend(); ++name) {
            QStringList files;
            for (const Place &a : *name)
                for (const Place &b : *name)
                    if (a.file < b.file && onOnePath(a.name.space, b.name.space)
                        && (a.name.target.isEmpty() || a.name.target != b.name.target))
                        files << a.file << b.file;
            files.removeDuplicates();
            files.sort();
            if (!files.isEmpty())
                found << QStringLiteral("%1: %2 (%3)").arg(module.key(), name.key(), files.join(QStringLiteral(", ")));
        }
    return found;
}

// A compile to preprocess: the folder it runs in, its command, and for a batched file its path.
struct Compile {
    QString folder;
    QStringList command;
    QString file;
};

struct BatchCompiles {
    Compile batch;
    QList<Compile> files;
};

bool preprocess(const Compile &c, const QString &root, const QString &output, Preprocessed::Output *out, QString *error)
{
    QProcess p;
    p.setWorkingDirectory(c.folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(c.command.first(), c.command.mid(1) << QStringLiteral("-o") << output);
    QFile text(output);
    if (!p.waitForFinished(-1) || p.exitCode() != 0 || !text.open(QIODevice::ReadOnly)) {
        *error = c.command.last() + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    *out = Preprocessed::read(text.readAll(), root);
    text.remove();
    return true;
}

// Each batch preprocessed, then each of its files alone and set against it, on up to `jobs`
// batches at once. A batch's files go one after the other, so that only one batch's texts are
// held at a time; each output goes to a file, since read through a pipe the megabytes of every
// run cost more system time than the compiler's own.
QStringList batchDifferences(const QList<BatchCompiles> &batches, const QString &root, int jobs)
{
    QTemporaryDir outputs;
    QThreadPool pool;
    pool.setMaxThreadCount(jobs);
    QMutex lock;
    QStringList found;
    for (qsizetype i = 0; i < batches.size(); ++i)
        pool.start([&, i] {
            const QString output = outputs.filePath(QString::number(i) + QStringLiteral(".ii"));
            QStringList mine;
            Preprocessed::Output batch;
            QString error;
            if (!preprocess(batches[i].batch, root, output, &batch, &error)) {
                mine << error;
            } else {
                for (const Compile &file : batches[i].files) {
                    Preprocessed::Output alone;
                    if (preprocess(file, root, output, &alone, &error))
                        mine << Preprocessed::differences(batch, file.file, alone);
                    else
                        mine << error;
                }
            }
            const QMutexLocker locked(&lock);
            found << mine;
        });
    pool.waitForDone();
    return found;
}

int signalsIn(const QByteArray &mocOutput) { return int(mocOutput.count("// SIGNAL ")); }

} // namespace

class TestBuildShortcuts : public QObject {
    Q_OBJECT
private slots:
    // A header that declares signals under conditions on Qt's own macros: the wrapper gives
    // what Qt's moc gives, not the one signal that stands outside them.
    void mocWrapperReadsConditionsAsMocDoes()
    {
        QTemporaryDir dir;
        const QString header = dir.filePath(QStringLiteral("probe.h"));
        writeText(header, "#pragma once\n#include <QObject>\n#include <QtGui/qtguiglobal.h>\n"
                          "class Probe : public QObject {\n    Q_OBJECT\n"
                          "signals:\n    void always();\n#ifdef Q_OS_LINUX\n    void onLinux();\n#endif\n"
                          "#if QT_CONFIG(shortcut)\n    void withShortcuts();\n#endif\n};\n");
        // The compiler's own macros, as the build hands them to moc.
        QProcess compiler;
        compiler.start(QStringLiteral(TAVOLIM_CXX), {QStringLiteral("-dM"), QStringLiteral("-E"), QStringLiteral("-x"),
                                                     QStringLiteral("c++"), QStringLiteral("/dev/null")});
        QVERIFY(compiler.waitForFinished(60000));
        const QString predefs = dir.filePath(QStringLiteral("predefs.h"));
        writeText(predefs, compiler.readAllStandardOutput());
        QStringList args{QStringLiteral("--include"), predefs};
        for (const QString &include : QStringLiteral(TAVOLIM_QT_INCLUDES).split(QLatin1Char('|'), Qt::SkipEmptyParts))
            args << QStringLiteral("-I") + include;
        args << header;
        const auto run = [&](const QString &program) {
            QProcess moc;
            moc.start(program, args);
            if (!moc.waitForFinished(60000) || moc.exitCode() != 0)
                qWarning("%s: %s", qPrintable(program), moc.readAllStandardError().constData());
            return moc.readAllStandardOutput();
        };
        const QByteArray qt = run(QStringLiteral(TAVOLIM_REAL_MOC));
        const QByteArray wrapped = run(QStringLiteral(TAVOLIM_BINARY_DIR "/moc_own_headers.sh"));
        QCOMPARE(signalsIn(qt), 3);
        QCOMPARE(signalsIn(wrapped), 3);
    }

    void batchedFilesKeepTheirNamesApart()
    {
        const QString root = qEnvironmentVariable("TAVOLIM_SOURCE_DIR");
        const QStringList batched = readText(QStringLiteral(TAVOLIM_BINARY_DIR "/batched_sources.txt"))
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A check that reads no file proves nothing: run by hand, without the source folder ctest
        // names, it must fail rather than pass.
        QVERIFY2(QFile::exists(root + QStringLiteral("/CMakeLists.txt")), "TAVOLIM_SOURCE_DIR does not name the sources");
        QVERIFY2(!batched.isEmpty(), "no batched file listed");
        const QStringList clashes = batchClashes(root, batched);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
    }

    // Each kind of file-scope name and macro that a batch would hand to the files after it.
    void batchClashesAreFound()
    {
        QTemporaryDir dir;
        const QString r = dir.path();
        writeText(r + "/reports/listings/a.cpp",
                  "#include \"reports/listings/a.h\"\n\n#ifndef LIMIT\n#define LIMIT 3\n#endif\n"
                  "#define LOCAL(x) x\n#undef LOCAL\n\n"
                  "using Report::Align;\nusing Money::Exact;\n\nQ_COREAPP_STARTUP_FUNCTION(start)\n"
                  "namespace {\n\nQString kind(int k)\n{\n    return {};\n}\n"
                  "struct Row {\n    int kind = 0;\n};\n\n} // namespace\n\n"
                  "static int round(int v)\n{\n    return v;\n}\n\n"
                  "namespace Listing {\n\nQString title(const Row &r, QStringList extra = {})\n{\n"
                  "    return QStringLiteral(\"{\");\n}\n\n} // namespace Listing\n");
        writeText(r + "/reports/listings/b.cpp",
                  "using namespace Report;\nusing Money::Exact;\nusing Other::Align;\n\nnamespace {\n\n"
                  "const char *kind(const Row &r) { return \"}\"; }\n"
                  "constexpr int Width = 3;\n"
                  "template <typename T>\nstd::function<void(T)> &title()\n{\n    static std::function<void(T)> f;\n"
                  "    return f;\n}\n} // namespace\n\nvoid Row::paint() {}\n\n"
                  "static int round(double v) { return int(v + 0.5); }\n"
                  "int caller() { return round(3.6); }\n");
        writeText(r + "/reports/other/c.cpp", "namespace {\nint Width = 2;\n}\nstatic int round(int v);\n");
        QStringList found = batchClashes(r, {QStringLiteral("reports_listings b0 reports/listings/a.cpp"),
                                             QStringLiteral("reports_listings b0 reports/listings/b.cpp"),
                                             QStringLiteral("reports_other b0 reports/other/c.cpp")});
        found.sort();
        QCOMPARE(found, (QStringList{
                            QStringLiteral("reports/listings/a.cpp: #define LIMIT"),
                            QStringLiteral("reports/listings/b.cpp: using namespace Report"),
                            QStringLiteral("reports_listings: Align (reports/listings/a.cpp, reports/listings/b.cpp)"),
                            QStringLiteral("reports_listings: kind (reports/listings/a.cpp, reports/listings/b.cpp)"),
                            QStringLiteral("reports_listings: round (reports/listings/a.cpp, reports/listings/b.cpp)"),
                            QStringLiteral("reports_listings: title (reports/listings/a.cpp, reports/listings/b.cpp)"),
                        }));
    }

    // What the files before a batched file leave to the preprocessor (their macros, the library
    // headers they include) must not change a line of it or of a header it reads first: each
    // batched file is preprocessed in its batch and alone, with the build's own commands.
    void batchedFilesReadAsAlone()
    {
#ifdef TAVOLIM_SANITIZED_BUILD
        QSKIP("checked in the plain build, which batches the same files");
#endif
        QFile f(QStringLiteral(TAVOLIM_BINARY_DIR "/compile_commands.json"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QHash<QString, QJsonObject> commands;
        for (const QJsonValue &entry : QJsonDocument::fromJson(f.readAll()).array())
            commands.insert(QDir::cleanPath(entry.toObject().value(QStringLiteral("file")).toString()), entry.toObject());
        const QString root = QDir::cleanPath(qEnvironmentVariable("TAVOLIM_SOURCE_DIR"));
        const auto compile = [&](const QString &file, const QString &batched) {
            const QJsonObject entry = commands.value(file);
            const QStringList arguments = entry.contains(QStringLiteral("arguments"))
                ? entry.value(QStringLiteral("arguments")).toVariant().toStringList()
                : Preprocessed::splitCommand(entry.value(QStringLiteral("command")).toString());
            return Compile{entry.value(QStringLiteral("directory")).toString(),
                           Preprocessed::preprocessCommand(arguments, QStringLiteral(TAVOLIM_CXX), file), batched};
        };
        QList<BatchCompiles> batches;
        QHash<QString, qsizetype> batchIndex;
        int files = 0;
        for (const QString &line : readText(QStringLiteral(TAVOLIM_BINARY_DIR "/batched_sources.txt")).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QCOMPARE(parts.size(), 3);
            const QString file = root + QLatin1Char('/') + parts[2];
            if (!batchIndex.contains(parts[1])) {
                batchIndex.insert(parts[1], batches.size());
                batches << BatchCompiles{compile(parts[1], {}), {}};
                QVERIFY2(!batches.last().batch.command.isEmpty(), qPrintable(parts[1] + QStringLiteral(": no compile command")));
            }
            batches[batchIndex[parts[1]]].files << compile(file, file);
            QVERIFY2(!batches[batchIndex[parts[1]]].files.last().command.isEmpty(), qPrintable(file + QStringLiteral(": no compile command")));
            ++files;
        }
        if (files == 0)
            QSKIP("this build compiles every file alone (TAVOLIM_BATCHES=OFF)");
        QVERIFY(files > 200);
        const int jobs = qEnvironmentVariableIsSet("TAVOLIM_JOBS") ? qMax(1, qEnvironmentVariableIntValue("TAVOLIM_JOBS"))
                                                                  : QThread::idealThreadCount();
        const QStringList found = batchDifferences(batches, root, jobs);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // A library header's macro that the first file of a batch brings changes a line of the second,
    // and a macro defined before a shared header changes that header for the second; a file the
    // batch does not change is left alone.
    void preprocessedDifferencesAreFound()
    {
        QTemporaryDir dir;
        const QString r = dir.path();
        writeText(r + "/lib/clientlib.h", "#pragma once\n#define width column_width\n");
        writeText(r + "/mod/shared.h", "#pragma once\n#ifdef WIDE\nusing Size = long;\n#else\nusing Size = int;\n#endif\n");
        writeText(r + "/mod/a.cpp", "#include <clientlib.h>\n#define WIDE\n#include \"mod/shared.h\"\n#undef WIDE\nint a() { return 1; }\n");
        writeText(r + "/mod/b.cpp", "#include \"mod/shared.h\"\nSize b(Size width) { return width; }\n");
        writeText(r + "/mod/c.cpp", "int c() { return 3; }\n");
        writeText(r + "/batch.cpp", "#include \"mod/a.cpp\"\n#include \"mod/b.cpp\"\n#include \"mod/c.cpp\"\n");
        QList<Compile> compiles;
        for (const char *file : {"batch.cpp", "mod/b.cpp", "mod/c.cpp"}) {
            const QString path = r + QLatin1Char('/') + QLatin1String(file);
            const QStringList arguments{QStringLiteral("ccache"), QStringLiteral(TAVOLIM_CXX), QStringLiteral("-I") + r,
                                        QStringLiteral("-I") + r + QStringLiteral("/lib"), QStringLiteral("-o"),
                                        QStringLiteral("x.o"), QStringLiteral("-c"), path};
            compiles << Compile{r, Preprocessed::preprocessCommand(arguments, QStringLiteral(TAVOLIM_CXX), path), path};
        }
        QCOMPARE(compiles[1].command.mid(1), (QStringList{QStringLiteral("-I") + r, QStringLiteral("-I") + r + QStringLiteral("/lib"),
                                                          QStringLiteral("-E"), r + QStringLiteral("/mod/b.cpp")}));
        QStringList found = batchDifferences({BatchCompiles{compiles[0], {compiles[1], compiles[2]}}}, r, 2);
        found.sort();
        QCOMPARE(found, (QStringList{r + QStringLiteral("/mod/b.cpp: ") + r + QStringLiteral("/mod/b.cpp reads differently in its batch"),
                                     r + QStringLiteral("/mod/b.cpp: ") + r + QStringLiteral("/mod/shared.h reads differently in its batch")}));
        QCOMPARE(Preprocessed::splitCommand(QStringLiteral("g++ -DA=\\\"x\\ y\\\" 'q r' \"s\\\"t\"")),
                 (QStringList{QStringLiteral("g++"), QStringLiteral("-DA=\"x y\""), QStringLiteral("q r"), QStringLiteral("s\"t")}));
    }

    // Every file of the program has its compile command, batched or not.
    void compileDatabaseNamesEveryFile()
    {
        const QString root = qEnvironmentVariable("TAVOLIM_SOURCE_DIR");
        QFile f(QStringLiteral(TAVOLIM_BINARY_DIR "/compile_commands.json"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QSet<QString> listed;
        for (const QJsonValue &entry : QJsonDocument::fromJson(f.readAll()).array())
            listed << QDir::cleanPath(entry.toObject().value(QStringLiteral("file")).toString());
        QStringList missing;
        int files = 0;
        for (const char *layer : {"platform", "core", "employees", "events", "attendance", "reports", "app"}) {
            QDirIterator it(root + QLatin1Char('/') + QLatin1String(layer), {QStringLiteral("*.cpp")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = QDir::cleanPath(it.next());
                ++files;
                if (!listed.contains(path))
                    missing << path;
            }
        }
        QVERIFY(files > 300);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestBuildShortcuts)
#include "tst_build_shortcuts.moc"
