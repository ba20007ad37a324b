/*
 * Drives the main window through start, login, commands, menus and shutdown, against a test
 * database that starts out empty. init() swaps the record area for one that records calls and
 * installs a driver that answers the login and database choice dialogs from the fixture's members,
 * so a test fills those members before it starts or switches. Commands open windows through
 * registered openers, which the tests replace with counters. Results are then read from the
 * working context, the scripted messages, the database and the error log. Openers, hooks, clock
 * and context are shared by the whole process, which is why cleanup() has to undo them after each
 * test.
 */
#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/connection.h"
#include "core/login/login_service.h"
#include "core/login/login_window.h"
#include "core/login/passwords.h"
#include "core/schema/schema.h"
#include "core/settings/database_choice_window.h"
#include "core/settings/ini_file.h"
#include "core/settings/program_folder.h"
#include "core/shell/employee_row.h"
#include "core/shell/main_window.h"
#include "core/shell/record_area.h"
#include "platform/base/clock.h"
#include "tests/shell/rure_ini.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QQueue>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The employee record as the shell sees it, recording what the shell asks of it.
class RecordingArea : public RecordArea {
public:
    explicit RecordingArea(QWidget *parent)
        : RecordArea(parent)
    {
        // The fields are created in the order in which the focus moves through them, and the Enter
        // key test relies on "second" following "field".
        auto *v = new QVBoxLayout(this);
        field = new QLineEdit(this);
        field->setObjectName("campo");
        second = new QLineEdit(this);
        memo = new QPlainTextEdit(this);
        v->addWidget(field);
        v->addWidget(second);
        v->addWidget(memo);
    }
    void setTabVisible(const QString &tab, bool visible) override { tabs[tab] = visible; }
    // Keeps the filter mode as it was at the moment of the call, so a test sees whether the mode
    // was set before the filter ran.
    void Filtra() override { filtros << context().ModoFiltro; }
    void primeiroEmpregado() override { ++primeiros; }
    QHash<QString, bool> tabs;
    QList<int> filtros;
    int primeiros = 0;
    QLineEdit *field;
    QLineEdit *second;
    QPlainTextEdit *memo;
};

// An employee row that is always present and can be told to refuse. It counts what the window asks
// of it, so a test can tell a posted edit from a cancelled one.
class FakeRow : public EmployeeRow {
public:
    bool hasRow() const override { return true; }
    bool post(QString *why) override
    {
        // Counted before the refusal, so refused posts are included in the number.
        ++posts;
        if (refuse) {
            *why = "Campo \"Nome\" grande demais";
            return false;
        }
        return true;
    }
    void cancel() override { ++cancels; }
    // These three values are the ones the preActions() table expects in the context.
    QString numero() const override { return "00000042"; }
    QString empresa() const override { return "Empresa Filial"; }
    QString funcionario() const override { return "José da Silva"; }
    int posts = 0;
    int cancels = 0;
    bool refuse = false;
};

} // namespace

// Several tests never call start(), so they run on a window without login and with the connection
// closed.
class TestShell : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyUsersGetsAnAdministratorAndLogsIn();
    void operatorThenAdministratorInOneRun();
    void encerraEndsBeforeTheConnection();
    void failedTablesAreLogged();
    void upgradeIsToldOnceAndItsFailureLogged();
    void wrongPasswordEndsWithoutLog();
    void preActions_data();
    void preActions();
    void refusedPostStopsTheCommand();
    void frequencyPurgesAndMarksPresence();
    void reportsMenu();
    void keysActWhateverHasTheFocus();
    void unbuiltWindowsAreDisabled();
    void everyMenuItemButtonAndKey();
    void shutdownAsksPostsAndAudits();
    void refusedRowsAtShutdownAreShown();
    void companyChoiceKeepsPendingRows();

private:
    void writeIni(const QString &database);
    bool start();
    // The cast holds because init() sets a factory that makes nothing but RecordingArea objects.
    RecordingArea *area() const { return static_cast<RecordingArea *>(m_window->recordArea()); }

    QTemporaryDir *m_dir = nullptr;
    TestDatabase *m_db = nullptr;
    TForm1 *m_window = nullptr;
    // One user and password pair for each login dialog, in the order the dialogs come. When the
    // queue is empty the driver presses the login's "Encerrar" instead.
    QQueue<QPair<QString, QString>> m_logins;
    // A null text keeps whatever entry the database choice window offers by itself.
    QString m_choice;
    // Makes the driver leave the database choice by its second button, before any entry is taken.
    bool m_encerra = false;
    // Off for most tests: the driver then replaces the initial password itself, so the program
    // does not ask for a new one.
    bool m_askNewPassword = false;
};

void TestShell::init()
{
    m_dir = new QTemporaryDir;
    ProgramFolder::setOverride(m_dir->path());
    resetContext();
    // The error log carries the date, so a fixed clock lets a test compare its heading.
    Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(8, 0)));
    // No tables are prepared: the start itself has to create them.
    m_db = new TestDatabase(TestDatabase::Content::Empty);
    writeIni(m_db->name());
    m_logins.clear();
    m_choice.clear();
    m_encerra = false;
    m_askNewPassword = false;
    // Both hooks are set before the window is built, so nothing it makes or shows can miss them.
    setRecordAreaFactory([](QWidget *parent) { return new RecordingArea(parent); });
    TForm1::setModalDriver([this](QDialog *dialog) {
        if (auto *login = qobject_cast<TForm32 *>(dialog)) {
            // A login that no test planned for ends the program instead of waiting for a user.
            if (m_logins.isEmpty()) {
                login->sButton2Click();
                return;
            }
            auto [user, password] = m_logins.dequeue();
            // The built-in password is asked to be replaced at the login; tests about other
            // things log in as if that was done at an earlier start.
            if (password == LoginService::SenhaInicial && !m_askNewPassword) {
                // Written straight to the database before the fields are filled, so the login
                // below must use the new password. QVERIFY leaves only this lambda: a failure
                // marks the test and the dialog stays unanswered.
                QVERIFY(LoginService::gravaSenha(Connection::main(), user, "trocada"));
                password = "trocada";
            }
            login->userEdit()->setText(user);
            login->passwordEdit()->setText(password);
            login->sButton1Click();
        } else if (auto *choice = qobject_cast<TForm128 *>(dialog)) {
            // Looked at first, so a choice left in m_choice has no effect when the test wants to
            // quit.
            if (m_encerra) {
                choice->sButton2Click();
                return;
            }
            if (!m_choice.isNull())
                choice->comboBox()->setEditText(m_choice);
            choice->sButton1Click();
        }
    });
    m_window = new TForm1;
    m_window->setConnectBoundMs(20000);
}

void TestShell::cleanup()
{
    // The window goes first, while the hooks, tables and database it works with still exist. The
    // data module follows before its database, and the folder goes last.
    delete m_window;
    m_window = nullptr;
    TForm1::setModalDriver({});
    setRecordAreaFactory({});
    destroyDM();
    delete m_db;
    Clock::reset();
    ProgramFolder::setOverride(QString());
    delete m_dir;
    // Openers stay registered for the whole process. They are removed here and not at the end of
    // each test because a failing QVERIFY returns early and would leave them to the next test.
    for (const char *id : {"TForm35", "TForm9", "TForm230", "TForm3", "TForm50", "TForm51", "TForm31", "TForm68",
                              "TForm95", "TForm8", "NovoEmpregado", "TForm62", "TForm42", "TForm33", "TForm36", "TForm78", "TForm85"})
        Commands::unregisterOpener(id);
}

void TestShell::writeIni(const QString &database)
{
    // QVERIFY needs a function that returns nothing, and on failure it leaves this helper but not
    // the calling test.
    QVERIFY(writeRureIni(m_dir->path(), database));
}

bool TestShell::start()
{
    // The start as the shown window does it. Tests that need the names of the steps run
    // sequencia() themselves.
    return m_window->FormShow();
}

void TestShell::emptyUsersGetsAnAdministratorAndLogsIn()
{
    REQUIRE_DB(*m_db);
    ScriptedDialogs script;
    // Leaves the initial password in place at the login, so the program's own request for a new
    // one is reached.
    m_askNewPassword = true;
    // One answer for the new password and one for its repetition, in the order of the two
    // questions.
    script.typeInput("minha1").typeInput("minha1");
    m_logins.enqueue({"Administrador", "pulnox"});
    QStringList ran;
    // "ran" collects the names of the steps as they run. A start that stops early ends the list
    // with the step that stopped it.
    QVERIFY(m_window->sequencia().run(&ran));
    // A complete start has 20 steps, so adding or removing one means changing this number.
    QCOMPARE(ran.size(), 20);
    // The built-in password is replaced before the main window opens.
    QCOMPARE(script.texts(), (QStringList{"A senha de \"Administrador\" ainda é a senha inicial do programa.\n"
                                          "Informe uma nova senha (no máximo 8 caracteres):",
                                          "Repita a nova senha:"}));
    // The empty database got the program's tables, then the administrator, stored hashed and
    // audited like any user added.
    const QString stored = m_db->scalar("SELECT Senha FROM usuarios WHERE Usuario = 'Administrador'").toString();
    // The stored text must first look like a hash and then match the new password, so a password
    // kept in plain text fails.
    QVERIFY(Passwords::isHash(stored));
    QVERIFY(Passwords::verify(stored, "minha1"));
    // Exactly one row: the administrator must not be added or audited twice.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM acessos WHERE Acao = 'INSERIDO registro na tabela de Usuários Administrador' "
                          "AND Usuario = 'Administrador'")
                 .toInt(),
             1);
    QCOMPARE(m_db->scalar("SELECT Acao FROM acessos ORDER BY Registro DESC LIMIT 1").toString(), QString("Login no sistema"));
    QCOMPARE(context().Usuario, QString("Administrador"));
    // No rights granted yet: every tab hidden; the menu of settings is the administrator's.
    QCOMPARE(area()->tabs.size(), 12);
    for (bool visible : std::as_const(area()->tabs))
        QVERIFY(!visible);
    QVERIFY(m_window->menuConfiguracoes()->isEnabled());
    // The item is hidden because no Configura.cfg offers a second database. The next test has that
    // file and sees it.
    QVERIFY(!m_window->acao({"Alternar bases"})->isVisible());
    QCOMPARE(m_window->statusText(), QString("Filtro: /"));
    QCOMPARE(context().ModoFiltro, 2);
    // One call, made with mode 2 already in the context. A second or earlier call would make the
    // list differ.
    QCOMPARE(area()->filtros, QList<int>{2});
    QCOMPARE(area()->primeiros, 1);
    // A start without errors leaves no log file behind.
    QCOMPARE(QFile::exists(m_dir->filePath("LogErro.txt")), false);
}

void TestShell::operatorThenAdministratorInOneRun()
{
    REQUIRE_DB(*m_db);
    // Configura.cfg: the entry chosen names the test database ("Rure.ini" names another one).
    const ConnectionSettings s = m_db->settings();
    QFile cfg(m_dir->filePath("Configura.cfg"));
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    // The name line and five values in the order ConfiguraList reads them, then the closing line
    // that is never listed.
    cfg.write(QStringLiteral("#Matriz\n%1\n%2\n%3\n%4\n%5\n#Fim\n").arg(s.database, s.server, s.port, s.user, s.password).toUtf8());
    cfg.close();
    // Rure.ini now leads to a database that does not exist, so the start can succeed only with the
    // entry chosen from Configura.cfg.
    writeIni("base_que_nao_existe");
    ScriptedDialogs script;
    m_choice = "Matriz";
    m_logins.enqueue({"Administrador", "pulnox"});
    QVERIFY(start());
    // Inserted after the start, because the start creates the table.
    QSqlQuery q(m_db->db());
    q.prepare("INSERT INTO usuarios (Usuario, Senha, Tipo, verpessoais, verfinanceiro) VALUES ('oper', :s, 'Operador', 'S', 'N')");
    q.bindValue(":s", Passwords::hash("123"));
    QVERIFY(q.exec());

    // Queued before the click, since changing the company asks for a login within the same call.
    m_logins.enqueue({"oper", "123"});
    m_window->Mudaempresa1Click();
    QVERIFY(!m_window->encerrando());
    QCOMPARE(context().Usuario, QString("oper"));
    QVERIFY(!m_window->menuConfiguracoes()->isEnabled());
    QVERIFY(!m_window->menuConfiguracoes()->menuAction()->isEnabled()); // the menu bar's entry
    // "verpessoais" is the only right granted, so the first tab shows and the financial one stays
    // hidden.
    QVERIFY(area()->tabs.value("TabSheet1"));
    QVERIFY(!area()->tabs.value("TabSheet18"));
    QVERIFY(m_window->acao({"Alternar bases"})->isVisible());
    QCOMPARE(m_window->statusText(), QString("Filtro: Todas as empresas/Todas as Unidades"));

    // The same pair can be queued again although the password was replaced at the first login: the
    // driver writes the replacement anew each time.
    m_logins.enqueue({"Administrador", "pulnox"});
    m_window->Alternarbases1Click();
    QCOMPARE(context().Usuario, QString("Administrador"));
    QVERIFY(m_window->menuConfiguracoes()->isEnabled());
    QVERIFY(m_window->menuConfiguracoes()->menuAction()->isEnabled());
    // Switching keeps the chosen database and does not fall back to the one named in Rure.ini.
    QCOMPARE(context().BaseDados, s.database);
    // No message at any point, neither from the start nor from the two switches.
    QVERIFY(script.texts().isEmpty());
}

void TestShell::encerraEndsBeforeTheConnection()
{
    REQUIRE_DB(*m_db);
    QFile cfg(m_dir->filePath("Configura.cfg"));
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    // The values are nonsense on purpose, as the choice is left before any of them is used.
    cfg.write("#Matriz\nx\ny\n1\nu\np\n\n");
    cfg.close();
    m_encerra = true;
    QStringList ran;
    QVERIFY(!m_window->sequencia().run(&ran));
    QCOMPARE(ran.last(), QString("selecaoBase"));
    // Leaving at the choice must come before any connection is made.
    QVERIFY(!Connection::main().isOpen());
    // And the login's "Encerrar" ends the program after the audit row.
    m_encerra = false;
    // Without the file there is nothing to choose, so the second run goes on to the login, where
    // the empty queue makes the driver press "Encerrar".
    QFile::remove(m_dir->filePath("Configura.cfg"));
    ran.clear();
    QVERIFY(!m_window->sequencia().run(&ran));
    QCOMPARE(ran.last(), QString("login"));
    QCOMPARE(m_db->scalar("SELECT Acao FROM acessos ORDER BY Registro DESC LIMIT 1").toString(),
             QString("Encerramento do aplicativo"));
}

void TestShell::failedTablesAreLogged()
{
    REQUIRE_DB(*m_db);
    // A database of this program that lost two tables.
    QString why;
    QVERIFY(Connection::open(m_db->settings(), Connection::MainName, &why));
    // The tables are installed first, so the start meets a finished database with gaps and not an
    // empty one it would fill. The two dropped tables stay missing.
    QVERIFY2(Schema::install(m_db->db(), &why), qPrintable(why));
    QVERIFY(m_db->exec("DROP TABLE cursos"));
    QVERIFY(m_db->exec("DROP TABLE moeda"));
    ScriptedDialogs script;
    QStringList ran;
    QVERIFY(!m_window->sequencia().run(&ran));
    // The login is never reached: a database with missing tables stops the start here.
    QCOMPARE(ran.last(), QString("abreBase"));
    QCOMPARE(script.texts(), QStringList{"Problema para abrir a base de dados, que pode ser devido a:\n"
                                         " - configuração incorreta da base no arquivo Rure.ini;\n"
                                         " - executável e base de dados de versões diferentes.\n"
                                         "Leia o arquivo LogErro.txt"});
    QFile log(m_dir->filePath("LogErro.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log is written in a single-byte code page, so reading it as UTF-8 would spoil the
    // accents.
    const QStringList lines = QString::fromLatin1(log.readAll()).split('\n', Qt::SkipEmptyParts);
    // Two lines of heading and one numbered line for each of the two dropped tables. A check that
    // stopped at the first gap would give only three.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[0].startsWith("LOG DE ERRO DE ABERTURA 10/05/2024 "));
    // The log names the program's dataset, "TblCursos", and not the server's table "cursos".
    QCOMPARE(lines[2], QString("1  Tabela :TblCursos não pode ser aberta"));
    QVERIFY(lines[3].startsWith("2  Tabela :"));
}

void TestShell::upgradeIsToldOnceAndItsFailureLogged()
{
    REQUIRE_DB(*m_db);
    // A database of the version before, with rows a new key cannot take as they are.
    QString why;
    QVERIFY(Connection::open(m_db->settings(), Connection::MainName, &why));
    QList<Schema::Migration> before;
    // Installing only the changes up to number 7 leaves the database as an older program would
    // have it, with the later ones still to run.
    for (const Schema::Migration &m : Schema::migrations())
        if (m.number <= 7)
            before << m;
    QVERIFY2(Schema::install(m_db->db(), before, &why), qPrintable(why));
    // Two head offices, which a later change must reduce by keeping rows aside.
    QVERIFY(m_db->exec("INSERT INTO titular (Empresa, valorsf) VALUES ('Matriz Ação Ltda', 62.04), "
                       "('Filial 01 Serviços Ltda', 65)"));
    // The same function and course twice: only the remark differs, so a key over the first two
    // columns cannot take both.
    QVERIFY(m_db->exec("INSERT INTO cursosporcargo (Funcao, Curso, Obs) VALUES ('Secretária', 'Primeiros Socorros', "
                       "'bienal'), ('Secretária', 'Primeiros Socorros', 'anual')"));
    // A table in the way stops the head office's change.
    QVERIFY(m_db->exec("CREATE TABLE titular_separados (x INT PRIMARY KEY)"));
    ScriptedDialogs script;
    QStringList ran;
    QVERIFY(!m_window->sequencia().run(&ran));
    QCOMPARE(ran.last(), QString("abreBase"));
    // The course rows kept aside are told; then the stop, in Portuguese, the server's words logged.
    QCOMPARE(script.texts().size(), 2);
    QVERIFY2(script.texts()[0].contains("cursosporcargo_separados") && script.texts()[0].contains("anual"),
             qPrintable(script.texts()[0]));
    QVERIFY2(script.last().startsWith("A atualização da base de dados para a versão 11")
                 && script.last().contains("próxima abertura do programa a termina")
                 && script.last().endsWith("O motivo dado pelo servidor foi gravado no arquivo LogErro.txt."),
             qPrintable(script.last()));
    // The user gets the explanation in Portuguese, while the server's own text goes only to the
    // log read below.
    QVERIFY(!script.last().contains("Unknown column"));
    QFile log(m_dir->filePath("LogErro.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromLatin1(log.readAll()).contains("Unknown column"));
    // The change that failed must not have cost a row: both head offices are still there.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM titular").toInt(), 2);

    // Once the way is clear the next start finishes and tells what it kept aside; the one after, nothing.
    QVERIFY(m_db->exec("DROP TABLE titular_separados"));
    script.clear();
    // AbreBase() alone is enough to resume the update, without running the whole start again.
    QVERIFY(m_window->AbreBase());
    // Only the head office change is told now. The course change finished in the first run and
    // must not be reported twice.
    QCOMPARE(script.texts().size(), 1);
    QVERIFY2(script.last().contains("titular_separados") && script.last().contains("Filial 01 Serviços Ltda"),
             qPrintable(script.last()));
    // The table dropped above exists again, now made by the program and holding both rows.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM titular_separados").toInt(), 2);
    script.clear();
    // With nothing left to change, opening is silent.
    QVERIFY(m_window->AbreBase());
    QCOMPARE(script.texts(), QStringList());
}

void TestShell::wrongPasswordEndsWithoutLog()
{
    REQUIRE_DB(*m_db);
    // Only the file's password is wrong. The test's own connection is separate and stays usable.
    IniFile::write(m_dir->filePath("Rure.ini"), "BASE DE DADOS", "Password", "senha-errada");
    ScriptedDialogs script;
    QStringList ran;
    // The dated update comes first and meets the wrong password.
    QVERIFY(!m_window->sequencia().run(&ran));
    // The start stops at its first use of the database, so there is no login and no audit row.
    QCOMPARE(ran.last(), QString("atualizacaoTabelas"));
    QCOMPARE(script.texts().size(), 1);
    QVERIFY(script.last().contains("denied", Qt::CaseInsensitive));
    // A refused connection is told in a message only. The log is for tables that cannot be opened.
    QVERIFY(!QFile::exists(m_dir->filePath("LogErro.txt")));
    // An empty database name has its own message.
    WorkingContext &ctx = context();
    // Cleared after the run, because reading the settings has filled it.
    ctx.BaseDados.clear();
    script.clear();
    QVERIFY(!m_window->AbreBase());
    QCOMPARE(script.texts(), QStringList{"Base de dados não pode ser aberta ou não definida.\nVerifique as configurações."});
}

void TestShell::preActions_data()
{
    // A row names its command by menu path, key or button, whichever is not empty. The other
    // columns tell how often the row is posted and what the context holds when the window opens,
    // with -1 for a mode the command must leave alone.
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<int>("posts");
    QTest::addColumn<QString>("matricula");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("listagem");
    QTest::addColumn<int>("filtro");
    // The values that FakeRow reports. A column left empty means that the command must not pass
    // that value on.
    const QString n = "00000042", e = "Empresa Filial", f = "José da Silva";
    QTest::newRow("F3 busca") << QStringList() << int(Qt::Key_F3) << "" << "TForm35" << 1 << "" << "" << "" << -1 << -1;
    // Number and company are passed on although nothing is posted, so the two do not depend on
    // each other.
    QTest::newRow("F4 without posting") << QStringList() << int(Qt::Key_F4) << "" << "TForm9" << 0 << n << e << "" << -1 << -1;
    QTest::newRow("F5 contratos") << QStringList() << int(Qt::Key_F5) << "" << "TForm230" << 1 << n << e << f << -1 << -1;
    QTest::newRow("F7 relatórios do empregado") << QStringList() << int(Qt::Key_F7) << "" << "TForm3" << 1 << n << e << "" << -1 << -1;
    // The system reports get the number but neither company nor name.
    QTest::newRow("F8 number only") << QStringList() << int(Qt::Key_F8) << "" << "TForm51" << 1 << n << "" << "" << -1 << -1;
    QTest::newRow("F6 frequência") << QStringList() << int(Qt::Key_F6) << "" << "TForm50" << 1 << n << e << "" << -1 << -1;
    const QString rel = "Relatórios", emp = "Empregados por empresa";
    QTest::newRow("listing 0") << QStringList{rel, emp, emp} << 0 << "" << "TForm31" << 0 << "" << "" << "" << 0 << -1;
    // This listing and the next one share mode 1, so the mode alone does not tell which of the two
    // was chosen.
    QTest::newRow("listing 1 (férias)") << QStringList{rel, emp, "Empregados por empresa (férias)"} << 0 << "" << "TForm31" << 0 << "" << "" << "" << 1 << -1;
    QTest::newRow("listing 1 (últimas)") << QStringList{rel, emp, "Empregados - últimas férias"} << 0 << "" << "TForm31" << 0 << "" << "" << "" << 1 << -1;
    QTest::newRow("listing 2") << QStringList{rel, emp, "Relação simples"} << 0 << "" << "TForm31" << 0 << "" << "" << "" << 2 << -1;
    QTest::newRow("listing 3") << QStringList{rel, emp, "Relação pelo tempo de serviço"} << 0 << "" << "TForm31" << 0 << "" << "" << "" << 3 << -1;
    // The only row that changes the filter: mode 1 must be set and the record area filtered with
    // it.
    QTest::newRow("contabilidade shows everyone") << QStringList() << 0 << "Montar planilha de Contabilidade" << "TForm68" << 1 << "" << "" << "" << -1 << 1;
    QTest::newRow("refeições posts") << QStringList() << 0 << "Refeições" << "TForm62" << 1 << "" << "" << "" << -1 << -1;
    QTest::newRow("configurações gerais posts") << QStringList{"Configurações", "Configurações Gerais"} << 0 << "" << "TForm42" << 1 << "" << "" << "" << -1 << -1;
    QTest::newRow("senhas e usuários") << QStringList{"Configurações", "Senhas e usuários"} << 0 << "" << "TForm33" << 0 << "" << "" << "" << -1 << -1;
    QTest::newRow("busca com curso") << QStringList{"Utilitários", "Busca empregado com curso"} << 0 << "" << "TForm36" << 0 << "" << "" << "" << -1 << -1;
    QTest::newRow("protocolo posts") << QStringList() << 0 << "Protocolo de Entrega de Documentos" << "TForm78" << 1 << "" << "" << "" << -1 << -1;
    QTest::newRow("benefícios posts") << QStringList() << 0 << "Benefícios" << "TForm85" << 1 << "" << "" << "" << -1 << -1;
    QTest::newRow("cadastro sets nothing") << QStringList{"Cadastramentos", "Bancos"} << 0 << "" << "TForm8" << 0 << "" << "" << "" << -1 << -1;
    QTest::newRow("Ins") << QStringList() << int(Qt::Key_Insert) << "" << "NovoEmpregado" << 0 << "" << "" << "" << -1 << -1;
}

void TestShell::preActions()
{
    QFETCH(QStringList, menu);
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(QString, opener);
    QFETCH(int, posts);
    QFETCH(QString, matricula);
    QFETCH(QString, empresa);
    QFETCH(QString, nome);
    QFETCH(int, listagem);
    QFETCH(int, filtro);
    REQUIRE_DB(*m_db);
    // The window takes ownership of the row. The plain pointer stays valid for reading the
    // counters as long as the window keeps that row.
    auto *row = new FakeRow;
    m_window->setEmployeeRow(std::unique_ptr<EmployeeRow>(row));
    WorkingContext &ctx = context();
    // -1 marks both modes as untouched, so a command that sets 0 can be told from one that sets
    // nothing.
    ctx.ModoListagem = -1;
    ctx.ModoFiltro = -1;
    int opened = 0;
    WorkingContext seen;
    Commands::registerOpener(opener, [&](QWidget *) {
        ++opened;
        // A copy taken inside the opener shows the context at the moment the window would open.
        // Values set only afterwards would come too late for it.
        seen = ctx;
    });
    // The key decides first, then the button, and the menu path only when both are empty.
    const Command *c = key ? CommandTable::forKey(key)
                           : (!button.isEmpty() ? CommandTable::forButton(button) : CommandTable::forMenu(menu));
    QVERIFY(c);
    // Makes sure the row found the command it is about, since several windows can be reached in
    // more than one way.
    QCOMPARE(c->opener, opener);
    m_window->executa(*c);
    QCOMPARE(opened, 1);
    QCOMPARE(row->posts, posts);
    QCOMPARE(seen.MatriculaAtual, matricula);
    QCOMPARE(seen.EmpresaAtual, empresa);
    QCOMPARE(seen.NomeEmpregadoAtual, nome);
    QCOMPARE(seen.ModoListagem, listagem);
    QCOMPARE(seen.ModoFiltro, filtro);
    // The filter must have run exactly once, and with the new mode already in the context.
    if (filtro == 1)
        QCOMPARE(area()->filtros, QList<int>{1});
}

void TestShell::refusedPostStopsTheCommand()
{
    auto *row = new FakeRow;
    row->refuse = true;
    m_window->setEmployeeRow(std::unique_ptr<EmployeeRow>(row));
    // No database is needed here: the refusal comes from the row, before anything is opened.
    int opened = 0;
    Commands::registerOpener("TForm3", [&](QWidget *) { ++opened; });
    ScriptedDialogs script;
    m_window->executaTecla(Qt::Key_F7);
    // The post comes before the opener, and a refusal ends the command there, so the user does not
    // get a window based on unsaved data.
    QCOMPARE(opened, 0);
    QCOMPARE(script.texts(), QStringList{"Campo \"Nome\" grande demais"});
    QCOMPARE(row->cancels, 0); // what was typed stays
    // F2 shows the reason and keeps the edit too.
    m_window->executaTecla(Qt::Key_F2);
    // The second post comes from F2. The first was the refused F7.
    QCOMPARE(row->posts, 2);
    QCOMPARE(row->cancels, 0);
    // "Seleção de empresa": the user chooses to stay; nothing runs.
    script.no();
    m_window->Mudaempresa1Click();
    QCOMPARE(row->cancels, 0);
    // Changing the company would open a connection, so a closed one shows that the command stopped
    // at the question.
    QVERIFY(!Connection::main().isOpen());
}

void TestShell::frequencyPurgesAndMarksPresence()
{
    REQUIRE_DB(*m_db);
    m_logins.enqueue({"Administrador", "pulnox"});
    QVERIFY(start());
    // Four cases: a zero date and a missing date, which are purged, then a dated row without a
    // mark and a dated row already marked absent.
    QVERIFY(m_db->exec("INSERT INTO escala (Numero, Empresa, DataDe, Falta) VALUES ('1','E','1899-12-30',NULL),"
                       "('1','E',NULL,'S'),('1','E','2024-05-01',NULL),('1','E','2024-05-02','S')"));
    QVERIFY(m_db->exec("INSERT INTO entradahora (Data) VALUES (NULL), ('2024-01-01')"));
    // One row without any value and one with only a date. The date alone is enough to keep a row.
    QVERIFY(m_db->exec("INSERT INTO historicodissidios (Data, salario, Percentual) VALUES (NULL, NULL, NULL),"
                       "('2024-01-01', NULL, NULL)"));
    m_window->setEmployeeRow(std::make_unique<FakeRow>());
    // Empty openers are enough: only the work done before the window opens is checked.
    Commands::registerOpener("TForm50", [](QWidget *) {});
    Commands::registerOpener("TForm95", [](QWidget *) {});
    m_window->executaTecla(Qt::Key_F6);
    // Of the four rows the two with real dates remain. The one without a mark becomes "N", and the
    // existing "S" is not overwritten.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM escala").toInt(), 2);
    QCOMPARE(m_db->scalar("SELECT Falta FROM escala WHERE DataDe = '2024-05-01'").toString(), QString("N"));
    QCOMPARE(m_db->scalar("SELECT Falta FROM escala WHERE DataDe = '2024-05-02'").toString(), QString("S"));
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM entradahora").toInt(), 1);
    // Another command with its own purge: it clears "historicodissidios", which F6 does not do.
    m_window->executa(*CommandTable::forMenu({"Relatórios", "Funções/Cargos"}));
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM historicodissidios").toInt(), 1);
}

void TestShell::reportsMenu()
{
    auto *row = new FakeRow;
    m_window->setEmployeeRow(std::unique_ptr<EmployeeRow>(row));
    WorkingContext &ctx = context();
    // Set to a company other than the row's, so a menu that copied the row's company would be
    // noticed.
    ctx.EmpresaAtual = "Outra Empresa";
    QMenu *relatorios = nullptr;
    // The menu is found by its caption in the menu bar, and the pointer stays null when no entry
    // has it.
    for (QAction *a : m_window->menuBar()->actions())
        if (a->text() == "Relatórios")
            relatorios = a->menu();
    QVERIFY(relatorios);
    // Opening the menu posts the row and sets the number only; the company stays as it was.
    emit relatorios->aboutToShow();
    QCOMPARE(row->posts, 1);
    QCOMPARE(ctx.MatriculaAtual, QString("00000042"));
    QCOMPARE(ctx.EmpresaAtual, QString("Outra Empresa"));
    // A refused post leaves the number as it was.
    row->refuse = true;
    // Emptied first, so a number set in spite of the refusal would show.
    ctx.MatriculaAtual.clear();
    ScriptedDialogs script;
    emit relatorios->aboutToShow();
    QCOMPARE(ctx.MatriculaAtual, QString());
    QCOMPARE(script.texts().size(), 1);
    // The exam listing runs the exam due-date generator first.
    QStringList ran;
    Commands::registerOpener("geraaso", [&](QWidget *) { ran << "geraaso"; });
    Commands::registerOpener("TForm48", [&](QWidget *) { ran << "TForm48"; });
    m_window->acao({"Relatórios", "ASO - Atestado de Saúde Ocupacional"})->trigger();
    // The order counts: the listing would otherwise open before the due dates are generated.
    QCOMPARE(ran, (QStringList{"geraaso", "TForm48"}));
    // These two are not in the list that cleanup() removes, so the test takes them back itself.
    Commands::unregisterOpener("geraaso");
    Commands::unregisterOpener("TForm48");
}

void TestShell::keysActWhateverHasTheFocus()
{
    m_window->setEmployeeRow(std::make_unique<FakeRow>());
    int busca = 0, novo = 0;
    Commands::registerOpener("TForm35", [&](QWidget *) { ++busca; });
    Commands::registerOpener("NovoEmpregado", [&](QWidget *) { ++novo; });
    m_window->show();
    // Focus belongs to the active window only, so the key and focus checks need this window to be
    // active.
    QApplication::setActiveWindow(m_window);
    QVERIFY(m_window->isActiveWindow());
    area()->field->setFocus();
    // Ordinary letters go to the field as usual. Only the keys of the command table are taken by
    // the window.
    QTest::keyClicks(area()->field, "abc");
    QTest::keyClick(area()->field, Qt::Key_F3);
    // In a line edit Shift+Insert means paste, yet the window still takes the key as its own
    // Insert command.
    QTest::keyClick(area()->field, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(busca, 1);
    QCOMPARE(novo, 1);
    // Enter moves to the next control, except in a multi-line field.
    QTest::keyClick(area()->field, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), area()->second);
    area()->memo->setFocus();
    QTest::keyClicks(area()->memo, "a");
    // The memo keeps Enter for itself: "a", Enter and "b" must give two lines, and the focus must
    // not move.
    QTest::keyClick(area()->memo, Qt::Key_Return);
    QTest::keyClicks(area()->memo, "b");
    QCOMPARE(area()->memo->toPlainText(), QString("a\nb"));
    QCOMPARE(QApplication::focusWidget(), area()->memo);
}

void TestShell::unbuiltWindowsAreDisabled()
{
    QAction *bancos = m_window->acao({"Cadastramentos", "Bancos"});
    QVERIFY(bancos);
    QVERIFY(!bancos->isEnabled());
    // The prefix "popup:" selects the item of the pop-up menu, which is a separate action from the
    // main menu's "Bancos".
    QVERIFY(!m_window->acao({"popup:Bancos"})->isEnabled());
    Commands::registerOpener("TForm8", [](QWidget *) {});
    // Registering an opener enables actions that already exist, so nothing has to be rebuilt.
    QVERIFY(bancos->isEnabled());
    QVERIFY(m_window->acao({"popup:Bancos"})->isEnabled());
    // "Encerrar" belongs to the main window itself and needs no opener.
    QVERIFY(m_window->acao({"Encerrar"})->isEnabled());
    QVERIFY(!m_window->botao("Busca (F3)")->isEnabled());
    // Every command of the table reaches the window through a menu item, a button or a key.
    for (const Command &c : CommandTable::all())
        QVERIFY(!c.menu.isEmpty() || !c.button.isEmpty() || c.key || !c.popup.isEmpty());
}

namespace {

// Leaf items of a menu, in order, as "A > B > C".
void leaves(const QList<QAction *> &actions, const QString &prefix, QStringList *out, QHash<QString, QAction *> *byPath)
{
    // Goes into submenus and adds only the items at the end of a path, so a submenu's own caption
    // appears just as part of its items' paths. Separators are skipped.
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        const QString path = prefix.isEmpty() ? a->text() : prefix + " > " + a->text();
        if (a->menu()) {
            leaves(a->menu()->actions(), path, out, byPath);
        } else {
            *out << path;
            // Keyed by the whole path because captions repeat: "Empregados por empresa" is both a
            // submenu and an item inside it.
            byPath->insert(path, a);
        }
    }
}

// Texts are kept as UTF-8 characters and must go through QString::fromUtf8() before they are
// compared. The caption doubles as the failure message.
struct Expected {
    const char *where;   // the caption path as the user sees it, or the key
    const char *opener;  // window class or action; "" for the main window's own commands
    int posts;           // posts of the employee row before the window opens
};

// The dispatch table as the user meets it: every item of the main menu, of the pop-up menu,
// every tool button of the side panel and every key, in their order.
const Expected mainMenu[] = {
    {"Cadastramentos > Bancos", "TForm8", 0},
    {"Cadastramentos > Cursos > Cadastramento de Cursos", "TForm26", 0},
    {"Cadastramentos > Cursos > Cursos por função", "TForm10", 0},
    {"Cadastramentos > Empresa > Titular", "TForm18", 0},
    {"Cadastramentos > Empresa > Filial", "TForm24", 0},
    {"Cadastramentos > Empresas Transporte", "TForm4", 0},
    {"Cadastramentos > Fornecedores", "TForm82", 0},
    {"Cadastramentos > Funções / Cargos > Cadastramento de Função/Cargo", "TForm2", 0},
    {"Cadastramentos > Funções / Cargos > Histórico de aumentos", "TForm96", 0},
    {"Cadastramentos > Itens (empréstimo)", "TForm83", 0},
    {"Cadastramentos > Unidades / Setores da empresa", "TCadastraUnidades", 0},
    {"Cadastramentos > Tabelas > Benefícios > Contratos / benefício", "TForm87", 0},
    {"Cadastramentos > Tabelas > Benefícios > Tipo de benefício", "TForm88", 0},
    {"Cadastramentos > Tabelas > Clínicas", "TForm79", 0},
    {"Cadastramentos > Tabelas > Destinatários e Remetentes", "TForm5", 0},
    {"Cadastramentos > Tabelas > Documentos", "TForm21", 0},
    {"Cadastramentos > Tabelas > Exames ", "TForm76", 0},
    {"Cadastramentos > Tabelas > Feriados", "TForm55", 0},
    {"Cadastramentos > Tabelas > Horários de trabalho", "TForm75", 0},
    {"Cadastramentos > Tabelas > Moedas", "TForm37", 0},
    {"Cadastramentos > Tabelas > Plano de contas", "TForm97", 0},
    {"Cadastramentos > Tabelas > Rubricas para termos de rescisão", "TForm99", 0},
    {"Cadastramentos > Tabelas > Tabela INSS", "TForm71", 0},
    {"Cadastramentos > Tabelas > Tabela IRRF", "TForm72", 0},
    {"Cadastramentos > Tabelas > Tipos de contribuição a sindicato", "TForm94", 0},
    {"Movimentação > Movimentação de pessoal", "TForm20", 0},
    {"Movimentação > Autorização de saída", "TForm91", 0},
    {"Relatórios > Adiantamentos no período", "TForm67", 0},
    {"Relatórios > Admitidos, demitidos e afastados no período", "TForm44", 0},
    {"Relatórios > ASO - Atestado de Saúde Ocupacional", "TForm48", 0},
    {"Relatórios > Benefícios concedidos aos empregados", "TForm86", 0},
    {"Relatórios > Contribuições Sindicais", "TForm84", 0},
    {"Relatórios > Cursos realizados e pendentes", "TForm56", 0},
    {"Relatórios > Empregados por empresa > Empregados por empresa", "TForm31", 0},
    {"Relatórios > Empregados por empresa > Empregados por empresa (férias)", "TForm31", 0},
    {"Relatórios > Empregados por empresa > Empregados - últimas férias", "TForm31", 0},
    {"Relatórios > Empregados por empresa > Relação simples", "TForm31", 0},
    {"Relatórios > Empregados por empresa > Relação pelo tempo de serviço", "TForm31", 0},
    {"Relatórios > Etiqueta para o cartão de ponto", "TForm46", 0},
    {"Relatórios > Férias", "TForm39", 0},
    {"Relatórios > Frequência de empregados", "TForm52", 0},
    {"Relatórios > Funções/Cargos", "TForm95", 0},
    {"Relatórios > Licenças", "TForm58", 0},
    {"Relatórios > Montado pelo usuário", "TForm40", 0},
    {"Relatórios > Planilha para bancos", "TForm90", 0},
    {"Relatórios > Planilha Intervalo de Descanso", "TForm93", 0},
    {"Relatórios > Recibo de adiantamento para empregados", "TForm100", 0},
    {"Relatórios > Registro de frequencia", "TForm60", 0},
    {"Relatórios > Registro de Refeições no período", "TForm64", 0},
    {"Relatórios > Relação: Horário de trabalho", "TForm101", 0},
    {"Relatórios > Relatório de Contabilidade", "TForm70", 0},
    {"Relatórios > Relação  pensão alimentícia", "TForm98", 0},
    {"Relatórios > Ocorrências", "TForm80", 0},
    {"Relatórios > Vale transporte mensal", "TForm47", 0},
    {"Relatórios > Vencimentos: aniversariantes, ASO e contratos", "TForm41", 0},
    {"Utilitários > Geradores > Gera adiantamentos - geral", "TForm66", 0},
    {"Utilitários > Geradores > Gera contribuições sindicais", "TForm89", 0},
    {"Utilitários > Geradores > Gera direito a férias", "GeraPeriodosFerias", 0},
    {"Utilitários > Geradores > Gera vencimentos de ASO", "geraaso", 0},
    {"Utilitários > Muda salários de acordo com tabela de função", "MudaSalarios", 0},
    {"Utilitários > Solicitação de abertura de vaga", "TForm81", 0},
    {"Utilitários > Busca empregado com curso", "TForm36", 0},
    {"Utilitários > Importa registros de ponto", "TForm102", 0},
    {"Utilitários > Seleção de empresa", "", 0},
    {"Configurações > Senhas e usuários", "TForm33", 0},
    {"Configurações > Configura contrato", "TForm27", 0},
    {"Configurações > Configurações Gerais", "TForm42", 1},
    {"Alternar bases", "", 0},
    {"Sobre > Sobre", "TAboutBox", 0},
    {"Encerrar", "", 0},
};

// Built separately from the main menu and not a copy of one of its parts: it says "Filiais" where
// the main menu says "Filial", and "Funções / Cargos" is a single item here.
const Expected popupMenu[] = {
    {"Bancos", "TForm8", 0},
    {"Cursos", "TForm26", 0},
    {"Cursos por função", "TForm10", 0},
    {"Destinatários e Remetentes", "TForm5", 0},
    {"Empresa > Titular", "TForm18", 0},
    {"Empresa > Filiais", "TForm24", 0},
    {"Empresas Transporte", "TForm4", 0},
    {"Funções / Cargos", "TForm2", 0},
    {"Moedas", "TForm37", 0},
    {"Unidades / Setores da empresa", "TCadastraUnidades", 0},
    {"Documentos", "TForm21", 0},
};

// Captions are compared letter by letter, so the double blank in "Altera Matrícula  (F4)" counts.
// "Encerrar" is listed for its place only.
const Expected toolButtons[] = {
    {"Novo (Ins)", "NovoEmpregado", 0},
    {"Busca (F3)", "TForm35", 1},
    {"Altera Matrícula  (F4)", "TForm9", 0},
    {"Exclui", "ExcluiEmpregado", 0},
    {"Contratos (F5)", "TForm230", 1},
    {"Relatórios do empregado (F7)", "TForm3", 1},
    {"Encerrar", "", 0},
    {"Frequência (F6)", "TForm50", 1},
    {"Relatórios do sistema  (F8)", "TForm51", 1},
    {"Filtros", "Filtros", 0},
    {"Refeições", "TForm62", 1},
    {"Montar planilha de Contabilidade", "TForm68", 1},
    {"Protocolo de Entrega de Documentos", "TForm78", 1},
    {"Benefícios", "TForm85", 1},
    {"Modo de Edição", "ModoEdicao", 0},
};

// F2 has no opener: it posts the row and opens nothing, so its check consists of the post count
// alone.
const QList<QPair<int, Expected>> &keys()
{
    static const QList<QPair<int, Expected>> list{
        {Qt::Key_Insert, {"Ins", "NovoEmpregado", 0}}, {Qt::Key_F2, {"F2", "", 1}},
        {Qt::Key_F3, {"F3", "TForm35", 1}},            {Qt::Key_F4, {"F4", "TForm9", 0}},
        {Qt::Key_F5, {"F5", "TForm230", 1}},           {Qt::Key_F6, {"F6", "TForm50", 1}},
        {Qt::Key_F7, {"F7", "TForm3", 1}},             {Qt::Key_F8, {"F8", "TForm51", 1}},
    };
    return list;
}

} // namespace

void TestShell::everyMenuItemButtonAndKey()
{
    m_window->show();
    // What a command does once its window's opener exists: it was disabled before, it posts the
    // employee row as often as expected and opens its window once.
    auto check = [this](const Expected &e, const std::function<void()> &run, const std::function<bool()> &enabled) {
        // A new row for each command starts the count at zero. The window drops the previous row
        // when it takes this one.
        auto *row = new FakeRow;
        m_window->setEmployeeRow(std::unique_ptr<EmployeeRow>(row));
        const QString opener = QString::fromUtf8(e.opener);
        int opened = 0;
        if (!opener.isEmpty()) {
            // The enabled state is tested on both sides of the registration, so an item that is
            // always enabled fails as well as one that never is.
            QVERIFY2(!enabled(), e.where);
            Commands::registerOpener(opener, [&](QWidget *) { ++opened; });
            QVERIFY2(enabled(), e.where);
        }
        run();
        if (!opener.isEmpty()) {
            // Removed before the lambda returns, because the opener writes to a counter that ends
            // with it. It also leaves the next item disabled, as its own check expects.
            Commands::unregisterOpener(opener);
            QVERIFY2(opened == 1, e.where);
        }
        QVERIFY2(row->posts == e.posts, e.where);
    };

    QStringList items;
    QHash<QString, QAction *> byPath;
    leaves(m_window->menuBar()->actions(), QString(), &items, &byPath);
    QStringList expected;
    for (const Expected &e : mainMenu)
        expected << QString::fromUtf8(e.where);
    // Compared as a whole list, so a missing, added or moved item fails, not only a renamed one.
    QCOMPARE(items, expected);
    for (const Expected &e : mainMenu) {
        QAction *a = byPath.value(QString::fromUtf8(e.where));
        QVERIFY(a);
        // Items without an opener, such as "Encerrar" or "Seleção de empresa", would close the
        // program or start a login. Only their place in the menu is checked here.
        if (*e.opener)
            check(e, [a] { a->trigger(); }, [a] { return a->isEnabled(); });
    }

    items.clear();
    byPath.clear();
    leaves(m_window->popupMenu()->actions(), QString(), &items, &byPath);
    expected.clear();
    for (const Expected &e : popupMenu)
        expected << QString::fromUtf8(e.where);
    QCOMPARE(items, expected);
    for (const Expected &e : popupMenu) {
        QAction *a = byPath.value(QString::fromUtf8(e.where));
        check(e, [a] { a->trigger(); }, [a] { return a->isEnabled(); });
    }

    QStringList captions;
    // Only buttons inside the panel named "Principal" are collected, so buttons elsewhere in the
    // window do not disturb the list.
    for (QPushButton *b : m_window->findChild<QWidget *>("Principal")->findChildren<QPushButton *>())
        captions << b->text();
    expected.clear();
    for (const Expected &e : toolButtons)
        expected << QString::fromUtf8(e.where);
    QCOMPARE(captions, expected);
    for (const Expected &e : toolButtons) {
        QPushButton *b = m_window->botao(QString::fromUtf8(e.where));
        if (*e.opener)
            check(e, [b] { b->click(); }, [b] { return b->isEnabled(); });
    }

    for (const auto &[key, e] : keys()) {
        const Command *c = CommandTable::forKey(key);
        QVERIFY2(c, e.where);
        // The key is captured through a copy of its own, because a name from a structured binding
        // cannot be captured directly before C++20. A key has no visible state, so having an
        // opener stands for being enabled.
        check(e, [this, key = key] { m_window->executaTecla(key); },
              [c] { return Commands::hasOpener(c->opener); });
    }

    // A right click on the record offers the pop-up menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), area()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(area(), &click);
    // Reaching this line with the menu open also shows that it is offered without blocking the
    // caller.
    QVERIFY(m_window->popupMenu()->isVisible());
    // An open pop-up menu holds mouse and keyboard, so it is closed before the window is deleted.
    m_window->popupMenu()->hide();
}

void TestShell::shutdownAsksPostsAndAudits()
{
    REQUIRE_DB(*m_db);
    m_logins.enqueue({"Administrador", "pulnox"});
    QVERIFY(start());
    m_window->show();
    ScriptedDialogs script;
    // The first attempt is refused, and the window must then stay open and usable.
    script.no();
    m_window->Sair2Click();
    QVERIFY(m_window->isVisible());
    script.yes();
    m_window->Sair2Click();
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_window->encerrando());
    // The question is asked at each attempt: the earlier "no" is not remembered.
    QCOMPARE(script.texts(), (QStringList{"Deseja encerrar o aplicativo realmente ?", "Deseja encerrar o aplicativo realmente ?"}));
    // The last audit row must be the closing, so nothing may be audited after it.
    QCOMPARE(m_db->scalar("SELECT Acao FROM acessos ORDER BY Registro DESC LIMIT 1").toString(),
             QString("Encerramento do aplicativo"));
}

void TestShell::refusedRowsAtShutdownAreShown()
{
    REQUIRE_DB(*m_db);
    m_logins.enqueue({"Administrador", "pulnox"});
    QVERIFY(start());
    m_window->show();
    // A dataset of the data module, not the employee row: the shutdown has to look for open edits
    // there too.
    Dataset *moedas = DM().dataset("TblMoeda");
    QVERIFY(moedas);
    QVERIFY(moedas->append().ok());
    moedas->setValue(moedas->fieldNames().value(1), QString(300, 'x')); // longer than any of its columns
    ScriptedDialogs script;
    // Answers the list of refused rows with staying in the program.
    script.no();
    m_window->close();
    QVERIFY(m_window->isVisible());
    QVERIFY(script.last().startsWith("Alterações não gravadas:"));
    // Staying keeps the edit open, so the user can still correct the value.
    QVERIFY(moedas->isEditing());
    script.yes();
    m_window->close();
    QVERIFY(!m_window->isVisible());
    // Leaving in spite of the message gives up the row, and the edit must be closed before the
    // program ends.
    QVERIFY(!moedas->isEditing());
}

void TestShell::companyChoiceKeepsPendingRows()
{
    REQUIRE_DB(*m_db);
    m_logins.enqueue({"Administrador", "pulnox"});
    QVERIFY(start());
    Dataset *moedas = DM().dataset("TblMoeda");
    QVERIFY(moedas);
    QVERIFY(moedas->append().ok());
    const QString field = moedas->fieldNames().value(1);
    // Too long for the column, so the post that precedes the change of company is refused.
    moedas->setValue(field, QString(300, 'x'));
    ScriptedDialogs script;
    script.no();
    m_window->Mudaempresa1Click();
    QVERIFY(script.last().startsWith("Alterações não gravadas:"));
    QVERIFY(moedas->isEditing());
    // Staying means that the old connection is kept: the pending row would be lost if the tables
    // were closed first.
    QVERIFY(Connection::main().isOpen());
    // A row that can be posted is posted before the tables are opened again.
    moedas->setValue(field, "Real");
    // No login was queued for the refused attempt above, because it stops before the login. This
    // one goes through and needs it.
    m_logins.enqueue({"Administrador", "pulnox"});
    m_window->Mudaempresa1Click();
    QVERIFY(!m_window->encerrando());
    // Counted through the test's own connection, so the row must really be stored. The column name
    // comes from the dataset and is put into the text, since a name cannot be bound as a value.
    QCOMPARE(m_db->scalar(QString("SELECT COUNT(*) FROM moeda WHERE `%1` = 'Real'").arg(field)).toInt(), 1);
}

// Supplies the QApplication for the windows and runs the test slots in the order of their
// declaration.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
