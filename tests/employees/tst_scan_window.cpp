/*
 * Drives the scan window TForm124 from scanning to the saved JPEG and checks what is written and
 * what the user is told. Successful scans go through SANE's test backend, configured in a
 * temporary directory shared by the tests, while device failures come from a replacement scanner.
 * ScriptedDialogs records the messages, so an empty list means nothing was shown. Each test first
 * sets up the backend, then creates the window, calls obterImagem and then salvar, and finally
 * looks at the folder.
 */
#include "employees/scanning/scan_window.h"
#include "tests/support/sane_test_backend.h"
#include "tests/support/scripted_dialogs.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A scanner that fails the way `error` says. The test backend can fail a page too, but cancelling
// its reader thread after a failed read sometimes leaves the C library's allocator locked, which
// would hang the test rather than test the window.
struct FailingScanner : Scanner {
    // Handed back by scan() with a null image, so the window has nothing but this text to report.
    QString error;
    // One device is always found, so the failure comes from the scan and not from the search for a
    // scanner.
    QList<ScannerDevice> devices(QString *) override { return {{QStringLiteral("falho:0"), QStringLiteral("Falho")}}; }
    ScanResult scan(const QString &) override { return {QImage(), error}; }
};

// Comparing digests taken before and after shows whether a file's bytes changed. A file that
// cannot be opened gives an empty array.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The format is read from the content, since the name ending in .jpg proves nothing about what was
// written.
QString jpegFormat(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return QString::fromLatin1(reader.format());
}

} // namespace

class TestScanWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void scansAndSavesBesideAnEarlierScan();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void scannerFailuresAreTold_data();
    void scannerFailuresAreTold();

private:
    // A member, so the directory outlives the single tests; it is removed with the test object.
    QTemporaryDir m_config;
};

void TestScanWindow::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Runs before the first test, so SANE looks for its configuration in the temporary directory
    // and not in the machine's own.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(m_config.path()));
}

void TestScanWindow::scansAndSavesBesideAnEarlierScan()
{
    saneTestBackend(m_config);
    ScriptedDialogs script;
    QTemporaryDir folder;
    const ScanTarget target{folder.path(), QStringLiteral("Doc_00000012"), 140};

    TForm124 first(target);
    first.obterImagem();
    QCOMPARE(script.texts(), QStringList{});
    QCOMPARE(first.scanners()->count(), 1);
    QVERIFY(!first.image().isNull());
    QVERIFY(first.image().width() > 50);
    QVERIFY(first.salvar());
    const QString firstPath = QDir::toNativeSeparators(folder.filePath(QStringLiteral("Doc_00000012.jpg")));
    QCOMPARE(first.savedPath(), firstPath);
    QCOMPARE(jpegFormat(firstPath), QStringLiteral("jpeg"));
    // JPEG is lossy, so the sizes are compared and not the pixels.
    QCOMPARE(QImage(firstPath).size(), first.image().size());
    const QByteArray before = digest(firstPath);

    // A second scan of the same employee goes beside the first, which stays as it was.
    TForm124 second(target);
    second.obterImagem();
    QVERIFY(second.salvar());
    QCOMPARE(second.savedPath(), QDir::toNativeSeparators(folder.filePath(QStringLiteral("Doc_00000012_2.jpg"))));
    QCOMPARE(jpegFormat(second.savedPath()), QStringLiteral("jpeg"));
    QCOMPARE(digest(firstPath), before);
    // With the plain name and _2 taken, the next free name is _3. Asking for it creates no file.
    QCOMPARE(TForm124::freePath(target, nullptr), QDir::toNativeSeparators(folder.filePath("Doc_00000012_3.jpg")));
    QCOMPARE(script.texts(), QStringList{});
}

// Each row breaks one condition for saving and leaves the others met, so the message points to a
// single cause.
void TestScanWindow::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("folder");   // relative to a fresh folder; "-": empty
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("scan");
    QTest::addColumn<QString>("message");
    QTest::newRow("no image yet") << QString() << 140 << false << "Nenhuma imagem foi obtida";
    QTest::newRow("no folder") << "-" << 140 << true << "Informe a pasta de documentos";
    QTest::newRow("missing folder") << "nao/existe" << 140 << true << "não existe";
    // The name Doc_00000012.jpg has 16 characters, so a limit of 20 leaves four for the folder,
    // too few for a temporary path.
    QTest::newRow("path too long") << QString() << 20 << true << "cabem 20";
    QTest::newRow("not Latin-1") << QStringLiteral("文書") << 140 << true << "caracteres que não podem ser gravados";
}

void TestScanWindow::refusalsWriteNothing()
{
    QFETCH(QString, folder);
    QFETCH(int, maxLength);
    QFETCH(bool, scan);
    QFETCH(QString, message);
    saneTestBackend(m_config);
    ScriptedDialogs script;
    QTemporaryDir root;
    QString path = root.path();
    if (folder == QLatin1String("-"))
        path.clear();
    else if (!folder.isEmpty()) {
        path = root.filePath(folder);
        // The "nao/existe" folder is left uncreated on purpose. The other named folder must exist,
        // or its row would be refused as missing and not for its characters.
        if (!folder.startsWith(QLatin1String("nao")))
            QVERIFY(QDir().mkpath(path));
    }
    TForm124 w({path, QStringLiteral("Doc_00000012"), maxLength});
    // Without an image the window would stop at that refusal, so rows about the folder scan first.
    if (scan) {
        w.obterImagem();
        QVERIFY(!w.image().isNull());
    }
    QVERIFY(!w.salvar());
    QVERIFY2(script.last().contains(message), qPrintable(script.last()));
    QCOMPARE(w.savedPath(), QString());
    QVERIFY(w.result() != QDialog::Accepted);
    // Searches below the root too, because one row saves into a subfolder.
    QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
    QVERIFY2(!it.hasNext(), "a file was written");
}

void TestScanWindow::scannerFailuresAreTold_data()
{
    QTest::addColumn<QString>("error"); // empty: SANE without any backend
    QTest::addColumn<QString>("message");
    QTest::newRow("no device") << QString() << "Nenhum scanner encontrado";
    QTest::newRow("busy") << "O scanner está ocupado." << "O scanner está ocupado.";
    QTest::newRow("cancelled") << "Digitalização cancelada." << "Digitalização cancelada.";
    QTest::newRow("failing mid-page") << "Falha do scanner: Error during device I/O."
                                      << "Falha do scanner: Error during device I/O.";
}

void TestScanWindow::scannerFailuresAreTold()
{
    QFETCH(QString, error);
    QFETCH(QString, message);
    // No backend is configured here, so the row with an empty error finds no device through SANE
    // itself.
    saneTestBackend(m_config, false);
    FailingScanner failing;
    failing.error = error;
    if (!error.isEmpty())
        Scanners::setCurrent(&failing);
    ScriptedDialogs script;
    QTemporaryDir folder;
    TForm124 w({folder.path(), QStringLiteral("Doc_00000012"), 140});
    w.obterImagem();
    // The replacement is a local object and the checks below return early on failure, so it is
    // taken out of use before them; otherwise the pointer would outlive it.
    Scanners::setCurrent(nullptr);
    // Counted before salvar(), which shows a refusal of its own when there is no image.
    QCOMPARE(script.shown.size(), 1);
    QVERIFY2(script.last().contains(message), qPrintable(script.last()));
    QVERIFY(w.image().isNull());
    QVERIFY(!w.salvar());
    QVERIFY(QDir(folder.path()).isEmpty());
}

QTEST_MAIN(TestScanWindow)
#include "tst_scan_window.moc"
