// The program's own start and end, run as a process of its own so that its exit status is seen:
// after "Encerrar", "Sim" and after a start that ends on a connection error, the process ends
// normally with status 0 (no crash while tearing down).
#include "app/program/composition.h"
#include "core/login/login_window.h"
#include "core/login/passwords.h"
#include "core/settings/ini_file.h"
#include "core/settings/program_folder.h"
#include "core/shell/main_window.h"
#include "tests/shell/rure_ini.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// This variable is both the switch and the payload: main() takes the child's path whenever it is
// set, and its value is the folder given to ProgramFolder. The parent puts it only into the
// child's environment, so its own process stays the test.
const char *const ChildVariable = "TAVOLIM_TEST_RUN_FOLDER";

// In the child: the program as main() runs it, from the folder the parent prepared, with the login
// answered and, once the main window is in use, "Encerrar" chosen and its question answered "Sim".
int runProgram(int &argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramFolder::setOverride(qEnvironmentVariable(ChildVariable));
    ScriptedDialogs script;
    // The answer is prepared before the run because Program::run() returns only when the program
    // has ended.
    script.yes();
    bool loggedIn = false;
    TForm1::setModalDriver([&loggedIn](QDialog *dialog) {
        if (auto *login = qobject_cast<TForm32 *>(dialog)) {
            login->userEdit()->setText(QStringLiteral("ana"));
            login->passwordEdit()->setText(QStringLiteral("segredo"));
            login->sButton1Click();
            loggedIn = true;
        }
    });
    // A timer has to look for the main window, since Program::run() holds the control from here
    // until the end.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        // loggedIn tells only that the login was answered, so the poll also waits until no modal
        // dialog is up and a visible main window exists.
        if (!loggedIn || QApplication::activeModalWidget())
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<TForm1 *>(w); window && window->isVisible()) {
                // Stopped before the trigger, so that a later timeout cannot choose "Encerrar"
                // again while the program is closing.
                poll.stop();
                window->acao({QStringLiteral("Encerrar")})->trigger();
            }
    });
    poll.start(50);
    const int rc = Program::run(app);
    // The parent reads these lines from the standard error to learn which messages the child
    // showed.
    for (const ScriptedDialogs::Shown &s : script.shown)
        std::fprintf(stderr, "shown: %s\n", qPrintable(s.text));
    return rc;
}

} // namespace

class TestProgramRun : public QObject {
    Q_OBJECT
private slots:
    void endsCleanly_data();
    void endsCleanly();
};

void TestProgramRun::endsCleanly_data()
{
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<QString>("lastShown");
    QTest::newRow("Encerrar, Sim") << true << "Deseja encerrar o aplicativo realmente ?";
    QTest::newRow("a start that ends on a connection error") << false << "Access denied";
}

void TestProgramRun::endsCleanly()
{
    QFETCH(bool, rightPassword);
    QFETCH(QString, lastShown);
    TestDatabase db;
    REQUIRE_DB(db);
    QSqlQuery q(db.db());
    q.prepare("INSERT INTO usuarios (Usuario, Senha, Tipo, verpessoais) VALUES ('ana', :s, 'Administrador', 'S')");
    q.bindValue(":s", Passwords::hash("segredo"));
    QVERIFY(q.exec());
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa')"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000005', 'Alfa', 'ANA')"));
    QTemporaryDir folder;
    QVERIFY(writeRureIni(folder.path(), db.name()));
    // Only the file's password is changed. The parent's own connection keeps the right one and can
    // still fill and read the database.
    if (!rightPassword) {
        IniFile ini(QDir(folder.path()).filePath("Rure.ini"));
        QVERIFY(ini.load());
        ini.setValue("BASE DE DADOS", "Password", "nao-e-esta");
        QVERIFY(ini.save());
    }

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ChildVariable, folder.path());
    program.setProcessEnvironment(env);
    // The test executable starts itself again, without arguments, and the variable alone leads
    // main() into runProgram().
    program.start(QCoreApplication::applicationFilePath(), {});
    // A child that hangs fails here after 120 seconds instead of blocking the whole test.
    QVERIFY(program.waitForFinished(120000));
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, qPrintable(said));
    QVERIFY2(said.contains(lastShown), qPrintable(said));
    if (rightPassword)
        QCOMPARE(db.scalar("SELECT Acao FROM acessos ORDER BY Registro DESC LIMIT 1").toString(),
                 QString("Encerramento do aplicativo"));
}

int main(int argc, char *argv[])
{
    // Decided before any QApplication exists, because runProgram() builds its own and a process
    // may hold only one.
    if (qEnvironmentVariableIsSet(ChildVariable))
        return runProgram(argc, argv);
    QApplication app(argc, argv);
    TestProgramRun test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_program_run.moc"
