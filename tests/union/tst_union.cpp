/*
 * Tests the rules for union contributions from the bottom up: bare amounts and months, the salary
 * raise of an agreement, the generator that writes a company's contributions, and the windows that
 * put these before a user. A test that needs data makes its own DataFixture, seeds it with SQL,
 * and calls f.open() only then. What the tested code did is read back from the tables through
 * rows(), and what it told the user through f.script.
 */
#include "employees/registers/register_config.h"
#include "employees/registers/register_window.h"
#include "events/union/agreement_raise.h"
#include "events/union/contribution_generator.h"
#include "events/union/contributions_window.h"
#include "events/union/generator_window.h"
#include "events/union/types_register.h"
#include "events/union/union_amounts.h"
#include "platform/widgets/editors/masked_edit.h"
#include "platform/widgets/editors/money_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include "tests/data/data_fixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Gives each record as its columns joined by "|". A null reads as empty text, so "1000|" means a
// salary with no agreement month. A failed statement comes back as one "<error: ...>" entry, so a
// comparison fails with the server's reason instead of an empty list.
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

class TestUnion : public QObject {
    Q_OBJECT
private slots:
    void amounts();
    void agreementMonths_data();
    void agreementMonths();
    void agreementRaise_data();
    void agreementRaise();
    void generatorSkipRules();
    void generatorAmountsByType();
    void generatorWindowReports();
    void builtInTypesKeepCodeAndRow();
    void builtInTypesComeWithTheDatabase();
    void contributionsWindow();
    void agreementMonthTypedInPartIsRefused();
};

void TestUnion::amounts()
{
    QCOMPARE(UnionAmounts::diaDeSalario(1000.00), 33.333);
    QCOMPARE(UnionAmounts::percentualDoSalario(2.50, 1234.50), 30.8625);
    // The expected 24.6 is what 1.23% of 2000 gives; the full 1.234% would be 24.68.
    QCOMPARE(UnionAmounts::valorDoPercentual(1.234, 2000.00), 24.6);
    QCOMPARE(UnionAmounts::salarioReajustado(1000.00, 7.5), 1075.00);
    // A binary 7.3 × 1000 is 7299.99...: the decimal raise keeps the cent.
    QCOMPARE(UnionAmounts::salarioReajustado(1000.00, 7.3), 1073.00);
    QCOMPARE(UnionAmounts::fixoMaisPercentual(10.10, 1.5, 1234.56), 28.6184);
}

void TestUnion::agreementMonths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("month"); // 0: not a month
    // A month is the number year * 100 + month, so 05/2023 becomes 202305 and later months compare
    // as greater.
    QTest::newRow("May 2023") << "05/2023" << 202305;
    QTest::newRow("December") << "12/2024" << 202412;
    QTest::newRow("month 13") << "13/2024" << 0;
    QTest::newRow("letters") << "ab/cdef" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("mask blanks") << "  /    " << 0;
}

void TestUnion::agreementMonths()
{
    QFETCH(QString, text);
    QFETCH(int, month);
    QCOMPARE(UnionAmounts::mesDissidio(text).value_or(0), month);
}

// Each row is one employee and one agreement. An empty `message` means the raise was applied;
// otherwise `after` must show salary and month untouched. An empty `employeeMonth` or `cargo` is
// seeded as null.
void TestUnion::agreementRaise_data()
{
    QTest::addColumn<QString>("employeeMonth");
    QTest::addColumn<QString>("agreement");
    QTest::addColumn<double>("raise");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("after"); // salario|Dissidio_U
    QTest::addColumn<QString>("cargo");
    const QString order = "Dissídio não pode ser computado. Verifique no cadastramento do empregado.";
    QTest::newRow("first agreement") << "" << "05/2023" << 7.5 << "" << "1075|05/2023" << "";
    // The year counts before the month: as text "03/2024" sorts before "05/2023", yet as 202403
    // against 202305 it is the later one and must be accepted.
    QTest::newRow("a later one") << "05/2023" << "03/2024" << 7.3 << "" << "1073|03/2024" << "";
    QTest::newRow("an earlier one") << "03/2024" << "05/2023" << 7.5 << order << "1000|03/2024" << "";
    // An equal month is refused too, which keeps one agreement from raising the salary twice.
    QTest::newRow("the same one") << "03/2024" << "03/2024" << 7.5 << order << "1000|03/2024" << "";
    QTest::newRow("no raise") << "" << "05/2023" << 0.0 << "Deve ser informado o valor do reajuste." << "1000|" << "";
    QTest::newRow("bad month") << "" << "13/2024" << 7.5 << "Informe campo dissídio no formato MM/AAAA" << "1000|" << "";
    QTest::newRow("letters") << "" << "ab/cdef" << 7.5 << "Informe campo dissídio no formato MM/AAAA" << "1000|" << "";
    // The function's salary is the employee's: the agreement is told, not marked, and can still
    // be applied later.
    QTest::newRow("registered function")
        << "05/2023" << "03/2024" << 7.3
        << "O reajuste não foi aplicado: o salário deste empregado é o da função \"Analista\" e muda com os aumentos "
           "dela (Histórico de aumentos)."
        << "1000|05/2023" << "Analista";
    // Only a cargo found in the funcao table ties the salary to the function; "Avulso" is not
    // seeded there, so the employee's own salary is raised.
    QTest::newRow("function not registered") << "05/2023" << "03/2024" << 7.3 << "" << "1073|03/2024" << "Avulso";
}

void TestUnion::agreementRaise()
{
    QFETCH(QString, employeeMonth);
    QFETCH(QString, agreement);
    QFETCH(double, raise);
    QFETCH(QString, message);
    QFETCH(QString, after);
    QFETCH(QString, cargo);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into funcao (Funcao, salario) values ('Analista', 1000)"));
    QVERIFY(f.sql(QStringLiteral("insert into registro (numero, Empresa, funcionario, salario, Dissidio_U, cargo) values "
                                 "('00000001', 'ACME', 'Ana', 1000, %1, %2)")
                      .arg(employeeMonth.isEmpty() ? "null" : "'" + employeeMonth + "'",
                           cargo.isEmpty() ? "null" : "'" + cargo + "'")));
    TDM &dm = f.open();
    QCOMPARE(aplicaReajusteDissidio(*dm.TblRegistro, agreement, raise), message);
    QCOMPARE(rows(f, "select salario, Dissidio_U from registro"), QStringList({after}));
}

void TestUnion::generatorSkipRules()
{
    DataFixture f;
    REQUIRE_DB(f);
    // Only two of the nine may get a contribution: the first, and the ninth, whose existing row is
    // for another reference. Number 6 shows that the union must match in case as well, and number
    // 8 that an existing row of type C blocks the reference even when type S is asked for.
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, salario, Sindicato, ContribPadrao, DtDesligamento) "
                  "values ('00000001', 'ACME', 'gerado', 1000, 'SIND', 2, null), "
                  "('00000002', 'ACME', 'sem contribuição padrão', 1000, 'SIND', null, null), "
                  "('00000003', 'ACME', 'sem salário', null, 'SIND', 2, null), "
                  "('00000004', 'ACME', 'sem sindicato', 1000, null, 2, null), "
                  "('00000005', 'ACME', 'desligado', 1000, 'SIND', 2, '2025-01-01'), "
                  "('00000006', 'ACME', 'outra grafia', 1000, 'sind', 2, null), "
                  "('00000007', 'BETA', 'outra empresa', 1000, 'SIND', 2, null), "
                  "('00000008', 'ACME', 'já tem a referência', 1000, 'SIND', 2, null), "
                  "('00000009', 'ACME', 'outra referência', 1200, 'SIND', 2, null)"));
    QVERIFY(f.sql("insert into contribsindicais (Matricula, Empresa, Referencia, Tipo) values "
                  "('00000008', 'ACME', '03/25', 'C'), ('00000009', 'ACME', '02/25', 'S')"));
    f.open();
    ContributionGenerator::Request req{"ACME", "SIND", "03/25", QDate(2025, 3, 10), "S", 0, 0};
    ContributionGenerator::Result r = ContributionGenerator::gera(req);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.written, 2);
    // Employees passed over by the rules are not refusals: seven are skipped and this count stays
    // 0.
    QCOMPARE(r.refused, 0);
    QCOMPARE(r.message(), QStringLiteral("Contribuições geradas: 2. Recusadas: 0."));
    // Type S is a day's pay: 1000 / 30 = 33.333 and 1200 / 30 = 40. ContribPadrao must be filled
    // for an employee to be taken, but its 2 does not enter the amount.
    QCOMPARE(rows(f, "select Matricula, Sindicato, Referencia, DataGuia, Tipo, Valor from contribsindicais "
                     "where Referencia = '03/25' and Tipo = 'S' order by Matricula"),
             QStringList({"00000001|SIND|03/25|2025-03-10|S|33.333", "00000009|SIND|03/25|2025-03-10|S|40"}));
    // A second run, even of another type, adds nothing.
    req.tipo = "A - Assistencial";
    r = ContributionGenerator::gera(req);
    QCOMPARE(r.written, 0);
    QCOMPARE(rows(f, "select count(*) from contribsindicais"), QStringList({"4"}));
}

void TestUnion::generatorAmountsByType()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, salario, Sindicato, ContribPadrao, Moeda) values "
                  "('00000001', 'ACME', 'Ana', 1234.50, 'SIND', 2.5, 'R$')"));
    f.open();
    // Type A takes the employee's own ContribPadrao, 2.5% of 1234.50 = 30.8625; type M takes the
    // last two values of the request, 10.10 + 1.5% of 1234.50 = 28.6175. Different references keep
    // the second call from skipping Ana.
    ContributionGenerator::gera({"ACME", "SIND", "2024", QDate(2025, 3, 10), "A", 0, 0});
    ContributionGenerator::gera({"ACME", "SIND", "2025", QDate(2025, 3, 10), "M", 10.10, 1.5});
    QCOMPARE(rows(f, "select Referencia, Tipo, Percentual, Valor, Moeda from contribsindicais order by Referencia"),
             QStringList({"2024|A|2.5|30.8625|R$", "2025|M|1.5|28.6175|R$"}));
    // An empty reference is a reference too: a second run adds nothing.
    ContributionGenerator::gera({"ACME", "SIND", "", QDate(2025, 3, 10), "S", 0, 0});
    const auto again = ContributionGenerator::gera({"ACME", "SIND", "", QDate(2025, 3, 10), "S", 0, 0});
    QCOMPARE(again.written, 0);
    QCOMPARE(rows(f, "select count(*) from contribsindicais"), QStringList({"3"}));
}

void TestUnion::generatorWindowReports()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into empresas (NomeEmpresa) values ('BETA'), ('ACME')"));
    QVERIFY(f.sql("insert ignore into tipocontrib (Tipo, Descricao) values ('A', 'Assistencial'), ('S', 'Sindical')"));
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, salario, Sindicato, ContribPadrao) values "
                  "('00000001', 'ACME', 'Ana', 1000, 'SIND', 2), ('00000002', 'ACME', 'Bia', 1000, 'SIND', 2)"));
    f.open();
    TForm89 w;
    QCOMPARE(w.empresa->currentText(), QStringLiteral("ACME"));
    QCOMPARE(w.tipo->itemText(0), QStringLiteral("A Assistencial"));
    w.sindicato->setCurrentText("SIND");
    w.referencia->setCurrentText(QString());
    QTest::keyClicks(w.referencia, "03/2025"); // keys past the column's five are not taken
    QCOMPARE(w.referencia->currentText(), QStringLiteral("03/20"));
    w.tipo->setCurrentIndex(w.tipo->findText(QStringLiteral("S Sindical")));
    // Both runs use the reference left in the box, "03/20", so the second finds Ana and Bia
    // already served and reports 0 for both counts.
    w.GeraContribuicao();
    QCOMPARE(f.script.last(), QStringLiteral("Contribuições geradas: 2. Recusadas: 0."));
    w.GeraContribuicao();
    QCOMPARE(f.script.last(), QStringLiteral("Contribuições geradas: 0. Recusadas: 0."));
}

void TestUnion::builtInTypesKeepCodeAndRow()
{
    DataFixture f;
    REQUIRE_DB(f);
    // The database already has A, C, M and S; `insert ignore` passes over the two named again and
    // adds X as the fifth.
    QVERIFY(f.sql("insert ignore into tipocontrib (Tipo, Descricao) values ('A', 'Assistencial'), ('M', 'Mensalidade'), "
                  "('X', 'Extra')"));
    TDM &dm = f.open();
    RegisterWindow w(UnionWindows::tiposContribuicao());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Dataset &d = *w.dataset();
    QVERIFY(d.locate("Tipo", "A"));
    auto *tipo = qobject_cast<QLineEdit *>(w.editor("Tipo"));
    QVERIFY(tipo);
    tipo->setFocus();
    QTRY_VERIFY(tipo->hasFocus());
    QTest::keyClick(tipo, Qt::Key_Backspace);
    QTest::keyClicks(tipo, "Z");
    w.editor("Descricao")->setFocus();
    // The typed Z must not reach the dataset, so the value is checked after the focus has moved to
    // another field.
    QTRY_COMPARE(d.value("Tipo").toString(), QStringLiteral("A"));
    QVERIFY(w.postRow().ok());
    QVERIFY(d.locate("Tipo", "M"));
    w.button("Exclui")->click();
    QCOMPARE(rows(f, "select count(*) from tipocontrib"), QStringList({"5"}));
    QVERIFY(d.locate("Tipo", "X"));
    // Queued only now: given earlier, the answer could have been used up by a question about M.
    f.script.yes();
    w.button("Exclui")->click();
    QCOMPARE(f.script.texts().last(), QStringLiteral("Deseja apagar realmente \"Extra\" ?"));
    QCOMPARE(rows(f, "select Tipo from tipocontrib order by Tipo"), QStringList({"A", "C", "M", "S"}));
    (void)dm;
    w.close();
}

void TestUnion::builtInTypesComeWithTheDatabase()
{
    DataFixture f;
    REQUIRE_DB(f);
    // Nothing is seeded here, so these four types come with the schema; the generator window must
    // offer all of them.
    QCOMPARE(rows(f, "select Tipo from tipocontrib order by Tipo"), QStringList({"A", "C", "M", "S"}));
    f.open();
    TForm89 w;
    QCOMPARE(w.tipo->count(), 4);
}

void TestUnion::contributionsWindow()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert ignore into tipocontrib (Tipo, Descricao) values ('A', 'Assistencial'), ('S', 'Sindical')"));
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, salario) values ('00000001', 'ACME', 'Ana', 2000)"));
    TDM &dm = f.open();
    // Set before the window is built: they name the employee whose contribution is entered and
    // whose salary the agreement button raises.
    context().MatriculaAtual = "00000001";
    context().EmpresaAtual = "ACME";
    TForm19 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.novo();
    QCOMPARE(dm.TblSindical->value("Tipo").toString(), QStringLiteral("S"));
    QVERIFY(!w.acordo->isVisible());
    dm.TblSindical->setValue("Tipo", "A");
    w.Ver();
    QVERIFY(w.acordo->isVisible());
    // The amount from the percentage, only while none was typed.
    dm.TblSindical->setValue("Percentual", 1.234);
    // Called directly in place of leaving the percentage field. On the salary of 2000 the first
    // call fills in 24.6; at the second, 5% would be 100, but Valor is already filled and stays.
    w.DBEdit5Exit();
    QCOMPARE(dm.TblSindical->value("Valor").toDouble(), 24.6);
    dm.TblSindical->setValue("Percentual", 5.0);
    w.DBEdit5Exit();
    QCOMPARE(dm.TblSindical->value("Valor").toDouble(), 24.6);
    w.referencia->setFocus();
    w.referencia->selectAll();
    QTest::keyClicks(w.referencia, "2025-extra");
    QCOMPARE(w.referencia->text(), QStringLiteral("2025-"));
    dm.TblSindical->setValue("Dissidio", "05/2024");
    dm.TblSindical->setValue("ReajusteSalarial", 7.3);
    w.sButton6Click();
    // 2000 raised by 7.3% is 2146, and the employee is marked with 05/2024; that mark is why the
    // second click is refused.
    QCOMPARE(rows(f, "select salario, Dissidio_U from registro"), QStringList({"2146|05/2024"}));
    w.sButton6Click();
    QCOMPARE(f.script.last(), QStringLiteral("Dissídio não pode ser computado. Verifique no cadastramento do empregado."));
    // The test never posts the record itself, so finding it in the table shows that the calls
    // above stored it, the new percentage of 5 beside the earlier amount.
    QCOMPARE(rows(f, "select Tipo, Percentual, Valor from contribsindicais"), QStringList({"A|5|24.6"}));
    w.close();
}

// The agreement's month is taken as its mask means or refused on leaving, naming the field: typed in
// part it would be kept as "03/20  ", a month the raise can never read.
void TestUnion::agreementMonthTypedInPartIsRefused()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert ignore into tipocontrib (Tipo, Descricao) values ('A', 'Assistencial'), ('S', 'Sindical')"));
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, salario) values "
                  "('00000001', 'Filial 01 Serviços Ltda', 'Ana Lúcia', 2000), ('00000002', 'Filial 01 Serviços Ltda', 'Bruno Éden', 1800)"));
    TDM &dm = f.open();
    context().MatriculaAtual = "00000001";
    context().EmpresaAtual = "Filial 01 Serviços Ltda";
    TForm19 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.novo();
    dm.TblSindical->setValue("Tipo", "A");
    w.Ver();
    auto *dissidio = w.findChild<MaskedEdit *>("Dissidio");
    QVERIFY(dissidio && dissidio->isVisible());
    // The first entry lacks two digits of the year, the second also has month 13, and the third is
    // whole. The whole one must come last, because its value is compared after the loop.
    for (const auto &[keys, refused] : {std::pair{"0320", true}, std::pair{"1324", true}, std::pair{"052024", false}}) {
        dissidio->setFocus();
        // A refused entry is still in the field at the next round, so it is emptied and the cursor
        // put at the start of the mask before new keys go in.
        dissidio->selectAll();
        QTest::keyClick(dissidio, Qt::Key_Delete);
        dissidio->home(false);
        QTest::keyClicks(dissidio, keys);
        f.script.clear();
        QTest::keyClick(dissidio, Qt::Key_Tab);
        const QString shown = dissidio->displayText().remove('_').trimmed();
        if (refused) {
            QTRY_COMPARE(f.script.texts(),
                         QStringList{QStringLiteral("Dissídio coletivo (mm/aaaa): \"%1\" não é um mês válido. Informe mês e ano (mm/aaaa).")
                                         .arg(shown)});
            // A refusal also brings the focus back to the field; both checks wait, since this may
            // happen only once pending events are handled.
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dissidio));
        } else {
            // There is nothing to wait for when no message is expected, so a late one gets 50 ms
            // to appear before its absence is checked.
            QTest::qWait(50);
            QVERIFY2(f.script.texts().isEmpty(), qPrintable(f.script.texts().join(" | ")));
        }
    }
    QCOMPARE(dissidio->value().toString(), QStringLiteral("05/2024"));
    w.close();
}

QTEST_MAIN(TestUnion)
#include "tst_union.moc"
