#include "context/working_context.h"
#include "settings/program_folder.h"
#include "support/scripted_dialogs.h"
#include "update/updater.h"
#include "version/version_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>
#include <zip.h>

namespace {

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
    QTemporaryDir tmp;
    const QString blockFile = tmp.filePath("block");
    QFile f(blockFile);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(block(version));
    f.close();
    QFile::remove(path);
    return QProcess::execute("objcopy", {"--add-section", QString(VersionInfo::SectionName) + "=" + blockFile,
                                         "/bin/true", path})
           == 0;
}

QByteArray makeZip(const QList<QPair<QString, QByteArray>> &entries)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("a.zip");
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QList<QByteArray> keep;
    for (const auto &[name, data] : entries) {
        keep << data;
        zip_source_t *src = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    }
    zip_close(z);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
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
    void noCheckWithoutConsentOrServer();
    void wrongAccountIsReported();

private:
    Updater makeUpdater();

    QProcess m_server;
    QTemporaryDir m_serverDir;
    int m_port = 0;
    QTemporaryDir *m_program = nullptr;
    unsigned char m_pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char m_sk[crypto_sign_SECRETKEYBYTES];
    QString m_restarted;
};

void TestUpdate::initTestCase()
{
    QVERIFY(sodium_init() >= 0);
    crypto_sign_keypair(m_pk, m_sk);
    QDir(m_serverDir.path()).mkdir("tavolim");
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    m_port = probe.serverPort();
    probe.close();
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start("/usr/bin/python3", {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", QString::number(m_port), "-d",
                                        m_serverDir.path(), "-u", "atual", "-P", "senha-ftp"});
    QVERIFY(m_server.waitForStarted());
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
    m_server.kill();
    m_server.waitForFinished();
}

void TestUpdate::init()
{
    m_program = new QTemporaryDir;
    ProgramFolder::setOverride(m_program->path());
    resetContext();
    context().AcessaFTP = "sim";
    m_restarted.clear();
    QVERIFY(makeProgram(ProgramFolder::programFile(), "5.0.9.0"));
}

void TestUpdate::cleanup()
{
    ProgramFolder::setOverride(QString());
    delete m_program;
}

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
    u.conectadoInternet = [] { return true; };
    u.reinicia = [this](const QString &p) { m_restarted = p; };
    return u;
}

void TestUpdate::versionBlock()
{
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
    QCOMPARE(c > 0 ? 1 : (c < 0 ? -1 : 0), sign);
}

void TestUpdate::progressTexts()
{
    QCOMPARE(Updater::textosProgresso(1234 * 1024, 2048 * 1024),
             (QStringList{"Porcentagem: 60%", "Transmitidos: 1,234 KB de 2,048 KB"}));
    // A size under one kilobyte never divides by zero.
    QCOMPARE(Updater::textosProgresso(100, 500), (QStringList{"", "Transmitidos: 0 KB de 0 KB"}));
    QVERIFY(!Updater::entradaSegura("../fora.txt"));
    QVERIFY(!Updater::entradaSegura("a/../../b"));
    QVERIFY(!Updater::entradaSegura("/etc/passwd"));
    QVERIFY(Updater::entradaSegura("Skins/Azul.qss"));
}

void TestUpdate::update_data()
{
    QTest::addColumn<QString>("serverVersion");
    QTest::addColumn<QString>("archiveVersion");
    QTest::addColumn<QString>("extraEntry");
    QTest::addColumn<QString>("signature"); // "good", "none", "other key"
    QTest::addColumn<int>("truncate");      // bytes kept of the archive (0: all)
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("message");
    QTest::newRow("signed newer") << "5.1.0.0" << "5.1.0.0" << "Skins/Azul.qss" << "good" << 0 << true << "";
    QTest::newRow("older on the server") << "5.0.8.0" << "5.1.0.0" << "" << "good" << 0 << false << "";
    QTest::newRow("equal") << "5.0.9.0" << "5.1.0.0" << "" << "good" << 0 << false << "";
    QTest::newRow("unsigned") << "5.1.0.0" << "5.1.0.0" << "" << "none" << 0 << false << "Erro ao baixar a atualização: ";
    QTest::newRow("other key") << "5.1.0.0" << "5.1.0.0" << "" << "other key" << 0 << false
                               << "Erro ao instalar a atualização: a assinatura do arquivo não confere.";
    QTest::newRow("truncated") << "5.1.0.0" << "5.1.0.0" << "" << "good" << 300 << false
                               << "Erro ao instalar a atualização: ";
    QTest::newRow("path escaping") << "5.1.0.0" << "5.1.0.0" << "../fora.txt" << "good" << 0 << false
                                   << "Erro ao instalar a atualização: caminho não permitido no arquivo: ../fora.txt";
    QTest::newRow("program inside is older") << "5.1.0.0" << "5.0.1.0" << "" << "good" << 0 << false
                                             << "Erro ao instalar a atualização: o programa recebido não é mais recente que o instalado.";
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

    const QString server = m_serverDir.filePath("tavolim/");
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
        if (signature == "other key")
            crypto_sign_keypair(pk, sk);
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(archive.constData()),
                             quint64(archive.size()), signature == "other key" ? sk : m_sk);
        writeFile(server + "Tavolim.zip.sig", QByteArray(reinterpret_cast<const char *>(sig), sizeof sig));
    }
    const QByteArray before = fileBytes(ProgramFolder::programFile());

    ScriptedDialogs script;
    Updater updater = makeUpdater();
    const Updater::Result result = updater.verifica();
    QCOMPARE(result == Updater::Result::Installed, installed);
    if (message.isEmpty())
        QVERIFY2(script.texts().isEmpty(), qPrintable(script.texts().join(" | ")));
    else
        QVERIFY2(script.last().startsWith(message), qPrintable(script.last()));
    const QString folder = ProgramFolder::path();
    QVERIFY(!QFile::exists(folder + "Tavolim.zip"));
    QVERIFY(!QFile::exists(folder + "Tavolim.zip.sig"));
    QVERIFY(!QFile::exists(QFileInfo(folder).dir().absolutePath() + "/fora.txt"));
    QVERIFY(!QFile::exists(m_program->path() + "/../fora.txt"));
    if (installed) {
        QCOMPARE(VersionInfo::VerificaVersaoArquivo(ProgramFolder::programFile(), "FileVersion"), archiveVersion);
        QCOMPARE(fileBytes(ProgramFolder::backupFile()), before);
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

void TestUpdate::noCheckWithoutConsentOrServer()
{
    ScriptedDialogs script;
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
    ProgramFolder::setOverride("/proc/");
    QCOMPARE(updater.verifica(), Updater::Result::NoUpdate);
    ProgramFolder::setOverride(m_program->path());
    QVERIFY(script.texts().isEmpty());
    // Missing keys in "Rure.ini": no check.
    FtpConfig c;
    writeFile(m_program->filePath("Rure.ini"), "[Atualizado]\r\nServidorFTP=ftp.exemplo\r\nUsuarioFTP=u\r\n");
    QVERIFY(!Updater::leServidor(m_program->filePath("Rure.ini"), &c));
}

void TestUpdate::wrongAccountIsReported()
{
    ScriptedDialogs script;
    Updater updater = makeUpdater();
    updater.config.password = "errada";
    QCOMPARE(updater.verifica(), Updater::Result::NoUpdate);
    QVERIFY(script.last().startsWith("Erro ao acessar o servidor de atualização: "));
}

QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
