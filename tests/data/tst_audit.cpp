/*
 * Checks the audit log by posting and removing rows through the data module and comparing the
 * texts that arrive in `acessos`. Each test builds its own DataFixture, so it starts from an empty
 * log, a fixed clock and the user "tester". Starting rows go in as plain SQL before the tables
 * open, which leaves the log empty until the module itself writes. One data-driven test covers the
 * wording table by table; the others cover the contents of an audit row, the moment it is written
 * and posts that fail or repeat.
 */
#include "tests/data/data_fixture.h"

#include <QSqlQuery>

// The audit log: the texts of the forty audited tables, when they are written and which row they
// name.
class TestAudit : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order declared here and takes the slot ending in _data
    // as the source of rows for the slot of the same name.
    void textsOfEachTable_data();
    void textsOfEachTable();
    void auditRowTakesUserClockAndAction();
    void deletionNamesTheDeletedRowNotTheNextOne();
    void refusedInsertionWritesNoText();
    void employeePostedTwiceWritesTwoRows();
};

namespace {

// Must equal the number of the employee that textsOfEachTable() seeds: the tables tied to an
// employee end their text with it.
const QString Emp = QStringLiteral("00000001");

// Lets a table row be written as a literal list of pairs. A key given twice keeps its last value,
// since insert() replaces.
QVariantMap m(std::initializer_list<std::pair<QString, QVariant>> list)
{
    QVariantMap out;
    for (const auto &p : list)
        out.insert(p.first, p.second);
    return out;
}

} // namespace

// Feeds textsOfEachTable(), which runs once for each row. The column names here must match the
// names that its QFETCH lines ask for, and the types must match too.
void TestAudit::textsOfEachTable_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QStringList>("afterPost"); // texts written by storing the new row
    QTest::addColumn<QString>("afterDelete");   // text written by deleting it (empty: none)

    // The dataset's name doubles as the tag of the test row, so a failure report tells which table
    // it was.
    const auto row = [](const char *ds, QVariantMap v, QStringList post, QString del) {
        QTest::newRow(ds) << QString::fromLatin1(ds) << v << post << del;
    };
    // Takes number 00000002 because 00000001 at ACME is already seeded. The text names the
    // employee, not the number.
    row("TblRegistro", m({{"numero", "00000002"}, {"Empresa", "ACME"}, {"funcionario", "Bruno Lima"}}),
        {"INSERIDO registro na tabela de registro Bruno Lima"}, "DELETADO registro na tabela de registros Bruno Lima");
    // One post writes two texts here, the insertion and then a modification, so both are expected
    // in that order.
    row("TblTransporte", m({{"Empresa", "Viação Nova"}}),
        {"INSERIDO registro na tabela de Transportes Viação Nova",
         "MODIFICAÇÃO no registro na tabela de Transportes Viação Nova"},
        "DELETADO registro na tabela de Transportes Viação Nova");
    row("TblComprovantes", m({{"Documento", "RG"}}), {"INSERIDO registro na tabela de Comprovantes RG"},
        "DELETADO registro na tabela de Comprovantes RG");
    row("TblTipoEmpregado", m({{"Tipo", "Mensalista"}}), {"INSERIDO registro na tabela de Tipo de Empregado Mensalista"},
        "DELETADO registro na tabela de Tipo de Empregado Mensalista");
    row("TblUnidades", m({{"Unidade", "Oficina"}}), {"INSERIDO registro na tabela de Unidades Oficina"},
        "DELETADO registro na tabela de Unidades Oficina");
    row("TblEmpresas", m({{"NomeEmpresa", "Beta Ltda"}}), {"INSERIDO registro na tabela de Empresas Beta Ltda"},
        "DELETADO registro na tabela de Empresas Beta Ltda");
    row("TblSalFamilia", m({{"Filho", "Carla"}}), {"INSERIDO registro na tabela de Salário Família Carla"},
        "DELETADO registro na tabela de Salário Família Carla");
    row("TblCursos", m({{"Cursos", "NR-10"}}), {"INSERIDO registro na tabela de Cursos NR-10"},
        "DELETADO registro na tabela de Cursos NR-10");
    row("TblCursosporFuncao", m({{"Curso", "NR-35"}}), {"INSERIDO registro na tabela de Cursos por Função NR-35"},
        "DELETADO registro na tabela de Cursos por Função NR-35");
    row("TblConfig", m({{"Informacao", "Versao"}}), {"INSERIDO registro na tabela de Configurações Versao"},
        "DELETADO registro na tabela de Configurações Versao");
    // Storing a new function writes nothing; deleting it is what leaves a trace.
    row("TblFuncao", m({{"Funcao", "Pintor"}}), {}, "DELETADO registro na tabela de Função Pintor");
    row("TblVacina", m({{"Filho", "Carla"}}), {"INSERIDO registro na tabela de Vacinas Carla"},
        "DELETADO registro na tabela de Vacinas Carla");
    row("TblTitular", m({{"Empresa", "Matriz SA"}}), {"INSERIDO registro na tabela de Titular - Matriz Matriz SA"},
        "DELETADO registro na tabela de Titular - Matriz Matriz SA");
    row("Tblestados", m({{"UF", "RJ"}}), {"INSERIDO registro na tabela de Estados RJ"},
        "DELETADO registro na tabela de Estados RJ");
    // No values are given, yet the text ends with the employee's number: the new row gets its
    // employee from the module, not from the test.
    row("TblSindical", {}, {"INSERIDO registro na tabela de Contr. Sindical " + Emp},
        "DELETADO registro na tabela de Contr. Sindical " + Emp);
    row("TblAumentos", {}, {"INSERIDO registro na tabela de Aumentos Salariais " + Emp},
        "DELETADO registro na tabela de Aumentos Salariais " + Emp);
    row("Tblferias", {}, {"INSERIDO registro na tabela de Férias " + Emp}, "DELETADO registro na tabela de Férias " + Emp);
    row("Tblremetente", m({{"Remetente", "RH"}}), {"INSERIDO registro na tabela de Remetentes RH"},
        "DELETADO registro na tabela de Remetentes RH");
    row("Tblrelacionamento", m({{"C_Origem", "A1"}}), {"INSERIDO registro na tabela de Relacionamentos A1"},
        "DELETADO registro na tabela de Relacionamentos A1");
    // Dates appear in the text as day/month/year, so 2025-03-10 is expected as 10/03/2025.
    row("TblOcorrencias", m({{"Data", QDate(2025, 3, 10)}}), {"INSERIDO registro na tabela de Ocorrências 10/03/2025"},
        "DELETADO registro na tabela de Ocorrências 10/03/2025");
    row("TblUsuarios", m({{"Usuario", "maria"}}), {"INSERIDO registro na tabela de Usuários maria"},
        "DELETADO registro na tabela de Usuários maria");
    row("TblAdicionais", {}, {"INSERIDO registro na tabela de Adicionais " + Emp},
        "DELETADO registro na tabela de Adicionais " + Emp);
    row("TblCipa", {}, {"INSERIDO registro na tabela de CIPA " + Emp}, "DELETADO registro na tabela de CIPA " + Emp);
    row("TblAcidentes", m({{"Data", QDate(2025, 3, 11)}}), {"INSERIDO registro na tabela de Acidentes 11/03/2025"},
        "DELETADO registro na tabela de Acidentes 11/03/2025");
    // This text ends with C001, the Codigofunci of the seeded employee, where other tables use the
    // number.
    row("TblProrroga", {}, {}, "DELETADO registro na tabela de Prorrogações C001");
    row("TblCursosRealizados", m({{"Curso", "NR-10"}}), {"INSERIDO registro na tabela de Cursos realizados NR-10"},
        "DELETADO registro na tabela de Cursos realizados NR-10");
    row("TblEscala", m({{"DataDe", QDate(2025, 3, 10)}}), {}, "DELETADO registro na tabela de escalas " + Emp);
    row("TblBancos", m({{"Banco", "Banco do Brasil"}, {"Agencia", "1234"}}),
        {"INSERIDO registro na tabela de bancos Banco do Brasil"}, "DELETADO registro na tabela de bancos Banco do Brasil");
    // The Registro value does not show up in the text, which names the employee instead.
    row("TblOutrosReg", m({{"Registro", "00000009"}}), {"INSERIDO registro na tabela de Outros registros " + Emp},
        "DELETADO registro na tabela de Outros registros " + Emp);
    row("TblOutrasCart", {}, {"INSERIDO registro na tabela de Outras carteiras " + Emp},
        "DELETADO registro na tabela de Outras carteiras " + Emp);
    row("TblMoeda", m({{"Sigla", "R$"}, {"Moeda", "real"}}), {"INSERIDO registro na tabela de moedas real"},
        "DELETADO registro na tabela de moedas real");
    row("TblBancoImagens", {}, {"INSERIDO registro na tabela de imagens " + Emp},
        "DELETADO registro na tabela de imagens " + Emp);
    row("TblEntradaHora", m({{"Data", QDate(2025, 3, 10)}}), {}, "DELETADO registro na tabela de entrada de horas " + Emp);
    // The text names the transport company seeded by the test, not the Trajeto given here. The
    // wording also differs between insertion ("linhas de ônibus") and deletion ("linhas").
    row("TblLinhas", m({{"Trajeto", "Centro"}}), {"INSERIDO registro na tabela de linhas de ônibus Viação Rio"},
        "DELETADO registro na tabela de linhas Viação Rio");
    row("TblPagamentoBanco", m({{"Data", QDate(2025, 3, 10)}}), {},
        "DELETADO registro na tabela de pagamento de banco de horas " + Emp);
    row("TblAdiantamentos", {}, {}, "DELETADO registro na tabela de adiantamentos " + Emp);
    row("tblBeneficio", {}, {"INSERIDO registro na tabela de benefício " + Emp},
        "DELETADO registro na tabela de benefício " + Emp);
    row("TblContas", m({{"Descricao", "Salário"}, {"Tipo", "C"}}), {"INSERIDO registro na tabela de contas Salário"},
        "DELETADA conta na tabela de contas Salário");
    // Two parts make up this text, the employee's number and the description, joined by " - ".
    row("TblLancamentos", m({{"Descricao", "Vale"}}), {"INSERIDO registro na tabela de lançamentos " + Emp + " - Vale"},
        "DELETADO Lançamento " + Emp + " - Vale");
    // The insertion names the beneficiary but the deletion names the employee, so the two expected
    // texts cannot be derived from each other.
    row("TblPensao", m({{"Beneficiario", "Rita"}}), {"INSERIDO registro na tabela de pensão alimentícia Rita"},
        "DELETADO registro na tabela de Pensão alimentícia " + Emp);
    // Tables outside the audit list write nothing.
    row("TblFeriados", m({{"DiaMes", "25/12"}}), {}, "");
    row("TblLicencas", {}, {}, "");
}

// Takes one table through a full round, a new row stored and then deleted, and compares the whole
// log after each half. Comparing the complete list also catches texts that are extra or out of
// order.
void TestAudit::textsOfEachTable()
{
    QFETCH(QString, dataset);
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, afterPost);
    QFETCH(QString, afterDelete);

    DataFixture f;
    REQUIRE_DB(f);
    // The parent rows have to exist before open(): the tables of employee data and the bus lines
    // take their key values from them. Being plain SQL, they add no audit text that would upset
    // the comparisons below.
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, Codigofunci) "
                  "values ('00000001', 'ACME', 'Ana Souza', 'C001')"));
    QVERIFY(f.sql("insert into funcao (Funcao) values ('Motorista')"));
    QVERIFY(f.sql("insert into empresastransporte (Empresa) values ('Viação Rio')"));
    TDM &dm = f.open();
    Dataset *ds = dm.dataset(dataset);
    QVERIFY(ds);
    QVERIFY(ds->isOpen());

    // insertRow() also fills the required columns missing from `values`, so each table row above
    // lists just what matters for its text.
    const DbError posted = insertRow(*ds, values);
    QVERIFY2(posted.ok(), qPrintable(posted.message + " " + posted.databaseText));
    QCOMPARE(f.audit(), afterPost);

    // Deletes the current row, which after the post must still be the new one; the name in the
    // expected text confirms it.
    const DbError removed = ds->remove();
    QVERIFY2(removed.ok(), qPrintable(removed.message));
    QStringList expected = afterPost;
    // Appending an empty string would make the list one entry longer than the log, so a table
    // without a deletion text adds nothing.
    if (!afterDelete.isEmpty())
        expected << afterDelete;
    QCOMPARE(f.audit(), expected);
    // None of this may have raised a dialog, not even the deletion.
    QVERIFY(f.script.shown.isEmpty());
}

void TestAudit::auditRowTakesUserClockAndAction()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = f.open();
    // Set after open() and different from the fixture's "tester", so the row below shows that the
    // user is read when the text is written.
    context().Usuario = QStringLiteral("joana");
    dm.registra(QStringLiteral("Login no sistema"));
    QSqlQuery q(f.db.db());
    QVERIFY(q.exec("select Data, Hora, Usuario, Acao, Registro from acessos"));
    QVERIFY(q.next());
    // Date and time are those of the fixture's fixed clock, 2025-03-10 09:30:15, and not the
    // database server's own time.
    QCOMPARE(q.value(0).toDate(), QDate(2025, 3, 10));
    QCOMPARE(q.value(1).toTime(), QTime(9, 30, 15));
    QCOMPARE(q.value(2).toString(), QStringLiteral("joana"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Login no sistema"));
    // The log's key has to be filled, since audit() sorts by it to give the texts oldest first.
    QVERIFY(q.value(4).toLongLong() > 0);
    // The context keeps the text of the last action as well as the table.
    QCOMPARE(context().AcaoAcesso, QStringLiteral("Login no sistema"));

    // A text longer than the column is cut, not lost.
    dm.registra(QString(250, QLatin1Char('a')));
    // Of 250 characters the first 200 remain.
    QCOMPARE(f.audit().last(), QString(200, QLatin1Char('a')));

    // Without a database the audit row is lost silently: it never stops what caused it.
    f.db.db().close();
    // audit() reads over the connection just closed, so all that can be checked from here on is
    // that the call returns and shows no dialog.
    dm.registra(QStringLiteral("Encerramento do aplicativo"));
    QVERIFY(f.script.shown.isEmpty());
}

void TestAudit::deletionNamesTheDeletedRowNotTheNextOne()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into unidades (Unidade) values ('Almoxarifado'), ('Oficina')"));
    TDM &dm = f.open();
    QVERIFY(dm.TblUnidades->first());
    QVERIFY(dm.TblUnidades->remove().ok());
    // The cursor has moved on to the next row. A text put together after the deletion would read
    // "Oficina" here, so the name has to be taken before the row goes.
    QCOMPARE(dm.TblUnidades->value("Unidade").toString(), QStringLiteral("Oficina"));
    QCOMPARE(f.audit(), QStringList{"DELETADO registro na tabela de Unidades Almoxarifado"});
    // The last row: nothing left to land on, the text still names it.
    QVERIFY(dm.TblUnidades->remove().ok());
    QCOMPARE(f.audit().last(), QStringLiteral("DELETADO registro na tabela de Unidades Oficina"));
}

// The text may be written only once the database has accepted the row; otherwise the log would
// report an insertion that did not happen.
void TestAudit::refusedInsertionWritesNoText()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into tipoempregado (Tipo) values ('Horista')"));
    TDM &dm = f.open();
    // tipoempregado reports no duplicates of its own: the refusal goes back to the caller.
    const DbError e = insertRow(*dm.TblTipoEmpregado, m({{"Tipo", "Horista"}}));
    QVERIFY(e.isDuplicate());
    QVERIFY(f.audit().isEmpty());
    // The refused row stays in insertion, so the caller still has it to correct or cancel.
    QCOMPARE(dm.TblTipoEmpregado->state(), Dataset::State::Insert);
}

// Changing an employee writes the same INSERIDO text as adding one, once for each post.
void TestAudit::employeePostedTwiceWritesTwoRows()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) values ('00000001', 'ACME', 'Ana Souza')"));
    TDM &dm = f.open();
    for (int i = 0; i < 2; ++i) {
        // No move is needed first: after open() the dataset stands on the single employee.
        QVERIFY(dm.TblRegistro->edit().ok());
        // The number differs in each pass, "0" and then "1", so the second post also has a change
        // to store.
        dm.TblRegistro->setValue("Telefone", QString::number(i));
        QVERIFY(dm.TblRegistro->post().ok());
    }
    QCOMPARE(f.audit(), QStringList({"INSERIDO registro na tabela de registro Ana Souza",
                                     "INSERIDO registro na tabela de registro Ana Souza"}));
}

QTEST_MAIN(TestAudit)
#include "tst_audit.moc"
