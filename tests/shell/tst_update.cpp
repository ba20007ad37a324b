#include "core/context/working_context.h"
#include "core/settings/program_folder.h"
#include "core/update/ftp_client.h"
#include "core/update/updater.h"
#include "core/version/version_info.h"
#include "tests/support/free_port.h"
#include "tests/support/scripted_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>
#include <zip.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The block is a run of key=value records, each ended by a zero byte. That byte is appended on its
// own because a C string literal handed to QByteArray stops at its first zero.
QByteArray block(const QString &version)
{
    QByteArray b("CompanyName=Teste");
    b.append('\0');
    b.append("FileVersion=" + version.toLatin1());
    b.append('\0');
    b.append("ProductName=Tavolim");
    b.append('\0');
    return b;
}

// A program file with a version block, made from a small system program.
bool makeProgram(const QString &path, const QString &version)
{
    // Holds the block only while objcopy needs it. QProcess::execute waits for the command to end,
    // so the folder may go when the function returns.
    QTemporaryDir tmp;
    const QString blockFile = tmp.filePath("block");
    QFile f(blockFile);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(block(version));
    // Closed before objcopy starts, since QFile may still hold the bytes in its buffer until then.
    f.close();
    QFile::remove(path);
    // Copies /bin/true to the given path and adds the block as an extra section. The result is a
    // real executable whose version can be chosen. A missing objcopy gives a negative code, so it
    // also ends in false and stops the test that asked for the program.
    return QProcess::execute("objcopy", {"--add-section", QString(VersionInfo::SectionName) + "=" + blockFile,
                                         "/bin/true", path})
           == 0;
}

// Builds the archive in a temporary file and returns its bytes. Entry names are taken as they
// come, which is how a test gets a path such as "../fora.txt" into an archive.
QByteArray makeZip(const QList<QPair<QString, QByteArray>> &entries)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("a.zip");
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // libzip does not copy a buffer source and reads it only in zip_close, so the bytes must live
    // until then. The list holds a reference to each, and its own growth does not move the data
    // they point to.
    QList<QByteArray> keep;
    for (const auto &[name, data] : entries) {
        keep << data;
        zip_source_t *src = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    }
    // The archive is written to the disk here, so the file can be read back only after this call.
    zip_close(z);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Gives empty bytes for a file that cannot be opened, so a missing file looks like an empty one.
// Where the difference matters the tests ask QFile::exists.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open marks the running test as failed but returns only from this helper, since QVERIFY
// leaves just the function it stands in.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every file (with its bytes) and folder under `dir`, hidden ones included.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> m;
    // Hidden entries are asked for by name because the updater's work folder starts with a dot and
    // would otherwise be left out.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // Paths are stored relative to the folder, so two snapshots can be compared key by key. A
        // folder gets a marker as its value, which makes a leftover empty folder show up too.
        m.insert(QDir(dir).relativeFilePath(p), it.fileInfo().isDir() ? QByteArray("<pasta>") : fileBytes(p));
    }
    return m;
}

} // namespace

class TestUpdate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void versionBlock();
    void versionsCompareAsNumbers_data();
    void versionsCompareAsNumbers();
    void progressTexts();
    void update_data();
    void update();
    void swapFailsPartWay_data();
    void swapFailsPartWay();
    void fileCutShortIsNotInstalled();
    void noCheckWithoutConsentOrServer();
    void wrongAccountIsReported();
    void asksForTlsBeforeThePassword();

private:
    Updater makeUpdater();
    // Puts a signed archive in the program folder, as the download leaves it.
    void placePackage(const QByteArray &archive);

    QProcess m_server;
    // The folder the FTP server publishes. It lasts for the whole run, so a test that uses it
    // first clears what an earlier row left there.
    QTemporaryDir m_serverDir;
    int m_port = 0;
    // The program folder of the current test, made in init and deleted in cleanup.
    QTemporaryDir *m_program = nullptr;
    // The public half is given to each updater, the secret half signs the packages. Both are made
    // anew for each run, so no key is stored with the tests.
    unsigned char m_pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char m_sk[crypto_sign_SECRETKEYBYTES];
    QString m_restarted;
};

void TestUpdate::initTestCase()
{
    // sodium_init returns 0 the first time and 1 when the library was already set up. Only a
    // negative value is a failure, and it has to come before any other call of the library.
    QVERIFY(sodium_init() >= 0);
    crypto_sign_keypair(m_pk, m_sk);
    QDir(m_serverDir.path()).mkdir("tavolim");
    m_port = freeLocalPort();
    QVERIFY(m_port != 0);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start("/usr/bin/python3", {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", QString::number(m_port), "-d",
                                        m_serverDir.path(), "-u", "atual", "-P", "senha-ftp"});
    QVERIFY(m_server.waitForStarted());
    // A started process does not yet mean an open port, so a connection is tried until one
    // succeeds. Each round takes up to 100 ms for the connection and 100 ms of pause, about 20
    // seconds in the worst case. Success leaves the function from inside the loop, and only
    // exhausted tries reach QFAIL.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket s;
        s.connectToHost("127.0.0.1", quint16(m_port));
        if (s.waitForConnected(100))
            return;
        QTest::qWait(100);
    }
    QFAIL("the FTP server did not start");
}

void TestUpdate::cleanupTestCase()
{
    // The server does not end by itself. Waiting after the kill makes sure the process is gone
    // before the QProcess object is destroyed.
    m_server.kill();
    m_server.waitForFinished();
}

void TestUpdate::init()
{
    m_program = new QTemporaryDir;
    ProgramFolder::setOverride(m_program->path());
    resetContext();
    // The user's consent to the check. Without it verifica returns NoUpdate before doing anything,
    // so every test that wants a download depends on this line.
    context().AcessaFTP = "sim";
    m_restarted.clear();
    QVERIFY(makeProgram(ProgramFolder::programFile(), "5.0.9.0"));
}

void TestUpdate::cleanup()
{
    ProgramFolder::setOverride(QString());
    delete m_program;
}

// Returns an updater that the test may still change, such as its password, its host or its rename
// function. Short timeouts keep a failed connection from holding up the run.
Updater TestUpdate::makeUpdater()
{
    Updater u(context());
    u.config.host = QStringLiteral("127.0.0.1:%1").arg(m_port);
    u.config.user = "atual";
    u.config.password = "senha-ftp";
    u.config.folder = "tavolim";
    u.config.connectTimeoutSeconds = 5;
    u.config.stallTimeoutSeconds = 5;
    u.chavePublica = QByteArray(reinterpret_cast<const char *>(m_pk), sizeof m_pk);
    // Answers yes without looking, so the result does not depend on the network of the machine
    // that runs the tests.
    u.conectadoInternet = [] { return true; };
    // Notes the path instead of starting a program, and reports success. One row of update() swaps
    // it for a version that reports failure.
    u.reinicia = [this](const QString &p) { m_restarted = p; return true; };
    return u;
}

// The signature is detached: it covers every byte of the archive and lies beside it under the same
// name with ".sig" added. The file names are joined to ProgramFolder::path() as they stand, so
// that path has to end with a separator.
void TestUpdate::placePackage(const QByteArray &archive)
{
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(archive.constData()),
                         quint64(archive.size()), m_sk);
    writeFile(ProgramFolder::path() + "Tavolim.zip", archive);
    writeFile(ProgramFolder::path() + "Tavolim.zip.sig", QByteArray(reinterpret_cast<const char *>(sig), sizeof sig));
}

void TestUpdate::versionBlock()
{
    // The test program carries a version block of its own, so the reader can be tried on a file
    // that came out of the normal build.
    const QString self = QCoreApplication::applicationFilePath();
    QVERIFY(!VersionInfo::embeddedBlock().isEmpty());
    QCOMPARE(VersionInfo::VerificaVersaoArquivo(self, "ProductName"), QString("Tavolim"));
    QVERIFY(VersionInfo::VerificaVersaoArquivo(self, "FileVersion").count('.') == 3);
    QCOMPARE(VersionInfo::VerificaVersaoArquivo(self, "Build"), QString("?????"));
    QCOMPARE(VersionInfo::VerificaVersaoArquivo("/bin/true", "FileVersion"), QString());
    QCOMPARE(VersionInfo::VerificaVersaoArquivo("/nao/existe", "FileVersion"), QString());
    QCOMPARE(VersionInfo::VerificaVersaoArquivo(ProgramFolder::programFile(), "FileVersion"), QString("5.0.9.0"));
    // Damaged files never crash the reader.
    QByteArray elf = fileBytes(ProgramFolder::programFile());
    // Cuts the program at lengths from nothing to one byte short of the whole. The value returned
    // is not compared; what counts is that the call comes back.
    for (int cut : {0, 4, 16, 63, 64, 200, int(elf.size()) - 1}) {
        writeFile(m_program->filePath("cortado"), elf.left(cut));
        VersionInfo::VerificaVersaoArquivo(m_program->filePath("cortado"), "FileVersion");
    }
}

void TestUpdate::versionsCompareAsNumbers_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    // The parts are compared as numbers from the left. Here the second part decides, 1 against 0,
    // and the 10 after it no longer matters.
    QTest::newRow("5.1 after 5.0.10") << "5.1.0.0" << "5.0.10.0" << 1;
    QTest::newRow("5.0.2 after 5.0.1") << "5.0.2.0" << "5.0.1.0" << 1;
    QTest::newRow("equal") << "5.0.1.0" << "5.0.1.0" << 0;
    QTest::newRow("missing parts are zero") << "5.1" << "5.1.0.0" << 0;
    QTest::newRow("older") << "4.9.9.9" << "5.0.0.0" << -1;
}

void TestUpdate::versionsCompareAsNumbers()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int c = VersionInfo::compare(a, b);
    // Only the sign is part of the rule, so any positive or negative result is brought to 1 or -1
    // before the comparison.
    QCOMPARE(c > 0 ? 1 : (c < 0 ? -1 : 0), sign);
}

void TestUpdate::progressTexts()
{
    // 1234 of 2048 KB is 60.25 percent, and the fraction is dropped. The sizes are shown in whole
    // kilobytes with a comma between the thousands.
    QCOMPARE(Updater::textosProgresso(1234 * 1024, 2048 * 1024),
             (QStringList{"Porcentagem: 60%", "Transmitidos: 1,234 KB de 2,048 KB"}));
    // A size under one kilobyte never divides by zero.
    QCOMPARE(Updater::textosProgresso(100, 500), (QStringList{"", "Transmitidos: 0 KB de 0 KB"}));
    QVERIFY(!Updater::entradaSegura("../fora.txt"));
    // The first ".." only cancels "a", but the second climbs above the program folder, so looking
    // at the start of the path alone would miss it.
    QVERIFY(!Updater::entradaSegura("a/../../b"));
    QVERIFY(!Updater::entradaSegura("/etc/passwd"));
    QVERIFY(Updater::entradaSegura("Skins/Azul.qss"));
}

// serverVersion is what the server announces and archiveVersion what the program inside the
// archive carries, so the two can disagree. The message is compared as a beginning only, and an
// empty one means that no dialog may appear.
void TestUpdate::update_data()
{
    QTest::addColumn<QString>("serverVersion");
    QTest::addColumn<QString>("archiveVersion");
    QTest::addColumn<QString>("extraEntry");
    QTest::addColumn<QString>("signature"); // "good", "none", "other key"
    QTest::addColumn<int>("truncate");      // bytes kept of the archive (0: all)
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("restarts");     // the new program starts by itself
    QTest::newRow("signed newer") << "5.1.0.0" << "5.1.0.0" << "Skins/Azul.qss" << "good" << 0 << true << "" << true;
    // The archive holds a newer program here and in the next row. Nothing is installed all the
    // same, because the announced version decides whether to go on.
    QTest::newRow("older on the server") << "5.0.8.0" << "5.1.0.0" << "" << "good" << 0 << false << "" << true;
    QTest::newRow("equal") << "5.0.9.0" << "5.1.0.0" << "" << "good" << 0 << false << "" << true;
    // There is no signature file on the server at all, so the failure belongs to the download.
    // With a wrong signature, as in the next row, the download succeeds and the installation
    // refuses it.
    QTest::newRow("unsigned") << "5.1.0.0" << "5.1.0.0" << "" << "none" << 0 << false << "Erro ao baixar a atualização: " << true;
    QTest::newRow("other key") << "5.1.0.0" << "5.1.0.0" << "" << "other key" << 0 << false
                               << "Erro ao instalar a atualização: a assinatura do arquivo não confere." << true;
    // The archive is cut to 300 bytes before it is signed, so its signature is valid and it is the
    // damaged archive itself that has to stop the installation.
    QTest::newRow("truncated") << "5.1.0.0" << "5.1.0.0" << "" << "good" << 300 << false
                               << "Erro ao instalar a atualização: " << true;
    QTest::newRow("path escaping") << "5.1.0.0" << "5.1.0.0" << "../fora.txt" << "good" << 0 << false
                                   << "Erro ao instalar a atualização: caminho não permitido no arquivo: ../fora.txt" << true;
    QTest::newRow("program inside is older") << "5.1.0.0" << "5.0.1.0" << "" << "good" << 0 << false
                                             << "Erro ao instalar a atualização: o programa recebido não é mais recente que o instalado." << true;
    QTest::newRow("installed, new program does not start")
        << "5.1.0.0" << "5.1.0.0" << "Skins/Azul.qss" << "good" << 0 << true
        << "O sistema foi atualizado. Inicie o programa novamente." << false;
}

void TestUpdate::update()
{
    QFETCH(QString, serverVersion);
    QFETCH(QString, archiveVersion);
    QFETCH(QString, extraEntry);
    QFETCH(QString, signature);
    QFETCH(int, truncate);
    QFETCH(bool, installed);
    QFETCH(QString, message);
    QFETCH(bool, restarts);

    const QString server = m_serverDir.filePath("tavolim/");
    // The server folder is shared by all rows. Without this a signature left by an earlier row
    // would still be served in the unsigned one.
    for (const QString &f : QDir(server).entryList(QDir::Files))
        QFile::remove(server + f);
    writeFile(server + "VersaoFTP.ini", ("[VersaoFTP]\r\nNumero=" + serverVersion + "\r\n").toLatin1());
    QTemporaryDir tmp;
    QVERIFY(makeProgram(tmp.filePath("tavolim"), archiveVersion));
    QList<QPair<QString, QByteArray>> entries{{"tavolim", fileBytes(tmp.filePath("tavolim"))}};
    if (!extraEntry.isEmpty())
        entries.append({extraEntry, "QWidget { color: blue; }"});
    QByteArray archive = makeZip(entries);
    if (truncate)
        archive = archive.left(truncate);
    writeFile(server + "Tavolim.zip", archive);
    if (signature != "none") {
        unsigned char sig[crypto_sign_BYTES];
        unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
        // A second key pair that the updater knows nothing of. The signature is well formed but
        // does not fit the public key it was given.
        if (signature == "other key")
            crypto_sign_keypair(pk, sk);
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(archive.constData()),
                             quint64(archive.size()), signature == "other key" ? sk : m_sk);
        writeFile(server + "Tavolim.zip.sig", QByteArray(reinterpret_cast<const char *>(sig), sizeof sig));
    }
    // Taken before the update, to compare later with the backup when it is installed and with the
    // program itself when it is not.
    const QByteArray before = fileBytes(ProgramFolder::programFile());

    ScriptedDialogs script;
    Updater updater = makeUpdater();
    if (!restarts)
        updater.reinicia = [this](const QString &p) { m_restarted = p; return false; };
    const Updater::Result result = updater.verifica();
    QCOMPARE(result == Updater::Result::Installed, installed);
    if (message.isEmpty())
        QVERIFY2(script.texts().isEmpty(), qPrintable(script.texts().join(" | ")));
    else
        QVERIFY2(script.last().startsWith(message), qPrintable(script.last()));
    const QString folder = ProgramFolder::path();
    // The downloaded files must be gone after every outcome, including a refused signature and a
    // damaged archive.
    QVERIFY(!QFile::exists(folder + "Tavolim.zip"));
    QVERIFY(!QFile::exists(folder + "Tavolim.zip.sig"));
    QVERIFY(!QFile::exists(QFileInfo(folder).dir().absolutePath() + "/fora.txt"));
    QVERIFY(!QFile::exists(m_program->path() + "/../fora.txt"));
    if (installed) {
        QCOMPARE(VersionInfo::VerificaVersaoArquivo(ProgramFolder::programFile(), "FileVersion"), archiveVersion);
        QCOMPARE(fileBytes(ProgramFolder::backupFile()), before);
        // makeZip marks no entry as executable, so the installation has to set that permission
        // itself or the new program could not be started.
        QVERIFY(QFileInfo(ProgramFolder::programFile()).isExecutable());
        QCOMPARE(fileBytes(folder + "Skins/Azul.qss"), QByteArray("QWidget { color: blue; }"));
        QCOMPARE(m_restarted, ProgramFolder::programFile());
    } else {
        QCOMPARE(fileBytes(ProgramFolder::programFile()), before);
        QVERIFY(!QFile::exists(ProgramFolder::backupFile()));
        QVERIFY(m_restarted.isEmpty());
    }
    // Nothing of the work is left behind in the program folder.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(".tavolim"),
             QStringList());
}

void TestUpdate::swapFailsPartWay_data()
{
    QTest::addColumn<bool>("earlierBackup");
    QTest::addColumn<bool>("undoingFailsToo");
    QTest::newRow("one step fails") << false << false;
    QTest::newRow("one step fails, earlier backup") << true << false;
    QTest::newRow("every step fails from then on") << false << true;
    QTest::newRow("every step fails from then on, earlier backup") << true << true;
}

// Each rename of the swap is made to fail in turn: the folder must come back as it was, or, when
// the undoing cannot finish either, the user is told where the old files are and they are there.
void TestUpdate::swapFailsPartWay()
{
    QFETCH(bool, earlierBackup);
    QFETCH(bool, undoingFailsToo);
    const QString folder = ProgramFolder::path();
    const QString program = ProgramFolder::programFile();
    const QString backup = ProgramFolder::backupFile();
    QTemporaryDir tmp;
    QVERIFY(makeProgram(tmp.filePath("tavolim"), "5.1.0.0"));
    // Covers the different cases of a swap: the program itself, a file that already exists, and
    // new files whose folders do not exist yet, one of them two levels deep.
    const QByteArray archive = makeZip({{"tavolim", fileBytes(tmp.filePath("tavolim"))},
                                        {"Leiame.txt", "novo"},
                                        {"Skins/Azul.qss", "QWidget { color: blue; }"},
                                        {"Relatorios/Modelos/folha.txt", "novo"}});
    const QByteArray oldProgram = fileBytes(program);
    // The running program, a file the archive replaces and perhaps the backup of an earlier update.
    auto prepare = [&] {
        // Every round starts from the same contents, whatever the previous one left behind, so a
        // failure at one step cannot influence the next.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        writeFile(program, oldProgram);
        writeFile(folder + "Leiame.txt", "velho");
        if (earlierBackup)
            writeFile(backup, "programa de antes");
        placePackage(archive);
    };

    prepare();
    int steps = 0;
    {
        ScriptedDialogs script;
        Updater updater = makeUpdater();
        // The first run lets every rename succeed and only counts them. The count sets the length
        // of the loop below, so a step added to the swap later is tested without changing this
        // function.
        updater.renomeia = [&](const QString &from, const QString &to) {
            ++steps;
            return QFile::rename(from, to);
        };
        QVERIFY(updater.InstalaAtualizacao());
        QVERIFY(script.texts().isEmpty());
        QCOMPARE(fileBytes(backup), oldProgram);
        QCOMPARE(fileBytes(folder + "Leiame.txt"), QByteArray("novo"));
    }
    // Guards the loop itself: if the swap stopped using renomeia the count would be small and the
    // rounds below would prove little.
    QVERIFY(steps > 4);

    for (int failing = 1; failing <= steps; ++failing) {
        prepare();
        QMap<QString, QByteArray> expected = snapshot(folder);
        // The package is removed after a failure too, so it is not part of the state that must
        // come back.
        expected.remove("Tavolim.zip");
        expected.remove("Tavolim.zip.sig");
        ScriptedDialogs script;
        Updater updater = makeUpdater();
        int step = 0;
        updater.renomeia = [&](const QString &from, const QString &to) {
            ++step;
            // With undoingFailsToo false only one rename fails and the later ones, which undo the
            // swap, work. With it true nothing can be renamed from that step on, so the undoing is
            // blocked as well.
            if (step == failing || (undoingFailsToo && step > failing))
                return false;
            return QFile::rename(from, to);
        };
        QVERIFY(!updater.InstalaAtualizacao());
        const QString at = QStringLiteral("step %1 failing: ").arg(failing) + script.texts().join(" | ");
        QVERIFY2(script.texts().size() == 1, qPrintable(at));
        const QString message = script.last();
        QVERIFY2(message.startsWith("Erro ao instalar a atualização: não foi possível copiar os arquivos"), qPrintable(at));
        const QMap<QString, QByteArray> after = snapshot(folder);
        QVERIFY2(!after.contains("Tavolim.zip") && !after.contains("Tavolim.zip.sig"), qPrintable(at));
        for (const QString &name : after.keys())
            QVERIFY2(!name.startsWith(".tavolim-atualizacao"), qPrintable(at + " / " + name));
        // The end of the message decides which promise is checked. When it says the earlier
        // program was kept, the whole folder must match the snapshot, even in a round where later
        // renames would have failed.
        if (message.endsWith("; o programa anterior foi mantido.")) {
            // Byte for byte as before: the program, the replaced file, the earlier backup, and
            // no file or folder of the new version.
            QVERIFY2(after.keys() == expected.keys(), qPrintable(at + " / " + after.keys().join(", ")));
            for (auto e = expected.cbegin(); e != expected.cend(); ++e)
                QVERIFY2(after.value(e.key()) == e.value(), qPrintable(at + " / " + e.key()));
            continue;
        }
        // Any other message is acceptable only if the undoing was blocked. A single failed step
        // must always be undone completely.
        QVERIFY2(undoingFailsToo, qPrintable(at));
        // Nothing is lost: each old file is where it was or where the message says.
        QVERIFY2(fileBytes(program) == oldProgram
                     || (message.contains(" O programa anterior está em " + backup + ".") && fileBytes(backup) == oldProgram),
                 qPrintable(at));
        const QString keptIn = "Os arquivos substituídos estão em ";
        // Takes the folder out of the message the user sees: everything after the fixed words,
        // without the full stop at the end. The checks below then look for the old files in that
        // very place.
        const QString aside = message.contains(keptIn) ? message.mid(message.indexOf(keptIn) + keptIn.size()).chopped(1)
                                                       : QString();
        QVERIFY2(fileBytes(folder + "Leiame.txt") == "velho" || fileBytes(aside + "/Leiame.txt") == "velho", qPrintable(at));
        // An earlier backup is either still in its place or set aside under the name ".backup" in
        // the folder the message gives.
        if (earlierBackup)
            QVERIFY2(fileBytes(backup) == "programa de antes" || fileBytes(aside + "/.backup") == "programa de antes",
                     qPrintable(at));
    }
}

// A file that cannot be written whole while unpacking (a full disk; here a file size limit,
// which holds even for root) stops the update instead of installing a cut file.
void TestUpdate::fileCutShortIsNotInstalled()
{
    QTemporaryDir tmp;
    QVERIFY(makeProgram(tmp.filePath("tavolim"), "5.1.0.0"));
    const qint64 programSize = QFileInfo(tmp.filePath("tavolim")).size();
    // Sized so that only this entry runs into the limit. With a program of 40,000 bytes the limit
    // below is 80,000 and this file 225,536, so the program unpacks whole and the data file does
    // not.
    QByteArray big(int(programSize) * 4 + 65536, '\0');
    randombytes_buf(big.data(), size_t(big.size()));
    // Has to come before the limit is set, because the package is itself larger than the limit.
    placePackage(makeZip({{"tavolim", fileBytes(tmp.filePath("tavolim"))}, {"Dados/grande.dat", big}}));
    const QByteArray before = fileBytes(ProgramFolder::programFile());

    ScriptedDialogs script;
    Updater updater = makeUpdater();
    rlimit old{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
    rlimit cap = old;
    // Only the soft limit is lowered. The hard one stays as it was, so the old value can be set
    // again afterwards.
    cap.rlim_cur = rlim_t(programSize * 2);
    // Going over the limit sends SIGXFSZ, which ends the process by default. With the signal
    // ignored the write simply fails, much as it would on a full disk.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &cap) == 0);
    const bool installed = updater.InstalaAtualizacao();
    // Limit and signal are put back before the first check. A failing QVERIFY leaves the function
    // at once and would otherwise keep the limit in force for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!installed);
    QVERIFY2(script.last().startsWith("Erro ao instalar a atualização: não foi possível extrair Dados/grande.dat"),
             qPrintable(script.last()));
    QCOMPARE(fileBytes(ProgramFolder::programFile()), before);
    QVERIFY(!QFile::exists(ProgramFolder::backupFile()));
    // Only the old program remains: neither the package, nor the files already unpacked, nor the
    // work folder.
    QCOMPARE(QDir(ProgramFolder::path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"tavolim"});
}

void TestUpdate::noCheckWithoutConsentOrServer()
{
    ScriptedDialogs script;
    // Each case takes away one condition and leaves the others met, so every NoUpdate comes from
    // the condition being tested.
    context().AcessaFTP = "não";
    Updater updater = makeUpdater();
    updater.config.host = "127.0.0.1:1"; // would fail loudly if contacted
    QCOMPARE(updater.verifica(), Updater::Result::NoUpdate);
    context().AcessaFTP = "sim";
    updater.config.host.clear();
    QCOMPARE(updater.verifica(), Updater::Result::NoUpdate);
    updater.config.host = "127.0.0.1:1";
    updater.conectadoInternet = [] { return false; };
    QCOMPARE(updater.verifica(), Updater::Result::NoUpdate);
    // A program folder that cannot be written is updated by its installer, not here.
    updater.conectadoInternet = [] { return true; };
    // A file cannot be created in /proc even by root, so this also works where the tests run with
    // full rights.
    ProgramFolder::setOverride("/proc/");
    QCOMPARE(updater.verifica(), Updater::Result::NoUpdate);
    ProgramFolder::setOverride(m_program->path());
    QVERIFY(script.texts().isEmpty());
    // Missing keys in "Rure.ini": no check.
    FtpConfig c;
    // The server and the user are given but no password, so the settings are incomplete and
    // leServidor returns false.
    writeFile(m_program->filePath("Rure.ini"), "[Atualizado]\r\nServidorFTP=ftp.exemplo\r\nUsuarioFTP=u\r\n");
    QVERIFY(!Updater::leServidor(m_program->filePath("Rure.ini"), &c));
}

void TestUpdate::wrongAccountIsReported()
{
    ScriptedDialogs script;
    Updater updater = makeUpdater();
    updater.config.password = "errada";
    // The result is the same as when there is nothing newer. Only the message tells the user that
    // the server refused the account.
    QCOMPARE(updater.verifica(), Updater::Result::NoUpdate);
    QVERIFY(script.last().startsWith("Erro ao acessar o servidor de atualização: "));
}

// A server that offers no TLS: it notes every command, refuses AUTH and the login. The client runs
// blocking on this thread, so the server answers from a thread of its own.
void TestUpdate::asksForTlsBeforeThePassword()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
    QVERIFY(::listen(listener, 1) == 0);
    // The address was bound with port 0, so this call is needed to learn which port the system
    // chose. The client's host setting is built from it below.
    QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len) == 0);
    // Filled by the server's thread and read here only after the join, so it needs no lock.
    QByteArrayList commands;
    std::thread server([&] {
        const int c = ::accept(listener, nullptr, nullptr);
        if (c < 0)
            return;
        const auto say = [c](const char *line) { (void)!::write(c, line, strlen(line)); };
        say("220 sem TLS\r\n");
        QByteArray pending;
        char buf[512];
        for (;;) {
            const ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0)
                break;
            pending.append(buf, n);
            qsizetype end;
            // TCP keeps no line boundaries: one read may bring half a command or several at once.
            // Whole lines are taken off the front together with their two end characters, and an
            // unfinished rest waits in pending for the next read.
            while ((end = pending.indexOf("\r\n")) >= 0) {
                const QByteArray cmd = pending.left(end);
                pending.remove(0, end + 2);
                commands << cmd;
                // USER gets the reply that asks for a password, so the client goes on to send PASS
                // and its place in the order can be seen. AUTH falls to the last branch and is
                // refused like any unknown command.
                if (cmd.startsWith("USER"))
                    say("331 senha\r\n");
                else if (cmd.startsWith("PASS"))
                    say("530 recusado\r\n");
                else
                    say("500 nao\r\n");
            }
        }
        ::close(c);
    });
    FtpConfig config;
    config.host = QStringLiteral("127.0.0.1:%1").arg(ntohs(addr.sin_port));
    config.user = "atual";
    config.password = "senha-ftp";
    config.connectTimeoutSeconds = 5;
    config.stallTimeoutSeconds = 5;
    QString error;
    // Expected to fail, since the server answers PASS with 530. The client is a temporary, so it
    // is gone when this statement ends.
    QVERIFY(!FtpClient(config).conecta(&error));
    ::shutdown(listener, SHUT_RDWR);
    // The shutdown just before it wakes a thread still waiting in accept. Otherwise a client that
    // never connected would leave this join waiting forever.
    server.join();
    ::close(listener);
    // Checked first because first() below must not be called on an empty list.
    QVERIFY2(commands.size() >= 2, commands.join(" | ").constData());
    // AUTH has to be the very first command, before the user name and the password are sent.
    QVERIFY2(commands.first().startsWith("AUTH "), commands.join(" | ").constData());
    // Refused TLS: the login still goes on in clear.
    QVERIFY(commands.contains("PASS senha-ftp"));
}

QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
