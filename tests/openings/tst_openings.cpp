/*
 * Tests the job opening requests from the plain checks up to the printed form. The first tests
 * call JobOpenings directly for the order of the error messages, the rounding of the quantity and
 * the suggested salary. The last one drives TForm81 over a fixture database: it adds, lists,
 * alters, prints and removes requests, and after each write reads the vagas table back with its
 * own SQL, so the window's own view of the data isn't trusted.
 */
#include "events/openings/job_openings.h"
#include "events/openings/openings_window.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "tests/data/data_fixture.h"
#include "tests/report/pdf_text.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// Returns each result row as its columns joined by "|", for example "Gerente|3|9000|RH|Diretoria";
// a null column becomes an empty piece. A failed query yields one "<error: ...>" row, so the
// caller's QCOMPARE shows the SQL error instead of an empty list.
QStringList rows(const DataFixture &f, const QString &sql)
{
    QStringList out;
    QSqlQuery q(f.db.db());
    if (!q.exec(sql))
        return {QStringLiteral("<error: ") + q.lastError().text() + QLatin1Char('>')};
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << q.value(i).toString();
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

// Lets a Request travel through the QtTest data table, which addColumn and QFETCH use. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(JobOpenings::Request)

class TestOpenings : public QObject {
    Q_OBJECT
private slots:
    void checksInOrder_data();
    void checksInOrder();
    void quantityAndSalary();
    void threeRequestsOnOneForm();
};

// The first three rows each break two fields and expect only the message of the earlier check,
// which pins the order: function, company, date, quantity. An empty message means the request
// passes.
void TestOpenings::checksInOrder_data()
{
    QTest::addColumn<JobOpenings::Request>("request");
    QTest::addColumn<QString>("message");
    const JobOpenings::Request full{QDate(2025, 3, 10), "ACME", "Analista", 2, 3000, "Expansão", "RH", "Diretoria"};
    JobOpenings::Request r = full;
    r.cargo.clear();
    r.empresa.clear();
    QTest::newRow("no function first") << r << "Informe o cargo!";
    r = full;
    r.empresa.clear();
    r.data = QDate();
    QTest::newRow("no company") << r << "Informe a empresa!";
    r = full;
    r.data = QDate();
    r.quantidade = 0;
    QTest::newRow("no date") << r << "Informe a data!";
    r = full;
    // Every other field is valid here, so only the quantity can be reported.
    r.quantidade = -1;
    QTest::newRow("no quantity") << r << "Informe a quantidade!";
    QTest::newRow("complete") << full << "";
}

void TestOpenings::checksInOrder()
{
    QFETCH(JobOpenings::Request, request);
    QFETCH(QString, message);
    QCOMPARE(JobOpenings::confere(request), message);
}

void TestOpenings::quantityAndSalary()
{
    QCOMPARE(JobOpenings::quantidadeInteira(2.6), 3);
    QCOMPARE(JobOpenings::quantidadeInteira(2.4), 2);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into funcao (Funcao, salario) values ('Analista', 3200.5)"));
    f.open();
    // value_or(-1) turns a missing suggestion into a plain mismatch. The next two lines cover the
    // cases without one: a salary already given, and an unknown function.
    QCOMPARE(JobOpenings::salarioSugerido(0, "Analista").value_or(-1), 3200.5);
    QVERIFY(!JobOpenings::salarioSugerido(2500, "Analista"));
    QVERIFY(!JobOpenings::salarioSugerido(0, "Inexistente"));
}

void TestOpenings::threeRequestsOnOneForm()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into empresas (NomeEmpresa) values ('ACME'), ('BETA')"));
    QVERIFY(f.sql("insert into funcao (Funcao, salario) values ('Analista', 3200.5), ('Auxiliar', 1500), ('Gerente', 9000)"));
    QVERIFY(f.sql("insert into remetentes (Remetente) values ('Diretoria'), ('RH')"));
    f.open();
    TForm81 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.empresa->setCurrentText("ACME");
    w.data->setDate(QDate(2025, 3, 10));
    w.de->setCurrentText("RH");
    w.para->setCurrentText("Diretoria");
    // Company, date, sender and addressee are filled, so the missing function is the first thing
    // to be reported.
    w.adiciona();
    QCOMPARE(f.script.last(), QStringLiteral("Informe o cargo!"));
    for (const char *c : {"Gerente", "Analista", "Auxiliar"}) {
        w.cargo->setCurrentText(c);
        // The salary left by the previous pass must be cleared, since a suggestion is only made
        // when none is given.
        w.salario->setValue(QVariant());
        w.sugereSalario();
        w.quantidade->setValue(2.6);
        w.motivo->setPlainText(QStringLiteral("Vaga de %1").arg(c));
        w.adiciona();
    }
    // Another company, same date: not on the form.
    QVERIFY(f.sql("insert into vagas (Data, Empresa, Cargo, Quantidade) values ('2025-03-10', 'BETA', 'Outro', 1)"));
    // Ordering by Numero shows the order of entry, and 2.6 is stored as 3.
    QCOMPARE(rows(f, "select Cargo, Quantidade, Salario, De, Para from vagas where Empresa = 'ACME' order by Numero"),
             QStringList({"Gerente|3|9000|RH|Diretoria", "Analista|3|3200.5|RH|Diretoria", "Auxiliar|3|1500|RH|Diretoria"}));
    w.Verifica();
    QCOMPARE(w.listaDataset().recordCount(), 3);
    // "Altera" rewrites the row under the cursor without the checks.
    QVERIFY(w.listaDataset().first());
    // The listing is sorted by function, so its first row is Analista although Gerente was entered
    // first.
    w.Sincroniza();
    QCOMPARE(w.cargo->currentText(), QStringLiteral("Analista"));
    w.quantidade->setValue(0.0);
    w.altera();
    QCOMPARE(rows(f, "select Quantidade from vagas where Cargo = 'Analista'"), QStringList({"0"}));

    Report::Run run(TForm81::formulario());
    run.setSource(w.linhas());
    run.setText("NomeEmpresa", "ACME");
    Report::Document doc;
    QString error;
    QVERIFY2(run.build(doc, &error), qPrintable(error));
    QCOMPARE(doc.pageCount(), 1);
    QTemporaryDir dir;
    const QString text = documentText(doc, dir);
    for (const char *t : {"SOLICITAÇÃO DE ABERTURA DE VAGA", "Solicitamos abertura de vaga para os seguintes cargos:",
                          "PARECER DO GERENTE", "RESPONSÁVEL SETOR/DEPTº", "10/03/2025", "Diretoria", "3,200.50"})
        QVERIFY2(text.contains(QString::fromUtf8(t)), qPrintable(QString::fromUtf8(t) + " not in:\n" + text));
    // indexOf gives -1 for missing text, so this chain fails for an absent name as well as for a
    // wrong order.
    const qsizetype analista = text.indexOf("Analista"), auxiliar = text.indexOf("Auxiliar"),
                    gerente = text.indexOf("Gerente ");
    QVERIFY2(analista > 0 && analista < auxiliar && auxiliar < gerente, qPrintable(text));
    QVERIFY(!text.contains("Outro"));
    // The answer has to be queued before remove() asks for it.
    f.script.yes();
    w.remove();
    QCOMPARE(rows(f, "select count(*) from vagas where Empresa = 'ACME'"), QStringList({"2"}));
    w.close();
}

QTEST_MAIN(TestOpenings)
#include "tst_openings.moc"
