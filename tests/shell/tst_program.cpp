// The main window assembled as the program assembles it: the real employee record inside the
// shell, after a start-up sequence with a login, driven by the keys and the window's own close.
#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/login/login_window.h"
#include "core/login/passwords.h"
#include "core/settings/database_choice_window.h"
#include "core/settings/program_folder.h"
#include "core/shell/main_window.h"
#include "employees/record/employee_record.h"
#include "employees/record/employee_record_area.h"
#include "platform/base/clock.h"
#include "platform/dataset/dataset.h"
#include "tests/shell/rure_ini.h"
#include "tests/support/all_table_rules.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keysPostWhatIsBeingTyped();
    void closingFromTheTitleBarPostsTheTyping();
    void companyChoiceRunsTheSequenceAgainOnTheRecord();
    void switchingDatabasesShowsTheOtherRegister();
    void employeeDeletedByAnotherClerkIsLeft_data();
    void employeeDeletedByAnotherClerkIsLeft();

private:
    QLineEdit *nome() const;
    QString stored() const
    {
        // Named with its database: the test's queries share the program's connection.
        return m_db->scalar(QString("SELECT funcionario FROM `%1`.registro WHERE numero = '00000005' AND Empresa = 'Alfa'")
                                .arg(m_db->name()))
            .toString();
    }

    QTemporaryDir *m_dir = nullptr;
    TestDatabase *m_db = nullptr;
    TForm1 *m_window = nullptr;
    QString m_choice = "Matriz";
    QList<bool> m_hiddenAtLogin; // whether the record was out of sight at each login
};

void TestProgram::init()
{
    m_dir = new QTemporaryDir;
    ProgramFolder::setOverride(m_dir->path());
    resetContext();
    Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 30)));
    m_db = new TestDatabase(TestDatabase::Content::Schema);
    REQUIRE_DB(*m_db);
    QSqlQuery q(m_db->db());
    q.prepare("INSERT INTO usuarios (Usuario, Senha, Tipo, verpessoais, verdocumentos, verregistro) "
              "VALUES ('ana', :s, 'Operador', 'S', 'S', 'S')");
    q.bindValue(":s", Passwords::hash("segredo"));
    QVERIFY(q.exec());
    QVERIFY(m_db->exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa')"));
    QVERIFY(m_db->exec("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000005', 'Alfa', 'ANA')"));

    QVERIFY(writeRureIni(m_dir->path(), m_db->name()));

    // As main() does: the data module, then the employee record, then the main window.
    registerAllTableRules();
    createDM();
    instalaRegistroEmpregado();
    TForm1::setModalDriver([this](QDialog *dialog) {
        if (auto *choice = qobject_cast<TForm128 *>(dialog)) {
            choice->comboBox()->setEditText(m_choice);
            choice->sButton1Click();
        } else if (auto *login = qobject_cast<TForm32 *>(dialog)) {
            m_hiddenAtLogin << m_window->recordArea()->isHidden();
            login->userEdit()->setText("ana");
            login->passwordEdit()->setText("segredo");
            login->sButton1Click();
        }
    });
    m_hiddenAtLogin.clear();
    m_window = new TForm1;
    m_window->setConnectBoundMs(20000);
    QVERIFY(m_window->FormShow());
    // No employee's data before the login; the record once it succeeded.
    QCOMPARE(m_hiddenAtLogin, QList<bool>{true});
    QVERIFY(!m_window->recordArea()->isHidden());
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QVERIFY(nome());
    QCOMPARE(nome()->text(), QString("ANA"));
    // The operator's three rights show three tabs of the record.
    auto *area = m_window->findChild<EmployeeRecordArea *>();
    QVERIFY(area);
    int visible = 0;
    for (int i = 0; i < area->PageControl1->count(); ++i)
        visible += area->PageControl1->isTabVisible(i) ? 1 : 0;
    QCOMPARE(visible, 3);
}

void TestProgram::cleanup()
{
    delete m_window;
    m_window = nullptr;
    TForm1::setModalDriver({});
    setRecordAreaFactory({});
    destroyDM();
    delete m_db;
    m_db = nullptr;
    Clock::reset();
    ProgramFolder::setOverride(QString());
    delete m_dir;
    Commands::unregisterOpener("TForm3");
}

QLineEdit *TestProgram::nome() const
{
    for (QLineEdit *e : m_window->findChildren<QLineEdit *>("funcionario"))
        if (e->isVisibleTo(m_window) && !e->isReadOnly())
            return e;
    return nullptr;
}

void TestProgram::keysPostWhatIsBeingTyped()
{
    // F2 while the name is still being typed: the name is written.
    nome()->setFocus();
    nome()->selectAll();
    QTest::keyClicks(nome(), "ANA MARIA");
    QTest::keyClick(nome(), Qt::Key_F2);
    QCOMPARE(stored(), QString("ANA MARIA"));

    // F7 while typing: posted before the window opens, which finds the employee in the context.
    QString seen;
    Commands::registerOpener("TForm3", [&](QWidget *) {
        seen = context().EmpresaAtual + "/" + context().MatriculaAtual + "/" + stored();
    });
    nome()->setFocus();
    QTest::keyClick(nome(), Qt::Key_End);
    QTest::keyClicks(nome(), " SOUZA");
    QTest::keyClick(nome(), Qt::Key_F7, Qt::ControlModifier);
    QCOMPARE(seen, QString("Alfa/00000005/ANA MARIA SOUZA"));
}

void TestProgram::closingFromTheTitleBarPostsTheTyping()
{
    ScriptedDialogs script;
    nome()->setFocus();
    nome()->selectAll();
    QTest::keyClicks(nome(), "ANA FIM");
    m_window->close();
    QVERIFY(m_window->encerrando());
    // No question from the title bar; the typing is kept and the end is audited.
    QCOMPARE(script.texts(), QStringList());
    QCOMPARE(stored(), QString("ANA FIM"));
    QCOMPARE(m_db->scalar("SELECT Acao FROM acessos ORDER BY Registro DESC LIMIT 1").toString(),
             QString("Encerramento do aplicativo"));
}

void TestProgram::companyChoiceRunsTheSequenceAgainOnTheRecord()
{
    QVERIFY(m_db->exec("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000003', 'Alfa', 'BETO')"));
    nome()->setFocus();
    nome()->selectAll();
    QTest::keyClicks(nome(), "ANA NOVA");
    ScriptedDialogs script;
    m_window->Mudaempresa1Click();
    QVERIFY(!m_window->encerrando());
    QCOMPARE(script.texts(), QStringList());
    QCOMPARE(stored(), QString("ANA NOVA"));
    QCOMPARE(m_hiddenAtLogin, (QList<bool>{true, true}));
    QVERIFY(!m_window->recordArea()->isHidden());
    // The tables were opened again: the record starts over on the first employee, in edit, and
    // what is typed there is written by F2 (the main window is active again after the login).
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QCOMPARE(nome()->text(), QString("BETO"));
    nome()->setFocus();
    nome()->selectAll();
    QTest::keyClicks(nome(), "BETO LIMA");
    QTest::keyClick(nome(), Qt::Key_F2);
    QCOMPARE(m_db->scalar("SELECT funcionario FROM registro WHERE numero = '00000003'").toString(), QString("BETO LIMA"));
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM acessos WHERE Acao = 'Login no sistema'").toInt(), 2);
}

void TestProgram::switchingDatabasesShowsTheOtherRegister()
{
    // A second company's database, listed with the first in "Configura.cfg".
    TestDatabase filial(TestDatabase::Content::Schema);
    REQUIRE_DB(filial);
    QSqlQuery q(filial.db());
    q.prepare("INSERT INTO usuarios (Usuario, Senha, Tipo, verpessoais) VALUES ('ana', :s, 'Operador', 'S')");
    q.bindValue(":s", Passwords::hash("segredo"));
    QVERIFY(q.exec());
    QVERIFY(filial.exec("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000001', 'Beta', 'CAIO')"));
    QFile cfg(m_dir->filePath("Configura.cfg"));
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    const QList<QPair<QString, ConnectionSettings>> entries{{"Matriz", m_db->settings()}, {"Filial", filial.settings()}};
    for (const auto &[name, s] : entries)
        cfg.write(QString("#%1\n%2\n%3\n%4\n%5\n%6\n").arg(name, s.database, s.server, s.port, s.user, s.password).toUtf8());
    cfg.write("#Fim\n");
    cfg.close();
    // Making the second database took the program's connection: start again on the first one.
    QVERIFY(m_window->FormShow());
    QVERIFY(QTest::qWaitForWindowActive(m_window));

    nome()->setFocus();
    nome()->selectAll();
    QTest::keyClicks(nome(), "ANA ANTES");
    m_choice = "Filial";
    m_window->Alternarbases1Click();
    QVERIFY(!m_window->encerrando());
    QCOMPARE(stored(), QString("ANA ANTES"));
    // The first register went out of sight before the login to the other database.
    QCOMPARE(m_hiddenAtLogin, (QList<bool>{true, true, true}));
    QVERIFY(m_window->acao({"Alternar bases"})->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QCOMPARE(nome()->text(), QString("CAIO"));
    nome()->setFocus();
    nome()->selectAll();
    QTest::keyClicks(nome(), "CAIO REIS");
    QTest::keyClick(nome(), Qt::Key_F2);
    QCOMPARE(filial.scalar(QString("SELECT funcionario FROM `%1`.registro").arg(filial.name())).toString(), QString("CAIO REIS"));
    QCOMPARE(stored(), QString("ANA ANTES"));
    delete m_window; // before the second database goes away
    m_window = nullptr;
}

void TestProgram::employeeDeletedByAnotherClerkIsLeft_data()
{
    // How the typing is dropped: by the answer to F2's question, by Esc after keeping it, or by
    // the answer to the question that the navigator asks again.
    QTest::addColumn<QString>("how");
    QTest::newRow("F2's question") << "question";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("navigator") << "navigator";
}

// The record is in edit on an employee that another clerk deletes: F2 says so and offers to drop
// the typing, and the record then stands on the employee that followed, where the navigator and
// F2 work again.
void TestProgram::employeeDeletedByAnotherClerkIsLeft()
{
    QFETCH(QString, how);
    const QString question = "O registro foi excluído por outro usuário.\nDescartar o que foi digitado?";
    QVERIFY(m_db->exec("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000006', 'Alfa', 'BETO'), "
                       "('00000007', 'Alfa', 'CAIO')"));
    auto *area = m_window->findChild<EmployeeRecordArea *>();
    QVERIFY(area->record().dataset().isEditing());
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(m_db->db(), "outro-usuario");
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QString("DELETE FROM `%1`.registro WHERE numero = '00000005'").arg(m_db->name())));
    }
    QSqlDatabase::removeDatabase("outro-usuario");
    ScriptedDialogs script;
    how == "question" ? script.yes() : script.no();
    nome()->setFocus();
    nome()->selectAll();
    QTest::keyClicks(nome(), "ANA EXCLUIDA");
    QTest::keyClick(nome(), Qt::Key_F2);
    QCOMPARE(script.texts(), QStringList({question}));
    if (how != "question") {
        // Kept: the typing is there to be read, and the navigator asks again.
        QCOMPARE(nome()->text(), QString("ANA EXCLUIDA"));
        how == "navigator" ? script.yes() : script.no();
        QTest::mouseClick(area->proximo, Qt::LeftButton);
        QCOMPARE(script.texts(), QStringList({question, question}));
        if (how == "Esc") {
            QCOMPARE(nome()->text(), QString("ANA EXCLUIDA"));
            QTest::keyClick(nome(), Qt::Key_Escape);
        }
    }
    // On the employee that followed, not past him.
    QTRY_COMPARE(nome()->text(), QString("BETO"));
    QVERIFY(!area->record().dataset().isEditing());
    QTest::mouseClick(area->proximo, Qt::LeftButton);
    QTRY_COMPARE(nome()->text(), QString("CAIO"));
    nome()->setFocus();
    nome()->selectAll();
    QTest::keyClicks(nome(), "CAIO LIMA");
    QTest::keyClick(nome(), Qt::Key_F2);
    QCOMPARE(script.shown.size(), how == "question" ? 1 : 2);
    QCOMPARE(m_db->scalar(QString("SELECT GROUP_CONCAT(funcionario ORDER BY numero) FROM `%1`.registro").arg(m_db->name())).toString(),
             QString("BETO,CAIO LIMA"));
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
