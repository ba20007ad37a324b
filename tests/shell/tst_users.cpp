/*
 * Drives the users window through its fields, buttons and grid, then compares the dialogs it
 * raised and the rows left in usuarios and acessos with what is expected. The tests share one
 * fixture: a context, a fixed clock and a database that are made anew around each run. A test
 * first puts its users straight into the table, then creates the scripted dialogs, then the
 * window. Answers are queued before the call that will ask for them, and the outcome is read back
 * by SQL rather than from the window alone.
 */
#include "core/context/working_context.h"
#include "core/login/login_service.h"
#include "core/login/passwords.h"
#include "core/login/users_window.h"
#include "platform/base/clock.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

// Qt Test runs the private slots as tests, with init and cleanup around each one and around each
// data row. A helper such as addUser therefore has to stay outside that section.
class TestUsers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lastAdministratorCannotGo();
    void otherUsersAreDeletedAfterConfirmation();
    void newUserGetsAllRightsAndAHashedPassword();
    void passwordLongerThanKeptIsRefusedWhereTyped();
    void storesNoUserWhoCannotLogIn_data();
    void storesNoUserWhoCannotLogIn();
    void duplicateNameKeepsTheRowInEdit();
    void gridFollowsTheRowInEdit();
    void auditPurgeDeletesEveryRowUpToTheDate();
    void postOverwritesNoOtherAdministratorsChange();

private:
    void addUser(const QString &name, const QString &type);
    // Created in init and deleted in cleanup, so no rows pass from one test to the next.
    TestDatabase *m_db = nullptr;
};

void TestUsers::init()
{
    resetContext();
    context().Usuario = "Administrador";
    // The clock stays pinned until cleanup resets it. The last date typed in the purge test is
    // this same day, and one audit row there lies a day after it.
    Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(14, 0)));
    m_db = new TestDatabase;
}

void TestUsers::cleanup()
{
    // The windows are locals of the test functions, so they are already destroyed when their
    // database goes.
    delete m_db;
    Clock::reset();
}

// Inserts behind the window's back, so neither its checks nor its audit trail are involved. Only
// three columns are named; the rights take whatever the table gives by default. A failed QVERIFY
// marks the test as failed but returns only from this helper, so the calling test runs on.
void TestUsers::addUser(const QString &name, const QString &type)
{
    QSqlQuery q(m_db->db());
    q.prepare("INSERT INTO usuarios (Usuario, Senha, Tipo) VALUES (:u, :s, :t)");
    q.bindValue(":u", name);
    q.bindValue(":s", Passwords::hash("x"));
    q.bindValue(":t", type);
    QVERIFY(q.exec());
}

// Tries the ways of losing the last administrator in turn: deleting the only user, deleting the
// only administrator of two users, and changing his type. The same type change must then pass once
// a second administrator exists.
void TestUsers::lastAdministratorCannotGo()
{
    REQUIRE_DB(*m_db);
    addUser("Administrador", "Administrador");
    const QString message = "Deve existir pelo menos um usuário cadastrado como administrador no sistema!";
    ScriptedDialogs script;
    {
        // The block ends this window before the second user is added, and the next window is built
        // with both rows in the table.
        TForm33 window;
        window.Exclui(); // the only user
        QCOMPARE(script.texts(), QStringList{message});
    }
    addUser("ze", "Operador");
    TForm33 window;
    QVERIFY(window.selectUser("Administrador"));
    // Without clearing, the list would hold the message twice and the exact comparison below would
    // fail.
    script.clear();
    window.Exclui(); // two users, but the last administrator
    QCOMPARE(script.texts(), QStringList{message});
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM usuarios").toInt(), 2);
    // Nor may it become an operator.
    window.tipoOperador()->click();
    script.clear();
    // The post itself succeeds although the change of type is turned down: the message appears,
    // the row keeps its type and the radio button is back on administrator.
    QVERIFY(window.grava());
    QCOMPARE(script.texts(), QStringList{message});
    QCOMPARE(m_db->scalar("SELECT Tipo FROM usuarios WHERE Usuario = 'Administrador'").toString(), QString("Administrador"));
    QVERIFY(window.tipoAdministrador()->isChecked());
    // With a second administrator it may.
    QVERIFY(m_db->exec("UPDATE usuarios SET Tipo = 'Administrador' WHERE Usuario = 'ze'"));
    // The promotion above was made by SQL, unknown to the window, so this passes only if the
    // administrators are looked up in the table when posting.
    window.tipoOperador()->click();
    QVERIFY(window.grava());
    QCOMPARE(m_db->scalar("SELECT Tipo FROM usuarios WHERE Usuario = 'Administrador'").toString(), QString("Operador"));
}

void TestUsers::otherUsersAreDeletedAfterConfirmation()
{
    REQUIRE_DB(*m_db);
    addUser("Administrador", "Administrador");
    addUser("ze", "Operador");
    ScriptedDialogs script;
    TForm33 window;
    QVERIFY(window.selectUser("ze"));
    // The question is asked inside Exclui, so the answer must be waiting before the call. After a
    // no, the user stays selected and the second call can delete him.
    script.no();
    window.Exclui();
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM usuarios").toInt(), 2);
    script.yes();
    window.Exclui();
    QCOMPARE(script.texts().last(), QString("Deseja apagar o usuário \"ze\" ?"));
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM usuarios").toInt(), 1);
    // The highest Registro is the newest audit row, here the one written by the deletion.
    QCOMPARE(m_db->scalar("SELECT Acao FROM acessos ORDER BY Registro DESC LIMIT 1").toString(),
             QString("DELETADO registro na tabela de Usuários ze"));
}

// Follows a new user from the default rights to the stored row, then edits the same user to show
// that an untouched password field changes nothing.
void TestUsers::newUserGetsAllRightsAndAHashedPassword()
{
    REQUIRE_DB(*m_db);
    addUser("Administrador", "Administrador");
    ScriptedDialogs script;
    TForm33 window;
    window.Novo();
    for (int i = 0; i < 12; ++i)
        QVERIFY(window.rightBox(i)->isChecked());
    QTest::keyClicks(window.nomeEdit(), "carla");
    // All twelve boxes start checked, so one click takes this right away: verfinanceiro is
    // expected as N below while verpessoais stays S.
    window.rightBox(11)->click();
    window.senhaEdit()->setText("s3cr3t");
    QVERIFY(window.grava());
    QSqlQuery q(m_db->db());
    QVERIFY(q.exec("SELECT Senha, Tipo, verpessoais, verfinanceiro FROM usuarios WHERE Usuario = 'carla'"));
    QVERIFY(q.next());
    QVERIFY(Passwords::verify(q.value(0).toString(), "s3cr3t"));
    QVERIFY(q.value(1).isNull()); // type never chosen
    QCOMPARE(q.value(2).toString(), QString("S"));
    QCOMPARE(q.value(3).toString(), QString("N"));
    QCOMPARE(window.senhaEdit()->text(), QString()); // never shown
    QCOMPARE(m_db->scalar("SELECT Acao FROM acessos ORDER BY Registro DESC LIMIT 1").toString(),
             QString("INSERIDO registro na tabela de Usuários carla"));
    // An empty password field leaves the password as it is.
    QVERIFY(window.selectUser("carla"));
    // The click gives grava a real change to write; without it the password check below would
    // prove little.
    window.rightBox(0)->click();
    QVERIFY(window.grava());
    QVERIFY(Passwords::verify(m_db->scalar("SELECT Senha FROM usuarios WHERE Usuario = 'carla'").toString(), "s3cr3t"));
    QVERIFY(script.texts().isEmpty());
}

// An administrator typing a password past what is kept is told so at the ninth key, and nothing of
// it is stored: a cut password would lock its user out.
void TestUsers::passwordLongerThanKeptIsRefusedWhereTyped()
{
    REQUIRE_DB(*m_db);
    addUser("Administrador", "Administrador");
    ScriptedDialogs script;
    TForm33 window;
    // The field needs real keyboard focus, and a widget only has that in an active window.
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.Novo();
    QTest::keyClicks(window.nomeEdit(), "beatriz");
    window.senhaEdit()->setFocus();
    QTRY_VERIFY(window.senhaEdit()->hasFocus());
    // Eleven keys: eight fit, the ninth is refused and empties the field, and the last two must
    // not leave a tail behind that could be stored as a password.
    QTest::keyClicks(window.senhaEdit(), "beatriz2026");
    // Waits with the event loop running, since the message need not be there as soon as the last
    // key is sent.
    QTRY_COMPARE(script.texts(),
                 QStringList{"O campo \"Senha\" aceita no máximo 8 caracteres: o texto não cabe e não foi aceito."});
    QCOMPARE(window.senhaEdit()->text(), QString());
    // Exactly eight characters, so the limit itself is still accepted.
    QTest::keyClicks(window.senhaEdit(), "beatriz1");
    QVERIFY(window.grava());
    const QString stored = m_db->scalar("SELECT Senha FROM usuarios WHERE Usuario = 'beatriz'").toString();
    QVERIFY(Passwords::verify(stored, "beatriz1"));
    // One dialog in the whole test: the surplus keys did not repeat the message and the later post
    // raised none.
    QCOMPARE(script.shown.size(), 1);
}

// Whatever the administrator types, a user is stored only as one who can log in: with a name as
// the login looks for it (trimmed) and a password. A refusal keeps the row and says why, once.
void TestUsers::storesNoUserWhoCannotLogIn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password"); // typed in "Senha"
    QTest::addColumn<QString>("refusal");  // the word of the first "Fecha"; empty: stored
    QTest::addColumn<QString>("login");    // the name the login is given
    QTest::newRow("nome e senha") << "dora" << "dora2026" << "" << "dora";
    QTest::newRow("nome com espaço no fim") << "Dora " << "dora2026" << "" << "Dora";
    QTest::newRow("nome com espaço no início") << " Dora" << "dora2026" << "" << "Dora";
    // Rows with a refusal end before the login is tried, so their last column has no effect.
    QTest::newRow("senha sem nenhum caractere") << "dora" << "" << "Informe a senha do usuário!" << "dora";
    // The ninth key is refused whole where it is typed, and the field is left empty.
    QTest::newRow("nona tecla na senha") << "dora" << "dora20261" << "Informe a senha do usuário!" << "dora";
    QTest::newRow("só espaços no nome") << "   " << "dora2026" << "Informe o nome do usuário!" << "";
}

// Each row types a name and a password, then takes one of two paths: an accepted user is posted
// and logged in, a refused one is held back when the window is asked to close.
void TestUsers::storesNoUserWhoCannotLogIn()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, refusal);
    QFETCH(QString, login);
    REQUIRE_DB(*m_db);
    addUser("Administrador", "Administrador");
    ScriptedDialogs script;
    TForm33 window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.Novo();
    window.nomeEdit()->setFocus();
    QTest::keyClicks(window.nomeEdit(), name);
    window.senhaEdit()->setFocus();
    QTRY_VERIFY(window.senhaEdit()->hasFocus());
    QTest::keyClicks(window.senhaEdit(), password);
    // A key past the room is told at once, in words (the field shows nothing of it).
    if (password.size() > Passwords::MaxLength)
        QTRY_COMPARE(script.texts().size(), 1);
    if (refusal.isEmpty()) {
        QVERIFY(window.grava());
        QVERIFY(script.texts().isEmpty());
        // The type was never chosen and is NULL, and in SQL NULL <> 'Administrador' is not true,
        // so the IS NULL part is what finds the new user. The exact comparison also shows the
        // trimming: "Dora " must come back as "Dora".
        QCOMPARE(m_db->scalar("SELECT Usuario FROM usuarios WHERE Tipo IS NULL OR Tipo <> 'Administrador'").toString(), login);
        WorkingContext ctx;
        QVERIFY(LoginService::autentica(m_db->db(), login, password, ctx));
        return;
    }
    // "Fecha" keeps the row back: the clerk is told why, and asked before the typing is dropped.
    script.no();
    window.Fecha();
    // Counts the refusal instead of comparing the whole list, because the row with nine keys
    // already has the length message in it: its list is length message, refusal, question.
    QVERIFY2(script.texts().count(refusal) == 1, qPrintable(script.texts().join(QLatin1Char('|'))));
    QCOMPARE(script.texts().last(), QStringLiteral("Descartar as alterações do usuário?"));
    QVERIFY(window.isVisible());
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM usuarios").toInt(), 1);
}

void TestUsers::duplicateNameKeepsTheRowInEdit()
{
    REQUIRE_DB(*m_db);
    addUser("Administrador", "Administrador");
    ScriptedDialogs script;
    TForm33 window;
    window.Novo();
    // Differs from the existing name only in its first letter's case, which still counts as a
    // duplicate.
    QTest::keyClicks(window.nomeEdit(), "administrador");
    window.senhaEdit()->setText("adm2");
    QVERIFY(!window.grava());
    QCOMPARE(script.texts(), QStringList{"Usuário já cadastrado!"});
    QVERIFY(window.isEditing());
    QCOMPARE(window.nomeEdit()->text(), QString("administrador"));
    // Closing then asks before discarding.
    script.no();
    window.Fecha();
    QVERIFY(window.isEditing());
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM usuarios").toInt(), 1);
}

void TestUsers::gridFollowsTheRowInEdit()
{
    REQUIRE_DB(*m_db);
    addUser("Administrador", "Administrador");
    addUser("ana", "Operador");
    addUser("bia", "Operador");
    ScriptedDialogs script;
    TForm33 window;
    // Ctrl+A selects the old name so that the typed keys replace it instead of being added to it.
    auto retype = [&](const QString &name) {
        window.nomeEdit()->setFocus();
        QTest::keyClick(window.nomeEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(window.nomeEdit(), name);
    };
    QVERIFY(window.selectUser("bia"));
    // The grid holds Administrador, ana and bia in rows 0 to 2. "Ana" collides with row 1, so
    // leaving row 2 must fail.
    retype("Ana");
    // A refused post keeps the grid on the row in edit, not on the row clicked.
    window.selectUser("Administrador");
    QCOMPARE(script.texts(), QStringList{"Usuário já cadastrado!"});
    // Row 2 is bia's. The grid may return to it only after selectUser has ended, hence the wait.
    QTRY_COMPARE(window.currentRow(), 2);
    QCOMPARE(window.nomeEdit()->text(), QString("Ana"));
    QVERIFY(window.isEditing());
    // Once posted (and moved to the end of the list), the row clicked is the one shown.
    retype("zeca");
    // Selecting another user posts the pending edit first; the count at the end confirms that zeca
    // was stored without a call to grava.
    QVERIFY(window.selectUser("Administrador"));
    QCOMPARE(window.currentRow(), 0);
    QCOMPARE(window.nomeEdit()->text(), QString("Administrador"));
    QVERIFY(window.tipoAdministrador()->isChecked());
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM usuarios WHERE Usuario = 'zeca'").toInt(), 1);
}

// Traces four audit rows, named by their Acao. A cancelled input and an impossible date delete
// nothing. The first valid date removes only 4, although it was inserted last; the second removes
// 1 and 3, the latter dated that very day, and leaves 2.
void TestUsers::auditPurgeDeletesEveryRowUpToTheDate()
{
    REQUIRE_DB(*m_db);
    addUser("Administrador", "Administrador");
    // Out of date order: the purge is not stopped by a later row in between.
    QVERIFY(m_db->exec("INSERT INTO acessos (Data, Hora, Usuario, Acao) VALUES ('2024-05-01','08:00','a','1'),"
                       "('2024-05-11','08:00','a','2'),('2024-05-10','08:00','a','3'),('2024-04-01','08:00','a','4')"));
    ScriptedDialogs script;
    TForm33 window;
    script.typeInput(QString()); // cancelled
    window.ApagaRegistros();
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM acessos").toInt(), 4);
    script.typeInput("31/02/2024");
    window.ApagaRegistros();
    QCOMPARE(script.last(), QString("Data não parece ser válida"));
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM acessos").toInt(), 4);
    // Day and month are accepted without leading zeros.
    script.typeInput("1/4/2024");
    window.ApagaRegistros();
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM acessos").toInt(), 3);
    script.typeInput("10/05/2024");
    window.ApagaRegistros();
    // Compares which row is left and not just how many. It also shows that the purge adds no audit
    // row of its own, as that would appear in the list.
    QCOMPARE(m_db->scalar("SELECT GROUP_CONCAT(Acao) FROM acessos").toString(), QString("2"));
    QCOMPARE(window.auditGrid()->model()->rowCount(), 1);
    // The audit grid shows the date as the clerk writes it.
    QCOMPARE(window.auditGrid()->model()->index(0, 0).data().toString(), QString("11/05/2024"));
}

// Another administrator's change to the user in edit here: a column only he changed is kept, one
// both changed is refused once and shown, and a user he deleted is told, never taken for stored.
void TestUsers::postOverwritesNoOtherAdministratorsChange()
{
    REQUIRE_DB(*m_db);
    addUser("Administrador", "Administrador");
    addUser("ana", "Operador");
    addUser("bia", "Operador");
    // Both rights start as N, so an S found later can only come from one of the two
    // administrators.
    QVERIFY(m_db->exec("UPDATE usuarios SET veremprestimos = 'N', verfinanceiro = 'N'"));
    // Runs the statement on a second connection to the same database. The inner block destroys the
    // connection object before removeDatabase, which Qt requires, and the name is then free for
    // the next call.
    const auto byAnotherAdministrator = [&](const QString &sql) {
        bool ok = false;
        {
            QSqlDatabase other = QSqlDatabase::cloneDatabase(m_db->db(), "outro");
            ok = other.open() && QSqlQuery(other).exec(sql);
        }
        QSqlDatabase::removeDatabase("outro");
        return ok;
    };
    ScriptedDialogs script;
    TForm33 window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Clicks the cell as a user would. visualRect gives viewport coordinates, so the click goes to
    // the viewport and not to the grid itself.
    const auto clickUser = [&](int row) {
        const QRect cell = window.usersGrid()->visualRect(window.usersGrid()->model()->index(row, 1));
        QTest::mouseClick(window.usersGrid()->viewport(), Qt::LeftButton, {}, cell.center());
    };
    const auto retype = [&](const QString &name) {
        QTest::mouseClick(window.nomeEdit(), Qt::LeftButton);
        QTest::keyClick(window.nomeEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(window.nomeEdit(), name);
    };
    auto *loans = window.findChild<QCheckBox *>("veremprestimos");
    const QString ana = "SELECT CONCAT_WS('|', Usuario, veremprestimos, verfinanceiro) FROM usuarios WHERE Usuario LIKE 'ana%'";

    clickUser(1);
    QCOMPARE(window.nomeEdit()->text(), QString("ana"));
    QVERIFY(byAnotherAdministrator("UPDATE usuarios SET verfinanceiro = 'S' WHERE Usuario = 'ana'"));
    QTest::mouseClick(loans, Qt::LeftButton);
    // Moving to bia posts ana. Here only veremprestimos was changed, the other side changed only
    // verfinanceiro, and both must end as S; writing the whole row as first read would put
    // verfinanceiro back to N.
    clickUser(2);
    QCOMPARE(script.texts(), QStringList());
    QCOMPARE(window.nomeEdit()->text(), QString("bia"));
    QCOMPARE(m_db->scalar(ana).toString(), QString("ana|S|S"));

    // The other administrator changes the name, which is also retyped here, and a right that is
    // not touched here. The first is a conflict, the second is not.
    QVERIFY(byAnotherAdministrator("UPDATE usuarios SET Usuario = 'beatriz', verfinanceiro = 'S' WHERE Usuario = 'bia'"));
    retype("bia.souza");
    clickUser(0);
    QCOMPARE(script.texts(), QStringList{"O campo \"Nome usuário\" foi alterado por outro usuário depois que este registro "
                                         "foi lido. Releia o registro para ver o que foi gravado e refaça a alteração."});
    QVERIFY(window.isEditing());
    QCOMPARE(window.nomeEdit()->text(), QString("bia.souza"));
    // The refusal has brought in the other administrator's right while keeping the name typed
    // here.
    QVERIFY(window.findChild<QCheckBox *>("verfinanceiro")->isChecked());
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM usuarios WHERE Usuario = 'beatriz'").toInt(), 1);
    // Posting again now goes through: the conflict has been shown once, so the typed name replaces
    // beatriz, and the right set by the other side survives.
    QVERIFY(window.grava());
    QCOMPARE(script.shown.size(), 1);
    QCOMPARE(m_db->scalar("SELECT CONCAT_WS('|', Usuario, verfinanceiro) FROM usuarios WHERE Usuario LIKE 'b%'").toString(),
             QString("bia.souza|S"));

    QVERIFY(window.selectUser("ana"));
    // Deleted after the window has read the row, so the post started by the next click finds
    // nothing to update.
    QVERIFY(byAnotherAdministrator("DELETE FROM usuarios WHERE Usuario = 'ana'"));
    retype("ana.lima");
    clickUser(0);
    // The earlier conflict and this message make two.
    QCOMPARE(script.shown.size(), 2);
    QCOMPARE(script.texts().last(), QString("O registro foi excluído por outro usuário."));
    QVERIFY(window.isEditing());
    QCOMPARE(window.nomeEdit()->text(), QString("ana.lima"));
    // Administrador and bia.souza remain; ana.lima was not inserted as a new user.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM usuarios").toInt(), 2);
}

// Supplies main with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestUsers)
#include "tst_users.moc"
