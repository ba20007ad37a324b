/*
 * Checks the papers printed for items lent to an employee: first the placeholder replacement
 * alone, then two whole documents built from the record open in the employee area and read back as
 * text. Each database case seeds a fixture of its own, opens the area, builds a Report::Document
 * and looks for phrases in the extracted text. Ana's loan has Comodato 'N' and Bruno's has 'S', so
 * the items that appear show which loans each paper takes.
 */
#include "employees/record/documents/loan_reports.h"
#include "employees/record/employee_record.h"
#include "platform/report/pages/document.h"
#include "tests/employees/record_fixture.h"
#include "tests/report/pdf_text.h"

namespace {

bool seed(RecordFixture &f)
{
    return f.sql("INSERT INTO empresas (NomeEmpresa, CNPJEmpresa, EnderecoEmpresa, BairroEmpresa, CidadeEmpresa) VALUES "
                 "('Alfa Ltda', '11.222.333/0001-44', 'Rua das Flores 10', 'Centro', 'Niterói')")
        && f.sql("INSERT INTO registro (numero, Empresa, funcionario, cic, Identidade, cidade) VALUES "
                 "('00000005', 'Alfa Ltda', 'Ana Souza', '123.456.789-09', '998877', 'Maricá'),"
                 "('00000006', 'Alfa Ltda', 'Bruno Lima', '987.654.321-00', '554433', 'Itaboraí')")
        && f.sql("INSERT INTO itens (Codigo, Descricao, Tamanho) VALUES (1, 'Bota de couro', '42'), (2, 'Capacete', 'U')")
        && f.sql("INSERT INTO emprestado (MATRICULA, EMPRESA, Codigo, DATA, HORA, QUANTIDADE, ESTADO, Comodato) VALUES "
                 "('00000005', 'Alfa Ltda', 1, '2025-03-01', '08:15', 1, 'N', 'N'),"
                 "('00000006', 'Alfa Ltda', 2, '2025-03-02', '09:00', 2, 'N', 'S')");
}

// Line breaks and runs of blanks in the extracted text become single spaces, so an expected phrase
// matches even where the page layout wraps or spaces it.
QString squeezed(const QString &text)
{
    return text.simplified();
}

} // namespace

class TestLoanReports : public QObject {
    Q_OBJECT
private slots:
    void placeholdersReplaced();
    void termoWithTheDefaultStatement();
    void comodatoForEachEmployee();
};

void TestLoanReports::placeholdersReplaced()
{
    LoanReports::ContractData data;
    data.empresa = QStringLiteral("Alfa Ltda");
    data.cidade = QStringLiteral("Niterói");
    data.companyFound = true;
    data.today = QDate(2025, 3, 10);
    // Matching is case-sensitive: both "#EMPRESA#" are replaced, in capitals, while "#empresa#"
    // stays as typed. Each line of the template becomes one entry of the list.
    const auto t = LoanReports::contractTexts(QStringLiteral("#EMPRESA# e #EMPRESA# #empresa#\nsem nada"),
                                              QStringLiteral("#DATA#"), data);
    QCOMPARE(t.opening, (QStringList{"ALFA LTDA e ALFA LTDA #empresa#", "sem nada"}));
    QCOMPARE(t.closing, QStringList{"NITERÓI, 10/03/2025"});
    // Each print starts from the templates: the defaults keep their placeholders.
    QVERIFY(LoanReports::defaultOpening().contains("#EMPRESA#"));
}

void TestLoanReports::termoWithTheDefaultStatement()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    QTemporaryDir dir;
    Report::Document doc;
    QString error;
    QVERIFY2(LoanReports::buildTermo(a.record(), doc, &error), qPrintable(error));
    const QString text = squeezed(documentText(doc, dir));
    QVERIFY2(text.contains("PROTOCOLO DE ENTREGA DE UNIFORMES"), qPrintable(text));
    QVERIFY(text.contains("EMPREGADO 00000005 Ana Souza"));
    QVERIFY(text.contains("01/03/2025 08:15 Bota de couro"));
    QVERIFY(text.contains("Assumo total responsabilidade por extravio"));
    // "Capacete" is lent to Bruno, so finding it here would mean that the paper mixes employees.
    QVERIFY(!text.contains("Capacete"));
}

void TestLoanReports::comodatoForEachEmployee()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    QTemporaryDir dir;

    // Ana has no item under the contract: its texts without item lines.
    Report::Document first;
    QString error;
    QVERIFY2(LoanReports::buildComodato(a.record(), first, &error), qPrintable(error));
    const QString ana = squeezed(documentText(first, dir, "ana"));
    QVERIFY2(ana.contains("ALFA LTDA, pessoa jurídica"), qPrintable(ana));
    QVERIFY(ana.contains("CNPJ nº 11.222.333/0001-44"));
    QVERIFY(ana.contains("ANA SOUZA, RG nº 998877"));
    QVERIFY(ana.contains("Comarca de NITERÓI"));
    // No seeded row holds this date: it is the current day under the fixture, 10 March 2025,
    // printed day first.
    QVERIFY(ana.contains("NITERÓI, 10/03/2025"));
    QVERIFY(!ana.contains("Bota") && !ana.contains("Capacete"));

    // The next employee prints with his own data only.
    QVERIFY(a.record().move(1));
    Report::Document second;
    QVERIFY2(LoanReports::buildComodato(a.record(), second, &error), qPrintable(error));
    const QString bruno = squeezed(documentText(second, dir, "bruno"));
    QVERIFY(bruno.contains("BRUNO LIMA, RG nº 554433"));
    // The quantity of Bruno's loan, 2, followed by the item's description.
    QVERIFY(bruno.contains("2 Capacete"));
    QVERIFY(!bruno.contains("ANA SOUZA"));
    // The contract prints the name in capitals and must do so exactly once; a second one would
    // mean repeated text.
    QCOMPARE(bruno.count("BRUNO LIMA"), 1);
}

QTEST_MAIN(TestLoanReports)
#include "tst_loan_reports.moc"
