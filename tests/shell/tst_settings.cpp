#include "core/context/working_context.h"
#include "core/settings/configura_list.h"
#include "core/settings/cp1252.h"
#include "core/settings/ini_file.h"
#include "core/settings/program_folder.h"
#include "core/settings/rure_settings.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writingOneKeyKeepsEveryOtherByte_data();
    void writingOneKeyKeepsEveryOtherByte();
    void valuesAreReadLikeTheOldProgram();
    void firstStartWritesDefaultsAndAsksOnce();
    void closingTheUpdateQuestionAsksAgain();
    void theRealQuestionClosedByEscapeOrItsTitleBar_data();
    void theRealQuestionClosedByEscapeOrItsTitleBar();
    void newSettingsFileIsPrivate();
    void configuraListsEntriesAndMatchesExactly();
    void skinNameAndStyleSheet();
    void damagedFilesNeverCrash();
    void readOnlyProgramFolderUsesTheUserFolders();

private:
    QTemporaryDir *m_dir = nullptr;
};

void TestSettings::init()
{
    m_dir = new QTemporaryDir;
    ProgramFolder::setOverride(m_dir->path());
    resetContext();
}

void TestSettings::cleanup()
{
    ProgramFolder::setOverride(QString());
    delete m_dir;
}

void TestSettings::writingOneKeyKeepsEveryOtherByte_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    const QByteArray legacy = "; configura\xe7\xe3o\r\n[BASE DE DADOS]\r\nDataBase=rh;filial\r\nServer = 10.0.0.1\r\n\r\n"
                              "[Skin]\r\nSkin=Azul, claro\r\n";
    QTest::newRow("replace in place") << legacy << "BASE DE DADOS" << "Server" << "db.local"
                                      << QByteArray(legacy).replace("Server = 10.0.0.1", "Server =db.local");
    QTest::newRow("section and key ignore case") << legacy << "base de dados" << "DATABASE" << "x"
                                                 << QByteArray(legacy).replace("DataBase=rh;filial", "DataBase=x");
    QTest::newRow("new key after the section's last line")
        << legacy << "BASE DE DADOS" << "Porta" << "3306"
        << QByteArray(legacy).replace("10.0.0.1\r\n", "10.0.0.1\r\nPorta=3306\r\n");
    QTest::newRow("new section at the end")
        << legacy << "Atualizado" << "AcessaFTP" << "não" << legacy + "[Atualizado]\r\nAcessaFTP=n\xe3o\r\n";
    QTest::newRow("unix line ends and no final line end")
        << QByteArray("[Skin]\nSkin=A") << "Skin" << "Novo" << "b" << QByteArray("[Skin]\nSkin=A\nNovo=b\n");
    QTest::newRow("a line break typed into a value stays one line")
        << QByteArray("[S]\r\n") << "S" << "K" << "a\r\n[X]" << QByteArray("[S]\r\nK=a  [X]\r\n");
}

void TestSettings::writingOneKeyKeepsEveryOtherByte()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    const QString path = m_dir->filePath("Rure.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(before);
    f.close();
    QVERIFY(IniFile::write(path, section, key, value));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), after);
    QCOMPARE(IniFile::read(path, section, key), value.contains('\n') ? QString("a  [X]") : value);
}

void TestSettings::valuesAreReadLikeTheOldProgram()
{
    IniFile ini;
    ini.loadBytes("[BASE DE DADOS]\r\nPassword=a;b,c=d\r\nUserID=  \"root\"  \r\n[BASE DE DADOS]\r\nServer=second\r\n"
                  "[Atualizado]\r\nAcessaFTP=n\xe3o\r\n;Data=01/01/2020\r\n");
    QCOMPARE(ini.value("BASE DE DADOS", "Password"), QString("a;b,c=d"));
    QCOMPARE(ini.value("BASE DE DADOS", "UserID"), QString("root"));
    // Only the first section of a name counts.
    QCOMPARE(ini.value("BASE DE DADOS", "Server"), QString());
    QCOMPARE(ini.value("Atualizado", "AcessaFTP"), QString("não"));
    QCOMPARE(ini.value("Atualizado", "Data"), QString());
}

void TestSettings::firstStartWritesDefaultsAndAsksOnce()
{
    ScriptedDialogs script;
    script.yes();
    WorkingContext &ctx = context();
    RureSettings::leConfiguracoes(ctx);
    QCOMPARE(script.texts(), QStringList{"Deseja receber atualizações automaticamente?"});
    QCOMPARE(ctx.BaseDados, QString("tavolim"));
    QCOMPARE(ctx.Servidor, QString("localhost"));
    QCOMPARE(ctx.Porta, QString("3306"));
    QCOMPARE(ctx.UsuarioBanco, QString("root"));
    QCOMPARE(ctx.Senha, QString("@Pivodrune"));
    QCOMPARE(ctx.AcessaFTP, QString("sim"));
    const QString ini = m_dir->filePath("Rure.ini");
    QCOMPARE(IniFile::read(ini, "BASE DE DADOS", "Porta"), QString("3306"));

    // A value that is not a number is read as it is; the connection step refuses it.
    QVERIFY(IniFile::write(ini, "BASE DE DADOS", "Porta", "33o6"));
    script.clear();
    RureSettings::leConfiguracoes(ctx);
    QVERIFY(script.texts().isEmpty());
    QCOMPARE(ctx.Porta, QString("33o6"));
}

void TestSettings::closingTheUpdateQuestionAsksAgain()
{
    ScriptedDialogs script; // unanswered: the question was closed
    RureSettings::leConfiguracoes(context());
    QCOMPARE(context().AcessaFTP, QString());
    RureSettings::leConfiguracoes(context());
    QCOMPARE(script.unanswered.size(), 2);
    script.no();
    RureSettings::leConfiguracoes(context());
    QCOMPARE(context().AcessaFTP, QString("não"));
}

void TestSettings::theRealQuestionClosedByEscapeOrItsTitleBar_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Escape") << "escape" << "";
    QTest::newRow("title bar") << "close" << "";
    QTest::newRow("Sim") << "Sim" << "sim";
    QTest::newRow("Não") << "Não" << "não";
}

void TestSettings::theRealQuestionClosedByEscapeOrItsTitleBar()
{
    QFETCH(QString, how);
    QFETCH(QString, stored);
    // The program's own message box, answered by the user as the row says.
    Dialogs::setProvider(nullptr);
    QTimer user;
    QString asked;
    connect(&user, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        user.stop();
        asked = box->text();
        if (how == "escape") {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (how == "close") {
            box->close();
        } else {
            for (QAbstractButton *b : box->buttons())
                if (b->text() == how)
                    b->click();
        }
    });
    user.start(20);
    RureSettings::leConfiguracoes(context());
    QCOMPARE(asked, QString("Deseja receber atualizações automaticamente?"));
    QCOMPARE(context().AcessaFTP, stored);
    QCOMPARE(IniFile::read(m_dir->filePath("Rure.ini"), "Atualizado", "AcessaFTP"), stored);
}

void TestSettings::newSettingsFileIsPrivate()
{
    const QString ini = m_dir->filePath("Rure.ini");
    QVERIFY(IniFile::write(ini, "Skin", "Skin", "Azul"));
    QCOMPARE(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QCOMPARE(ProgramFolder::iniPath(), ini);
}

void TestSettings::configuraListsEntriesAndMatchesExactly()
{
    ConfiguraList list;
    list.loadBytes("#Matriz\r\nrh_matriz\r\n 10.0.0.1 \r\n3306\r\nroot\r\n  s3nha  \r\n"
                   "comentario\r\n#Filial\r\nrh_filial\r\nhost2\r\n3307\r\nuser2\r\npw2\r\n#Fim\r\n");
    QCOMPARE(list.names(), (QStringList{"Matriz", "Filial"})); // the last line is never listed
    QCOMPARE(list.firstName(), QString("Matriz"));
    ConfiguraList::Entry e;
    QVERIFY(list.find("  Matriz ", &e));
    QCOMPARE(e.baseDados, QString("rh_matriz"));
    QCOMPARE(e.servidor, QString("10.0.0.1"));
    QCOMPARE(e.senha, QString("s3nha"));
    QVERIFY(!list.find("matriz", &e));
    QVERIFY(!list.find("   ", &e));
    QVERIFY(list.find("Fim", &e)); // an entry cut short: the missing values are empty
    QCOMPARE(e.baseDados, QString());
}

void TestSettings::skinNameAndStyleSheet()
{
    QCOMPARE(RureSettings::breakText("/opt/Prog/Skins/Azul.qss", "/"),
             (QStringList{"/opt", "/Prog", "/Skins", "/Azul.qss"}));
    QCOMPARE(RureSettings::nomeSkinDoArquivo("/outra/pasta/Azul.qss"), QString("Azul"));
    QCOMPARE(RureSettings::nomeSkinDoArquivo(""), QString());
    QDir(m_dir->path()).mkdir("Skins");
    QFile f(m_dir->filePath("Skins/Azul.qss"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("QWidget { background: #abcdef; }");
    f.close();
    QVERIFY(RureSettings::aplicaSkin("Azul"));
    QCOMPARE(qApp->styleSheet(), QString("QWidget { background: #abcdef; }"));
    QVERIFY(!RureSettings::aplicaSkin("Verde"));
    QCOMPARE(qApp->styleSheet(), QString());
}

void TestSettings::damagedFilesNeverCrash()
{
    QRandomGenerator rng(20240229);
    const QByteArray alphabet("[]=;#\r\n \t\"\\\x00\xff\xe7 ABCDEFGHIJKLMNOPQRSTUVWXYZ", 46);
    for (int round = 0; round < 3000; ++round) {
        QByteArray junk;
        const int size = int(rng.bounded(round % 100 == 0 ? 200000 : 300));
        junk.reserve(size);
        for (int i = 0; i < size; ++i)
            junk.append(round % 2 ? char(rng.bounded(256)) : alphabet[int(rng.bounded(alphabet.size()))]);
        IniFile ini;
        ini.loadBytes(junk);
        ini.value("BASE DE DADOS", "Server");
        ini.setValue("BASE DE DADOS", "Server", "x");
        QCOMPARE(ini.value("BASE DE DADOS", "Server"), QString("x"));
        ConfiguraList list;
        list.loadBytes(junk);
        ConfiguraList::Entry e;
        for (const QString &n : list.names())
            list.find(n, &e);
        list.firstName();
        QCOMPARE(Cp1252::decode(junk).size(), junk.size());
    }
}

void TestSettings::readOnlyProgramFolderUsesTheUserFolders()
{
    // Nobody, not even root, creates files in /proc: a program folder that cannot be written.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    ProgramFolder::setOverride("/proc/");
    QVERIFY(!ProgramFolder::writable());
    QCOMPARE(ProgramFolder::iniPath(), home.filePath("config") + "/tavolim/Rure.ini");
    QCOMPARE(ProgramFolder::logErroPath(), home.filePath("data") + "/tavolim/LogErro.txt");
    ScriptedDialogs script;
    script.no();
    RureSettings::leConfiguracoes(context());
    QCOMPARE(IniFile::read(home.filePath("config") + "/tavolim/Rure.ini", "BASE DE DADOS", "DataBase"), QString("tavolim"));
    // A writable program folder keeps its files beside the program.
    ProgramFolder::setOverride(m_dir->path());
    QVERIFY(ProgramFolder::writable());
    QCOMPARE(ProgramFolder::iniPath(), m_dir->filePath("Rure.ini"));
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
