/*
 * Builds each FinancialDocuments form from values set by hand, with no database, and checks what a
 * reader would find on the page. The tests look at a form in two ways: doc.texts() gives the
 * separate pieces placed on the pages, good for exact matches, counts and order, while pdf() gives
 * the text read back with its spacing squeezed, good for phrases that run across pieces. Expected
 * amounts come from the same money helpers the forms are given, so they follow the regional
 * settings.
 */
#include "core/helpers/valor_extenso.h"
#include "employees/financial/financial_documents.h"
#include "platform/format/formats.h"
#include "platform/report/pages/page_check.h"
#include "tests/report/pdf_text.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace FinancialDocuments;

namespace {

// One employee and one company shared by the tests. Several fields are checked only once joined:
// cartTrabalho, serieTrabalho and ufCtps become "12345/001/SP", the address parts become "Rua A,
// nº 10 - ap 2", and avisoDe is printed as 01/03/2025.
Heading heading()
{
    Heading h;
    h.employee.numero = "00001234";
    h.employee.empresa = "Alfa Ltda";
    h.employee.funcionario = "MARIA DA SILVA";
    h.employee.cartTrabalho = "12345";
    h.employee.serieTrabalho = "001";
    h.employee.ufCtps = "SP";
    h.employee.endereco = "Rua A";
    h.employee.numcasa = "10";
    h.employee.complemento = "ap 2";
    h.employee.avisoDe = QDate(2025, 3, 1);
    h.employee.dtnascimento = QDate(1990, 5, 6);
    h.company.found = true;
    h.company.nome = "Alfa Ltda";
    h.company.cidade = "Campinas";
    h.company.cnpj = "11.222.333/0001-44";
    return h;
}

QString pdf(const Report::Document &doc, const QString &name)
{
    // One directory serves the whole run, so each call passes a name of its own.
    static QTemporaryDir dir;
    return squeezedLines(documentText(doc, dir, name)).join('\n');
}

} // namespace

class TestFinancialDocuments : public QObject {
    Q_OBJECT
private slots:
    void terminationFormWithoutRubrics();
    void terminationFormWithRubrics();
    void homologationAndQuittanceCarryTheNet();
    void notices();
    void receiptsWithAmountInWords();
    void statementLines();
};

void TestFinancialDocuments::terminationFormWithoutRubrics()
{
    TerminationData t;
    // Three empty lists stand for an employee with no rubrics, so the rows on the form are the
    // standard ones.
    t.lists = Termination::build({}, {}, {});
    Report::Document doc;
    QString error;
    QVERIFY2(terminationForm(heading(), t, &doc, &error), qPrintable(error));
    const QStringList texts = doc.texts();
    // Every standard line prints whole: a long one goes on in a second line under itself.
    const QString all = texts.join(QLatin1Char(' '));
    for (const QString &line : Termination::standardCredits() + Termination::standardDebits())
        QVERIFY2(all.contains(line), qPrintable(line));
    // This is a match against whole pieces, unlike the substring search above: the long line must
    // have been split, so it may not turn up as a single text.
    QVERIFY(!texts.contains(QStringLiteral("115.2 Outros Descontos (CONVÊNIO DE FARMÁCIA)")));
    // Only a cut text fails the test; faults of another kind are let through.
    for (const Report::PageFault &f : Report::pageFaults(doc))
        QVERIFY2(f.kind != Report::PageFault::Kind::Cut, qPrintable(f.describe()));
    // Counts the pieces that are exactly "-", so the hyphen inside "Rua A, nº 10 - ap 2" is not
    // among them.
    QCOMPARE(texts.count("-"), 21 + 10);
    QCOMPARE(doc.pageCount(), 1);
    const QString text = pdf(doc, "rescisao");
    QVERIFY(text.contains("TERMO DE RESCISÃO DO CONTRATO DE TRABALHO"));
    QVERIFY(text.contains("TOTAL BRUTO"));
    QVERIFY(text.contains("VALOR LÍQUIDO"));
    QVERIFY(text.contains("Rua A, nº 10 - ap 2"));
    QVERIFY(text.contains("12345/001/SP"));
    QCOMPARE(texts.count(Termination::moneyText(Money::Exact(0))), 3); // the three totals
}

void TestFinancialDocuments::terminationFormWithRubrics()
{
    TerminationData t;
    const Termination::RubricRow user{"120 Prêmio", "C", 300, {}, {}, {}, ""};
    const Termination::RubricRow days{"50 Saldo de Salário", "C", 1000, 10, {}, {}, ""};
    t.lists = Termination::build({user, days}, {}, {});
    // The totals are handed over beside the rows and not summed here, so 1300 has to be kept equal
    // to the 300 and 1000 above.
    t.totals.credits = 1300;
    Report::Document doc;
    QString error;
    QVERIFY(terminationForm(heading(), t, &doc, &error));
    const QStringList texts = doc.texts();
    // Text order: the user's "120 ..." first, then the standard line, then the one with its days.
    const int user120 = int(texts.indexOf("120 Prêmio"));
    const int standard = int(texts.indexOf("50 Saldo de Salário"));
    const int withDays = int(texts.indexOf("50 Saldo de Salário - 10 dia(s)"));
    // indexOf() gives -1 for a missing text. Testing the first index against 0 is enough, as the
    // other two must be greater still.
    QVERIFY(user120 >= 0 && standard > user120 && withDays > standard);
    QVERIFY(texts.contains(Termination::valueText(1000)));
    QVERIFY(texts.contains(Termination::moneyText(Money::Exact(1300))));
}

void TestFinancialDocuments::homologationAndQuittanceCarryTheNet()
{
    TerminationData t;
    t.totals.credits = Money::Exact(2500.5);
    t.totals.debits = Money::Exact(500.25);
    // 2500.50 less 500.25 gives 2000.25.
    const QString net = Termination::moneyText(t.totals.net());
    // The regional currency symbol with the program's separators: "R$ 2,000.25" on a Brazilian desktop.
    QCOMPARE(net, Format::currency(2000.25));
    // The literal can be compared only under a Brazilian system locale, because the currency
    // symbol follows the region.
    if (QLocale::system().name() == "pt_BR")
        QCOMPARE(net, QString("R$ 2,000.25"));
    Report::Document doc;
    QString error;
    QVERIFY(homologation(heading(), t, &doc, &error));
    QString text = pdf(doc, "homologa");
    QVERIFY(text.contains("TERMO DE HOMOLOGAÇÃO DE RESCISÃO DO CONTRATO DE TRABALHO"));
    QVERIFY2(text.contains("de " + net + ", o qual, devidamente rubricado pelas partes"), qPrintable(text));
    QVERIFY2(text.contains("especificadas do TRCT, no valor líquido"), qPrintable(text));
    QVERIFY(text.contains("155 Ressalvas"));
    QVERIFY(text.contains("A ASSISTÊNCIA NO ATO DA RESCISÃO CONTRATUAL É GRATUITA"));
    // The same document goes in again and has to be filled afresh: the last check fails if
    // anything of the homologation is left in it.
    QVERIFY(quittance(heading(), t, &doc, &error));
    text = pdf(doc, "quitacao");
    QVERIFY(text.contains("TERMO DE QUITAÇÃO DE RESCISÃO DO CONTRATO DE TRABALHO"));
    QVERIFY2(text.contains("verbas rescisórias especificadas no corpo do TRCT, no valor de " + net + ", o qual, devidamente rubricado"),
             qPrintable(text));
    QVERIFY(!text.contains("155 Ressalvas"));
}

void TestFinancialDocuments::notices()
{
    Report::Document doc;
    QString error;
    QVERIFY(noticePaid(heading(), &doc, &error));
    QString text = pdf(doc, "avisoi");
    QVERIFY(text.contains("AVISO PRÉVIO INDENIZADO"));
    QVERIFY(text.contains("CTPS n• 12345 série 001- UF:SP"));
    QVERIFY(text.contains("serão dispensados a partir de 01/03/2025"));
    QVERIFY(noticeWorked(heading(), &doc, &error));
    // The paid notice was in this same document a moment ago, so a single page also shows that it
    // was replaced and not added to.
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.texts().count("AVISO PRÉVIO TRABALHADO"), 2); // two copies on the page
    text = pdf(doc, "avisot");
    QVERIFY(text.contains("1ª Via da Empresa - 2ª Via do Empregado"));
    QVERIFY(text.contains("ASSINATURA DO EMPREGADO - CIENTE"));
}

void TestFinancialDocuments::receiptsWithAmountInWords()
{
    Receipt r;
    r.numero = 7;
    r.data = QDate(2025, 3, 10);
    r.valor = 1250.5;
    r.descricao = "Reembolso";
    // The receipt takes the words ready made and in capitals; it is the caller who must keep them
    // in step with valor.
    r.extenso = TValorExtenso::spell(r.valor, "REAL", "REAIS").toUpper();
    r.rodape = "Recebi a quantia acima.";
    Report::Document doc;
    QString error;
    QVERIFY(paymentReceipt(heading(), r, &doc, &error));
    QString text = pdf(doc, "recibo");
    QVERIFY(doc.texts().contains("R E C I B O")); // the reader squeezes its spacing
    QVERIFY(text.contains("Nº 7"));
    QVERIFY(text.contains("UM MIL E DUZENTOS E CINQUENTA REAIS E CINQUENTA CENTAVOS"));
    QVERIFY(text.contains("Recebi a quantia acima."));
    QVERIFY(text.contains("MARIA DA SILVA"));
    QVERIFY(text.contains("RESPONSÁVEL - RH"));
    r.hora = QTime(9, 30);
    r.salario = 2000;
    // 1250.50 is 62.525% of 2000, and the form shows it with two decimals as 62.53%.
    r.percentual = 62.525;
    QVERIFY(advanceReceipt(heading(), r, &doc, &error));
    text = pdf(doc, "adianta");
    QVERIFY(doc.texts().contains("A D I A N T A M E N T O"));
    QVERIFY(text.contains("09:30"));
    QVERIFY(text.contains("62.53%"));
    QVERIFY(text.contains("UM MIL E DUZENTOS E CINQUENTA REAIS E CINQUENTA CENTAVOS"));
}

void TestFinancialDocuments::statementLines()
{
    EntryStatement::Statement st;
    // Balances are given, not worked out by the form: 99.90 before, plus the credit of 0.10, makes
    // the 100.00 set on the line and as the current balance.
    st.previous = Money::Exact(99.9);
    EntryStatement::Line l;
    l.data = QDate(2025, 3, 1);
    l.hora = "08:00";
    l.conta = "Bonus";
    l.tipo = "C";
    l.descricao = "primeiro";
    l.valor = 0.1;
    l.saldo = Money::Exact(100);
    st.lines << l;
    st.current = Money::Exact(100);
    Report::Document doc;
    QString error;
    QVERIFY(statement(heading(), st, "01/03/2025", "31/03/2025", &doc, &error));
    const QString text = pdf(doc, "extrato");
    QVERIFY(text.contains("EXTRATO DE CONTA"));
    QVERIFY(text.contains("Período: 01/03/2025 a 31/03/2025"));
    QVERIFY(text.contains("99.90"));
    // The columns are separate on the page and come back with one space between them; the line's
    // date has a two-digit year, while the period above keeps four.
    QVERIFY(text.contains("01/03/25 08:00 Bonus C primeiro 0.10 100.00"));
    QVERIFY(text.contains("Saldo atual"));
}

QTEST_MAIN(TestFinancialDocuments)
#include "tst_financial_documents.moc"
