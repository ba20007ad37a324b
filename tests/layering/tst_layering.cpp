// The layers of the program and the one direction their includes may point:
// platform < core < employees < events < attendance < reports < app. A file may include its own
// layer and those below it; no program file includes the tests or the benchmarks. Includes name
// the folder they come from ("platform/dataset/dataset.h"), so the check reads them as written.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QStringList layers = {QStringLiteral("platform"), QStringLiteral("core"), QStringLiteral("employees"),
                            QStringLiteral("events"), QStringLiteral("attendance"), QStringLiteral("reports"),
                            QStringLiteral("app")};

// "file: include" for every include that points against the order, or to a header that a program
// file may not use, or to a quoted header given without its folder (other than generated ones).
QStringList violations(const QString &root)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QStringList found;
    for (int rank = 0; rank < layers.size(); ++rank) {
        QDirIterator it(root + QLatin1Char('/') + layers[rank], {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            const QString shown = QDir(root).relativeFilePath(path);
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QString target = m.next().captured(1);
                const QString name = target.section(QLatin1Char('/'), -1);
                if (name.startsWith(QLatin1String("ui_")) || name.endsWith(QLatin1String(".moc")))
                    continue;
                const QString area = target.section(QLatin1Char('/'), 0, 0);
                const int targetRank = layers.indexOf(area);
                if (!target.contains(QLatin1Char('/')) || targetRank < 0 || targetRank > rank)
                    found.append(shown + QStringLiteral(": ") + target);
            }
        }
    }
    return found;
}

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class TestLayering : public QObject {
    Q_OBJECT
private slots:
    void theTreeFollowsTheOrder()
    {
        const QString root = qEnvironmentVariable("TAVOLIM_SOURCE_DIR");
        QVERIFY(QDir(root + QStringLiteral("/platform")).exists());
        const QStringList bad = violations(root);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
    }

    // The program's entry point takes no test aid (pictures, automatic login) from its
    // environment; the programs that start it under a test display do that themselves.
    void entryPointReadsNoTestAidFromTheEnvironment()
    {
        const QString root = qEnvironmentVariable("TAVOLIM_SOURCE_DIR");
        static const QRegularExpression aid(QStringLiteral("(qEnvironmentVariable|qgetenv|getenv|qEnvironmentVariableIsSet)"
                                                           "\\s*\\(\\s*\"TAVOLIM_"));
        QDirIterator it(root + QStringLiteral("/app"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            QVERIFY2(!aid.match(QString::fromUtf8(file.readAll())).hasMatch(), qPrintable(file.fileName()));
        }
        QVERIFY(files > 0);
    }

    void wrongWayIncludesAreFound()
    {
        QTemporaryDir dir;
        const QString r = dir.path();
        write(r + "/platform/widgets/a.cpp", "#include \"platform/base/dialogs.h\"\n#include \"core/database/connection.h\"\n");
        write(r + "/core/data/b.cpp", "#include \"platform/dataset/dataset.h\"\n#include \"employees/record/x.h\"\n");
        write(r + "/events/vacations/c.cpp", "#include \"employees/rules/r.h\"\n#include \"attendance/escala/d.h\"\n"
                                             "#include \"ui_c.h\"\n#include \"c.moc\"\n");
        write(r + "/employees/record/d.cpp", "#include \"tests/support/test_database.h\"\n#include \"loose.h\"\n");
        QStringList bad = violations(r);
        bad.sort();
        QCOMPARE(bad, (QStringList{QStringLiteral("core/data/b.cpp: employees/record/x.h"),
                                   QStringLiteral("employees/record/d.cpp: loose.h"),
                                   QStringLiteral("employees/record/d.cpp: tests/support/test_database.h"),
                                   QStringLiteral("events/vacations/c.cpp: attendance/escala/d.h"),
                                   QStringLiteral("platform/widgets/a.cpp: core/database/connection.h")}));
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
