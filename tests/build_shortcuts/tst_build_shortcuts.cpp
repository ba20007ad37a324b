// The build's shortcuts must not change what is built: the moc wrapper gives what Qt's moc gives,
// a batch of files does not let one file's private names or using-directives reach another, and
// the compile database names every file of the program.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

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

// The names a file defines at the top of its anonymous namespaces: types, aliases, functions and
// variables written from the first column, as this code base writes them.
QSet<QString> anonymousNames(const QString &text)
{
    static const QRegularExpression open(QStringLiteral("^namespace\\s*\\{"));
    static const QRegularExpression type(QStringLiteral("^(?:template\\s*<.*>\\s*)?(?:struct|class|union|enum(?:\\s+class)?)\\s+([A-Za-z_]\\w*)"));
    static const QRegularExpression alias(QStringLiteral("^using\\s+([A-Za-z_]\\w*)\\s*="));
    static const QRegularExpression other(QStringLiteral("([A-Za-z_]\\w*)\\s*(\\(|=|\\{|\\[|;)"));
    static const QRegularExpression comment(QStringLiteral("//.*"));
    static const QRegularExpression angles(QStringLiteral("<[^<>]*>"));
    static const QRegularExpression quoted(QStringLiteral("\"(\\\\.|[^\"\\\\])*\"|'(\\\\.|[^'\\\\])*'"));
    QSet<QString> names;
    bool inside = false;
    int depth = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!inside) {
            inside = open.match(line).hasMatch();
            depth = 0;
            continue;
        }
        if (depth == 0 && line.startsWith(QLatin1Char('}'))) {
            inside = false;
            continue;
        }
        if (depth == 0 && !line.isEmpty() && !line.at(0).isSpace() && !line.startsWith(QLatin1String("//"))
            && !line.startsWith(QLatin1Char('#')) && !line.startsWith(QLatin1String("/*"))
            && !line.startsWith(QLatin1Char('*'))) {
            if (const auto m = type.match(line); m.hasMatch())
                names << m.captured(1);
            else if (const auto a = alias.match(line); a.hasMatch())
                names << a.captured(1);
            else if (!line.startsWith(QLatin1String("using ")) && !line.startsWith(QLatin1String("template"))
                     && !line.startsWith(QLatin1String("Q_")) && !line.startsWith(QLatin1String("typedef"))
                     && !line.startsWith(QLatin1String("namespace")))
            {
                // Template arguments set aside: std::function<void(int)> &observer() defines observer.
                QString head = line;
                for (qsizetype before = -1; before != head.size();) {
                    before = head.size();
                    head.remove(angles);
                }
                if (const auto o = other.match(head); o.hasMatch() && o.captured(1) != QLatin1String("operator"))
                    names << o.captured(1);
            }
        }
        QString code = line;
        code.remove(comment);
        code.remove(quoted);
        depth += int(code.count(QLatin1Char('{'))) - int(code.count(QLatin1Char('}')));
        if (depth < 0)
            inside = false;
    }
    return names;
}

// "module: name (file, file)" for a name two files of one module define in their anonymous
// namespaces, and "file: using namespace" for a file-scope using-directive in a batched file.
// `batched` holds lines "module batch file" (file relative to `root`).
QStringList batchClashes(const QString &root, const QStringList &batched)
{
    static const QRegularExpression usingDirective(QStringLiteral("^using\\s+namespace\\s"),
                                                   QRegularExpression::MultilineOption);
    QStringList found;
    QMap<QString, QMap<QString, QStringList>> byModule; // module -> name -> files
    for (const QString &line : batched) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() != 3)
            continue;
        const QString text = readText(root + QLatin1Char('/') + parts[2]);
        if (usingDirective.match(text).hasMatch())
            found << parts[2] + QStringLiteral(": using namespace");
        for (const QString &name : anonymousNames(text))
            byModule[parts[0]][name] << parts[2];
    }
    for (auto module = byModule.cbegin(); module != byModule.cend(); ++module)
        for (auto name = module->cbegin(); name != module->cend(); ++name)
            if (name->size() > 1)
                found << QStringLiteral("%1: %2 (%3)").arg(module.key(), name.key(), name->join(QStringLiteral(", ")));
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
        const QStringList clashes = batchClashes(root, batched);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
    }

    void batchClashesAreFound()
    {
        QTemporaryDir dir;
        const QString r = dir.path();
        writeText(r + "/reports/listings/a.cpp", "namespace {\n\nQString kind(int k)\n{\n    return {};\n}\n"
                                                 "struct Row {\n    int kind = 0;\n};\n\n} // namespace\n");
        writeText(r + "/reports/listings/b.cpp", "using namespace Report;\n\nnamespace {\n\n"
                                                 "const char *kind(const Row &r) { return \"}\"; }\n"
                                                 "constexpr int Width = 3;\n} // namespace\n\nvoid Row() {}\n");
        writeText(r + "/reports/other/c.cpp", "namespace {\nint Width = 2;\n}\n");
        QStringList found = batchClashes(r, {QStringLiteral("reports_listings b0 reports/listings/a.cpp"),
                                             QStringLiteral("reports_listings b0 reports/listings/b.cpp"),
                                             QStringLiteral("reports_other b0 reports/other/c.cpp")});
        found.sort();
        QCOMPARE(found, (QStringList{QStringLiteral("reports/listings/b.cpp: using namespace"),
                                     QStringLiteral("reports_listings: kind (reports/listings/a.cpp, reports/listings/b.cpp)")}));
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
