/*
 * Checks the values that the data module works out for a row and the rules that complete or refuse
 * a row when it is posted. The tests seed plain rows by SQL, open the tables, move the datasets to
 * a row and read its calculated fields by name like stored ones. Some go on to edit the row, to
 * see the values recomputed before anything is posted. Each test has a database of its own, so no
 * order between them matters. The last one measures cost instead of values, by counting
 * statements.
 */
#include "tests/data/data_fixture.h"


// The calculated fields and the checks before posting of the event and reference tables.
class TestCalculated : public QObject {
    Q_OBJECT
private slots:
    void leaveDays_data();
    void leaveDays();
    void employeeNameOfMealsAndProtocols();
    void stockOfLoanItems();
    void benefitShareAndOccurrenceSummary();
    void salariesAroundCollectiveRaises();
    void raiseSalariesWhenTheHistoryCannotBeRead();
    void collectiveRaiseWithoutSalaryOrPercentageIsNotStored_data();
    void collectiveRaiseWithoutSalaryOrPercentageIsNotStored();
    void balanceOfFinancialEntries();
    void payrollSheetDeductions();
    void routeWithoutNameIsStoredAsNC();
    void gridPageCostsAFixedNumberOfStatements();
};

// A null QVariant in the last two columns means that the field itself must be null, which is not
// the same as a count of 0.
void TestCalculated::leaveDays_data()
{
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<QDate>("retorno");
    QTest::addColumn<QVariant>("horasFora");
    QTest::addColumn<QVariant>("diasLicenca");
    QTest::addColumn<QVariant>("diasRetorno");
    const QDate d10(2025, 3, 10);
    // Both ends count: from the 10th to the 10th is 1 day, and up to the return on the 11th is 2.
    QTest::newRow("one day") << d10 << d10 << QDate(2025, 3, 11) << QVariant() << QVariant(1) << QVariant(2);
    // Hours away on a single day with the return on that day count as no day at all, so both
    // results are 0 and not null.
    QTest::newRow("hours of one day") << d10 << d10 << d10 << QVariant(QTime(2, 30)) << QVariant(0) << QVariant(0);
    // This row is refused, so its null counts are never compared.
    QTest::newRow("end before start") << d10 << QDate(2025, 3, 9) << QDate() << QVariant() << QVariant() << QVariant();
    // The 10th to the 16th is 7 days and up to the 17th is 8. HorasFora is filled here too, but
    // over several days it does not bring the count to 0.
    QTest::newRow("a week") << d10 << QDate(2025, 3, 16) << QDate(2025, 3, 17) << QVariant(QTime(1, 0)) << QVariant(7)
                            << QVariant(8);
    // Without a start both counts are null, even though the end and the return are known. The row
    // itself is accepted.
    QTest::newRow("no start") << QDate() << d10 << d10 << QVariant() << QVariant() << QVariant();
}

// Posts one leave and then either expects the refusal or reads the two counts back from the stored
// row.
void TestCalculated::leaveDays()
{
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(QDate, retorno);
    QFETCH(QVariant, horasFora);
    QFETCH(QVariant, diasLicenca);
    QFETCH(QVariant, diasRetorno);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) values ('00000001', 'ACME', 'Ana')"));
    TDM &dm = f.open();
    const DbError e = insertRow(*dm.TblLicencas, {{"DataDe", de}, {"DataAte", ate}, {"DataRetorno", retorno},
                                                  {"HorasFora", horasFora}});
    // Both dates must be known for the order to be judged, so the row without a start takes the
    // path below.
    if (de.isValid() && ate.isValid() && ate < de) {
        // Refused: no count of days is ever made from a leave that ends before it starts.
        QVERIFY2(e.message.startsWith(QStringLiteral("A data de \"Até\"")), qPrintable(e.message));
        // The refusal must also leave nothing behind in the table.
        QCOMPARE(f.db.scalar("select count(*) from licencas").toInt(), 0);
        return;
    }
    QVERIFY(e.ok());
    // Read after a refresh, so that the counts hold for the row as stored and not just for the
    // values typed in.
    QVERIFY(dm.TblLicencas->refresh().ok());
    const QVariant dl = dm.TblLicencas->value("DiasLicenca");
    const QVariant dr = dm.TblLicencas->value("DiasRetorno");
    // Null is compared on its own because toInt() turns a null into 0, which would pass for the
    // count of 0 in the "hours" row.
    QCOMPARE(dl.isNull(), diasLicenca.isNull());
    QCOMPARE(dr.isNull(), diasRetorno.isNull());
    if (!diasLicenca.isNull())
        QCOMPARE(dl.toInt(), diasLicenca.toInt());
    if (!diasRetorno.isNull())
        QCOMPARE(dr.toInt(), diasRetorno.toInt());
}

void TestCalculated::employeeNameOfMealsAndProtocols()
{
    DataFixture f;
    REQUIRE_DB(f);
    // One number in two companies: a name looked up by number alone would give the wrong person
    // for one of them.
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) values "
                  "('00000001', 'ACME', 'Ana Souza'), ('00000001', 'BETA', 'Beto Dias')"));
    QVERIFY(f.sql("insert into refeicao (Matricula, Empresa, data) values ('00000001', 'ACME', '2025-03-03'), "
                  "('00000001', 'BETA', '2025-03-03'), ('00000009', 'ACME', '2025-03-03'), "
                  "('00000001', 'ACME', '2025-03-04')"));
    QVERIFY(f.sql("insert into protocolo (Matricula, Empresa, Assunto) values ('00000001', 'BETA', 'Férias'), "
                  "('00000002', 'BETA', 'Atestado')"));
    TDM &dm = f.open();
    QStringList meals;
    // The rows went in as Ana, Beto, unknown, Ana, but the list expected below has both of Ana's
    // together: the dataset sorts them itself.
    for (bool ok = dm.TblRefeicao->first(); ok && !dm.TblRefeicao->eof(); ok = dm.TblRefeicao->next())
        meals << dm.TblRefeicao->value("funcionario").toString();
    // Same number in two companies: each row its own company's employee; an unknown number: empty.
    QCOMPARE(meals, QStringList({"Ana Souza", "Ana Souza", "Beto Dias", ""}));
    QVERIFY(dm.TblProtocolo->first());
    QCOMPARE(dm.TblProtocolo->value("Empregado").toString(), QStringLiteral("Beto Dias"));
    // Number 00000002 is not in registro. The protocol is still listed, with an empty name.
    QVERIFY(dm.TblProtocolo->next());
    QVERIFY(dm.TblProtocolo->value("Empregado").toString().isEmpty());
}

void TestCalculated::stockOfLoanItems()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into itens (Codigo, Descricao) values (1, 'Bota'), (2, 'Luva'), (3, 'Capacete')"));
    // Item 1 has two entries so that a sum and a weighted mean are needed; item 2 has none, and
    // item 3 is never lent.
    QVERIFY(f.sql("insert into entradaitens (Codigo, Quantidade, Valor) values (1, 10, 30), (1, 30, 34), (3, 5, 0.1)"));
    QVERIFY(f.sql("insert into emprestado (MATRICULA, EMPRESA, Codigo, QUANTIDADE, HORA) values "
                  "('00000001', 'ACME', 1, 4, '08:00'), ('00000001', 'ACME', 2, 3, '08:00')"));
    TDM &dm = f.open();
    QVERIFY(dm.TblItens->locate("Codigo", 1));
    QCOMPARE(dm.TblItens->value("QtEntrada").toDouble(), 40.0);
    QCOMPARE(dm.TblItens->value("QtEntregue").toDouble(), 4.0);
    // Stock is what entered less what was lent, 40 - 4.
    QCOMPARE(dm.TblItens->value("SaldoEstoque").toDouble(), 36.0);
    // The mean is weighted by quantity; the plain mean of 30 and 34 would be 32.
    QCOMPARE(dm.TblItens->value("ValorMedio").toDouble(), 33.0); // (10*30 + 30*34) / 40
    // Lent without entries: nothing entered, no mean value, a negative stock.
    QVERIFY(dm.TblItens->locate("Codigo", 2));
    QCOMPARE(dm.TblItens->value("QtEntrada").toDouble(), 0.0);
    // With a quantity of 0 there is nothing to divide by, so this case must be caught before the
    // division.
    QCOMPARE(dm.TblItens->value("ValorMedio").toDouble(), 0.0);
    QCOMPARE(dm.TblItens->value("SaldoEstoque").toDouble(), -3.0);
    QVERIFY(dm.TblItens->locate("Codigo", 3));
    QCOMPARE(dm.TblItens->value("SaldoEstoque").toDouble(), 5.0);
    QCOMPARE(dm.TblItens->value("ValorMedio").toDouble(), 0.1);
}

void TestCalculated::benefitShareAndOccurrenceSummary()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) values ('00000001', 'ACME', 'Ana')"));
    QVERIFY(f.sql("insert into beneficios (MATRICULA, EMPRESA, VALOR, VALOREMPRESA) values ('00000001', 'ACME', 250.3, 200.1)"));
    // Ten characters longer than the summary, so that the cut to 140 shows.
    QVERIFY(f.sql(QStringLiteral("insert into ocorrencias (Numero, Empresa, Data, Ocorrencia) values "
                                 "('00000001', 'ACME', '2025-03-10', '%1')")
                      .arg(QString(150, QLatin1Char('o')))));
    TDM &dm = f.open();
    // VALOR less VALOREMPRESA, 250.3 - 200.1. QCOMPARE allows doubles a tiny relative difference,
    // so binary rounding does not fail it.
    QCOMPARE(dm.tblBeneficio->value("Total").toDouble(), 50.2);
    QCOMPARE(dm.TblOcorrencias->value("Texto").toString(), QString(140, QLatin1Char('o')));
    // Changing a value of the row being edited recomputes its share.
    QVERIFY(dm.tblBeneficio->edit().ok());
    dm.tblBeneficio->setValue("VALOREMPRESA", 50.3);
    // 250.3 - 50.3, already right before any post: setting the value is enough to recompute the
    // row.
    QCOMPARE(dm.tblBeneficio->value("Total").toDouble(), 200.0);
}

void TestCalculated::salariesAroundCollectiveRaises()
{
    DataFixture f;
    REQUIRE_DB(f);
    // The starting and current salaries differ, so the two calculated fields cannot be mistaken
    // for each other.
    QVERIFY(f.sql("insert into funcao (Funcao, SalarioInicial, salario) values ('Motorista', 1000, 1300)"));
    QVERIFY(f.sql("insert into historicodissidios (Cargo, Data, Salario, Percentual) values "
                  "('Motorista', '2023-05-01', 1100, 10), ('Motorista', '2024-05-01', 1200, 9.09), "
                  "('Motorista', '2024-05-01', 1250, 4.17), ('Motorista', '2025-05-01', 1300, 4)"));
    TDM &dm = f.open();
    QVERIFY(dm.TblFuncao->locate("Funcao", "Motorista"));
    QList<double> anterior, atual;
    for (bool ok = dm.TblDissidios->first(); ok && !dm.TblDissidios->eof(); ok = dm.TblDissidios->next()) {
        // In date order, 1100 has no raise before it and gets 1000. The pair of 2024-05-01 get
        // each other's salary, 1250 and 1200. The raise to 1300 gets 1250, the one entered last of
        // that pair.
        anterior << dm.TblDissidios->value("SalarioAnterior").toDouble();
        atual << dm.TblDissidios->value("SalarioAtual").toDouble();
    }
    // The first raise starts from the function's starting salary; two raises of the same day
    // each see the other one as earlier or equal (the latest other row of that day counts).
    QCOMPARE(anterior, QList<double>({1000, 1250, 1200, 1250}));
    // The current salary is the function's own `salario`, the same on every raise whatever that
    // raise's amount.
    QCOMPARE(atual, QList<double>({1300, 1300, 1300, 1300}));
}

// Breaks the sources of the two salaries one after the other, while a raise is being edited, and
// checks what each falls back to.
void TestCalculated::raiseSalariesWhenTheHistoryCannotBeRead()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into funcao (Funcao, SalarioInicial, salario) values ('Motorista', 1000, 1300)"));
    QVERIFY(f.sql("insert into historicodissidios (Cargo, Data, Salario, Percentual) values "
                  "('Motorista', '2023-05-01', 1100, 10), ('Motorista', '2024-05-01', 1200, 9.09)"));
    TDM &dm = f.open();
    QVERIFY(dm.TblFuncao->locate("Funcao", "Motorista"));
    QVERIFY(dm.TblDissidios->last());
    // The normal result, taken first so that the change to 1000 below can be put down to the
    // failed statement.
    QCOMPARE(dm.TblDissidios->value("SalarioAnterior").toDouble(), 1100.0);
    // The history's salary column is gone: the statement that reads the raises fails, and the
    // raise being edited falls back to the function's starting salary.
    QVERIFY(dm.TblDissidios->edit().ok());
    // Limits how long the ALTER waits for a lock on the table, so a table still in use fails the
    // test after 10 seconds instead of stalling it.
    QVERIFY(f.sql("set session lock_wait_timeout = 10"));
    QVERIFY(f.sql("alter table historicodissidios change Salario SalarioAntigo double"));
    // Motivo plays no part in the salaries; setting it is just a way to have the edited row's
    // calculated fields worked out again.
    dm.TblDissidios->setValue("Motivo", "Acordo");
    QCOMPARE(dm.TblDissidios->value("SalarioAnterior").toDouble(), 1000.0);
    // Comes from the function's row, which can still be read, so it is unaffected.
    QCOMPARE(dm.TblDissidios->value("SalarioAtual").toDouble(), 1300.0);
    // Without the function either: 0, and no current salary.
    QVERIFY(f.sql("delete from funcao"));
    // TblFuncao has not been reread since the deletion, so the results below show that the
    // salaries are looked up in the database.
    dm.TblDissidios->setValue("Motivo", "Convenção");
    const QVariant anterior = dm.TblDissidios->value("SalarioAnterior");
    QVERIFY(anterior.isValid() && !anterior.isNull());
    QCOMPARE(anterior.toDouble(), 0.0);
    QVERIFY(dm.TblDissidios->value("SalarioAtual").isNull());
    // The edit served only to trigger the recomputing, so it is dropped without writing to the
    // altered table.
    dm.TblDissidios->cancel();
}

// In each row just one of the two values is unusable, so the message tells which check refused it.
// Zero and null must be treated alike.
void TestCalculated::collectiveRaiseWithoutSalaryOrPercentageIsNotStored_data()
{
    QTest::addColumn<QVariant>("salario");
    QTest::addColumn<QVariant>("percentual");
    QTest::addColumn<QString>("message");
    QTest::newRow("0 %") << QVariant(1100.0) << QVariant(0.0) << "Informe percentual!";
    QTest::newRow("no %") << QVariant(1100.0) << QVariant() << "Informe percentual!";
    QTest::newRow("salary 0") << QVariant(0.0) << QVariant(10.0) << "Informe o salário!";
    QTest::newRow("no salary") << QVariant() << QVariant(10.0) << "Informe o salário!";
}

void TestCalculated::collectiveRaiseWithoutSalaryOrPercentageIsNotStored()
{
    QFETCH(QVariant, salario);
    QFETCH(QVariant, percentual);
    QFETCH(QString, message);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into funcao (Funcao, SalarioInicial) values ('Motorista', 1000)"));
    TDM &dm = f.open();
    // If fillRequired() should turn a null into 0, the outcome stays the same, as both are
    // refused.
    const DbError e = insertRow(*dm.TblDissidios, {{"Data", QDate(2025, 5, 1)}, {"Salario", salario},
                                                   {"Percentual", percentual}});
    // The user has been told by a dialog, so the caller gets Cancelled; the leave's refusal in
    // leaveDays() instead carries its text in the error.
    QCOMPARE(e.kind, DbError::Kind::Cancelled);
    QCOMPARE(f.script.texts(), QStringList{message});
    // The insertion is given up entirely: the dataset is back to browsing and no row remains to
    // correct.
    QCOMPARE(dm.TblDissidios->state(), Dataset::State::Browse);
    QCOMPARE(f.db.scalar("select count(*) from historicodissidios").toInt(), 0);
}

void TestCalculated::balanceOfFinancialEntries()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) values "
                  "('00000001', 'ACME', 'Ana'), ('00000002', 'ACME', 'Bia')"));
    QVERIFY(f.sql("insert into conta (Descricao, Tipo) values ('Salário', 'C'), ('Vale', 'D')"));
    // For Ana the credit of 1500.1 less the debit of 200.2 gives 1299.90. The 999 goes to an
    // account that `conta` does not have, and must not change that.
    QVERIFY(f.sql("insert into lancamentos (Matricula, Empresa, Data, Conta, Valor) values "
                  "('00000001', 'ACME', '2025-03-01', 'Salário', 1500.1), "
                  "('00000001', 'ACME', '2025-03-05', 'Vale', 200.2), "
                  "('00000001', 'ACME', '2025-03-06', 'Sem conta', 999), "
                  "('00000002', 'ACME', '2025-03-06', 'Vale', 50)"));
    TDM &dm = f.open();
    // Every entry of the employee shows the whole balance; an entry of an unknown account counts
    // as neither credit nor debit.
    QStringList saldos;
    // Covers three of the four entries, those of the current employee in TblRegistro. Two fixed
    // decimals keep binary rounding out of the comparison.
    for (bool ok = dm.TblLancamentos->first(); ok && !dm.TblLancamentos->eof(); ok = dm.TblLancamentos->next())
        saldos << QString::number(dm.TblLancamentos->value("Saldo").toDouble(), 'f', 2);
    QCOMPARE(saldos, QStringList({"1299.90", "1299.90", "1299.90"}));
    QCOMPARE(dm.TblLancamentos->value("Tipo").toString(), QString());
    // Moving to the next employee is enough for the entries to follow. Bia has a single debit of
    // 50, hence -50.
    QVERIFY(dm.TblRegistro->next());
    QCOMPARE(dm.TblLancamentos->value("Saldo").toDouble(), -50.0);
    QCOMPARE(dm.TblLancamentos->value("Tipo").toString(), QStringLiteral("D"));
}

void TestCalculated::payrollSheetDeductions()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into folha (Matricula, Empresa, Mes, Liquido, deposbanco) values "
                  "('00000001', 'ACME', '03/2025', 2000.5, 1500.2), ('00000001', 'ACME', '04/2025', 1000, 1000)"));
    // Expenses must match on employee, company and month: 40.5 + 100 gives 140.5, and the 7 at
    // BETA stays out.
    QVERIFY(f.sql("insert into despesasmes (Matricula, Empresa, mes, rubrica, valor) values "
                  "('00000001', 'ACME', '03/2025', 'Farmácia', 40.5), ('00000001', 'ACME', '03/2025', 'Ótica', 100), "
                  "('00000001', 'BETA', '03/2025', 'Farmácia', 7)"));
    TDM &dm = f.open();
    QVERIFY(dm.TblFolha->first());
    QCOMPARE(dm.TblFolha->value("descontosmes").toDouble(), 140.5);
    // Liquido less deposbanco, 2000.5 - 1500.2; the month's deductions of 140.5 do not enter into
    // it.
    QCOMPARE(dm.TblFolha->value("receberfora").toDouble(), 500.3);
    QVERIFY(dm.TblFolha->next());
    // A month without expenses gives 0.
    QCOMPARE(dm.TblFolha->value("descontosmes").toDouble(), 0.0);
    QCOMPARE(dm.TblFolha->value("receberfora").toDouble(), 0.0);
}

void TestCalculated::routeWithoutNameIsStoredAsNC()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into empresastransporte (Empresa) values ('Viação Rio')"));
    TDM &dm = f.open();
    // Trajeto and Empresa are both left out. Had fillRequired() put its "X" into either, the
    // comparisons below would fail.
    QVERIFY(insertRow(*dm.TblLinhas, {{"Valor", 4.3}}).ok());
    QCOMPARE(f.db.scalar("select Trajeto from linhas").toString(), QStringLiteral("N/C"));
    // The company is filled in from the only transport company there is.
    QCOMPARE(f.db.scalar("select Empresa from linhas").toString(), QStringLiteral("Viação Rio"));
}

void TestCalculated::gridPageCostsAFixedNumberOfStatements()
{
    DataFixture f;
    REQUIRE_DB(f);
    // seq_1_to_150 is a virtual table of MariaDB's Sequence engine, so this needs such a server.
    // lpad turns 1 into 00000001, which keeps the numbers equal in both tables.
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) "
                  "select lpad(seq, 8, '0'), 'ACME', concat('Empregado ', seq) from seq_1_to_150"));
    QVERIFY(f.sql("insert into refeicao (Matricula, Empresa, data) "
                  "select lpad(seq, 8, '0'), 'ACME', '2025-03-03' from seq_1_to_150"));
    TDM &dm = f.open();
    // open() has already loaded this table, so it is closed and opened again with pages of 200,
    // which hold all 150 rows at once.
    dm.TblRefeicao->close();
    dm.TblRefeicao->setPageSize(200);
    // The counter covers more than this dataset and is already running, so only the difference
    // from here on counts.
    const qint64 before = Dataset::statementCount();
    QVERIFY(dm.TblRefeicao->open().ok());
    int named = 0;
    for (bool ok = dm.TblRefeicao->first(); ok && !dm.TblRefeicao->eof(); ok = dm.TblRefeicao->next())
        named += dm.TblRefeicao->value("funcionario").toString().startsWith(QStringLiteral("Empregado ")) ? 1 : 0;
    // Without this check, names left empty would also keep the number of statements low.
    QCOMPARE(named, 150);
    // One page of 150 rows: a handful of statements, not one per row.
    QVERIFY2(Dataset::statementCount() - before < 10,
             qPrintable(QString::number(Dataset::statementCount() - before)));
}

QTEST_MAIN(TestCalculated)
#include "tst_calculated.moc"
