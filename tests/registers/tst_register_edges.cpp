// Deletes that leave names where they were used, empty and case-only names, driven through the
// company, transport and function windows.
#include "tests/registers/dm_fixture.h"

#include "employees/companies/companies_window.h"
#include "employees/companies/head_office_window.h"
#include "employees/functions/function_registers.h"
#include "employees/registers/register_window.h"
#include "employees/transport/transport_window.h"
#include "platform/dataset/dataset.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// Drives the company, transport, function and unit windows through deletes, nameless rows,
// case-only renames and refused rows, then checks both the tables and what the user was shown. A
// test seeds rows with SQL where it needs them, reopens the fixture and opens a window over the
// datasets of the data module. Answers to questions are queued in the fixture's script before the
// action that asks, and the script also collects the texts shown. Tests that check several actions
// clear it in between, so that old texts do not count.
class TestRegisterEdges : public QObject {
    Q_OBJECT
private slots:
    void deletingACompanyLeavesItsEmployees();
    void alteraGeralStaysHiddenAfterDeletingDownToOne();
    void transportDeletesLeaveLinesAndSlots();
    void lineSavedWithoutANameIsNC();
    void transportEscapeSavesAsFechaDoes();
    void headOfficeWithoutAName();
    void caseOnlyRenameIsARename();
    void newRowAfterARefusedOne();
    void movingInTheGridOverARefusedRow();
};

void TestRegisterEdges::deletingACompanyLeavesItsEmployees()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('A'), ('B')"));
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000001','A','Ana'), "
                      "('00000002','B','Bia')"));
    QVERIFY(f.db.exec("INSERT INTO ferias (Matricula, Empresa) VALUES ('00000001','A')"));
    // The rows went in by plain SQL, past the datasets, so the fixture is reopened before a window
    // works on them.
    f.reopen();
    TForm24 w;
    w.show();
    // The delete acts on the row the shared dataset stands on, so the test picks the company there
    // and not in the window.
    QVERIFY(DM().TblEmpresas->locate("NomeEmpresa", "A"));
    // The answer has to be queued before the call, since the question is asked while exclui runs.
    // Answered no, both companies stay.
    f.script.no();
    w.exclui();
    QCOMPARE(rows(f.db, "SELECT NomeEmpresa FROM empresas ORDER BY id"), QString("A,B"));
    f.script.yes();
    w.exclui();
    // The refused question and the accepted one both remain in the script, hence two equal texts.
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(f.script.texts(), (QStringList{"Deseja apagar realmente \"A\" ?", "Deseja apagar realmente \"A\" ?"}));
    QCOMPARE(rows(f.db, "SELECT NomeEmpresa FROM empresas"), QString("B"));
    // The employee and the vacation row keep naming company A although it is gone: a delete does
    // not reach the tables that use the name.
    QCOMPARE(rows(f.db, "SELECT Empresa FROM registro ORDER BY id"), QString("A,B"));
    QCOMPARE(rows(f.db, "SELECT Empresa FROM ferias"), QString("A"));
    // The list shows the company the grid now stands on.
    QCOMPARE(DM().TblEmpresas->value("NomeEmpresa").toString(), QString("B"));
    // Ana belongs to A and Bia to B. With A deleted the window's list must have moved on to B,
    // which leaves Bia alone.
    QCOMPARE(w.employees()->recordCount(), 1);
}

void TestRegisterEdges::alteraGeralStaysHiddenAfterDeletingDownToOne()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('A'), ('B')"));
    f.reopen();
    TForm24 w;
    w.show();
    // Hidden with two companies already. The same check after the delete shows that getting down
    // to a single one does not bring the button back.
    QVERIFY(w.alteraGeralButton()->isHidden());
    f.script.yes();
    w.exclui();
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM empresas").toInt(), 1);
    QVERIFY(w.alteraGeralButton()->isHidden());
}

void TestRegisterEdges::transportDeletesLeaveLinesAndSlots()
{
    DmFixture f;
    REQUIRE_DM(f);
    // Line number 10 exists under both companies and 20 under Sol alone, so a delete that went by
    // number or by company too widely would show in the remaining rows.
    QVERIFY(f.db.exec("INSERT INTO empresastransporte (Empresa) VALUES ('Expresso'), ('Sol')"));
    QVERIFY(f.db.exec("INSERT INTO linhas (Empresa, Trajeto, Valor) VALUES ('Sol','10',4), ('Sol','20',5), "
                      "('Expresso','10',6)"));
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, empresa1, trajeto1, vale1, empresa2, trajeto2, vale2) "
                      "VALUES ('00000001','A','Sol','10',4,'Sol','20',5)"));
    f.reopen();
    TForm4 w;
    w.show();
    // The company is chosen before the line, so that the line is looked for with Sol current.
    QVERIFY(DM().TblTransporte->locate("Empresa", "Sol"));
    QVERIFY(DM().TblLinhas->locate("Trajeto", "20"));
    f.script.yes();
    w.excluiLinha();
    QCOMPARE(f.script.texts(), QStringList{"Deseja apagar realmente \"20\" ?"});
    QCOMPARE(rows(f.db, "SELECT CONCAT(Empresa,' ',Trajeto) FROM linhas ORDER BY id"), QString("Sol 10,Expresso 10"));

    // Clears the question about the line, so the next comparison sees the one about the company
    // and nothing else.
    f.script.clear();
    f.script.yes();
    // Sol is located again because the delete that follows works on the current company, wherever
    // the line delete left it.
    QVERIFY(DM().TblTransporte->locate("Empresa", "Sol"));
    w.excluiEmpresa();
    QCOMPARE(f.script.texts(), QStringList{"Deseja apagar realmente \"Sol\" ?"});
    QCOMPARE(rows(f.db, "SELECT Empresa FROM empresastransporte"), QString("Expresso"));
    QCOMPARE(rows(f.db, "SELECT CONCAT(Empresa,' ',Trajeto) FROM linhas ORDER BY id"), QString("Sol 10,Expresso 10"));
    // The window is closed before the slots are read, so anything that closing does to the
    // employees is part of what is checked.
    w.fecha();
    QVERIFY(!w.isVisible());
    // The slots keep their names; the deleted line's slot keeps its last fare.
    QCOMPARE(rows(f.db, "SELECT CONCAT_WS(' ', empresa1, trajeto1, vale1, empresa2, trajeto2, vale2) FROM registro"),
             QString("Sol 10 4 Sol 20 5"));
}

void TestRegisterEdges::lineSavedWithoutANameIsNC()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO empresastransporte (Empresa) VALUES ('Sol')"));
    f.reopen();
    TForm4 w;
    w.show();
    w.novaLinha();
    // The new line takes its company from the current transport company without anything being
    // typed.
    QCOMPARE(DM().TblLinhas->value("Empresa").toString(), QString("Sol"));
    typeInto(w.editor("Valor"), "3.80");
    QVERIFY(w.grava().ok());
    // CONCAT_WS leaves NULL parts out, so a line stored without a name would read Sol|3.8 here.
    // The 3.80 typed comes back as the number 3.8.
    QCOMPARE(rows(f.db, "SELECT CONCAT_WS('|', Empresa, Trajeto, Valor) FROM linhas"), QString("Sol|N/C|3.8"));
    QVERIFY(f.script.shown.isEmpty());
}

void TestRegisterEdges::transportEscapeSavesAsFechaDoes()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO empresastransporte (Empresa) VALUES ('Sol')"));
    f.reopen();
    TForm4 w;
    w.show();
    w.activateWindow();
    // Key presses go to the widget that has the focus, and a window has to be active for one of
    // its widgets to have it.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.novaLinha();
    w.editor("Trajeto")->setFocus();
    typeInto(w.editor("Trajeto"), "Centro");
    // The focus may arrive a little later than it was asked for, so the test waits until the edit
    // has it before pressing Escape.
    QTRY_VERIFY(w.editor("Trajeto")->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The window closes by itself, with the line typed saved, as "Fecha" would.
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(rows(f.db, "SELECT CONCAT_WS('|', Empresa, Trajeto) FROM linhas"), QString("Sol|Centro"));
    // Leaving by Escape with a row half entered asks nothing and reports nothing. If something was
    // shown, the failure prints it.
    QVERIFY2(f.script.shown.isEmpty(), qPrintable(f.script.texts().join('|')));
}

void TestRegisterEdges::headOfficeWithoutAName()
{
    DmFixture f;
    REQUIRE_DM(f);
    // Two separate windows, both closed with a city and no name. The first round finds no company
    // with an empty name and adds one, the second finds that one again.
    for (int round = 0; round < 2; ++round) {
        TForm18 w;
        w.show();
        typeInto(w.editor("Cidade"), "Curitiba");
        w.fecha();
        QVERIFY(!w.isVisible());
    }
    // Looked up like any other name: added once, found the second time.
    QCOMPARE(f.script.shown.size(), 1);
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM empresas").toInt(), 1);
    // IFNULL accepts a name stored as NULL or as empty text. Without it CONCAT would turn the
    // whole result into NULL and lose the city.
    QCOMPARE(rows(f.db, "SELECT CONCAT(IFNULL(NomeEmpresa,''),'|',CidadeEmpresa) FROM empresas"), QString("|Curitiba"));
}

void TestRegisterEdges::caseOnlyRenameIsARename()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO funcao (Funcao, salario) VALUES ('Auxiliar', 1000)"));
    QVERIFY(f.db.exec("INSERT INTO unidades (Unidade) VALUES ('Obra')"));
    // The second employee was dismissed, and the rename must reach that row too.
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, cargo, lotacao, DtDesligamento) VALUES "
                      "('00000001','A','Auxiliar','Obra',NULL), ('00000002','A','Auxiliar','Obra','2023-05-01')"));
    f.reopen();
    {
        // The braces end this window's life before the next one opens.
        RegisterWindow w(JobFunctions::tform2());
        w.show();
        QVERIFY(w.dataset()->locate("Funcao", "Auxiliar"));
        // The new name equals the old one to a comparison that ignores case. The save must still
        // treat it as changed, or the employees would keep the old spelling.
        typeInto(w.editor("Funcao"), "AUXILIAR");
        QVERIFY(w.grava().ok());
    }
    {
        RegisterWindow w(Units::tcadastraUnidades());
        w.show();
        QVERIFY(w.dataset()->locate("Unidade", "Obra"));
        typeInto(w.editor("Unidade"), "OBRA");
        QVERIFY(w.grava().ok());
    }
    // The comparison is made on the text in Qt, which heeds case. A WHERE on the name could match
    // the old spelling as well.
    QCOMPARE(rows(f.db, "SELECT Funcao FROM funcao"), QString("AUXILIAR"));
    QCOMPARE(rows(f.db, "SELECT Unidade FROM unidades"), QString("OBRA"));
    // Dismissed employees included.
    QCOMPARE(rows(f.db, "SELECT CONCAT(cargo,'|',lotacao) FROM registro ORDER BY id"), QString("AUXILIAR|OBRA,AUXILIAR|OBRA"));
}

void TestRegisterEdges::newRowAfterARefusedOne()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO feriados (DiaMes, Descricao) VALUES ('01/01','Ano novo')"));
    QVERIFY(f.db.exec("INSERT INTO moeda (Sigla, Moeda, Moedas) VALUES ('BRL','Real','Reais')"));
    f.reopen();
    {
        // A duplicate the data module answers: its message only, back on the stored holiday.
        RegisterWindow w(*Registers::referenceRegister("TForm55"));
        w.show();
        w.novo();
        // The digits alone are typed and the field turns 0101 into 01/01, the day already stored.
        typeInto(w.editor("DiaMes"), "0101");
        // Asking for a new row first posts the pending one. That is refused here, so no new row is
        // opened and the dataset ends in Browse.
        w.novo();
        QCOMPARE(f.script.texts(), QStringList{"Feriado já cadastrado!"});
        QCOMPARE(w.dataset()->state(), Dataset::State::Browse);
        QCOMPARE(w.dataset()->value("Descricao").toString(), QString("Ano novo"));
        // An untouched new row is simply replaced by the next one.
        w.novo();
        w.novo();
        QCOMPARE(w.dataset()->state(), Dataset::State::Insert);
        // Cancels the blank row, so that nothing is pending when the window goes. The count then
        // shows that neither of the two blank rows was stored.
        w.dataset()->cancel();
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM feriados").toInt(), 1);
    }
    f.script.clear();
    {
        // Any other refusal: its reason once, and what was typed stays for another try.
        RegisterWindow w(*Registers::referenceRegister("TForm37"));
        w.show();
        w.novo();
        typeInto(w.editor("Sigla"), "BRL");
        // The pending row is posted first and refused for its code. Unlike the holiday above, it
        // stays in Insert with BRL still in it.
        w.novo();
        QCOMPARE(f.script.shown.size(), 1);
        QCOMPARE(w.dataset()->state(), Dataset::State::Insert);
        QCOMPARE(w.dataset()->value("Sigla").toString(), QString("BRL"));
        w.dataset()->cancel();
    }
}

void TestRegisterEdges::movingInTheGridOverARefusedRow()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO moeda (Sigla, Moeda, Moedas) VALUES ('BRL','Real','Reais'), ('USD','Dólar','Dólares')"));
    f.reopen();
    RegisterWindow w(*Registers::referenceRegister("TForm37"));
    w.show();
    QVERIFY(w.dataset()->locate("Sigla", "USD"));
    typeInto(w.editor("Moeda"), "Dolar");
    // Moving to another row posts the one being edited, so the new spelling is in the table before
    // BRL becomes current.
    w.grid()->setCurrentIndex(w.grid()->model()->index(0, 0)); // BRL
    QCOMPARE(f.db.scalar("SELECT Moeda FROM moeda WHERE Sigla = 'USD'").toString(), QString("Dolar"));
    QCOMPARE(w.dataset()->value("Sigla").toString(), QString("BRL"));
    QVERIFY(f.script.shown.isEmpty());

    // A new currency under a code already taken: the reason once, and the grid stays on what was typed.
    w.novo();
    typeInto(w.editor("Sigla"), "USD");
    // Picks a row other than the one being typed: row 1 if the new row is shown at the top, else
    // row 0. Setting the row that is already current would be no move and post nothing.
    w.grid()->setCurrentIndex(w.grid()->model()->index(w.dataset()->displayRow() == 0 ? 1 : 0, 0));
    QCOMPARE(f.script.shown.size(), 1);
    // The refused row keeps the grid from moving: still in Insert, still with the typed code, and
    // nothing added to the two stored rows.
    QCOMPARE(w.dataset()->state(), Dataset::State::Insert);
    QCOMPARE(w.dataset()->value("Sigla").toString(), QString("USD"));
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM moeda").toInt(), 2);
    w.dataset()->cancel();

    // A duplicate the data module answers: its message once, and the grid goes where it was clicked.
    f.script.clear();
    QVERIFY(f.db.exec("INSERT INTO feriados (DiaMes, Descricao) VALUES ('01/01','Ano novo'), ('25/12','Natal')"));
    f.reopen();
    RegisterWindow h(*Registers::referenceRegister("TForm55"));
    h.show();
    h.novo();
    typeInto(h.editor("DiaMes"), "2512");
    // Two stored rows and the new one make three. If the new row is last, at 2, Natal is at 1. If
    // it is at 0 or 1, it pushes Natal down to 2.
    const int natal = h.dataset()->displayRow() == 2 ? 1 : 2;
    h.grid()->setCurrentIndex(h.grid()->model()->index(natal, 0));
    QCOMPARE(f.script.texts(), QStringList{"Feriado já cadastrado!"});
    // The pending row is given up and not kept for another try, so the dataset is back in Browse
    // with the two stored holidays.
    QCOMPARE(h.dataset()->state(), Dataset::State::Browse);
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM feriados").toInt(), 2);
}

QTEST_MAIN(TestRegisterEdges)
#include "tst_register_edges.moc"
