/*
 * Exercises exit authorisations from their wording to the window and the printed form. The wording
 * is checked without a database; the window tests seed tables, open the data module, show TForm91
 * and then call its handlers or send it keys and clicks. Answers to questions are queued in the
 * fixture's script before the action that asks them, and the messages shown are read from the same
 * script afterwards. Stored results are compared as text rows read straight from the tables.
 */
#include "events/authorisations/authorisation_window.h"
#include "events/authorisations/exit_authorisation.h"
#include "platform/report/engine/engine.h"
#include "tests/data/data_fixture.h"
#include "tests/report/pdf_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// Turns a result into one string per row, with the columns joined by "|", so that a whole table
// can be compared in one line. A failing query yields a single row with the database's error text,
// which then shows up in the failed comparison.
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

// Seeds three employees in two companies and one authorisation for 00000001, and opens the data
// module only after that. One employee's name contains the placeholder #NOME#, to show that names
// are never treated as templates.
TDM &employees(DataFixture &f)
{
    f.sql("insert into registro (numero, Empresa, funcionario) values ('00000045', 'ACME', 'Ana #NOME# Souza'), "
          "('00000046', 'BETA', 'Beto'), ('00000001', 'ACME', 'Caio')");
    f.sql("insert into autorizasaida (Matricula, Empresa, Data, DataDe, HoraDe, HoraAte, Assunto, AbonaHoras, AbonaDia) "
          "values ('00000001', 'ACME', '2025-03-10', '2025-03-11', '14:30', '16:00', 'consulta médica', 'S', 'N')");
    return f.open();
}

} // namespace

// Each window test builds its own fixture, so none relies on rows left by another.
class TestAuthorisations : public QObject {
    Q_OBJECT
private slots:
    void placeholders();
    void typedNumbers();
    void occurrenceWithSeconds();
    void printedForm();
    void numberTypedOnAnEmptyTable_data();
    void numberTypedOnAnEmptyTable();
};

void TestAuthorisations::placeholders()
{
    QStringList lines = {"#NOME# e #NOME#", "sem nada", "#DATADE#"};
    // Both occurrences in the first line are replaced, yet the #NOME# brought in by the new text
    // is left alone: inserted text is not searched again. Lines without the placeholder, or with a
    // different one, keep their content.
    ExitAuthorisation::TrocaTexto("#NOME#", "Ana #NOME# de Souza", lines);
    QCOMPARE(lines, QStringList({"Ana #NOME# de Souza e Ana #NOME# de Souza", "sem nada", "#DATADE#"}));
    // The first date is the day the authorisation was given and the second the day of the exit.
    // The authorisation text prints only the second, with times as 14:30; the occurrence text
    // prints both, with times as 14:30:00.
    ExitAuthorisation::Values v{"Ana #NOME#", "consulta", QTime(14, 30), QTime(16, 0), QDate(2025, 3, 10),
                                QDate(2025, 3, 11)};
    QCOMPARE(ExitAuthorisation::textoAutorizacao(v),
             QStringLiteral("Sr(a). Ana #NOME# está autorizado a ausentar-se da empresa para consulta a partir das 14:30 "
                            "até às 16:00 do dia 11/03/2025."));
    QCOMPARE(ExitAuthorisation::textoOcorrencia(v),
             QStringLiteral("Saída autorizada em 10/03/2025 para tratar de consulta em 11/03/2025 das 14:30:00 até 16:00:00"));
}

void TestAuthorisations::typedNumbers()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = employees(f);
    TForm91 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(dm.TblRegistro->value("funcionario").toString(), QStringLiteral("Caio"));
    // Starts a new authorisation, while the seeded one stays as it is.
    w.nova();
    w.numero->setText("45");
    // Leaving the field pads the number to eight digits, puts it in the row and shows the matching
    // employee's name.
    w.saiNumero();
    QCOMPARE(w.numero->text(), QStringLiteral("00000045"));
    QCOMPARE(dm.TblAutorizaSaida->value("Matricula").toString(), QStringLiteral("00000045"));
    QCOMPARE(w.nome->text(), QStringLiteral("Ana #NOME# Souza"));
    QVERIFY(dm.TblAutorizaSaida->post().ok());
    // Another company's employee: the authorisation goes with the employee shown.
    QVERIFY(dm.TblAutorizaSaida->edit().ok());
    w.numero->setText("46");
    w.saiNumero();
    // The number alone finds the employee, even in another company, and the company stored must
    // change with it. Otherwise the row would pair number 46 with the company of number 45.
    QCOMPARE(dm.TblAutorizaSaida->value("Empresa").toString(), QStringLiteral("BETA"));
    QVERIFY(dm.TblAutorizaSaida->post().ok());
    // A number nobody has discards what was being typed.
    w.nova();
    w.numero->setText("777");
    w.saiNumero();
    QCOMPARE(f.script.last(), QStringLiteral("Funcionário não encontrado"));
    // The row begun by nova() is dropped with the message, so nothing half-filled can be posted
    // later.
    QVERIFY(!dm.TblAutorizaSaida->isEditing());
    // Two rows and not three: the second was first posted for 00000045 and then changed in place
    // to 00000046, and the unknown number added none.
    QCOMPARE(rows(f, "select Matricula, Empresa from autorizasaida order by Sequencia"),
             QStringList({"00000001|ACME", "00000046|BETA"}));
    w.close();
}

void TestAuthorisations::occurrenceWithSeconds()
{
    DataFixture f;
    REQUIRE_DB(f);
    // Same employee and same day as the date the authorisation was given, 10 March, not the day of
    // the exit, 11 March. That makes it the occurrence the new text joins.
    f.sql("insert into ocorrencias (Numero, Empresa, Data, Ocorrencia) values ('00000001', 'ACME', '2025-03-10', 'Atraso')");
    employees(f);
    TForm91 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The answer has to be queued first, because the question comes up inside gravaOcorrencia().
    f.script.yes();
    w.gravaOcorrencia();
    // The old text stays in front and the new one follows after " - ", so the day still has one
    // occurrence.
    QCOMPARE(rows(f, "select Ocorrencia from ocorrencias"),
             QStringList({"Atraso - Saída autorizada em 10/03/2025 para tratar de consulta médica em 11/03/2025 das "
                          "14:30:00 até 16:00:00"}));
    f.script.no();
    w.gravaOcorrencia();
    // Answering no must not add a second occurrence.
    QCOMPARE(rows(f, "select count(*) from ocorrencias"), QStringList({"1"}));
    w.close();
}

void TestAuthorisations::printedForm()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = employees(f);
    QVERIFY(dm.TblAutorizaSaida->first());
    // The date of issue can stay null because the authorisation text does not print it.
    ExitAuthorisation::Values v{"Caio", "consulta médica", QTime(14, 30), QTime(16, 0), {}, QDate(2025, 3, 11)};
    // The column names are what the form's fields look up, and addRow gives its values in this
    // same order.
    auto source = std::make_shared<Report::TableSource>(QStringList{"Texto", "Observacao", "AbonaHoras", "AbonaDia"});
    source->addRow({ExitAuthorisation::textoAutorizacao(v), "Volta após", "S", "N"});
    Report::Run run(TForm91::formulario());
    run.setSource(source);
    // The company name is set on the run itself and is not a column of the source.
    run.setText("NomeEmpresa", "ACME");
    Report::Document doc;
    QString error;
    QVERIFY2(run.build(doc, &error), qPrintable(error));
    QTemporaryDir dir;
    const QString text = documentText(doc, dir);
    // Mixes the form's fixed wording with values from the row and the company name, so both the
    // layout and the data binding are covered. The accented words are UTF-8 and must be decoded as
    // such before comparing.
    for (const char *t : {"AUTORIZAÇÃO PARA SAÍDA", "ACME", "Caio", "14:30", "16:00", "11/03/2025", "Departamento de Pessoal",
                          "Cumpre as normas de segurança", "Abona hora", "Gerente", "Volta após"})
        QVERIFY2(text.contains(QString::fromUtf8(t)), qPrintable(QString::fromUtf8(t) + " not in:\n" + text));
}

void TestAuthorisations::numberTypedOnAnEmptyTable_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("stored");
    // Holds every message expected in the run, in order; an empty list means that the clerk is
    // told nothing.
    QTest::addColumn<QStringList>("told");
    QTest::newRow("an employee's number") << "1" << QStringList{"00000001|Filial 01 Serviços Ltda"} << QStringList{};
    QTest::newRow("nobody's number") << "9" << QStringList{} << QStringList{"Funcionário não encontrado"};
    // An old employee row without its company: the authorisation would belong to nobody.
    QTest::newRow("an employee without a company")
        << "4" << QStringList{}
        << QStringList{"A autorização não foi gravada: Informe o funcionário (matrícula e empresa): o registro não foi "
                       "gravado sem ele.\nDescartar e fechar?"};
}

// On a table with no authorisation the clerk types a number into "Registro", leaves it with Tab
// and closes: the number is padded and the row is its employee's, or nothing is stored at all.
void TestAuthorisations::numberTypedOnAnEmptyTable()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, told);
    DataFixture f;
    REQUIRE_DB(f);
    // Only the employee without a company leads to a question, and it appears during the click on
    // the button, so the answer must be waiting by then.
    f.script.yes(); // to discard what cannot be stored
    f.sql("insert into registro (numero, Empresa, funcionario) values ('00000001', 'Filial 01 Serviços Ltda', 'ANA SOUZA'), "
          "('00000002', 'Filial 01 Serviços Ltda', 'BRUNO LIMA'), ('00000003', 'Padaria Pão Dourado Ltda', 'CAIO'), "
          "('00000004', '', 'DITO')");
    f.open();
    TForm91 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.numero->setFocus();
    // Neither nova() nor saiNumero() is called here: the new row, the padding and the lookup must
    // all come from the keys and the click.
    QTest::keyClicks(w.numero, typed);
    QTest::keyClick(w.numero, Qt::Key_Tab);
    // The button is found by its caption, so a new caption in the window has to be carried over
    // here.
    QPushButton *fecha = nullptr;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Fecha"))
            fecha = b;
    QTest::mouseClick(fecha, Qt::LeftButton);
    // The full list is compared, so an extra message fails the test as much as a missing one.
    QCOMPARE(f.script.texts(), told);
    QCOMPARE(rows(f, "select Matricula, Empresa from autorizasaida"), stored);
    // The window must close in all three cases, including the one where the row was refused and
    // discarded.
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestAuthorisations)
#include "tst_authorisations.moc"
