// The bank deposit sheet: generation, "Limpa valor 0", the first page's period filter and number,
// and the second page's selection, total, printed listing and export.
#include "attendance/banks/bank_window.h"
#include "platform/dataset/dataset.h"
#include "platform/format/formats.h"
#include "platform/widgets/checks/refusal_on_leave.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "tests/registers/dm_fixture.h"
#include "tests/report/output_seams.h"
#include "tests/report/pdf_text.h"
#include "tests/report/spreadsheet_cells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

// Three employees still work there and Caio is dismissed. Number 00000001 exists in both
// companies, with different banks.
void seed(DmFixture &f)
{
    QVERIFY(f.db.exec("INSERT INTO titular (Empresa) VALUES ('Matriz S.A.')"));
    QVERIFY(f.db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda')"));
    QVERIFY(f.db.exec("INSERT INTO bancos (banco) VALUES ('Banco X'), ('Banco Y')"));
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, funcionario, Banco, Agencia, ContaCorrente, cargo, lotacao, cic, DtDesligamento) VALUES "
                      "('00000001','Filial 01 Serviços Ltda','Ana','Banco X','0001','111','Caixa','Loja','111.111.111-11',NULL),"
                      "('00000002','Filial 01 Serviços Ltda','Bia','Banco Y','0002','222','Gerente','Loja','222',NULL),"
                      "('00000003','Filial 01 Serviços Ltda','Caio','Banco X','0003','333','Caixa','Loja','333','2024-01-01'),"
                      "('00000001','Padaria Pão Dourado Ltda','Ana B','Banco Y','0009','999','Caixa','Obra','999',NULL)"));
    // The rows were inserted behind the data module's back, so its tables are reopened to see
    // them.
    f.reopen();
}

} // namespace

class TestBankSheet : public QObject {
    Q_OBJECT
private slots:
    void generationTwiceKeepsValues();
    void generationPaintsItsProgressAndHoldsTheWindow();
    void clearEmptyTakesEveryCompany();
    void firstPageFilterAndNumber();
    void selectionTotalListingAndExport();
    void selectionFollowsAPeriodTypedInPart();
};

// The second page's list follows its period as the clerk types it: a start left with the end
// still empty lists from the start on (it used to list nothing and total 0,00); a period typed to
// end before it starts is refused once, the list kept.
void TestBankSheet::selectionFollowsAPeriodTypedInPart()
{
    DmFixture f;
    REQUIRE_DM(f);
    seed(f);
    // One deposit each in February, March and April; which of them are listed tells which end of
    // the period took effect.
    QVERIFY(f.db.exec("INSERT INTO dpbancos (MATRICULA, EMPRESA, Data, VALOR, Banco, Agencia, ContaCorrente) VALUES "
                      "('00000001','Filial 01 Serviços Ltda','2024-02-05',10,'Banco X','0001','111'),"
                      "('00000001','Filial 01 Serviços Ltda','2024-03-05',100.10,'Banco X','0001','111'),"
                      "('00000002','Filial 01 Serviços Ltda','2024-04-05',200.20,'Banco Y','0002','222')"));
    TForm90 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.PageControl1->setCurrentIndex(1);
    // Clears the date and types it anew from the first place of the mask. With empty keys it
    // leaves the date empty.
    const auto retype = [](DateEdit *date, const QString &keys) {
        date->setFocus();
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Delete);
        date->home(false);
        QTest::keyClicks(date, keys);
    };
    // The end is emptied first, so the start typed next has no end to be compared with.
    retype(w.periodoAte, QString());
    retype(w.periodoDe, "01032024");
    f.script.clear();
    // Leaving the box is what applies the period, so the Tab is part of what is tested.
    QTest::keyClick(w.periodoDe, Qt::Key_Tab);
    QTRY_COMPARE(w.listagem->rowCount(), 2);
    // From 1 March on, with no end, 100.10 + 200.20 = 300.30; the 10 of February stays out.
    QCOMPARE(w.total->text(), QString("Total neste período ........... " + Format::currency(300.30)));
    retype(w.periodoAte, "01022024");
    QTest::keyClick(w.periodoAte, Qt::Key_Tab);
    // One message only: the refusal must not come again as the focus moves back.
    QTRY_COMPARE(f.script.texts().size(), 1);
    QCOMPARE(f.script.last(), QStringLiteral("O período \"Período do depósito\" termina (01/02/2024) antes de começar (01/03/2024). Corrija o período."));
    QCOMPARE(w.listagem->rowCount(), 2);
}

// Generating again for the same day must renew the bank data from the employee's record without
// losing what was typed on the sheet.
void TestBankSheet::generationTwiceKeepsValues()
{
    DmFixture f;
    REQUIRE_DM(f);
    seed(f);
    const QDate day(2024, 3, 5);
    int n = 0;
    QVERIFY(BankSheet::generate({"Todas as empresas", "Todos os cargos", "Todos os setores", day}, &n).ok());
    QCOMPARE(n, 3); // the dismissed is left out
    // Stands for the clerk's work between the two runs: a value and a note on the sheet, then a
    // new branch number in the employee's record.
    QVERIFY(f.db.exec("UPDATE dpbancos SET VALOR = 150, OBSERVACAO = 'ok' WHERE MATRICULA = '00000001' AND EMPRESA = 'Filial 01 Serviços Ltda'"));
    QVERIFY(f.db.exec("UPDATE registro SET Agencia = '7777' WHERE numero = '00000001' AND Empresa = 'Filial 01 Serviços Ltda'"));
    // Only Ana fits: Caio is also a Caixa of this company, but dismissed.
    QVERIFY(BankSheet::generate({"Filial 01 Serviços Ltda", "Caixa", "Todos os setores", day}, &n).ok());
    QCOMPARE(n, 1);
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM dpbancos").toInt(), 3);
    // The value and the note are kept while the branch is the new one. CONCAT gives NULL if one
    // part is NULL, so the comparison also shows that none was lost.
    QCOMPARE(f.db.scalar("SELECT CONCAT(VALOR, OBSERVACAO, Agencia) FROM dpbancos WHERE MATRICULA='00000001' AND EMPRESA='Filial 01 Serviços Ltda'").toString(),
             QString("150ok7777"));
    // A row nobody has filled in holds NULL and not 0.
    QVERIFY(f.db.scalar("SELECT VALOR FROM dpbancos WHERE MATRICULA='00000002'").isNull());
}

void TestBankSheet::generationPaintsItsProgressAndHoldsTheWindow()
{
    DmFixture f;
    REQUIRE_DM(f);
    seed(f);
    // Enough employees for the rows to be written in several rounds.
    QStringList tuples;
    // Numbers 10 to 709 make 700 employees, and with the three still working from seed() the run
    // writes 703 rows.
    for (int i = 10; i < 710; ++i)
        tuples << QString("('%1','Filial 01 Serviços Ltda','E%1','Banco X','1','1')").arg(i, 8, 10, QChar('0'));
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, funcionario, Banco, Agencia, ContaCorrente) VALUES " + tuples.join(',')));
    TForm90 w;
    w.show();
    w.sButton7->click();
    QVERIFY(w.painelGera->isVisible());

    bool served = false;
    // This timer can fire only if events are processed, so it tells whether the event loop gets
    // its turn during the generation.
    QTimer::singleShot(0, &w, [&served] { served = true; });
    QList<int> seen;
    bool servedBeforeEnd = false;
    bool heldWhileRunning = true;
    // Runs inside the generation, each time the bar moves, which is the one moment when the window
    // can be seen in its busy state.
    QObject::connect(w.geraProgresso, &QProgressBar::valueChanged, &w, [&](int value) {
        seen << value;
        if (value < w.geraProgresso->maximum()) {
            // The window must ignore this while rows are being written; the result is gathered
            // over all steps, so a single lapse fails the test.
            w.close(); // the title bar
            heldWhileRunning = heldWhileRunning && w.isVisible() && !w.sButton9->isEnabled() && !w.geraFecha->isEnabled();
        } else {
            // Read when the bar reaches its end, before click() returns, so a timer served only
            // afterwards does not count.
            servedBeforeEnd = served;
        }
    });
    w.sButton9->click();

    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM dpbancos").toInt(), 703);
    // At least three steps, so the bar shows something between its start and its end.
    QVERIFY2(seen.size() >= 3, qPrintable(QString::number(seen.size())));
    QVERIFY(std::is_sorted(seen.cbegin(), seen.cend()));
    QCOMPARE(seen.last(), 703);
    QVERIFY(servedBeforeEnd); // the event loop ran while the rows were written
    QVERIFY(heldWhileRunning);
    QVERIFY(w.isVisible());
    QVERIFY(!w.painelGera->isVisible());
    QVERIFY(w.sButton9->isEnabled());
    QVERIFY(w.geraFecha->isEnabled());
    // Now that the run is over the same close is obeyed.
    w.close();
    QVERIFY(!w.isVisible());
}

void TestBankSheet::clearEmptyTakesEveryCompany()
{
    DmFixture f;
    REQUIRE_DM(f);
    seed(f);
    // A NULL, a 0 and a 10, spread over two companies and two years: the first two count as empty
    // whatever their company or date.
    QVERIFY(f.db.exec("INSERT INTO dpbancos (MATRICULA, EMPRESA, Data, VALOR) VALUES ('00000001','Filial 01 Serviços Ltda','2024-03-05',NULL),"
                      "('00000002','Filial 01 Serviços Ltda','2023-01-01',0), ('00000001','Padaria Pão Dourado Ltda','2024-03-05',10)"));
    TForm90 w;
    QCOMPARE(w.rows().recordCount(), 3);
    w.sButton11->click();
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM dpbancos").toInt(), 1);
    // The window's own rows are renewed too, not just the table.
    QCOMPARE(w.rows().recordCount(), 1);
}

void TestBankSheet::firstPageFilterAndNumber()
{
    DmFixture f;
    REQUIRE_DM(f);
    seed(f);
    QVERIFY(f.db.exec("INSERT INTO dpbancos (MATRICULA, EMPRESA, Nome, Data, VALOR) VALUES ('00000001','Filial 01 Serviços Ltda','Ana','2024-03-05',1),"
                      "('00000002','Filial 01 Serviços Ltda','Bia','2024-03-06',2), ('00000001','Padaria Pão Dourado Ltda','Ana B','2024-04-01',3)"));
    f.reopen();
    TForm90 w;
    // The check box starts ticked, which shows every row and keeps the period's dates disabled.
    QVERIFY(!w.filtroDe->isEnabled());
    w.CheckBox3->setChecked(false);
    QVERIFY(w.filtroDe->isEnabled());
    w.filtroDe->setDate(QDate(2024, 3, 6));
    w.filtraPeriodo();
    QCOMPARE(w.filtroAte->date(), QDate(2024, 3, 6)); // the empty end takes the start
    QCOMPARE(w.rows().recordCount(), 1);
    // An end typed in part is refused by the date itself; leaving the start does not put the
    // start over it, and the rows shown stay.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The end comes first, left at 07/0, then the start is typed. Leaving the start is the step
    // that could overwrite the unfinished end.
    for (const auto &[date, keys] : {std::pair{w.filtroAte, "070"}, std::pair{w.filtroDe, "05032024"}}) {
        date->setFocus();
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Delete);
        date->home(false);
        QTest::keyClicks(date, keys);
        QTest::keyClick(date, Qt::Key_Tab);
        // The event loop turns between a clerk's keys: the refused end takes the focus back.
        QTRY_VERIFY(!focusReturningToARefusal());
    }
    QVERIFY(w.filtroAte->hasFocus());
    QCOMPARE(w.filtroAte->displayText(), QString("07/0_/____"));
    QCOMPARE(w.rows().recordCount(), 1);
    w.filtroAte->setFocus();
    // Position 4 is the first free place of 07/0_/____, so the keys 32024 complete it to
    // 07/03/2024.
    w.filtroAte->setCursorPosition(4);
    QTest::keyClicks(w.filtroAte, "32024");
    QTest::keyClick(w.filtroAte, Qt::Key_Tab);
    // From 5 to 7 March there are two rows; the one of 1 April stays out until the box is ticked
    // again.
    QTRY_COMPARE(w.rows().recordCount(), 2);
    w.CheckBox3->setChecked(true);
    QCOMPARE(w.rows().recordCount(), 3);

    // A number typed for the row finds any employee of the company and copies his bank data.
    w.novo();
    QVERIFY(w.rows().isEditing());
    // The company is set before the number, because the number is looked up within it.
    w.rows().setValue("EMPRESA", "Filial 01 Serviços Ltda");
    w.rows().setValue("Data", QDate(2024, 3, 7));
    w.matricula->setText("00000002");
    // setText() clears the modified mark and moves no focus, so both the mark and the signal are
    // given by hand to stand for a clerk who typed the number and left the box.
    w.matricula->setModified(true);
    emit w.matricula->editingFinished();
    QCOMPARE(w.rows().value("Banco").toString(), QString("Banco Y"));
    QCOMPARE(w.rows().value("Nome").toString(), QString("Bia"));
    QVERIFY(DM().grava(w.rows(), &w).ok());
    // The row inserted at the start and the one just saved.
    QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM dpbancos WHERE MATRICULA = '00000002'").toInt(), 2);

    w.novo();
    // Number 00000002 exists only in the other company, so it is not found here, and the new row
    // is given up.
    w.rows().setValue("EMPRESA", "Padaria Pão Dourado Ltda");
    w.matricula->setText("00000002");
    w.matricula->setModified(true);
    emit w.matricula->editingFinished();
    QCOMPARE(f.script.last(), QString("Empregado não encontrado"));
    QVERIFY(!w.rows().isEditing());
}

void TestBankSheet::selectionTotalListingAndExport()
{
    DmFixture f;
    REQUIRE_DM(f);
    seed(f);
    // The five rows cover a note, a row without a value, the second company, and number 00000077,
    // which has no employee.
    QVERIFY(f.db.exec("INSERT INTO dpbancos (MATRICULA, EMPRESA, Data, VALOR, Banco, Agencia, ContaCorrente, OBSERVACAO) VALUES "
                      "('00000001','Filial 01 Serviços Ltda','2024-03-05',100.10,'Banco X','0001','111','primeiro'),"
                      "('00000002','Filial 01 Serviços Ltda','2024-03-05',200.20,'Banco Y','0002','222',NULL),"
                      "('00000002','Filial 01 Serviços Ltda','2024-03-06',NULL,'Banco Y','0002','222',NULL),"
                      "('00000001','Padaria Pão Dourado Ltda','2024-03-05',50,'Banco Y','0009','999',NULL),"
                      "('00000077','Filial 01 Serviços Ltda','2024-03-05',1000,'Banco X','1','1',NULL)"));
    TForm90 w;
    QCOMPARE(w.total->text(), QString("Total neste período ........... R$ 0,00"));
    w.PageControl1->setCurrentIndex(1);
    QCOMPARE(w.listaEmpresa->itemText(0), QString("Todas as empresas"));
    QCOMPARE(w.listaBanco->itemText(0), QString("Todos os bancos"));
    w.periodoDe->setDate(QDate(2024, 3, 1));
    w.periodoAte->setDate(QDate(2024, 3, 31));
    w.filtro();
    QCOMPARE(w.listagem->rowCount(), 3); // no value, hidden; the deleted employee's row is not listed
    // The regional symbol with the program's separators: "R$ 1,350.30" on a Brazilian desktop.
    if (QLocale::system().name() == "pt_BR")
        QCOMPARE(w.total->text(), QString("Total neste período ........... R$ 1,350.30"));
    // 100.10 + 200.20 + 50 + 1000 = 1350.30. The total includes the 1000 of the number without an
    // employee, although the list does not show that row.
    QCOMPARE(w.total->text(), QString("Total neste período ........... " + Format::currency(1350.30))); // every row of the period
    w.somenteComValor->setChecked(false);
    w.filtro();
    // The fourth row is Bia's deposit of 6 March without a value.
    QCOMPARE(w.listagem->rowCount(), 4);
    w.listaEmpresa->setCurrentText("Filial 01 Serviços Ltda");
    w.listaBanco->setCurrentText("Banco Y");
    w.filtro();
    QCOMPARE(w.listagem->rowCount(), 2);
    // The company and the bank narrow the list but leave the total as it was.
    QCOMPARE(w.total->text(), QString("Total neste período ........... " + Format::currency(1350.30)));
    // A bank name that matches nothing must give an empty list and not fall back to all banks.
    w.listaBanco->setCurrentText("Banco Inexistente");
    w.filtro();
    QCOMPARE(w.listagem->rowCount(), 0);

    // Back to every company and bank, with values only, for the printed listing and the export.
    w.listaEmpresa->setCurrentText("Todas as empresas");
    w.listaBanco->setCurrentText("Todos os bancos");
    w.somenteComValor->setChecked(true);
    Report::Document doc;
    QVERIFY(w.prepare(doc));
    QTemporaryDir dir;
    const QString text = documentText(doc, dir);
    QVERIFY2(text.contains("PLANILHA PARA BANCOS"), qPrintable(text));
    QVERIFY(text.contains("Período: 01/03/2024 a 31/03/2024"));
    const QStringList lines = squeezedLines(text);
    // One total for each bank: 100.10 for Banco X and 200.20 + 50 = 250.20 for Banco Y. Together
    // they make 350.30, so the printed total, unlike the window's, leaves out the 1000.
    QVERIFY(lines.filter("Total do banco").size() == 2);
    QVERIFY(lines.filter("Total do banco").first().endsWith("100.10"));
    QVERIFY(lines.filter("Total geral").first().endsWith("350.30"));
    QVERIFY(text.contains("Matriz S.A."));

    QStringList opened;
    // Fixes the time and sends the output to the test's own folder until releaseOutput().
    captureOutput(QDateTime(QDate(2024, 3, 31), QTime(10, 0)), dir.path(), &opened);
    QString path;
    const bool exported = w.exporta(&path);
    // Released before the result is checked, since a failed check leaves the function and would
    // keep the output captured.
    releaseOutput();
    QVERIFY(exported);
    // Each cell reads as its address, its type and its value, so the checks below also catch a
    // date or an amount exported as text.
    const QStringList cells = readCells(path);
    QVERIFY(cells.contains("A1 str:Matriz S.A."));
    QVERIFY(cells.contains("A2 str:Tavolim"));
    QVERIFY(cells.contains("A3 str:PLANILHA PARA BANCOS"));
    QVERIFY(cells.contains("A4 str:Período: 01/03/2024 a 31/03/2024"));
    QVERIFY(cells.contains("J6 str:Observação"));
    // The headings are in row 6 and the data starts in row 7, ordered by bank: Ana in Banco X,
    // then the 50 of the second company and Bia in Banco Y.
    QVERIFY2(cells.contains("A7 str:Banco X"), qPrintable(cells.join('\n')));
    QVERIFY(cells.contains("C7 str:111"));
    QVERIFY(cells.contains("H7 datetime:2024-03-05 00:00:00"));
    QVERIFY(cells.contains("I7 float:100.1"));
    QVERIFY(cells.contains("J7 str:primeiro"));
    // A whole amount may be read back as an integer or as a float, and either is accepted.
    QVERIFY(cells.contains("I8 int:50") || cells.contains("I8 float:50.0"));
    QVERIFY(cells.contains("E9 str:Bia"));
}

QTEST_MAIN(TestBankSheet)
#include "tst_bank_sheet.moc"
