/*
 * Checks how settings are read and written, how they reach the working context, how a skin is
 * applied and where the files go when the program folder cannot be written. Each test works in a
 * fresh temporary folder that is set as the program folder, with a reset context, so it meets only
 * files it made itself. IniFile and ConfiguraList are fed raw bytes, while
 * RureSettings::leConfiguracoes() is run as at a start and judged by the context, the file and the
 * questions asked. The two damage tests build random files, note where each item ends and compare
 * that with the place where the file was cut.
 */
#include "core/context/working_context.h"
#include "core/settings/configura_list.h"
#include "core/settings/ini_file.h"
#include "core/settings/program_folder.h"
#include "core/settings/rure_settings.h"
#include "platform/base/cp1252.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Qt Test calls init() and cleanup() around every test slot and around each of its data rows, so a
// row never sees the file written by the row before.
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
    void damagedFilesReadWhatTheyHold();
    void damagedDatabaseListsReadWhatTheyHold();
    void readOnlyProgramFolderUsesTheUserFolders();

private:
    // Owned by the fixture: made in init() and deleted in cleanup(), which also removes the folder
    // and its files from the disk.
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
    // The path is taken back before the folder is deleted, so ProgramFolder does not go on naming
    // a directory that is gone.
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
    // Holds what a careless rewrite would lose: a comment with single-byte accents, a semicolon
    // and a comma inside values, blanks around an equals sign and an empty line between sections.
    // Most rows derive the expected bytes from this text, so a change anywhere else in the file
    // shows.
    const QByteArray legacy = "; configura\xe7\xe3o\r\n[BASE DE DADOS]\r\nDataBase=rh;filial\r\nServer = 10.0.0.1\r\n\r\n"
                              "[Skin]\r\nSkin=Azul, claro\r\n";
    QTest::newRow("replace in place") << legacy << "BASE DE DADOS" << "Server" << "db.local"
                                      << QByteArray(legacy).replace("Server = 10.0.0.1", "Server =db.local");
    // The asked names differ in case from the file's, and the file keeps its own spelling
    // "DataBase".
    QTest::newRow("section and key ignore case") << legacy << "base de dados" << "DATABASE" << "x"
                                                 << QByteArray(legacy).replace("DataBase=rh;filial", "DataBase=x");
    // The new line goes directly after the section's last key, ahead of the empty line that
    // separates it from the next section.
    QTest::newRow("new key after the section's last line")
        << legacy << "BASE DE DADOS" << "Porta" << "3306"
        << QByteArray(legacy).replace("10.0.0.1\r\n", "10.0.0.1\r\nPorta=3306\r\n");
    // The value is given as Unicode but stored in the file's code page, so the accented letter
    // becomes the single byte E3.
    QTest::newRow("new section at the end")
        << legacy << "Atualizado" << "AcessaFTP" << "não" << legacy + "[Atualizado]\r\nAcessaFTP=n\xe3o\r\n";
    // The unfinished last line first gets its end, then the new key follows with the same "\n" the
    // file uses, not "\r\n".
    QTest::newRow("unix line ends and no final line end")
        << QByteArray("[Skin]\nSkin=A") << "Skin" << "Novo" << "b" << QByteArray("[Skin]\nSkin=A\nNovo=b\n");
    // Carriage return and line feed each turn into one blank, hence the two blanks in "a  [X]".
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
    // Closed first, so the bytes are on the disk when IniFile::write() opens the same path.
    f.close();
    QVERIFY(IniFile::write(path, section, key, value));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), after);
    // The value must also read back as given, except in the line break row, where the blanks that
    // replaced the break are read.
    QCOMPARE(IniFile::read(path, section, key), value.contains('\n') ? QString("a  [X]") : value);
}

void TestSettings::valuesAreReadLikeTheOldProgram()
{
    IniFile ini;
    ini.loadBytes("[BASE DE DADOS]\r\nPassword=a;b,c=d\r\nUserID=  \"root\"  \r\n[BASE DE DADOS]\r\nServer=second\r\n"
                  "[Atualizado]\r\nAcessaFTP=n\xe3o\r\n;Data=01/01/2020\r\n");
    // Only the first equals sign separates key and value. The later one belongs to the value, and
    // the semicolon starts no comment there.
    QCOMPARE(ini.value("BASE DE DADOS", "Password"), QString("a;b,c=d"));
    // The outer blanks go first and then the quotes: two blanks, "root" in quotes and two more
    // blanks read as plain root.
    QCOMPARE(ini.value("BASE DE DADOS", "UserID"), QString("root"));
    // Only the first section of a name counts.
    QCOMPARE(ini.value("BASE DE DADOS", "Server"), QString());
    QCOMPARE(ini.value("Atualizado", "AcessaFTP"), QString("não"));
    // The semicolon at the start of the line makes it a comment, so the key counts as absent.
    QCOMPARE(ini.value("Atualizado", "Data"), QString());
}

void TestSettings::firstStartWritesDefaultsAndAsksOnce()
{
    ScriptedDialogs script;
    // Answers the one question that a start without a settings file asks, which puts "sim" into
    // AcessaFTP.
    script.yes();
    WorkingContext &ctx = context();
    RureSettings::leConfiguracoes(ctx);
    QCOMPARE(script.texts(), QStringList{"Deseja receber atualizações automaticamente?"});
    // The folder holds no Rure.ini yet, so these values can only be the program's defaults.
    QCOMPARE(ctx.BaseDados, QString("tavolim"));
    QCOMPARE(ctx.Servidor, QString("localhost"));
    QCOMPARE(ctx.Porta, QString("3306"));
    QCOMPARE(ctx.UsuarioBanco, QString("root"));
    QCOMPARE(ctx.Senha, QString("@Pivodrune"));
    QCOMPARE(ctx.AcessaFTP, QString("sim"));
    const QString ini = m_dir->filePath("Rure.ini");
    // The defaults are written to the file as well as set in the context.
    QCOMPARE(IniFile::read(ini, "BASE DE DADOS", "Porta"), QString("3306"));

    // A value that is not a number is read as it is; the connection step refuses it.
    QVERIFY(IniFile::write(ini, "BASE DE DADOS", "Porta", "33o6"));
    script.clear();
    RureSettings::leConfiguracoes(ctx);
    // The answer was stored by the first call, so a second start asks nothing.
    QVERIFY(script.texts().isEmpty());
    QCOMPARE(ctx.Porta, QString("33o6"));
}

void TestSettings::closingTheUpdateQuestionAsksAgain()
{
    ScriptedDialogs script; // unanswered: the question was closed
    RureSettings::leConfiguracoes(context());
    // A closed question leaves the setting empty instead of counting as a "Não".
    QCOMPARE(context().AcessaFTP, QString());
    RureSettings::leConfiguracoes(context());
    // Both starts asked, which shows that the first closing stored no answer.
    QCOMPARE(script.unanswered.size(), 2);
    script.no();
    RureSettings::leConfiguracoes(context());
    QCOMPARE(context().AcessaFTP, QString("não"));
}

void TestSettings::theRealQuestionClosedByEscapeOrItsTitleBar_data()
{
    // "how" is either a way of closing the box or the caption of the button to press. "stored" is
    // the value expected afterwards, empty when no answer was given.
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
    // The message box holds leConfiguracoes() until it is answered, so the user is played by a
    // timer that fires while the box is open.
    QTimer user;
    QString asked;
    connect(&user, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The box may not be up at the first tick, so the timer tries again 20 ms later.
        if (!box)
            return;
        // Stopped before the answer, so one run answers a single box.
        user.stop();
        asked = box->text();
        if (how == "escape") {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (how == "close") {
            box->close();
        } else {
            // Buttons are found by their visible caption. A row whose caption matches none would
            // leave the box open and the test waiting, as the timer no longer runs.
            for (QAbstractButton *b : box->buttons())
                if (b->text() == how)
                    b->click();
        }
    });
    user.start(20);
    RureSettings::leConfiguracoes(context());
    QCOMPARE(asked, QString("Deseja receber atualizações automaticamente?"));
    QCOMPARE(context().AcessaFTP, stored);
    // Context and file must agree: a value kept only in the context would be lost at the next
    // start.
    QCOMPARE(IniFile::read(m_dir->filePath("Rure.ini"), "Atualizado", "AcessaFTP"), stored);
}

void TestSettings::newSettingsFileIsPrivate()
{
    const QString ini = m_dir->filePath("Rure.ini");
    QVERIFY(IniFile::write(ini, "Skin", "Skin", "Azul"));
    // The mask leaves only the bits of group and others, and none of them may be set. The owner's
    // own bits are not judged here.
    QCOMPARE(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QCOMPARE(ProgramFolder::iniPath(), ini);
    // A copy left readable by everyone becomes private the next time the program writes it.
    QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(IniFile::write(ini, "Skin", "Skin", "Verde"));
    QCOMPARE(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
}

void TestSettings::configuraListsEntriesAndMatchesExactly()
{
    ConfiguraList list;
    // An entry is a "#" line with the name, then database, server, port, user and password, one
    // per line. Blanks around a value are dropped, and a further line such as "comentario" is
    // passed over until the next "#".
    list.loadBytes("#Matriz\r\nrh_matriz\r\n 10.0.0.1 \r\n3306\r\nroot\r\n  s3nha  \r\n"
                   "comentario\r\n#Filial\r\nrh_filial\r\nhost2\r\n3307\r\nuser2\r\npw2\r\n#Fim\r\n");
    QCOMPARE(list.names(), (QStringList{"Matriz", "Filial"})); // the last line is never listed
    QCOMPARE(list.firstName(), QString("Matriz"));
    ConfiguraList::Entry e;
    // Blanks around the asked name are ignored, but the case is not: "matriz" below finds nothing,
    // and neither does a name made of blanks.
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
    // Each separator stays at the head of the piece that follows it, and a leading one makes no
    // empty first piece.
    QCOMPARE(RureSettings::breakText("/opt/Prog/Skins/Azul.qss", "/"),
             (QStringList{"/opt", "/Prog", "/Skins", "/Azul.qss"}));
    // Folder and extension are both dropped, whatever folder the file lies in.
    QCOMPARE(RureSettings::nomeSkinDoArquivo("/outra/pasta/Azul.qss"), QString("Azul"));
    QCOMPARE(RureSettings::nomeSkinDoArquivo(""), QString());
    // aplicaSkin() gets a bare name and finds the file in "Skins" under the program folder, so the
    // test builds that folder first.
    QDir(m_dir->path()).mkdir("Skins");
    QFile f(m_dir->filePath("Skins/Azul.qss"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("QWidget { background: #abcdef; }");
    f.close();
    QVERIFY(RureSettings::aplicaSkin("Azul"));
    QCOMPARE(qApp->styleSheet(), QString("QWidget { background: #abcdef; }"));
    // A skin without a file returns false and also clears the style sheet that was set, so the
    // look of the previous skin does not remain.
    QVERIFY(!RureSettings::aplicaSkin("Verde"));
    QCOMPARE(qApp->styleSheet(), QString());
}

namespace {

struct IniKey {
    QString section, key, value;
};

// A real "Rure.ini" of a branch office, accents and a euro sign included.
const QList<IniKey> &rureSample()
{
    // The index in this list is the link between the two sides of the damage test: mutatedRure()
    // notes the line of entry i at position i of its result. The values carry separators, accents
    // and the euro sign on purpose.
    static const QList<IniKey> keys{
        {"BASE DE DADOS", "DataBase", "rh_matriz"},
        {"BASE DE DADOS", "Server", "10.0.0.5"},
        {"BASE DE DADOS", "Porta", "3306"},
        {"BASE DE DADOS", "UserID", "root"},
        {"BASE DE DADOS", "Password", "s3nh@;x=y,z"},
        {"Atualizado", "AcessaFTP", QString::fromUtf8("não")},
        {"Atualizado", "ServidorFTP", "ftp.exemplo.com.br"},
        {"Atualizado", "UsuarioFTP", QString::fromUtf8("João")},
        {"Atualizado", "SenhaFTP", QString::fromUtf8("Çedilha€")},
        {"Atualizado", "PastaFTP", "/tavolim/atual"},
        {"Skin", "Skin", "Azul"},
    };
    return keys;
}

// Draws for every character on its own, so a name such as "Skin" may come out as "sKIn".
QString randomCase(const QString &s, QRandomGenerator &rng)
{
    QString out = s;
    for (QChar &c : out)
        c = rng.bounded(2) ? c.toUpper() : c.toLower();
    return out;
}

// Gives zero, one or two blanks, all of them spaces or all of them tabs.
QString pad(QRandomGenerator &rng)
{
    return QString(int(rng.bounded(3)), QLatin1Char(rng.bounded(2) ? ' ' : '\t'));
}

// The sample written the way people and older copies of the program leave it: any line end,
// names in any case, blanks around names and values, quoted values, comments, unknown keys,
// a repeated section and a repeated key (only the first of each counts). Each key's line is
// noted by the byte range it takes.
QByteArray mutatedRure(QRandomGenerator &rng, QList<std::pair<qsizetype, qsizetype>> *lineOf)
{
    QByteArray out;
    // Returns the byte range of the text without its line end. A file cut right after the last
    // character of a value therefore still holds that line in full.
    const auto line = [&](const QString &text) {
        const qsizetype begin = out.size();
        out += Cp1252::encode(text);
        const qsizetype end = out.size();
        out += rng.bounded(2) ? "\r\n" : "\n";
        return std::pair{begin, end};
    };
    lineOf->clear();
    lineOf->resize(rureSample().size());
    QStringList sections;
    for (const IniKey &k : rureSample())
        if (!sections.contains(k.section))
            sections << k.section;
    // Swaps the first section with a random one, possibly itself. The file's order then differs
    // from the sample's, but the ranges stay indexed by the sample.
    if (rng.bounded(2))
        std::swap(sections[0], sections[int(rng.bounded(sections.size()))]);
    if (rng.bounded(2))
        line(QStringLiteral("; gerado pela instalação"));
    for (const QString &section : sections) {
        line(pad(rng) + '[' + randomCase(section, rng) + ']' + pad(rng));
        for (int i = 0; i < rureSample().size(); ++i) {
            const IniKey &k = rureSample()[i];
            if (k.section != section)
                continue;
            if (rng.bounded(4) == 0)
                line(QString());
            // A commented copy in front of the real line must not be taken as the key's first
            // appearance.
            if (rng.bounded(4) == 0)
                line(QStringLiteral(";") + k.key + QStringLiteral("=comentado"));
            const QString value = rng.bounded(3) == 0 ? '"' + k.value + '"' : k.value;
            (*lineOf)[i] = line(pad(rng) + randomCase(k.key, rng) + pad(rng) + '=' + pad(rng) + value + pad(rng));
            // The second copy comes after the noted line, so the first one still decides the value
            // and its range stays right.
            if (rng.bounded(4) == 0)
                line(k.key + QStringLiteral("=repetida"));
        }
        if (rng.bounded(3) == 0)
            line(QStringLiteral("Desconhecida=1"));
    }
    // This repeated section stands after all real ones. A cut that loses the real "Server" line
    // loses this one too, so it can never stand in for it.
    if (rng.bounded(2)) {
        line(QStringLiteral("[Base de Dados]"));
        line(QStringLiteral("Server=segunda-secao"));
    }
    return out;
}

} // namespace

void TestSettings::damagedFilesReadWhatTheyHold()
{
    // A fixed seed makes the same 2000 files in every run, so a failing round can be repeated.
    QRandomGenerator rng(20240229);
    QList<std::pair<qsizetype, qsizetype>> lineOf;
    for (int round = 0; round < 2000; ++round) {
        const QByteArray whole = mutatedRure(rng, &lineOf);
        // Every other file is cut short somewhere, as by a full disk or a copy broken off.
        const qsizetype cut = round % 2 ? qsizetype(rng.bounded(int(whole.size()) + 1)) : whole.size();
        // The bound is the size plus one, so a cut may fall anywhere from 0 to the full length,
        // the empty and the whole file included.
        const QByteArray bytes = whole.left(cut);
        IniFile ini;
        ini.loadBytes(bytes);
        QCOMPARE(ini.bytes(), bytes); // nothing is rewritten by reading
        // Take a line at bytes 40 to 60: a cut at 60 or later must give its exact value, a cut at
        // 40 or earlier must give nothing. A cut at 50 leaves half a line, for which no result is
        // demanded.
        for (int i = 0; i < rureSample().size(); ++i) {
            const IniKey &k = rureSample()[i];
            const auto [begin, end] = lineOf[i];
            if (end <= cut)
                QVERIFY2(ini.value(k.section, k.key) == k.value,
                         qPrintable(QStringLiteral("%1/%2 read as \"%3\" from:\n%4")
                                        .arg(k.section, k.key, ini.value(k.section, k.key), Cp1252::decode(bytes))));
            else if (begin >= cut)
                QVERIFY2(ini.value(k.section, k.key).isEmpty(), qPrintable(k.key));
        }
        // Writing one key changes that key only; a line break in a value forges no other key.
        ini.setValue("base de dados", "PASSWORD", QStringLiteral("nova\r\n[Atualizado]\r\nSenhaFTP=forjada"));
        // Read again from the bytes, so the check covers what a file would hold and not what the
        // first object remembers.
        IniFile again;
        again.loadBytes(ini.bytes());
        QCOMPARE(again.value("BASE DE DADOS", "Password"), QStringLiteral("nova  [Atualizado]  SenhaFTP=forjada"));
        for (int i = 0; i < rureSample().size(); ++i) {
            const IniKey &k = rureSample()[i];
            // Password was just changed on purpose, and a key whose line was cut has no sure
            // value, so both are left out.
            if (k.key != "Password" && lineOf[i].second <= cut)
                QCOMPARE(again.value(k.section, k.key), k.value);
        }
    }
}

void TestSettings::damagedDatabaseListsReadWhatTheyHold()
{
    struct Entry {
        QString name;
        ConfiguraList::Entry values;
    };
    // The names hold blanks and accents, one password holds separators and the last one is empty,
    // so its line may have no characters at all.
    const QList<Entry> entries{
        {"Matriz", {"rh_matriz", "10.0.0.1", "3306", "root", QString::fromUtf8("s3nha€")}},
        {QString::fromUtf8("Filial São Paulo"), {"rh_sp", "sp.exemplo", "3307", QString::fromUtf8("joão"), "pw;2=x"}},
        {"Obra Centro", {"rh_obra", "localhost", "3306", "obra", ""}},
    };
    QRandomGenerator rng(20240301);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        QList<qsizetype> entryEnd; // the byte after the last value of each entry
        QList<qsizetype> nameEnd;  // the byte after the name of each entry
        const auto line = [&](const QString &text) {
            bytes += Cp1252::encode(text);
            const qsizetype end = bytes.size();
            bytes += rng.bounded(2) ? "\r\n" : "\n";
            return end;
        };
        for (const Entry &e : entries) {
            nameEnd << line('#' + e.name);
            const QStringList values{e.values.baseDados, e.values.servidor, e.values.porta, e.values.usuario, e.values.senha};
            // Overwritten by each value, so after the loop it holds the end of the fifth one, the
            // password.
            qsizetype end = 0;
            for (const QString &v : values)
                end = line(pad(rng) + v + pad(rng));
            entryEnd << end;
        }
        // The last line is never listed by names(), so the list needs this closing line.
        line(QStringLiteral("#Fim"));
        const qsizetype cut = round % 2 ? qsizetype(rng.bounded(int(bytes.size()) + 1)) : bytes.size();
        ConfiguraList list;
        list.loadBytes(bytes.left(cut));
        for (int i = 0; i < entries.size(); ++i) {
            ConfiguraList::Entry got;
            // With all five values inside the cut the entry must read exactly. With the name
            // complete but values missing nothing is checked here, since such an entry may still
            // be found.
            if (entryEnd[i] <= cut) {
                QVERIFY2(list.find(entries[i].name, &got), qPrintable(entries[i].name));
                QCOMPARE(got.baseDados, entries[i].values.baseDados);
                QCOMPARE(got.servidor, entries[i].values.servidor);
                QCOMPARE(got.porta, entries[i].values.porta);
                QCOMPARE(got.usuario, entries[i].values.usuario);
                QCOMPARE(got.senha, entries[i].values.senha);
                QVERIFY(list.names().contains(entries[i].name));
                // The name as a clerk may type it, with blanks around it.
                QVERIFY(list.find(QStringLiteral("  ") + entries[i].name + QStringLiteral(" "), nullptr));
            } else if (nameEnd[i] > cut) {
                // A name cut partway, such as "Obra Ce", must not pass for the whole name.
                QVERIFY2(!list.find(entries[i].name, &got), qPrintable(entries[i].name));
            }
        }
        if (cut == bytes.size()) {
            QCOMPARE(list.names(), (QStringList{entries[0].name, entries[1].name, entries[2].name}));
            QCOMPARE(list.firstName(), entries[0].name);
            QVERIFY(!list.find(QStringLiteral("Matri"), nullptr)); // exact names only
        }
    }
}

void TestSettings::readOnlyProgramFolderUsesTheUserFolders()
{
    // Nobody, not even root, creates files in /proc: a program folder that cannot be written.
    QTemporaryDir home;
    // The user folders are moved into a temporary place, so the test neither reads nor changes the
    // real ones.
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    ProgramFolder::setOverride("/proc/");
    QVERIFY(!ProgramFolder::writable());
    // The settings go to the configuration folder, the error log to the data folder.
    QCOMPARE(ProgramFolder::iniPath(), home.filePath("config") + "/tavolim/Rure.ini");
    QCOMPARE(ProgramFolder::logErroPath(), home.filePath("data") + "/tavolim/LogErro.txt");
    ScriptedDialogs script;
    script.no();
    RureSettings::leConfiguracoes(context());
    // The test never made the "config" folder, so reading the default back shows that it was
    // created on the way to writing the file.
    QCOMPARE(IniFile::read(home.filePath("config") + "/tavolim/Rure.ini", "BASE DE DADOS", "DataBase"), QString("tavolim"));
    // A writable program folder keeps its files beside the program.
    ProgramFolder::setOverride(m_dir->path());
    QVERIFY(ProgramFolder::writable());
    QCOMPARE(ProgramFolder::iniPath(), m_dir->filePath("Rure.ini"));
    // Both variables belong to the whole process and would otherwise go on naming a folder that is
    // deleted when this test returns.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
}

// Supplies the QApplication that the message box and the style sheet need.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
