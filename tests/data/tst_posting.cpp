/*
 * Runs the data module against a test database and checks three things after each post: what the
 * tables hold, what the user was shown and where the cursor ended up. A test builds a DataFixture,
 * seeds rows with plain SQL, opens the module and then posts through grava() or the dataset's own
 * post(). Results are read back with direct queries, which bypass the datasets' caches, while
 * f.script collects the dialog texts. Seed rows go in before f.open(), so the datasets already
 * find them when they open. A slot ending in _data feeds its rows to the slot of the same name.
 */
#include "tests/data/data_fixture.h"

#include "platform/dataset/statements/sql_support.h"

#include <QRegularExpression>
#include <QSqlQuery>

// Posting through the data module: duplicate keys, refused posts, loops, the edit error of the
// employee table, the cascade after posting a job function and the refreshes after posting a
// company or a stock entry, opening every table.
class TestPosting : public QObject {
    Q_OBJECT
private slots:
    void duplicateIsReportedCancelledAndLocated_data();
    void duplicateIsReportedCancelledAndLocated();
    void duplicateAsTheServerComparesLandsOnTheExistingRow_data();
    void duplicateAsTheServerComparesLandsOnTheExistingRow();
    void refusedInteractivePostStaysInEditWithItsReason_data();
    void refusedInteractivePostStaysInEditWithItsReason();
    void loopSkipsRefusedRowsAndReportsThem();
    void editErrorOfEmployeeMovesToTheNextEmployee();
    void functionPostPushesSalaryAndCodesToItsEmployees();
    void companyPostRefreshesEmployeeLookups();
    void stockEntryPostAndDeleteRefreshItems();
    void openingListsTablesThatFail();
    void shutdownPostsPendingRows();
    void hooksOfTheEmployeeRecordRun();
    void aPostedEmployeeIsNotReadAgain();
};

namespace {

// Lets a table row be written inline as a brace list. insert() replaces, so a key given twice
// keeps its last value, and the map is later walked in key order, not in the order written.
QVariantMap m(std::initializer_list<std::pair<QString, QVariant>> list)
{
    QVariantMap out;
    for (const auto &p : list)
        out.insert(p.first, p.second);
    return out;
}

// The table name is joined in as text because a name cannot be bound, so pass only fixed names or
// what Dataset::table() gives. The number comes from the server and so shows what was really
// stored.
int count(const DataFixture &f, const QString &table)
{
    return f.db.scalar(QStringLiteral("select count(*) from ") + table).toInt();
}

} // namespace

// On a distant server each statement is a round trip: after the post, the row, its lookups and its
// photo are not read again, since the post read back whatever the server may hold differently.
void TestPosting::aPostedEmployeeIsNotReadAgain()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, Fotografia) values ('00000001', 'ACME', 'Ana', 'foto')"));
    TDM &dm = f.open();
    Dataset &reg = *dm.TblRegistro;
    // The photo is read once before recording starts, so any read of it in the list further down
    // comes from the post or from the checks right after it.
    QCOMPARE(reg.value("Fotografia").toByteArray(), QByteArray("foto"));
    QVERIFY(reg.edit().ok());
    QVERIFY(reg.setValue("funcionario", "Ana Maria"));
    QStringList sent;
    int bound = 0;
    // Recording starts after edit() and setValue(), which keeps whatever those send out of the
    // list.
    DatasetSql::recordStatements(&sent, &bound);
    const DbError e = dm.grava(reg, nullptr);
    // Both reads run while recording is still on. Had the post dropped the row or its photo from
    // memory, serving them would send a SELECT, and the loop below would find it.
    QCOMPARE(reg.value("Fotografia").toByteArray(), QByteArray("foto"));
    QCOMPARE(reg.value("funcionario").toString(), QStringLiteral("Ana Maria"));
    DatasetSql::recordStatements(nullptr, nullptr);
    QVERIFY(e.ok());
    QCOMPARE(f.db.scalar("select funcionario from registro").toString(), QStringLiteral("Ana Maria"));
    // indexOf() with a regular expression wants the whole entry to match, hence the closing .* in
    // the pattern. A result of -1 means that no UPDATE naming funcionario was sent.
    const qsizetype update = sent.indexOf(QRegularExpression(QStringLiteral("UPDATE `registro` SET .*funcionario.*")));
    QVERIFY2(update >= 0, qPrintable(sent.join('\n')));
    // Only statements after the UPDATE count. The ^ belongs to the first alternative alone: it
    // catches a SELECT of funcionario from registro, while the second catches the photo column
    // anywhere in a statement.
    for (const QString &sql : sent.mid(update + 1))
        QVERIFY2(!sql.contains(QRegularExpression(QStringLiteral("^SELECT .*`funcionario`.* FROM `registro`|`Fotografia`"))),
                 qPrintable(sql));
}

// Qt Test runs the test once for each row built here. The maps existing and other must differ in
// the table's key, since both are stored before the duplicate is tried.
void TestPosting::duplicateIsReportedCancelledAndLocated_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QVariantMap>("existing"); // stored first, then posted again
    QTest::addColumn<QVariantMap>("other");    // a second row, where the cursor stands before
    QTest::addColumn<QString>("message");      // empty: no message
    QTest::addColumn<bool>("locates");
    QTest::addColumn<bool>("keeps"); // the refused row stays in edit with what was typed

    const auto row = [](const char *tag, const char *ds, QVariantMap a, QVariantMap b, const char *msg, bool loc,
                        bool keeps = false) {
        // Messages carry accents and so are decoded as UTF-8; the dataset names are plain ASCII,
        // for which Latin-1 is enough.
        QTest::newRow(tag) << QString::fromLatin1(ds) << a << b << QString::fromUtf8(msg) << loc << keeps;
    };
    const QVariantMap emp = m({{"Matricula", "00000001"}, {"Empresa", "ACME"}});
    row("funcao", "TblFuncao", m({{"Funcao", "Motorista"}}), m({{"Funcao", "Pintor"}}), "Cargo já cadastrado!", true);
    row("unidades", "TblUnidades", m({{"Unidade", "Oficina"}}), m({{"Unidade", "Portaria"}}), "Unidade já cadastrada!", true);
    row("feriados", "TblFeriados", m({{"DiaMes", "25/12"}}), m({{"DiaMes", "01/01"}}), "Feriado já cadastrado!", true);
    // The key is the pair of number and company: both rows belong to ACME and differ in numero.
    // Number 00000001 is left out because the test itself seeds that employee.
    row("registro", "TblRegistro", m({{"numero", "00000005"}, {"Empresa", "ACME"}, {"funcionario", "Eva"}}),
        m({{"numero", "00000006"}, {"Empresa", "ACME"}, {"funcionario", "Ivo"}}),
        "Matrícula já cadastrada nesta empresa!", true);
    row("clinicas", "TblClinicas", m({{"Nome", "Clínica Sul"}}), m({{"Nome", "Clínica Norte"}}), "", true);
    row("fornecedores", "tblFornecedores", m({{"Codigo", 1}}), m({{"Codigo", 2}}),
        "Código de fornecedor já cadastrado!", true);
    row("itens", "TblItens", m({{"Codigo", 7}}), m({{"Codigo", 8}}), "Código de Item já cadastrado!", true);
    QVariantMap dep = m({{"MATRICULA", "00000001"}, {"EMPRESA", "ACME"}, {"Data", QDate(2025, 3, 5)}, {"Nome", "Ana"}});
    QVariantMap dep2 = dep;
    // dep2 is a copy of dep with another date, 5 April instead of 5 March, so both are stored and
    // only the third post, dep again, collides.
    dep2.insert("Data", QDate(2025, 4, 5));
    row("dpbancos", "TblDPBancos", dep, dep2, "", true);
    row("tipocontrib", "TblTipoContrib", m({{"Tipo", "X"}}), m({{"Tipo", "Y"}}), "Tipo já cadastrado!", true);
    // Three values are given so that the kept row can be checked in full: after the refusal
    // Rubrica, dias 12 and valor 480.5 must all still be there. The locates column is not looked
    // at when keeps is true.
    row("rubricas", "TblRubricas", m({{"Rubrica", "Saldo de salário"}, {"dias", 12}, {"valor", 480.5}}),
        m({{"Rubrica", "Aviso prévio"}}), "Rubrica para o empregado já cadastrada!", false, true);
    row("cadrubricas", "TblCadRubricas", m({{"rubrica", "13º salário"}}), m({{"rubrica", "Férias vencidas"}}),
        "Rubrica já cadastrada!", true);
    QVariantMap desp = emp;
    desp.insert("mes", "03/2025");
    desp.insert("rubrica", "Farmácia");
    QVariantMap desp2 = desp;
    desp2.insert("rubrica", "Ótica");
    row("despesasmes", "TblDespesasMes", desp, desp2, "", true);
    QVariantMap ref = emp;
    ref.insert("data", QDate(2025, 3, 5));
    QVariantMap ref2 = emp;
    ref2.insert("data", QDate(2025, 3, 6));
    // With no message and no landing row expected, this case checks that the duplicate is reported
    // to the caller, nothing is shown, the row count stands and the dataset is back in Browse.
    row("refeicao", "TblRefeicao", ref, ref2, "", false);
}

// Stores existing and other, then types existing once more and posts it through grava(), which
// reports the refusal and settles the row by itself. The cursor stands on other beforehand, so
// finding existing under it afterwards proves that it was moved.
void TestPosting::duplicateIsReportedCancelledAndLocated()
{
    QFETCH(QString, dataset);
    QFETCH(QVariantMap, existing);
    QFETCH(QVariantMap, other);
    QFETCH(QString, message);
    QFETCH(bool, locates);
    QFETCH(bool, keeps);

    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) values ('00000001', 'ACME', 'Ana Souza')"));
    TDM &dm = f.open();
    Dataset *ds = dm.dataset(dataset);
    QVERIFY(insertRow(*ds, existing).ok());
    QVERIFY(insertRow(*ds, other).ok());
    // Counted after both inserts, this is the number the table must still hold after the refusal.
    // For registro it takes in the seeded employee as well: Ana, Eva and Ivo make 3.
    const int rows = count(f, ds->table());

    QVERIFY(ds->append().ok());
    for (auto it = existing.cbegin(); it != existing.cend(); ++it)
        ds->setValue(it.key(), it.value());
    fillRequired(*ds);
    const DbError e = dm.grava(*ds);

    QVERIFY(e.isDuplicate());
    // Only the table's own message, never a second box with the database's text.
    QCOMPARE(f.script.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(count(f, ds->table()), rows);
    // A kept row leaves the dataset in Insert, with the typed values still unsaved. The Browse and
    // locate checks further down cannot hold for it, so the test ends here.
    if (keeps) {
        QCOMPARE(ds->state(), Dataset::State::Insert);
        // Comparing as text leaves the field's numeric type out of it: an int 12 that was typed
        // matches a 12 held in another type.
        for (auto it = existing.cbegin(); it != existing.cend(); ++it)
            QCOMPARE(ds->value(it.key()).toString(), it.value().toString());
        return;
    }
    QCOMPARE(ds->state(), Dataset::State::Browse);
    if (locates) {
        for (auto it = existing.cbegin(); it != existing.cend(); ++it)
            QCOMPARE(ds->value(it.key()), it.value());
    }
}

// Each typed name differs in its bytes from a stored one yet is equal to the server: by letter
// case, by a trailing blank that a padded comparison ignores, or by an accent that the collation
// folds.
void TestPosting::duplicateAsTheServerComparesLandsOnTheExistingRow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existing");
    QTest::newRow("letter case") << "motorista" << "Motorista";
    QTest::newRow("trailing blank") << "Pintor " << "Pintor";
    QTest::newRow("accent") << "Mecanico" << "Mecânico";
}

// The database refuses names that it compares as equal although they are not written alike; the
// clerk is still taken to the function that holds the name.
void TestPosting::duplicateAsTheServerComparesLandsOnTheExistingRow()
{
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into funcao (Funcao) values ('Motorista'), ('Pintor'), ('Mecânico'), ('Zelador')"));
    TDM &dm = f.open();
    // Zelador is last both by insertion and by name, and no case expects it. Ending on the
    // expected row therefore shows that the refused post moved the cursor.
    QVERIFY(dm.TblFuncao->last());
    const DbError e = insertRow(*dm.TblFuncao, m({{"Funcao", typed}}));
    QVERIFY(e.isDuplicate());
    QCOMPARE(f.script.texts(), QStringList{"Cargo já cadastrado!"});
    QCOMPARE(dm.TblFuncao->state(), Dataset::State::Browse);
    // The stored spelling is expected, not the typed one: typing motorista must end on Motorista.
    QCOMPARE(dm.TblFuncao->value("Funcao").toString(), existing);
}

void TestPosting::refusedInteractivePostStaysInEditWithItsReason_data()
{
    QTest::addColumn<QString>("typed");
    // The kind travels as an int, which needs no metatype declared for the enum.
    QTest::addColumn<int>("kind");
    QTest::newRow("too long") << QString(51, QLatin1Char('x')) << int(DbError::Kind::TooLong);
    // U+4E2D has no place in cp1252, so this short text is refused for its letter and not for its
    // length.
    QTest::newRow("not cp1252") << QStringLiteral("Setor \u4e2d") << int(DbError::Kind::BadCharacter);
}

// Unlike a duplicate, which most tables drop, a value refused for length or character keeps the
// dataset in Insert with the typed text, so the user can correct it and post again.
void TestPosting::refusedInteractivePostStaysInEditWithItsReason()
{
    QFETCH(QString, typed);
    QFETCH(int, kind);
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = f.open();
    QVERIFY(dm.TblUnidades->append().ok());
    dm.TblUnidades->setValue("Unidade", typed);
    const DbError e = dm.grava(*dm.TblUnidades);
    QCOMPARE(int(e.kind), kind);
    QCOMPARE(f.script.shown.size(), 1);
    // The box must show the very text of the returned error, once. A caller of grava() therefore
    // has no need to show it again.
    QCOMPARE(f.script.last(), e.message);
    QVERIFY(f.script.last().contains(QStringLiteral("Unidade")));
    QCOMPARE(dm.TblUnidades->state(), Dataset::State::Insert);
    QCOMPARE(dm.TblUnidades->value("Unidade").toString(), typed);
    QCOMPARE(count(f, "unidades"), 0);
    // A refused post leaves neither a row nor an audit entry behind.
    QVERIFY(f.audit().isEmpty());
}

// GravacaoEmLote gathers refusals instead of showing each one. Its grava() returns the dataset to
// Browse even after a refusal, which is what allows the next append() in the loop, and informa()
// then shows a single summary.
void TestPosting::loopSkipsRefusedRowsAndReportsThem()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = f.open();
    GravacaoEmLote lote;
    // The names of 60 and 70 letters are too long and the two between them are not, which gives 2
    // refused and 2 stored.
    for (const QString &name : {QStringLiteral("Oficina"), QString(60, QLatin1Char('y')), QStringLiteral("Portaria"),
                                QString(70, QLatin1Char('z'))}) {
        QVERIFY(dm.TblUnidades->append().ok());
        dm.TblUnidades->setValue("Unidade", name);
        lote.grava(*dm.TblUnidades);
        QCOMPARE(dm.TblUnidades->state(), Dataset::State::Browse);
    }
    QCOMPARE(lote.recusados(), 2);
    QCOMPARE(count(f, "unidades"), 2);
    QVERIFY(f.script.shown.isEmpty());
    lote.informa();
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY(f.script.last().startsWith(QStringLiteral("2 registro(s) não gravado(s):")));
    // One line per distinct reason, each naming the field and how many rows it refused.
    const QStringList lines = f.script.last().split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 2, qPrintable(f.script.last()));
    // Entry 0 is the heading with the total, so the reasons start at 1.
    for (int i = 1; i < lines.size(); ++i)
        QVERIFY2(lines[i].contains(QStringLiteral("Unidade")), qPrintable(lines[i]));
}

// Row 1, counted from 0, is Bia. She is deleted by a statement the dataset knows nothing of, so it
// still shows her until edit() fails; the cursor must then stand on Caio, who followed her, and
// not fall back to Ana.
void TestPosting::editErrorOfEmployeeMovesToTheNextEmployee()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) values "
                  "('00000001', 'ACME', 'Ana'), ('00000002', 'ACME', 'Bia'), ('00000003', 'ACME', 'Caio')"));
    TDM &dm = f.open();
    QVERIFY(dm.TblRegistro->setRow(1));
    QVERIFY(f.sql("delete from registro where numero = '00000002'"));
    const DbError e = dm.TblRegistro->edit();
    QVERIFY(!e.ok());
    QCOMPARE(dm.TblRegistro->state(), Dataset::State::Browse);
    QCOMPARE(dm.TblRegistro->value("funcionario").toString(), QStringLiteral("Caio"));
}

// Posting a function copies its salary and codes to the employees whose cargo names it, whatever
// their company: Ana at ACME and Bia at BETA go from 1000 to 1500.55, while Caio, a Pintor, keeps
// 800 and a null CBO.
void TestPosting::functionPostPushesSalaryAndCodesToItsEmployees()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into funcao (Funcao, salario, SalarioInicial) values ('Motorista', 1000, 900)"));
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, cargo, salario) values "
                  "('00000001', 'ACME', 'Ana', 'Motorista', 1000), ('00000002', 'BETA', 'Bia', 'Motorista', 1000), "
                  "('00000003', 'ACME', 'Caio', 'Pintor', 800)"));
    TDM &dm = f.open();
    QVERIFY(dm.TblFuncao->locate("Funcao", "Motorista"));
    QVERIFY(dm.TblFuncao->edit().ok());
    dm.TblFuncao->setValue("salario", 1500.55);
    dm.TblFuncao->setValue("CBO", "7825-10");
    dm.TblFuncao->setValue("CBOAntes", "98560");
    QVERIFY(dm.TblFuncao->post().ok());

    // A query of its own shows what was stored and not what a dataset remembers. Rows come as Ana,
    // Bia, Caio, and the values by position: 1 is salario, 2 is CBO, 3 is CBOantes.
    QSqlQuery q(f.db.db());
    QVERIFY(q.exec("select numero, salario, CBO, CBOantes from registro order by numero"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toDouble(), 1500.55);
    QCOMPARE(q.value(2).toString(), QStringLiteral("7825-10"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("98560"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toDouble(), 1500.55);
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toDouble(), 800.0);
    QVERIFY(q.value(2).isNull());
    // The employee on screen shows the new salary and, through its lookup, the new code.
    QVERIFY(dm.TblRegistro->first());
    QCOMPARE(dm.TblRegistro->value("salario").toDouble(), 1500.55);
    QCOMPARE(dm.TblRegistro->value("cbo").toString(), QStringLiteral("7825-10"));

    // A function posted without a salary takes its starting salary, and so do its employees.
    QVERIFY(dm.TblFuncao->edit().ok());
    // An invalid QVariant clears the field. The 900 expected below is the seeded SalarioInicial,
    // so Bia goes from 1500.55 down to 900.
    dm.TblFuncao->setValue("salario", QVariant());
    QVERIFY(dm.TblFuncao->post().ok());
    QCOMPARE(dm.TblFuncao->value("salario").toDouble(), 900.0);
    QCOMPARE(f.db.scalar("select salario from registro where numero = '00000002'").toDouble(), 900.0);
}

void TestPosting::companyPostRefreshesEmployeeLookups()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into empresas (NomeEmpresa, CNPJEmpresa) values ('ACME', '11.111.111/0001-11')"));
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) values ('00000001', 'ACME', 'Ana')"));
    TDM &dm = f.open();
    // Reading the lookup now brings the old number into the dataset. The later check then proves
    // that posting the company renewed it, since nothing here refreshes TblRegistro.
    QCOMPARE(dm.TblRegistro->value("CNPJ").toString(), QStringLiteral("11.111.111/0001-11"));
    QVERIFY(dm.TblEmpresas->edit().ok());
    dm.TblEmpresas->setValue("CNPJEmpresa", "22.222.222/0001-22");
    dm.TblEmpresas->setValue("CidadeEmpresa", "Niterói");
    QVERIFY(dm.TblEmpresas->post().ok());
    QCOMPARE(dm.TblRegistro->value("CNPJ").toString(), QStringLiteral("22.222.222/0001-22"));
    QCOMPARE(dm.TblRegistro->value("CidadeEmpresa").toString(), QStringLiteral("Niterói"));
}

void TestPosting::stockEntryPostAndDeleteRefreshItems()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into itens (Codigo, Descricao) values (7, 'Bota')"));
    QVERIFY(f.sql("insert into fornecedores (Codigo, Fornecedor) values (3, 'Calçados Rio')"));
    TDM &dm = f.open();
    QCOMPARE(dm.TblItens->value("QtEntrada").toDouble(), 0.0);
    // No Codigo is given: the entry takes 7 from the item the cursor stands on. Its supplier name
    // is found through number 3, and the item's total follows the entries, from 0 to 10 and back
    // to 0 after the delete.
    QVERIFY(insertRow(*dm.TblEntradaItens, m({{"Quantidade", 10.0}, {"Valor", 35.0}, {"Fornecedor", 3}})).ok());
    QCOMPARE(dm.TblEntradaItens->value("Codigo").toInt(), 7);
    QCOMPARE(dm.TblEntradaItens->value("NomeFornece").toString(), QStringLiteral("Calçados Rio"));
    QCOMPARE(dm.TblItens->value("QtEntrada").toDouble(), 10.0);
    QCOMPARE(dm.TblItens->value("SaldoEstoque").toDouble(), 10.0);
    QVERIFY(dm.TblEntradaItens->first());
    QVERIFY(dm.TblEntradaItens->remove().ok());
    QCOMPARE(dm.TblItens->value("QtEntrada").toDouble(), 0.0);
}

void TestPosting::openingListsTablesThatFail()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("drop table linhas"));
    QVERIFY(f.sql("drop table acessos"));
    // createDM() stands in for f.open() here because the test calls abreTabelas() itself and needs
    // the list it returns. Both tables must be gone before that call.
    TDM &dm = createDM();
    // The list holds dataset names, not table names. One failure must not stop the rest, which is
    // why two other datasets are checked as open afterwards.
    QCOMPARE(dm.abreTabelas(), QStringList({"TblAcessos", "TblLinhas"}));
    QVERIFY(dm.TblRegistro->isOpen());
    QVERIFY(dm.tblBancoImagensTroca->isOpen());
    // A fixed count: declaring or removing a table of the module means changing this number too.
    QCOMPARE(dm.tabelas().size(), 83);
    // A DS name leads to the same dataset as its Tbl name.
    QCOMPARE(dm.dataset("DSRegistro"), dm.TblRegistro);
}

// postaTodas() posts what is still being typed in any dataset and shows no box. Refusals come back
// as dataset name, colon and reason: here 61 letters are too many for Cursos, and that must not
// keep the unit Oficina from being stored.
void TestPosting::shutdownPostsPendingRows()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = f.open();
    QVERIFY(dm.TblUnidades->append().ok());
    dm.TblUnidades->setValue("Unidade", "Oficina");
    QVERIFY(dm.TblCursos->append().ok());
    dm.TblCursos->setValue("Cursos", QString(61, QLatin1Char('c')));
    const QStringList refused = dm.postaTodas();
    QCOMPARE(refused.size(), 1);
    QVERIFY(refused.first().startsWith(QStringLiteral("TblCursos: ")));
    QCOMPARE(count(f, "unidades"), 1);
    QVERIFY(f.script.shown.isEmpty());
}

void TestPosting::hooksOfTheEmployeeRecordRun()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) values ('00000001', 'ACME', 'Ana')"));
    TDM &dm = createDM();
    QStringList calls;
    // Subscribers as the employee record declares them; gone again when the test ends.
    TableRules &rules = TableRegistry::table("TblRegistro");
    const QString name = QStringLiteral("test");
    // The rules are shared beyond this test, and some subscribers hold references to its locals. A
    // destructor also runs when a failed check returns early, so none of them is called after
    // those locals are gone. Whoever adds a subscriber below must add its remove() here.
    struct Forget {
        TableRules &rules;
        QString name;
        ~Forget()
        {
            rules.beforePost.remove(name);
            rules.updateRecord.remove(name);
            rules.onChange("admissao").remove(name);
            rules.afterPost.remove(name);
            rules.calcFields.remove(name);
        }
    } forget{rules, name};
    // Returning an empty string lets the post go on. The value set here goes into the same write,
    // as the query for SalarioExtenso at the end confirms.
    rules.beforePost.add(name, [&](Dataset &d) {
        calls << "BeforePost";
        d.setValue("SalarioExtenso", "mil reais");
        return QString();
    });
    rules.updateRecord.add(name, [&](Dataset &, Dataset::UpdateKind) { calls << "UpdateRecord"; });
    rules.onChange("admissao").add(name, [&](Field) { calls << "admissao"; });
    rules.afterPost.add(name, [&](Dataset &) { calls << "VerEstabilidade"; });
    // Subscribed before the tables open, so the first reading of Idade already gives 42.
    rules.calcFields.add(name, [](CalcRow &row) { row.setValue("Idade", 42); });
    QVERIFY(dm.abreTabelas().isEmpty());
    QCOMPARE(dm.TblRegistro->value("Idade").toInt(), 42);
    QVERIFY(dm.TblRegistro->edit().ok());
    dm.TblRegistro->setValue("admissao", QDate(2024, 2, 1));
    QVERIFY(dm.TblRegistro->post().ok());
    // The field change comes first, at the setValue(); the other three belong to the post, before,
    // during and after the write.
    QCOMPARE(calls, QStringList({"admissao", "BeforePost", "UpdateRecord", "VerEstabilidade"}));
    QCOMPARE(f.db.scalar("select SalarioExtenso from registro").toString(), QStringLiteral("mil reais"));
    // Amounts are shown as currency.
    QCOMPARE(dm.TblFolha->fieldInfo(dm.TblFolha->fieldIndex("Liquido")).format, FieldFormat::Money);
    QCOMPARE(dm.TblLancamentos->fieldInfo(dm.TblLancamentos->fieldIndex("Saldo")).format, FieldFormat::Money);
    // Other numbers carry their display formats, stored and calculated alike.
    const auto pattern = [&](Dataset *ds, const char *field) { return ds->fieldInfo(ds->fieldIndex(field)).pattern; };
    QCOMPARE(pattern(dm.TblTabelaIRRF, "Aliquota"), QString("##0.00"));
    QCOMPARE(pattern(dm.TblItens, "SaldoEstoque"), QString("###,##0.000"));
    QCOMPARE(pattern(dm.Tblrescisao, "pensaofgts"), QString("##0.00%"));
    QCOMPARE(pattern(dm.TblRegistro, "Peso"), QString("00.0"));
    // A currency field is shown through its Money format, so its pattern stays empty.
    QCOMPARE(pattern(dm.TblFolha, "Liquido"), QString());
}

// Supplies main() for this test program. The moc include after it has to stay, because a class
// with Q_OBJECT declared in a .cpp file needs its generated code compiled in the same file.
QTEST_MAIN(TestPosting)
#include "tst_posting.moc"
