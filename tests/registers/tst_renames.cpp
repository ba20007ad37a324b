// Renames carried into the rows that use a name, each in one transaction with the post of the
// renamed row, and the fare push of the transport window.
#include "tests/registers/dm_fixture.h"

#include "core/context/working_context.h"
#include "employees/companies/companies_window.h"
#include "employees/functions/function_registers.h"
#include "employees/registers/calculator.h"
#include "employees/registers/register_window.h"
#include "employees/transport/transport_window.h"
#include "platform/dataset/dataset.h"

#include <QPushButton>
#include <QTest>

// Drives the register, companies and transport windows against a test database, then reads the
// tables back with plain SQL to see how far a changed name or fare went. Each test builds its own
// fixture, seeds rows, opens a window, moves a dataset to one row, types into an editor and posts,
// either by a direct call, by closing or by moving the focus. Names are stored as text in the rows
// that use them, so a rename has to rewrite those rows too. The snapshot helpers flatten the
// tables concerned into one string, parts split by "|", so a single comparison shows both a
// complete rename and a complete rollback.
class TestRenames : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as separate tests in the order declared, so a new test has to
    // be declared here to run at all.
    void functionRenameReachesEmployeesAndRaiseHistory();
    void functionRenameFailureLeavesEverythingAsBefore();
    void refusedFunctionNameRenamesNothing();
    void nameClickedFromARefusedNumberToldOnce();
    void unitRename();
    void companyRenameReachesEveryTable();
    void refusedCompanyPostRenamesNothing();
    void companyRenameFailureLeavesEverythingAsBefore();
    void alteraGeralOnlyWithOneCompany();
    void farePushOnClosing();
    void farePushReadsStoredFaresOnly();
    void lineRenameStaysInsideItsCompany();
    void companyRenameRunsOnLeavingTheName();
    void lineRenameRunsOnLeavingTheName();
    void fareWorkedOutByTheCalculator();
};

// Two employees of function Auxiliar with a course and a raise history; a manager.
static void seedFunctions(DmFixture &f)
{
    // The function's name is the only link: registro.cargo, cursosporcargo.Funcao and
    // historicodissidios.Cargo repeat it as text.
    QVERIFY(f.db.exec("INSERT INTO funcao (Funcao, salario) VALUES ('Auxiliar', 1000), ('Gerente', 5000)"));
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, funcionario, cargo) VALUES "
                      "('00000001','A','Ana','Auxiliar'), ('00000002','A','Beto','Auxiliar'), "
                      "('00000003','A','Caio','Gerente')"));
    QVERIFY(f.db.exec("INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Auxiliar','NR10')"));
    QVERIFY(f.db.exec("INSERT INTO historicodissidios (Cargo, Data, Salario, Percentual) "
                      "VALUES ('Auxiliar','2024-05-01',1000,5)"));
    // The rows went in by direct SQL, behind the datasets, so these are reopened before a window
    // looks for them.
    f.reopen();
}

// Parts in order: functions, employees, courses, raise history. The first three are sorted by id,
// so a renamed row keeps its place; the history has a single seeded row and needs no order.
static QString functionSnapshot(DmFixture &f)
{
    return rows(f.db, "SELECT Funcao FROM funcao ORDER BY id") + "|" +
           rows(f.db, "SELECT cargo FROM registro ORDER BY id") + "|" +
           rows(f.db, "SELECT Funcao FROM cursosporcargo ORDER BY id") + "|" + rows(f.db, "SELECT Cargo FROM historicodissidios");
}

void TestRenames::functionRenameReachesEmployeesAndRaiseHistory()
{
    DmFixture f;
    REQUIRE_DM(f);
    seedFunctions(f);
    // A function deleted earlier left its course rows under the name the rename gives.
    QVERIFY(f.db.exec("INSERT INTO cursosporcargo (Funcao, Curso, Obs) VALUES ('Ajudante','NR10','da função excluída')"));
    f.reopen();
    RegisterWindow w(JobFunctions::tform2());
    w.show();
    QVERIFY(w.dataset()->locate("Funcao", "Auxiliar"));
    typeInto(w.editor("Funcao"), "Ajudante");
    QVERIFY(w.grava().ok());
    // Employees and raise history follow the rename; the course rows do not. In the third part
    // "Auxiliar" is the seeded course, left under the old name, and "Ajudante" is the leftover row
    // inserted above.
    QCOMPARE(functionSnapshot(f), QString("Ajudante,Gerente|Ajudante,Ajudante,Gerente|Auxiliar,Ajudante|Ajudante"));
    QVERIFY(f.script.shown.isEmpty());
    // Course rows keep the name they were listed under: the function now shows those of its name.
    QCOMPARE(DM().TblCursosporFuncao->recordCount(), 1);
    QCOMPARE(DM().TblCursosporFuncao->value("Obs").toString(), QString("da função excluída"));

    // A case-only change is a change too.
    typeInto(w.editor("Funcao"), "AJUDANTE");
    QVERIFY(w.grava().ok());
    // BINARY makes the comparison byte by byte; under a collation that ignores case, DISTINCT
    // could merge "Ajudante" and "AJUDANTE" and hide an employee that was missed. The id limit
    // keeps the manager, third row seeded, out of the result.
    QCOMPARE(rows(f.db, "SELECT DISTINCT BINARY cargo FROM registro WHERE id < 3"), QString("AJUDANTE"));
}

// The error comes from the last table in the chain, so an unchanged snapshot proves that updates
// already made in the same transaction were undone, the function's own row included.
void TestRenames::functionRenameFailureLeavesEverythingAsBefore()
{
    DmFixture f;
    REQUIRE_DM(f);
    seedFunctions(f);
    const QString before = functionSnapshot(f);
    // The raise history refuses the change, after the function and the employees were updated.
    QVERIFY(f.db.exec("CREATE TRIGGER recusa BEFORE UPDATE ON historicodissidios FOR EACH ROW "
                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'historico bloqueado'"));
    RegisterWindow w(JobFunctions::tform2());
    w.show();
    QVERIFY(w.dataset()->locate("Funcao", "Auxiliar"));
    typeInto(w.editor("Funcao"), "Ajudante");
    QVERIFY(!w.grava().ok());
    QCOMPARE(functionSnapshot(f), before);
    QCOMPARE(f.script.shown.size(), 1);
    // The single message carries both the window's own text and the database's reason, here the
    // text raised by the trigger.
    QVERIFY(f.script.last().startsWith("Alteração não gravada"));
    QVERIFY(f.script.last().contains("historico bloqueado"));
    // What was typed is still there for another try.
    QVERIFY(w.dataset()->isEditing());
    QCOMPARE(w.dataset()->value("Funcao").toString(), QString("Ajudante"));
}

// "Gerente" already exists, so the post is refused as a duplicate. If the employees were renamed
// regardless, the two of "Auxiliar" would be merged with the manager's function and could not be
// told apart again.
void TestRenames::refusedFunctionNameRenamesNothing()
{
    DmFixture f;
    REQUIRE_DM(f);
    seedFunctions(f);
    const QString before = functionSnapshot(f);
    RegisterWindow w(JobFunctions::tform2());
    w.show();
    QVERIFY(w.dataset()->locate("Funcao", "Auxiliar"));
    typeInto(w.editor("Funcao"), "Gerente");
    QVERIFY(w.grava().isDuplicate());
    QCOMPARE(f.script.texts(), QStringList{"Cargo já cadastrado!"});
    QCOMPARE(functionSnapshot(f), before);
}

// A refused number left by a click on a new name: the number says why once and takes the focus
// back; the name, passed through on the way, was not left, and nothing is stored or renamed.
void TestRenames::nameClickedFromARefusedNumberToldOnce()
{
    DmFixture f;
    REQUIRE_DM(f);
    seedFunctions(f);
    const QString before = functionSnapshot(f);
    RegisterWindow w(JobFunctions::tform2());
    w.show();
    w.activateWindow();
    // Focus changes reach the editors only in an active window, and this test depends on real
    // ones.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.dataset()->locate("Funcao", "Auxiliar"));
    QWidget *prazo = w.editor("tempoaso");
    QWidget *nome = w.editor("Funcao");
    QVERIFY(prazo && nome);
    QTest::mouseClick(prazo, Qt::LeftButton);
    QTRY_VERIFY(prazo->hasFocus());
    QTest::keyClicks(prazo, "12,5");
    // A new name typed too (the keys reach the name while the number keeps the focus).
    typeInto(nome, "Auxiliar Geral");
    QVERIFY(prazo->hasFocus());
    // Messages are counted from the click onward, so whatever the typing may have caused is
    // dropped first.
    f.script.clear();
    QTest::mouseClick(nome, Qt::LeftButton);
    QTRY_COMPARE(f.script.shown.size(), 1);
    QTRY_VERIFY(prazo->hasFocus());
    // The count of one was reached above at the first message; this wait gives a second one time
    // to turn up before the count is checked again.
    QTest::qWait(50);
    QVERIFY2(f.script.shown.size() == 1, qPrintable(f.script.texts().join(" | ")));
    QVERIFY2(f.script.last().contains("12,5"), qPrintable(f.script.last()));
    QCOMPARE(functionSnapshot(f), before);
}

void TestRenames::unitRename()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO unidades (Unidade) VALUES ('Obra'), ('Escritório')"));
    // lotacao holds the unit's name as text, so it has to follow a rename of the unit.
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, lotacao) VALUES ('00000001','A','Obra'), "
                      "('00000002','A','Escritório')"));
    f.reopen();
    RegisterWindow w(Units::tcadastraUnidades());
    w.show();
    QVERIFY(w.button("Apaga"));
    QVERIFY(w.dataset()->locate("Unidade", "Obra"));
    typeInto(w.editor("Unidade"), "Escritório");
    QVERIFY(w.grava().isDuplicate());
    QCOMPARE(f.script.texts(), QStringList{"Unidade já cadastrada!"});
    // The duplicate was refused before any employee was touched: a carried rename would read
    // "Escritório,Escritório" here.
    QCOMPARE(rows(f.db, "SELECT lotacao FROM registro ORDER BY id"), QString("Obra,Escritório"));

    QVERIFY(w.dataset()->locate("Unidade", "Obra"));
    typeInto(w.editor("Unidade"), "Canteiro");
    // No explicit post this time: closing by the button has to store the pending name and carry it
    // to the employees. The window goes away only once that has worked.
    w.button("Fecha")->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(rows(f.db, "SELECT lotacao FROM registro ORDER BY id"), QString("Canteiro,Escritório"));
}

// Company A with two employees, their vacation rows and a job opening; company B with one employee.
static void seedCompanies(DmFixture &f)
{
    // As with functions, the company's name is the link: registro, ferias and vagas repeat it.
    // Company B is there to show that a rename of A leaves other companies alone.
    QVERIFY(f.db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('A'), ('B')"));
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000001','A','Ana'), "
                      "('00000002','A','Beto'), ('00000003','B','Bia')"));
    QVERIFY(f.db.exec("INSERT INTO ferias (Matricula, Empresa) VALUES ('00000001','A'), ('00000002','A'), "
                      "('00000003','B')"));
    QVERIFY(f.db.exec("INSERT INTO vagas (Empresa) VALUES ('A')"));
    f.reopen();
}

// Parts in order: companies, employees, vacations, job openings. Vacations are sorted by company
// name and not by id, so their part shows how many rows each name has, not which row changed.
static QString companySnapshot(DmFixture &f)
{
    return rows(f.db, "SELECT NomeEmpresa FROM empresas ORDER BY id") + "|" +
           rows(f.db, "SELECT Empresa FROM registro ORDER BY id") + "|" +
           rows(f.db, "SELECT Empresa FROM ferias ORDER BY Empresa") + "|" + rows(f.db, "SELECT Empresa FROM vagas");
}

static void typeCompanyName(TForm24 &w, const QString &name)
{
    // Stands in for the focus entering the edit, and must come before the typing. Callers then
    // call nomeLeft() for the leaving, which lets these tests run without an active window;
    // companyRenameRunsOnLeavingTheName() goes through real focus.
    w.nomeEntered();
    typeInto(w.editor("NomeEmpresa"), name);
}

void TestRenames::companyRenameReachesEveryTable()
{
    DmFixture f;
    REQUIRE_DM(f);
    seedCompanies(f);
    TForm24 w;
    w.show();
    QVERIFY(DM().TblEmpresas->locate("NomeEmpresa", "A"));
    QCOMPARE(w.employees()->recordCount(), 2);
    typeCompanyName(w, "A Ltda");
    QVERIFY(w.nomeLeft().ok());
    QCOMPARE(companySnapshot(f), QString("A Ltda,B|A Ltda,A Ltda,B|A Ltda,A Ltda,B|A Ltda"));
    // The employee list has to follow the new name: a list still looking for "A" would be empty,
    // as no employee row carries that name any more.
    QCOMPARE(w.employees()->recordCount(), 2);
    w.close();
    // The working context must end up with the new name too, or later work would look for a
    // company that no longer exists.
    QCOMPARE(context().EmpresaAtual, QString("A Ltda"));
}

void TestRenames::refusedCompanyPostRenamesNothing()
{
    DmFixture f;
    REQUIRE_DM(f);
    seedCompanies(f);
    const QString before = companySnapshot(f);
    TForm24 w;
    w.show();
    QVERIFY(DM().TblEmpresas->locate("NomeEmpresa", "A"));
    typeCompanyName(w, "B");
    QVERIFY(w.nomeLeft().isDuplicate());
    QCOMPARE(f.script.shown.size(), 1);
    QCOMPARE(companySnapshot(f), before);
    // The refused name stays typed; closing does not lose it silently either.
    QVERIFY(DM().TblEmpresas->isEditing());
    // The duplicate is still pending, so closing runs into the same refusal and the window stays
    // open.
    w.close();
    QVERIFY(w.isVisible());
    QCOMPARE(companySnapshot(f), before);
}

// Vacation rows refuse the update, so the company's own row and its employees must come back to
// "A" as well, while the edit keeps "A Ltda" for another try.
void TestRenames::companyRenameFailureLeavesEverythingAsBefore()
{
    DmFixture f;
    REQUIRE_DM(f);
    seedCompanies(f);
    const QString before = companySnapshot(f);
    QVERIFY(f.db.exec("CREATE TRIGGER recusa BEFORE UPDATE ON ferias FOR EACH ROW "
                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ferias bloqueadas'"));
    TForm24 w;
    w.show();
    QVERIFY(DM().TblEmpresas->locate("NomeEmpresa", "A"));
    typeCompanyName(w, "A Ltda");
    QVERIFY(!w.nomeLeft().ok());
    QCOMPARE(companySnapshot(f), before);
    QVERIFY(f.script.last().contains("ferias bloqueadas"));
    QCOMPARE(DM().TblEmpresas->value("NomeEmpresa").toString(), QString("A Ltda"));
}

void TestRenames::alteraGeralOnlyWithOneCompany()
{
    DmFixture f;
    REQUIRE_DM(f);
    seedCompanies(f);
    {
        TForm24 w;
        w.show();
        // With two companies registered the command is not offered, since it moves employees to
        // the one company there is.
        QVERIFY(w.alteraGeralButton()->isHidden());
    }
    // Only the company's row goes. Bia's employee and vacation rows still say "B", which gives the
    // command something to move.
    QVERIFY(f.db.exec("DELETE FROM empresas WHERE NomeEmpresa = 'B'"));
    f.reopen();
    TForm24 w;
    w.show();
    QVERIFY(!w.alteraGeralButton()->isHidden());
    f.script.yes(); // asked first: Bia of company B is the one who moves
    w.alteraGeralButton()->click();
    QCOMPARE(f.script.shown.size(), 1);
    // The question counts only those who would change: Ana and Beto are in A already, so one
    // employee is announced out of three.
    QVERIFY2(f.script.last().contains("empresa \"A\".\n1 empregado(s) mudarão"), qPrintable(f.script.last()));
    QCOMPARE(companySnapshot(f), QString("A|A,A,A|A,A,A|A"));
}

// Two transport companies that both run a line "10"; employee 1 rides both, employee 2 only Sol's.
static void seedLines(DmFixture &f)
{
    // The same line name in both companies means a slot can be matched only by company and line
    // together. Sol's line is inserted first, so it comes first when lines are sorted by id. Fares
    // start at 1 in the slots, unlike either line's 4 or 6, so a push is visible in both.
    QVERIFY(f.db.exec("INSERT INTO empresastransporte (Empresa) VALUES ('Expresso'), ('Sol')"));
    QVERIFY(f.db.exec("INSERT INTO linhas (Empresa, Trajeto, Valor) VALUES ('Sol','10',4), ('Expresso','10',6)"));
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, empresa1, trajeto1, vale1, empresa3, trajeto3, vale3) "
                      "VALUES ('00000001','A','Sol','10',1,'Expresso','10',1)"));
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, empresa6, trajeto6, vale6) "
                      "VALUES ('00000002','A','Sol','10',1)"));
    f.reopen();
}

// CONCAT_WS leaves out NULL values, so unused slots vanish from the string: employee 1 reads "10 1
// 10 1" after seeding and employee 2 just "10 1".
static QString voucherSlots(DmFixture &f)
{
    return rows(f.db, "SELECT CONCAT_WS(' ', trajeto1, vale1, trajeto3, vale3, trajeto6, vale6) FROM registro ORDER BY id");
}

void TestRenames::farePushOnClosing()
{
    DmFixture f;
    REQUIRE_DM(f);
    seedLines(f);
    TForm4 w;
    w.show();
    QVERIFY(DM().TblTransporte->locate("Empresa", "Sol"));
    QVERIFY(DM().TblLinhas->locate("Trajeto", "10"));
    typeInto(w.editor("Valor"), "4.50");
    // The typed fare has not been posted yet; closing must store it first and push afterwards, or
    // the slots would get the old 4.
    w.fecha();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.lastPushStatements(), 6);
    QCOMPARE(rows(f.db, "SELECT CONCAT(Empresa, ' ', Valor) FROM linhas ORDER BY id"), QString("Sol 4.5,Expresso 6"));
    // Expresso's slot goes from 1 to 6 although its fare was not edited, so the push covers the
    // stored fares of both lines, not just the changed one.
    QCOMPARE(voucherSlots(f), QString("10 4.5 10 6,10 4.5"));
}

void TestRenames::farePushReadsStoredFaresOnly()
{
    DmFixture f;
    REQUIRE_DM(f);
    seedLines(f);
    TForm4 w;
    w.show();
    QVERIFY(DM().TblTransporte->locate("Empresa", "Sol"));
    QVERIFY(DM().TblLinhas->locate("Trajeto", "10"));
    typeInto(w.editor("Valor"), "9.99");
    w.close(); // the window frame saves the fare as "Fecha" does; the push carries what is stored
    QVERIFY(!w.isVisible());
    QCOMPARE(rows(f.db, "SELECT CONCAT(Empresa, ' ', Trajeto, ' ', Valor) FROM linhas ORDER BY id"),
             QString("Sol 10 9.99,Expresso 10 6"));
    QCOMPARE(voucherSlots(f), QString("10 9.99 10 6,10 9.99"));
}

void TestRenames::lineRenameStaysInsideItsCompany()
{
    DmFixture f;
    REQUIRE_DM(f);
    seedLines(f);
    TForm4 w;
    w.show();
    QVERIFY(DM().TblTransporte->locate("Empresa", "Sol"));
    QVERIFY(DM().TblLinhas->locate("Trajeto", "10"));
    typeInto(w.editor("Trajeto"), "10A");
    QVERIFY(w.trajetoLeft().ok());
    QCOMPARE(rows(f.db, "SELECT CONCAT(Empresa, ' ', Trajeto) FROM linhas ORDER BY id"), QString("Sol 10A,Expresso 10"));
    // Matched by line name alone, employee 1 would read "10A 10A"; the second "10" is Expresso's
    // and must stay.
    QCOMPARE(rows(f.db, "SELECT CONCAT_WS(' ', trajeto1, trajeto3, trajeto6) FROM registro ORDER BY id"),
             QString("10A 10,10A"));
    // A transport company's new name reaches neither its lines nor the slots.
    QVERIFY(DM().TblTransporte->locate("Empresa", "Sol"));
    typeInto(w.editor("Empresa"), "Sol Nascente");
    QVERIFY(w.grava().ok());
    QCOMPARE(rows(f.db, "SELECT Empresa FROM linhas ORDER BY id"), QString("Sol,Expresso"));
    QCOMPARE(rows(f.db, "SELECT CONCAT_WS(' ', empresa1, empresa6) FROM registro ORDER BY id"), QString("Sol,Sol"));
}

// Moves the keyboard focus as a Tab would, so the edit that had it sees itself left.
static void focusOn(QWidget *widget)
{
    widget->setFocus(Qt::TabFocusReason);
    // Lets events queued by the focus change run before the caller looks at the database.
    QApplication::processEvents();
}

void TestRenames::companyRenameRunsOnLeavingTheName()
{
    DmFixture f;
    REQUIRE_DM(f);
    seedCompanies(f);
    {
        TForm24 w;
        w.show();
        // Without an active window, setFocus() would send no focus events and the rename would
        // never start.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(DM().TblEmpresas->locate("NomeEmpresa", "A"));
        focusOn(w.editor("NomeEmpresa"));
        typeInto(w.editor("NomeEmpresa"), "A Ltda");
        // Moving to the address is the only trigger here: no post or leave handler is called by
        // the test.
        focusOn(w.editor("EnderecoEmpresa"));
        QCOMPARE(companySnapshot(f), QString("A Ltda,B|A Ltda,A Ltda,B|A Ltda,A Ltda,B|A Ltda"));
        QCOMPARE(w.employees()->recordCount(), 2);

        // A new company's first name carries nothing.
        w.nova();
        // nova() puts the focus in the name by itself, so the edit counts as entered and the test
        // can type at once.
        QCOMPARE(QApplication::focusWidget(), w.editor("NomeEmpresa"));
        typeInto(w.editor("NomeEmpresa"), "C");
        focusOn(w.editor("EnderecoEmpresa"));
        // There is no earlier name to replace, so employees stay where they are and no message
        // appears.
        QCOMPARE(rows(f.db, "SELECT Empresa FROM registro ORDER BY id"), QString("A Ltda,A Ltda,B"));
        QVERIFY(f.script.shown.isEmpty());
        w.close();
        QCOMPARE(rows(f.db, "SELECT NomeEmpresa FROM empresas ORDER BY id"), QString("A Ltda,B,C"));
    }
}

// Same outcome as calling trajetoLeft() directly, but started by the focus moving from the line's
// name to its fare.
void TestRenames::lineRenameRunsOnLeavingTheName()
{
    DmFixture f;
    REQUIRE_DM(f);
    seedLines(f);
    TForm4 w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(DM().TblTransporte->locate("Empresa", "Sol"));
    QVERIFY(DM().TblLinhas->locate("Trajeto", "10"));
    focusOn(w.editor("Trajeto"));
    typeInto(w.editor("Trajeto"), "10B");
    focusOn(w.editor("Valor"));
    QCOMPARE(rows(f.db, "SELECT CONCAT(Empresa, ' ', Trajeto) FROM linhas ORDER BY id"), QString("Sol 10B,Expresso 10"));
    QCOMPARE(rows(f.db, "SELECT CONCAT_WS(' ', trajeto1, trajeto3, trajeto6) FROM registro ORDER BY id"),
             QString("10B 10,10B"));
}

void TestRenames::fareWorkedOutByTheCalculator()
{
    DmFixture f;
    REQUIRE_DM(f);
    seedLines(f);
    TForm4 w;
    w.show();
    QVERIFY(DM().TblTransporte->locate("Empresa", "Sol"));
    QVERIFY(DM().TblLinhas->locate("Trajeto", "10"));
    auto *calc = w.findChild<CalculatorButton *>();
    QVERIFY(calc);
    // The input is queued before the click, because the calculator asks for it while the click is
    // being handled.
    f.script.typeInput("9/2");
    calc->click();
    QCOMPARE(w.editor("Valor")->property("value").toDouble(), 4.5);
    // The result must leave the line in edit mode, as typing would; otherwise closing would have
    // no change to store.
    QVERIFY(DM().TblLinhas->isEditing());
    f.script.typeInput("1/0");
    calc->click();
    QCOMPARE(f.script.last(), QString("Cálculo impossível (divisão por zero)."));
    // A failed calculation leaves the earlier result alone: 9/2 gave 4.5, and 1/0 only brings the
    // message.
    QCOMPARE(w.editor("Valor")->property("value").toDouble(), 4.5);
    w.fecha();
    QVERIFY(!w.isVisible());
    // The calculated fare takes the same way as a typed one: stored on closing, then pushed to
    // both of Sol's slots.
    QCOMPARE(voucherSlots(f), QString("10 4.5 10 6,10 4.5"));
}

// Supplies main() with the application object the widgets need. The moc include after it is
// required because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestRenames)
#include "tst_renames.moc"
