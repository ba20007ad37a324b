// The accounting report: which saved rows it lists, its monthly discounts and cash amounts, and
// both layouts' sums read back from the PDF.
#include "attendance/payroll/accounting_window.h"
#include "platform/widgets/editors/date_edit.h"
#include "tests/report/pdf_text.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Fills one month of payroll for one company, with each employee placed on a different side of the
// selection rules. The tests' expected sums come from these rows, so changing an amount or a date
// here means recomputing them.
void seed(TestDatabase &db)
{
    // The names given to two of the extra rubrics; the full layout is expected to print them.
    QVERIFY(db.exec("INSERT INTO titular (Empresa, poutro03, doutro07) VALUES ('Matriz', 'Prêmio', 'Farmácia')"));
    // The first company's cabecalho is expected after its name in the report heading.
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa, cabecalho) VALUES ('Filial 01 Serviços Ltda', 'Filial Centro'), ('Padaria Pão Dourado Ltda', '')"));
    // Number 00000009 is left out on purpose, because a payroll row below refers to it. Davi's
    // dismissal falls exactly on the last day of the period, the edge at which an employee still
    // counts.
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, admissao, DtDesligamento) VALUES "
                    "('00000001','Filial 01 Serviços Ltda','Ana','2020-01-01',NULL), ('00000002','Filial 01 Serviços Ltda','Bia','2020-01-01','2024-03-20'),"
                    "('00000003','Filial 01 Serviços Ltda','Caio','2024-04-01',NULL), ('00000004','Filial 01 Serviços Ltda','Davi','2020-01-01','2024-03-31'),"
                    "('00000005','Filial 01 Serviços Ltda','Edu','2020-01-01',NULL)"));
    // Ana's net pay is 1500 - 499.90 = 1000.10, and her deposit of 1200 leaves 1000.10 - 1200 =
    // -199.90 in cash. The others have a null deposit, so Davi's whole 700.20 stays cash.
    QVERIFY(db.exec(
        "INSERT INTO folha (Matricula, Empresa, Mes, Nome, DataDe, DataAte, Liquido, Acrescimo, Descontos, deposbanco, banco, tipoHM, Unidade, poutro03) VALUES "
        "('00000001','Filial 01 Serviços Ltda','03/2024','Ana','2024-03-01','2024-03-31',1000.10,1500,499.90,1200,'Banco X','M','Loja',77),"
        "('00000002','Filial 01 Serviços Ltda','03/2024','Bia','2024-03-01','2024-03-31',500,500,0,NULL,'Banco X','M','Loja',NULL),"
        "('00000003','Filial 01 Serviços Ltda','03/2024','Caio','2024-03-01','2024-03-31',600,600,0,NULL,'Banco X','M','Loja',NULL),"
        "('00000004','Filial 01 Serviços Ltda','03/2024','Davi','2024-03-01','2024-03-31',700.20,700.20,0,NULL,'Banco Y','H','Obra',NULL),"
        "('00000005','Filial 01 Serviços Ltda','03/2024','Edu','2024-03-05','2024-03-31',800,800,0,NULL,'Banco Y','M','Loja',NULL),"
        "('00000009','Filial 01 Serviços Ltda','03/2024','Zé','2024-03-01','2024-03-31',900,900,0,NULL,'Banco Y','M','Loja',NULL)"));
    // Ana's two March discounts add up to 10 + 5.5 = 15.5. The April row shows that other months
    // stay out of that sum.
    QVERIFY(db.exec("INSERT INTO despesasmes (Matricula, Empresa, mes, rubrica, valor) VALUES "
                    "('00000001','Filial 01 Serviços Ltda','03/2024','Ótica',10), ('00000001','Filial 01 Serviços Ltda','03/2024','Livros',5.5),"
                    "('00000001','Filial 01 Serviços Ltda','04/2024','Ótica',99)"));
}

} // namespace

// Covers the selection on its own, then the window's two layouts, then the window's refusals. Each
// test opens its own database and seeds it again, so none depends on what another left behind.
class TestAccounting : public QObject {
    Q_OBJECT
private slots:
    void selectionLeavesOutWhomThePartSays();
    void bothLayoutsPrintTheirSums();
    void checksBeforePrinting();
};

void TestAccounting::selectionLeavesOutWhomThePartSays()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    Accounting::Selection s{"03/2024", "Filial 01 Serviços Ltda", QDate(2024, 3, 1), QDate(2024, 3, 31), "Todas as Unidades", "Todos os tipos", false};
    std::shared_ptr<Report::TableSource> rows;
    QVERIFY(Accounting::read(s, &rows).ok());
    // Bia dismissed before the last day, Caio admitted after it, Edu's period differs, Zé has no
    // employee: only Ana and Davi (dismissed on the last day) are listed.
    QCOMPARE(rows->rowCount(), 2);
    const QStringList f = rows->fields();
    // The positions are looked up once and used again after later reads, which relies on every
    // read returning its fields in the same order.
    const int nome = int(f.indexOf("Nome")), outros = int(f.indexOf("descontosmes")), fora = int(f.indexOf("receberfora"));
    QCOMPARE(rows->rows()[0][nome].toString(), QString("Ana"));
    QCOMPARE(rows->rows()[0][outros].toDouble(), 15.5);
    QCOMPARE(rows->rows()[0][fora].toDouble(), -199.9); // the deposit exceeds the net pay
    QCOMPARE(rows->rows()[1][fora].toDouble(), 700.2);

    // Davi is the only listed employee whose sheet has this unit.
    s.unidade = "Obra";
    QVERIFY(Accounting::read(s, &rows).ok());
    QCOMPARE(rows->rowCount(), 1);
    // The unit has to be widened again before filtering by type: Davi, the only one in Obra, has
    // type H, so keeping both filters would leave no row. With the type alone, Ana remains.
    s.unidade = "Todas as Unidades";
    s.tipo = "Mensalista";
    QVERIFY(Accounting::read(s, &rows).ok());
    QCOMPARE(rows->rowCount(), 1);
    // Sheets are matched by their own start date, so moving it to 5 March drops Ana and Davi and
    // brings in Edu.
    s.de = QDate(2024, 3, 5);
    s.tipo = "Todos os tipos";
    QVERIFY(Accounting::read(s, &rows).ok());
    QCOMPARE(rows->rowCount(), 1); // a sheet saved for another period is listed with its own dates
    QCOMPARE(rows->rows()[0][nome].toString(), QString("Edu"));
    // An impossible month isn't an error at this level; it just matches no rows. The window is
    // what refuses it, as checksBeforePrinting shows.
    s.mes = "13/2024";
    QVERIFY(Accounting::read(s, &rows).ok());
    QCOMPARE(rows->rowCount(), 0);
}

void TestAccounting::bothLayoutsPrintTheirSums()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    ScriptedDialogs script;
    TForm70 w;
    w.MaskEdit1->setText("03/2024");
    // Works out the period from the month typed above, so that 03/2024 ends on 31 March. It must
    // run before prepare(), as this test sets no dates itself.
    w.mesDeixado();
    QCOMPARE(w.DateEdit2->date(), QDate(2024, 3, 31));
    w.DBLookupComboBox1->setCurrentText("Filial 01 Serviços Ltda");
    QTemporaryDir dir;
    Report::Document simple;
    QVERIFY(w.prepare(simple));
    const QString s = documentText(simple, dir, "simples");
    QVERIFY2(s.contains("RELATÓRIO DE PAGAMENTOS - SINTÉTICO"), qPrintable(s));
    QVERIFY(s.contains("Empresa: Filial 01 Serviços Ltda - Filial Centro"));
    // Net pay of the two listed employees: 1000.10 + 700.20.
    QVERIFY(s.contains("1,700.30"));
    QVERIFY(!s.contains("Bia"));

    // The same window and selection are laid out again, with only the layout switched.
    w.completa->setChecked(true);
    Report::Document full;
    QVERIFY(w.prepare(full));
    const QString c = documentText(full, dir, "completa");
    QVERIFY2(c.contains("RELATÓRIO DE CONTABILIDADE - ANALÍTICO"), qPrintable(c));
    QVERIFY(c.contains("Prêmio"));   // the extra rubrics carry their names
    QVERIFY(c.contains("Farmácia"));
    QVERIFY(c.contains("77.00"));
    QVERIFY(c.contains("15.50"));
    // The payments before discounts: 1500 + 700.20.
    QVERIFY(c.contains("$2,200.20"));  // payments
    QVERIFY(c.contains("-199.90"));  // Ana's cash: the deposit exceeds the net pay
    QVERIFY(c.contains("$500.30"));  // cash of the listing: -199.90 + 700.20
}

// Each step supplies just the value the last message asked for, so the next refusal reveals the
// next check: company, start date, end date, month.
void TestAccounting::checksBeforePrinting()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    ScriptedDialogs script;
    TForm70 w;
    QVERIFY(!w.imprime(OutputKind::Screen));
    QCOMPARE(script.last(), QString("Informe a empresa!"));
    // The PDF output words this message differently ("Informa" rather than "Informe"), and the
    // comparison is exact, so both wordings are pinned.
    QVERIFY(!w.imprime(OutputKind::Pdf));
    QCOMPARE(script.last(), QString("Informa a empresa!"));
    w.DBLookupComboBox1->setCurrentText("Filial 01 Serviços Ltda");
    QVERIFY(!w.imprime(OutputKind::Screen));
    QCOMPARE(script.last(), QString("Informe a data inicial!"));
    w.DateEdit1->setDate(QDate(2024, 3, 1));
    QVERIFY(!w.imprime(OutputKind::Screen));
    QCOMPARE(script.last(), QString("Informe a data final!"));
    w.DateEdit2->setDate(QDate(2024, 3, 31));
    // Company and both dates are filled by now, so the month is the only thing left to refuse.
    w.MaskEdit1->setText("13/2024");
    QVERIFY(!w.imprime(OutputKind::Screen));
    QCOMPARE(script.last(), QString("Mês inválido!"));
}

QTEST_MAIN(TestAccounting)
#include "tst_accounting.moc"
