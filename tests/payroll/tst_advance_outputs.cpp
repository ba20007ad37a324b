// The advances listing and the advance receipts, read back from their PDFs.
#include "attendance/advances/advance_receipts.h"
#include "attendance/advances/advances_listing.h"
#include "core/context/working_context.h"
#include "core/listing/listing_window.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/editors/date_edit.h"
#include "tests/report/pdf_text.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Fills two companies whose employees share the number 00000001, so a query that joins by number
// alone would mix them. The first company also has two employees named José Silva, with different
// functions, and Maria, who is dismissed.
void seed(TestDatabase &db)
{
    QVERIFY(db.exec("INSERT INTO titular (Empresa, TextoRecibo) VALUES ('Matriz', 'Recebi a importância acima.')"));
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa, CidadeEmpresa, CNPJEmpresa) VALUES ('Filial 01 Serviços Ltda', 'Campinas', '11.111'), ('Padaria Pão Dourado Ltda', 'Santos', '22.222')"));
    QVERIFY(db.exec("INSERT INTO funcao (Funcao) VALUES ('Caixa'), ('Gerente')"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, cargo, banco, DtDesligamento) VALUES "
                    "('00000001','Filial 01 Serviços Ltda','José Silva','Caixa','Banco X',NULL), ('00000002','Filial 01 Serviços Ltda','José Silva','Gerente','Banco Y',NULL),"
                    "('00000003','Filial 01 Serviços Ltda','Maria','Caixa','Banco X','2024-01-01'), ('00000001','Padaria Pão Dourado Ltda','Pedro','Caixa','Banco Z',NULL)"));
    // Of these seven advances, six fall in March 2024: 400, 300, -50, 0, 200 and 999. The 999
    // belongs to number 00000099, which has no row in registro, and the 777 is dated in April, so
    // both must stay out of the March results.
    QVERIFY(db.exec("INSERT INTO adiantamentos (Matricula, Empresa, Data, Hora, Salario, Percentual, Valor) VALUES "
                    "('00000001','Filial 01 Serviços Ltda','2024-03-05','10:00',1000,40,400), ('00000002','Filial 01 Serviços Ltda','2024-03-05','10:00',1000,30,300),"
                    "('00000003','Filial 01 Serviços Ltda','2024-03-06','10:00',1000,0,-50), ('00000003','Filial 01 Serviços Ltda','2024-03-07','10:00',1000,0,0),"
                    "('00000001','Padaria Pão Dourado Ltda','2024-03-05','10:00',2000,10,200), ('00000099','Filial 01 Serviços Ltda','2024-03-05','10:00',1,1,999),"
                    "('00000001','Filial 01 Serviços Ltda','2024-04-05','10:00',1000,40,777)"));
}

} // namespace

// Each slot builds and fills its own database, so the receipt text that the last test rewrites
// cannot reach the other one.
class TestAdvanceOutputs : public QObject {
    Q_OBJECT
private slots:
    void listingByCompanyNameAndFunction();
    void receiptsOnePerAdvance();
};

void TestAdvanceOutputs::listingByCompanyNameAndFunction()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    ScriptedDialogs script;
    ListingWindow w(Advances::listingConfig());
    w.show();
    // The companies alone: the listing is always of one company.
    QCOMPARE(w.companyList()->count(), 2);
    QCOMPARE(w.companyList()->itemText(0), QString("Filial 01 Serviços Ltda"));
    QCOMPARE(w.companyList()->itemText(1), QString("Padaria Pão Dourado Ltda"));
    // The box opens with no company chosen, which is why the first prepare() below is refused.
    QCOMPARE(w.companyList()->currentText(), QString());
    Report::Document doc;
    QVERIFY(!w.prepare(doc));
    QCOMPARE(script.last(), QString("Informa a empresa!"));
    w.companyList()->setCurrentText("Filial 01 Serviços Ltda");
    // The period takes in the whole of March and leaves out the 777 of 5 April.
    w.fromDate()->setDate(QDate(2024, 3, 1));
    w.toDate()->setDate(QDate(2024, 3, 31));
    auto *empregado = w.findChild<QComboBox *>("ComboBox2");
    auto *cargo = w.findChild<QComboBox *>("ComboBox1");
    context().EmpresaAtual = "Filial 01 Serviços Ltda";
    // A combo box that is not editable takes setCurrentText() only when an item matches, so the
    // name is added before it is chosen.
    empregado->addItem("José Silva");
    empregado->setCurrentText("José Silva");
    QVERIFY(w.prepare(doc));
    QTemporaryDir dir;
    QString text = documentText(doc, dir, "nome");
    QVERIFY2(text.contains("RELAÇÃO DE ADIANTAMENTOS"), qPrintable(text));
    QCOMPARE(text.count("José Silva"), 2); // namesakes are listed together
    QVERIFY(!text.contains("Maria"));
    // The two namesakes' advances add up to 400 + 300 = 700; the April advance would have made it
    // 1477.
    QVERIFY(squeezedLines(text).filter("Totais").first().endsWith("700.00"));
    // simplified() turns the line breaks and runs of spaces of the PDF text into single spaces, so
    // the heading can be compared as one string.
    QVERIFY(text.simplified().contains("Empresa: Filial 01 Serviços Ltda Cargo: Todos os cargos"));

    // The name is dropped and the function takes its place as filter. Of the namesakes only the
    // Caixa stays, and Maria comes in although she is dismissed.
    empregado->setCurrentIndex(0);
    cargo->setCurrentText("Caixa");
    QVERIFY(w.prepare(doc));
    text = documentText(doc, dir, "cargo");
    QCOMPARE(text.count("José Silva"), 1);
    QVERIFY(text.contains("Maria"));
    QVERIFY(!text.contains("999")); // its employee is gone

    // Without a period nothing is listed: the clerk is asked for one.
    w.fromDate()->setDate(QDate());
    w.toDate()->setDate(QDate());
    QVERIFY(!w.prepare(doc));
    QCOMPARE(script.last(), QStringLiteral("Informe o período!"));
}

void TestAdvanceOutputs::receiptsOnePerAdvance()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    // The filter holds the start, the end and the company, here the entry that stands for all of
    // them; the last member stays empty.
    AdvanceReceipts::Filter f{QDate(2024, 3, 1), QDate(2024, 3, 31), "Todas as empresas", {}};
    QVector<AdvanceReceipts::Receipt> receipts;
    QVERIFY(AdvanceReceipts::collect(f, &receipts).ok());
    // 0 gives none, a negative one prints, a dismissed employee's too, the company order holds.
    QCOMPARE(receipts.size(), 4);
    // The four receipts are 400, 300, -50 and 200, with the second company's at the end.
    QCOMPARE(receipts.last().company.value("nomeempresa").toString(), QString("Padaria Pão Dourado Ltda"));
    QCOMPARE(receipts[2].advance.value("valor").toDouble(), -50.0);

    // The run is made from the layout, filled with one receipt, and only then built into the
    // document that is read back.
    Report::Run run(AdvanceReceipts::layout());
    AdvanceReceipts::fill(run, receipts.last(), "Recebi a importância acima.");
    Report::Document doc;
    QVERIFY(run.build(doc));
    QTemporaryDir dir;
    const QString text = documentText(doc, dir);
    QVERIFY2(text.contains("ADIANTAMENTO"), qPrintable(text.simplified())); // the spaced title reads back joined
    // The city comes from the receipt's own company; the other company's is Campinas.
    QVERIFY(text.contains("Santos"));
    QVERIFY(text.contains("CNPJ nº 22.222"));
    QVERIFY(text.contains("Pedro"));
    // The value 200 is spelled out in words, and the percentage 10 below is printed with two
    // decimals and a point.
    QVERIFY(text.contains("DUZENTOS REAIS"));
    QVERIFY(text.contains("10.00%"));
    QVERIFY(text.contains("Recebi a importância acima."));

    // Without a start date collect() still succeeds but gives nothing. The vector held four
    // receipts, so the 0 also shows that collect() replaces its contents instead of adding to
    // them.
    f.de = QDate();
    QVERIFY(AdvanceReceipts::collect(f, &receipts).ok());
    QCOMPARE(receipts.size(), 0);

    ScriptedDialogs script;
    TForm100 w;
    w.ComboBox3->setCurrentText("Filial 01 Serviços Ltda");
    // With this button checked the filter takes the employee from the context, so the number set
    // on the next line decides whose receipt is collected.
    w.selecionado->setChecked(true);
    context().MatriculaAtual = "00000002";
    w.DateEdit1->setDate(QDate(2024, 3, 1));
    w.DateEdit2->setDate(QDate(2024, 3, 31));
    const AdvanceReceipts::Filter chosen = w.filter();
    QVERIFY(AdvanceReceipts::collect(chosen, &receipts).ok());
    QCOMPARE(receipts.size(), 1);
    // Number 00000002 has a single March advance, the 300; his namesake's 400 must not come with
    // it.
    QCOMPARE(receipts.first().advance.value("valor").toDouble(), 300.0);
    w.DBMemo8->setPlainText("Outro texto");
    // Accepting the window stores the edited text in titular, over the text that seed() wrote.
    w.accept();
    QCOMPARE(db.scalar("SELECT TextoRecibo FROM titular").toString(), QString("Outro texto"));
}

QTEST_MAIN(TestAdvanceOutputs)
#include "tst_advance_outputs.moc"
