// The build's shortcuts must not change what is built: the moc wrapper gives what Qt's moc gives.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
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
};

QTEST_GUILESS_MAIN(TestBuildShortcuts)
#include "tst_build_shortcuts.moc"
