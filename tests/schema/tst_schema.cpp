/*
 * Builds real databases through the TestDatabase fixture and checks what Schema creates, upgrades
 * or refuses by asking the server itself. The free helpers turn information_schema answers and
 * table contents into string lists, so a failed QCOMPARE shows the differing name or row. Tests
 * that write make their own fixture, while the two data-driven checks read one shared database
 * that is created on first use. The upgrade tests start from an empty database, lay down old or
 * foreign tables by hand, call Schema::ensure, and then compare the stored version, the column
 * types and the rows. Where nothing may change, a snapshot taken before the call is compared with
 * one taken after it.
 */
#include "core/schema/schema.h"
#include "tests/support/test_database.h"

#include <QSet>
#include <memory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Returns the first column of the result as text, in row order. A failed query prints a warning
// and gives an empty list, because next() returns false on a query that did not run. NULL becomes
// an empty string.
QStringList column(QSqlDatabase db, const QString &sql)
{
    QStringList values;
    QSqlQuery q(db);
    if (!q.exec(sql))
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// DATABASE() is the schema the connection is using, so other databases on the same server do not
// show up. The order by name lets callers compare with a sorted list of expected names.
QStringList baseTables(const TestDatabase &fixture)
{
    return column(fixture.db(), "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                "ORDER BY TABLE_NAME");
}

// Everything a conversion could touch: each table's definition and its rows.
QStringList snapshot(const TestDatabase &fixture)
{
    QStringList lines;
    // Walking the tables by name gives two snapshots the same order, and a table added or dropped
    // between them changes the list as well.
    for (const QString &table : baseTables(fixture)) {
        QSqlQuery q(fixture.db());
        q.exec(QStringLiteral("SHOW CREATE TABLE `%1`").arg(table));
        q.next();
        // SHOW CREATE TABLE answers with the table name in column 0 and the statement in column 1.
        // For a numbered table that text can also carry the next AUTO_INCREMENT value, so a moved
        // counter counts as a change. It has to be read here, before the same query object runs
        // the SELECT.
        lines << q.value(1).toString();
        q.exec(QStringLiteral("SELECT * FROM `%1`").arg(table));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            lines << row.join('|');
        }
    }
    return lines;
}

// Describes a column as one comparable text: its type, then " not null" if it is required, then
// whatever EXTRA holds. A generated row key thus reads "bigint(20) not null auto_increment", and a
// nullable date just "date".
QString columnType(const TestDatabase &fixture, const QString &table, const QString &name)
{
    QSqlQuery q(fixture.db());
    q.prepare("SELECT COLUMN_TYPE, IS_NULLABLE, EXTRA FROM information_schema.COLUMNS "
              "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :t AND COLUMN_NAME = :c");
    q.bindValue(":t", table);
    q.bindValue(":c", name);
    // A column that does not exist gives no row and becomes "(absent)", which lets tests state
    // that a column must not be stored with the same comparison they use for types.
    if (!q.exec() || !q.next())
        return QStringLiteral("(absent)");
    QString type = q.value(0).toString();
    if (q.value(1).toString() == "NO")
        type += " not null";
    if (!q.value(2).toString().isEmpty())
        type += ' ' + q.value(2).toString();
    return type;
}

// Columns of the indexes of `table` whose uniqueness is `unique`, one "a,b" text per index.
QStringList indexes(const TestDatabase &fixture, const QString &table, bool unique)
{
    // STATISTICS has one row per indexed column, so GROUP BY INDEX_NAME folds an index into one
    // text and SEQ_IN_INDEX keeps its column order, which matters for prefix lookups. The primary
    // key is left out here; tests look at it through the column's type or through Schema::table.
    QSqlQuery q(fixture.db());
    q.prepare("SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM information_schema.STATISTICS "
              "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :t AND NON_UNIQUE = :n "
              "AND INDEX_NAME <> 'PRIMARY' GROUP BY INDEX_NAME ORDER BY INDEX_NAME");
    q.bindValue(":t", table);
    // NON_UNIQUE is 0 for a unique index, hence the inverted value.
    q.bindValue(":n", unique ? 0 : 1);
    q.exec();
    QStringList result;
    // Lower case makes the result independent of how the schema spells a column, for example
    // "Empresa" or "empresa".
    while (q.next())
        result << q.value(0).toString().toLower();
    return result;
}

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a test once per row of the
// slot with the same name plus "_data". No test relies on rows left by another: those that insert
// or convert use a local fixture.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void everyTableIsCreatedWithKeyAndCharset();
    void columnTypes_data();
    void columnTypes();
    void uniqueKeys_data();
    void uniqueKeys();
    void everyEmployeeTableIsIndexedOnTheEmployeeKey();
    void rowsThatNothingNumbersStillInsert();
    void picturesKeepTheirBytes();
    void ensureBuildsAnEmptyDatabaseOnce();
    void migrationsRunInOrderAndStopOnFailure();
    void federationUnitsComeWithTheSchema();
    void earlierDatabaseIsConverted();
    void earlierDatabaseWithRepeatedKeysIsLeftUntouched();
    void databaseOfAnotherProgramIsRefused();
    // Qt Test calls this after the last test function, so the shared database outlives all the
    // data rows and is released while the test run is still active.
    void cleanupTestCase() { m_shared.reset(); }

private:
    // One database with the schema for the rows of the data-driven checks, which only read it.
    TestDatabase &shared()
    {
        // The first call creates the database. Later calls reopen the main connection if it is
        // closed or names another database, which can happen once another test has used its own
        // fixture. Without this, a data row could query the wrong database.
        if (!m_shared)
            m_shared = std::make_unique<TestDatabase>();
        else if (!m_shared->db().isOpen() || m_shared->db().databaseName() != m_shared->name())
            Connection::open(m_shared->settings(), QLatin1String(Connection::MainName), nullptr, 20);
        return *m_shared;
    }
    std::unique_ptr<TestDatabase> m_shared;
};

void TestSchema::everyTableIsCreatedWithKeyAndCharset()
{
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    // Adding a table to the schema means raising this count, the column totals below, and the 89
    // in ensureBuildsAnEmptyDatabaseOnce, which is these 86 plus the three tables added next.
    QCOMPARE(Schema::tables().size(), 86);
    QStringList expected = Schema::tableNames();
    // Besides the program's tables: the version, and where upgrades keep rows a new key could not take.
    expected << "versao_schema" << "cursosporcargo_separados" << "titular_separados";
    expected.sort();
    QCOMPARE(baseTables(fixture), expected);

    // The query selects the tables that break the rule, so an empty list is the pass and a failure
    // prints the offending names. The primary key check after it works the same way.
    QCOMPARE(column(fixture.db(), "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                  "AND (ENGINE <> 'InnoDB' OR TABLE_COLLATION <> 'latin1_swedish_ci')"),
             QStringList());
    QCOMPARE(column(fixture.db(), "SELECT t.TABLE_NAME FROM information_schema.TABLES t WHERE t.TABLE_SCHEMA = DATABASE() "
                                  "AND NOT EXISTS (SELECT 1 FROM information_schema.TABLE_CONSTRAINTS c WHERE "
                                  "c.TABLE_SCHEMA = t.TABLE_SCHEMA AND c.TABLE_NAME = t.TABLE_NAME "
                                  "AND c.CONSTRAINT_TYPE = 'PRIMARY KEY')"),
             QStringList());
    // Every stored column of the program's tables (909) plus a hidden row key where a table has no
    // row number of its own (61), the head office's one-row mark (1) and the exact names the course
    // key compares (2).
    QCOMPARE(fixture.scalar("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                            "AND TABLE_NAME NOT IN ('versao_schema', 'cursosporcargo_separados', 'titular_separados')")
                 .toInt(),
             973);
    // The parsed declarations come to 970, which is the 909 stored columns plus the 61 hidden
    // keys. The database count above is 973 because the one-row mark and the two exact-name
    // columns exist there but are not listed in Table::columns.
    int declared = 0;
    for (const Schema::Table &t : Schema::tables())
        declared += t.columns.size();
    QCOMPARE(declared, 970);
    QCOMPARE(Schema::storedVersion(fixture.db()), Schema::currentVersion());
    // The mixed spellings show that the lookup ignores case. registro has no row number of its
    // own, so its key is the added "id" and hiddenKey is set; escala brings its own "ID", so
    // hiddenKey is false although the names differ only in case.
    QCOMPARE(Schema::table("Registro")->primaryKey, QStringLiteral("id"));
    QVERIFY(Schema::table("registro")->hiddenKey);
    QCOMPARE(Schema::table("ESCALA")->primaryKey, QStringLiteral("ID"));
    QVERIFY(!Schema::table("escala")->hiddenKey);
    QCOMPARE(Schema::table("titular")->primaryKey, QStringLiteral("IdTitular"));
}

void TestSchema::columnTypes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    // The third text is in the form columnType() produces. Rows with "(absent)" pin columns that
    // must stay out of the database, so adding such a column to the schema fails here.
    const char *rows[][3] = {
        {"registro", "numero", "varchar(8)"},
        {"registro", "Empresa", "varchar(50)"},
        {"registro", "Fotografia", "mediumblob"},
        {"registro", "DescreveHorario", "mediumtext"},
        {"registro", "admissao", "date"},
        {"registro", "salario", "double"},
        {"registro", "numcasa", "int(11)"},
        {"registro", "HD1", "varchar(5)"},
        {"registro", "empresa6", "varchar(30)"},
        {"registro", "CBO", "varchar(10)"},
        {"registro", "CBOantes", "varchar(10)"},
        {"registro", "cidade", "varchar(50)"},
        {"registro", "id", "bigint(20) not null auto_increment"},
        {"registro", "Idade", "(absent)"},
        {"registro", "CNPJ", "(absent)"},
        {"registro", "TotalTransp", "(absent)"},
        {"empresas", "Logo", "mediumblob"},
        {"titular", "Logo", "mediumblob"},
        {"titular", "ID", "varchar(5)"},
        {"titular", "IdTitular", "bigint(20) not null auto_increment"},
        {"titular", "TempoHist", "date"},
        {"titular", "Linha4", "varchar(148)"},
        {"titular", "poutro12b", "varchar(1)"},
        {"titular", "doutro00", "varchar(20)"},
        {"titular", "SomaSalario", "double"},
        {"acessos", "Registro", "bigint(20) not null auto_increment"},
        {"acessos", "Hora", "time"},
        {"acessos", "Acao", "varchar(200)"},
        {"usuarios", "Senha", "varchar(255)"},
        {"rubricas", "Rubrica", "varchar(120)"},
        {"cadrubricas", "rubrica", "varchar(120)"},
        {"contribsindicais", "Numero", "int(11) not null auto_increment"},
        {"exames", "Registro", "int(11) not null auto_increment"},
        {"adiantamentos", "Hora", "time not null"},
        {"emprestado", "HORA", "time not null"},
        {"licencas", "HorasFora", "time"},
        {"licencas", "DiasLicenca", "(absent)"},
        {"ferias", "VlLiquido", "(absent)"},
        {"ferias", "Registro", "int(11) not null auto_increment"},
        {"aso", "Endereco", "(absent)"},
        {"aso", "id", "bigint(20) not null auto_increment"},
        {"pensaoalimenticia", "CPF", "varchar(20)"},
        {"clauscontrato", "Contrato", "double"},
        {"escala", "horasdebito", "varchar(5)"},
        {"escala", "diaextenso", "(absent)"},
        {"autorizasaida", "HoraDe", "time"},
        {"folha", "Hextra60", "varchar(6)"},
        {"folha", "doutro12", "double"},
        {"folha", "descontosmes", "(absent)"},
        {"resumofreq", "admissao", "(absent)"},
        {"historicodissidios", "Vinculo", "int(11) not null auto_increment"},
        {"filtrotransp", "Trajeto", "varchar(3)"},
        {"vales", "Matricula", "varchar(8)"},
        {"feriados", "DiaMes", "varchar(5)"},
    };
    // The row name, such as "registro.numero", identifies the failing column in the test output.
    // Qt Test stores a const char * given to << as a QString, which is why the columns are
    // declared as QString.
    for (const auto &row : rows)
        QTest::addRow("%s.%s", row[0], row[1]) << row[0] << row[1] << row[2];
}

void TestSchema::columnTypes()
{
    QFETCH(QString, table);
    QFETCH(QString, name);
    QFETCH(QString, type);
    TestDatabase &fixture = shared();
    REQUIRE_DB(fixture);
    QCOMPARE(columnType(fixture, table, name), type);
}

void TestSchema::uniqueKeys_data()
{
    // Keys are written in lower case with commas and no spaces, the way indexes() returns them. An
    // empty list, as for aso and bancos, states that the table has no unique index besides its
    // primary key.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("registro") << "registro" << QStringList{"numero,empresa"};
    QTest::newRow("funcao") << "funcao" << QStringList{"funcao"};
    QTest::newRow("unidades") << "unidades" << QStringList{"unidade"};
    QTest::newRow("feriados") << "feriados" << QStringList{"diames"};
    QTest::newRow("clinicas") << "clinicas" << QStringList{"nome"};
    QTest::newRow("fornecedores") << "fornecedores" << QStringList{"codigo"};
    QTest::newRow("itens") << "itens" << QStringList{"codigo"};
    QTest::newRow("dpbancos") << "dpbancos" << QStringList{"matricula,empresa,data"};
    QTest::newRow("tipocontrib") << "tipocontrib" << QStringList{"tipo"};
    QTest::newRow("rubricas") << "rubricas" << QStringList{"matricula,empresa,rubrica"};
    QTest::newRow("cadrubricas") << "cadrubricas" << QStringList{"rubrica"};
    QTest::newRow("despesasmes") << "despesasmes" << QStringList{"matricula,empresa,mes,rubrica"};
    QTest::newRow("refeicao") << "refeicao" << QStringList{"matricula,empresa,data"};
    QTest::newRow("empresas") << "empresas" << QStringList{"nomeempresa"};
    QTest::newRow("usuarios") << "usuarios" << QStringList{"usuario"};
    QTest::newRow("folha") << "folha" << QStringList{"matricula,empresa,mes"};
    QTest::newRow("tipoempregado") << "tipoempregado" << QStringList{"tipo"};
    QTest::newRow("salariofamilia") << "salariofamilia" << QStringList{"numero,empresa,filho"};
    QTest::newRow("registroantes") << "registroantes" << QStringList{"matricula,empresa,registro"};
    QTest::newRow("moeda") << "moeda" << QStringList{"sigla"};
    QTest::newRow("cadernetavacina") << "cadernetavacina" << QStringList{"numero,empresa,filho,dtapresentacao"};
    QTest::newRow("aso") << "aso" << QStringList();
    QTest::newRow("bancos") << "bancos" << QStringList();
}

void TestSchema::uniqueKeys()
{
    QFETCH(QString, table);
    QFETCH(QStringList, keys);
    TestDatabase &fixture = shared();
    REQUIRE_DB(fixture);
    // The same expectation is checked twice: here against the indexes the server really has, and
    // below against what Schema parsed from its own definitions. The two must agree, since a
    // difference would mean the program's idea of a key is not the one the database enforces.
    QCOMPARE(indexes(fixture, table, true), keys);
    QList<QStringList> declared;
    for (const QString &k : keys)
        declared << k.split(',');
    // This is a local copy, so lowering the case of the names does not alter the schema's own
    // table description.
    QList<QStringList> fromDdl = Schema::table(table)->uniqueKeys;
    for (QStringList &k : fromDdl) {
        for (QString &c : k)
            c = c.toLower();
    }
    QCOMPARE(fromDdl, declared);
}

void TestSchema::everyEmployeeTableIsIndexedOnTheEmployeeKey()
{
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    int perEmployee = 0;
    // A table belongs to an employee if it has a varchar(8) column called numero or matricula and
    // also a column empresa. The tables are found from their columns rather than from a list, so a
    // new dependent table is checked without being named here, though the count at the end must
    // then be raised.
    for (const Schema::Table &t : Schema::tables()) {
        QString number;
        bool company = false;
        for (const QString &c : t.columns) {
            const QString lower = c.toLower();
            // The type check tells an employee number from a row number of the same name. In
            // contribsindicais, Numero is int(11) and is passed over, so Matricula is the one that
            // counts.
            if ((lower == "numero" || lower == "matricula")
                && columnType(fixture, t.name, c) == QLatin1String("varchar(8)"))
                number = lower;
            company = company || lower == "empresa";
        }
        if (number.isEmpty() || !company)
            continue;
        ++perEmployee;
        const QString key = number + ",empresa";
        bool found = false;
        // Unique and ordinary indexes both serve, provided they begin with the employee key. For
        // dpbancos the unique index "matricula,empresa,data" is enough, because a search on its
        // first two columns can use it.
        for (const QString &index : indexes(fixture, t.name, true) + indexes(fixture, t.name, false))
            found = found || index.startsWith(key);
        QVERIFY2(found, qPrintable(t.name));
    }
    QCOMPARE(perEmployee, 44); // the employee table and its 43 dependent tables
}

void TestSchema::rowsThatNothingNumbersStillInsert()
{
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    // Strict mode refuses a required column left empty; these numbers are the database's to give.
    QVERIFY(fixture.exec("INSERT INTO contribsindicais (Matricula, Empresa) VALUES ('00000001', 'A')"));
    // The same employee and company a second time is accepted, since this table has its own row
    // number. The two rows come out as 1 and 2.
    QVERIFY(fixture.exec("INSERT INTO contribsindicais (Matricula, Empresa) VALUES ('00000001', 'A')"));
    QVERIFY(fixture.exec("INSERT INTO exames (Exame) VALUES ('Audiometria')"));
    QCOMPARE(column(fixture.db(), "SELECT Numero FROM contribsindicais ORDER BY Numero"), (QStringList{"1", "2"}));
    // Two identical rows of a table without a row number stay two distinct rows.
    QVERIFY(fixture.exec("INSERT INTO aso (Matricula, Empresa) VALUES ('00000001', 'A'), ('00000001', 'A')"));
    // In this new table the two rows received ids 1 and 2. Deleting by id removes one of them,
    // which no condition on the other columns could do because those are equal.
    QVERIFY(fixture.exec("DELETE FROM aso WHERE id = 1"));
    QCOMPARE(fixture.scalar("SELECT COUNT(*) FROM aso").toInt(), 1);
    // The database refuses a repeated name with the duplicate-key error.
    QVERIFY(fixture.exec("INSERT INTO funcao (Funcao) VALUES ('Motorista')"));
    QSqlQuery q(fixture.db());
    // The column's latin1_swedish_ci collation ignores case, so "MOTORISTA" equals the stored
    // "Motorista" for the unique index. 1062 is the server's code for a duplicate entry.
    QVERIFY(!q.exec("INSERT INTO funcao (Funcao) VALUES ('MOTORISTA')"));
    QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("1062"));
    // Five standard rubric names are longer than 50 characters.
    const QString rubric(110, QLatin1Char('r'));
    q.prepare("INSERT INTO rubricas (Matricula, Empresa, Rubrica) VALUES ('00000001', 'A', :r)");
    q.bindValue(":r", rubric);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

void TestSchema::picturesKeepTheirBytes()
{
    TestDatabase fixture;
    REQUIRE_DB(fixture);
    // The 1024 bytes hold each value from 0 to 255 four times, including zero bytes and values
    // above 127. A column or binding that treated the picture as text could cut or convert some of
    // them.
    QByteArray picture;
    for (int i = 0; i < 256 * 4; ++i)
        picture.append(char(i % 256));
    for (const char *sql : {"INSERT INTO registro (numero, Empresa, funcionario, Fotografia) VALUES ('00000001', 'Ação', 'João', :p)",
                            "INSERT INTO empresas (NomeEmpresa, Logo) VALUES ('Ação', :p)",
                            "INSERT INTO titular (Empresa, Logo) VALUES ('Matriz', :p)"}) {
        QSqlQuery q(fixture.db());
        q.prepare(sql);
        // Binding a QByteArray passes raw bytes, whereas the accented names in the same statement
        // travel as text. The last check of this test confirms that such text also comes back
        // unchanged.
        q.bindValue(":p", picture);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    QCOMPARE(fixture.scalar("SELECT Fotografia FROM registro").toByteArray(), picture);
    QCOMPARE(fixture.scalar("SELECT Logo FROM empresas").toByteArray(), picture);
    QCOMPARE(fixture.scalar("SELECT Logo FROM titular").toByteArray(), picture);
    QCOMPARE(fixture.scalar("SELECT funcionario FROM registro").toString(), QStringLiteral("João"));
}

void TestSchema::ensureBuildsAnEmptyDatabaseOnce()
{
    TestDatabase fixture(TestDatabase::Content::Empty);
    REQUIRE_DB(fixture);
    // Version 0 stands for a database that holds no schema yet; it is also what a refused
    // conversion must leave behind.
    QCOMPARE(Schema::storedVersion(fixture.db()), 0);
    QString error;
    QVERIFY2(Schema::ensure(fixture.db(), &error), qPrintable(error));
    QCOMPARE(baseTables(fixture).size(), 89); // the program's, the version and the two where upgrades keep rows aside
    // The row gives the second ensure() something to lose: had it rebuilt or refilled a table, the
    // snapshots would differ.
    QVERIFY(fixture.exec("INSERT INTO funcao (Funcao) VALUES ('Motorista')"));
    const QStringList before = snapshot(fixture);
    QVERIFY2(Schema::ensure(fixture.db(), &error), qPrintable(error));
    QCOMPARE(snapshot(fixture), before);
}

void TestSchema::migrationsRunInOrderAndStopOnFailure()
{
    TestDatabase fixture(TestDatabase::Content::Empty);
    REQUIRE_DB(fixture);
    // A migration is given as its number, its file name and its SQL. The lists here begin at 2 and
    // are accepted for an empty database, so version 1 is reached by ensure() without being passed
    // in. This text also starts with an SQL comment and spreads one statement over two lines, both
    // of which the runner has to cope with.
    const Schema::Migration second{2, "0002_notas.sql",
                                   "-- a table\nCREATE TABLE notas (id INT NOT NULL PRIMARY KEY)\n"
                                   "ENGINE=InnoDB DEFAULT CHARSET=latin1;\n"};
    // This one alters the table that the second creates, so it can succeed only if it runs later,
    // although it is passed first below. The accented value checks that the SQL text keeps its
    // encoding.
    const Schema::Migration third{3, "0003_texto.sql", "ALTER TABLE notas ADD COLUMN Texto VARCHAR(20);\n"
                                                       "INSERT INTO notas (id, Texto) VALUES (1, 'três');\n"};
    const Schema::Migration broken{4, "0004_quebrada.sql", "ALTER TABLE nada_disso ADD COLUMN x INT;\n"};
    const Schema::Migration after{5, "0005_depois.sql", "ALTER TABLE notas ADD COLUMN y INT;\n"};
    QString error;
    // Files come in any order; they run by number.
    QVERIFY2(Schema::ensure(fixture.db(), {third, second}, &error), qPrintable(error));
    QCOMPARE(Schema::storedVersion(fixture.db()), 3);
    QCOMPARE(fixture.scalar("SELECT Texto FROM notas").toString(), QStringLiteral("três"));

    // Steps 2 and 3 are already stored, so the run starts at 4, which alters a table that does not
    // exist. The error must name that file, the version must stay at 3, and step 5 must not run,
    // as the missing column y shows.
    QVERIFY(!Schema::ensure(fixture.db(), {second, third, broken, after}, &error));
    QVERIFY2(error.contains("0004_quebrada.sql"), qPrintable(error));
    QCOMPARE(Schema::storedVersion(fixture.db()), 3);
    QCOMPARE(columnType(fixture, "notas", "y"), QStringLiteral("(absent)"));

    // A file's own refusal is the clerk's to read; nothing of that file was changed.
    const Schema::Migration refusing{4, "0004_recusa.sql",
                                     "BEGIN NOT ATOMIC SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Notas repetidas: 1'; END;\n"
                                     "ALTER TABLE notas ADD COLUMN z INT;\n"};
    // With a Report the whole message can be compared. It carries the version, the file name and
    // the text raised by SIGNAL. The ALTER that follows the SIGNAL must not have run, so z stays
    // absent.
    Schema::Report report;
    QVERIFY(!Schema::ensure(fixture.db(), {second, third, refusing}, &report));
    QCOMPARE(report.error, QStringLiteral("A atualização da base de dados para a versão 4 (0004_recusa.sql) não pôde ser "
                                          "concluída: Notas repetidas: 1. Nada foi alterado por ela. O programa não foi aberto."));
    QCOMPARE(columnType(fixture, "notas", "z"), QStringLiteral("(absent)"));

    // The list goes from 3 to 5. The gap itself is refused, although step 5 alone would be valid
    // SQL for this table, and the stored version stays at 3.
    QVERIFY(!Schema::ensure(fixture.db(), {second, third, after}, &error));
    QVERIFY2(error.contains("Falta a alteração 4"), qPrintable(error));
    QCOMPARE(Schema::storedVersion(fixture.db()), 3);

    // A program that knows fewer changes than the database has must not use it.
    QVERIFY(!Schema::ensure(fixture.db(), {second}, &error));
    // The database stands at 3 while the list ends at 2.
    QVERIFY2(error.contains("versão mais nova"), qPrintable(error));
}

void TestSchema::federationUnitsComeWithTheSchema()
{
    // A new database has the 27 units, each once.
    {
        // The inner block destroys this fixture before the second one is made, so the two
        // databases are not in use at the same time.
        TestDatabase fresh;
        REQUIRE_DB(fresh);
        QCOMPARE(fresh.scalar("SELECT COUNT(*) FROM estados").toInt(), 27);
        QCOMPARE(fresh.scalar("SELECT COUNT(DISTINCT UF) FROM estados").toInt(), 27);
        QCOMPARE(fresh.scalar("SELECT Descricao FROM estados WHERE UF = 'SP'").toString(), QStringLiteral("São Paulo"));
    }
    // A database that already holds units of its own keeps them as they are and gains the others.
    TestDatabase fixture(TestDatabase::Content::Empty);
    REQUIRE_DB(fixture);
    // Passing just the order_indexes migration stops the upgrade before the step that fills
    // estados, which is why the table exists but is still empty below.
    QList<Schema::Migration> before;
    for (const Schema::Migration &m : Schema::migrations())
        if (m.name.contains(QLatin1String("order_indexes")))
            before << m;
    QString error;
    QVERIFY2(Schema::ensure(fixture.db(), before, &error), qPrintable(error));
    QCOMPARE(fixture.scalar("SELECT COUNT(*) FROM estados").toInt(), 0);
    QVERIFY(fixture.exec("INSERT INTO estados (UF, Descricao) VALUES ('RJ', 'Rio'), ('EX', 'Exterior')"));
    // The full upgrade continues from the stored version. RJ is one of the 27 units and EX is not,
    // so the 2 existing rows gain the 26 missing ones, giving 28. "Rio" must survive as the
    // description of RJ, with no second RJ row beside it.
    QVERIFY2(Schema::ensure(fixture.db(), &error), qPrintable(error));
    QCOMPARE(fixture.scalar("SELECT COUNT(*) FROM estados").toInt(), 28);
    QCOMPARE(column(fixture.db(), "SELECT Descricao FROM estados WHERE UF IN ('RJ', 'EX') ORDER BY id"),
             (QStringList{"Rio", "Exterior"}));
    QCOMPARE(fixture.scalar("SELECT COUNT(*) FROM estados WHERE UF = 'RJ'").toInt(), 1);
    QCOMPARE(fixture.scalar("SELECT Descricao FROM estados WHERE UF = 'AP'").toString(), QStringLiteral("Amapá"));
}

void TestSchema::earlierDatabaseIsConverted()
{
    TestDatabase fixture(TestDatabase::Content::Empty);
    REQUIRE_DB(fixture);
    // Each table has a trait the conversion must handle: registro has no key, a text photo, a wide
    // cargo and an unknown column; tipoempregado has its name as primary key; contribsindicais is
    // MyISAM with Numero 0 in both rows; lancamentos already has good numbers. Maria is inserted
    // before the lower number 00000001, so ids given in key order instead of row order would show.
    // The two funcao names share a beginning but differ as whole values, so they do not clash.
    const char *earlier[] = {
        "CREATE TABLE registro (numero VARCHAR(8), Empresa VARCHAR(50), funcionario VARCHAR(60), "
        "Fotografia LONGTEXT, cargo VARCHAR(80), Apelido VARCHAR(20)) ENGINE=InnoDB DEFAULT CHARSET=latin1",
        "INSERT INTO registro VALUES ('00000002', 'Ação Ltda', 'Maria', NULL, 'Motorista', 'Mari'), "
        "('00000001', 'Ação Ltda', 'João', 'foto', REPEAT('c', 70), NULL), "
        "('00000001', 'Outra', 'José', NULL, 'Motorista', NULL)",
        "CREATE TABLE tipoempregado (Tipo VARCHAR(20) NOT NULL, Numero INT, PRIMARY KEY (Tipo)) "
        "ENGINE=InnoDB DEFAULT CHARSET=latin1",
        "INSERT INTO tipoempregado VALUES ('CLT', 1), ('Estagiário', 2)",
        "CREATE TABLE contribsindicais (Matricula VARCHAR(8), Empresa VARCHAR(50), Numero INT NOT NULL, "
        "Percentual FLOAT, DataGuia DATETIME) ENGINE=MyISAM DEFAULT CHARSET=latin1",
        "INSERT INTO contribsindicais VALUES ('00000001', 'Ação Ltda', 0, 1.5, '2020-03-01 00:00:00'), "
        "('00000001', 'Ação Ltda', 0, 2, '2021-03-01 00:00:00')",
        "CREATE TABLE lancamentos (Matricula VARCHAR(8), Empresa VARCHAR(50), Descricao VARCHAR(120), "
        "Registro INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (Registro)) ENGINE=InnoDB DEFAULT CHARSET=latin1",
        "INSERT INTO lancamentos (Matricula, Empresa, Descricao, Registro) VALUES "
        "('00000001', 'Ação Ltda', 'Vale', 5), ('00000001', 'Ação Ltda', 'Adiantamento', 9)",
        "CREATE TABLE funcao (Funcao VARCHAR(50), salario DOUBLE) ENGINE=InnoDB DEFAULT CHARSET=latin1",
        "INSERT INTO funcao VALUES ('Motorista', 2500.5), ('motorista ajudante', 1800)",
    };
    // QVERIFY leaves the test function on failure, so the conversion is not tried on a half-built
    // old database.
    for (const char *sql : earlier)
        QVERIFY(fixture.exec(sql));

    QString error;
    QVERIFY2(Schema::ensure(fixture.db(), &error), qPrintable(error));
    QCOMPARE(Schema::storedVersion(fixture.db()), Schema::currentVersion());
    QStringList expected = Schema::tableNames();
    // Besides the program's tables: the version, and where upgrades keep rows a new key could not take.
    expected << "versao_schema" << "cursosporcargo_separados" << "titular_separados";
    expected.sort();
    QCOMPARE(baseTables(fixture), expected); // missing tables created, nothing left over

    // Rows kept, each with its own key, in their old order.
    QCOMPARE(column(fixture.db(), "SELECT CONCAT(id, ':', numero, ':', Empresa, ':', funcionario) FROM registro ORDER BY id"),
             (QStringList{"1:00000002:Ação Ltda:Maria", "2:00000001:Ação Ltda:João", "3:00000001:Outra:José"}));
    QCOMPARE(columnType(fixture, "registro", "Fotografia"), QStringLiteral("mediumblob"));
    QCOMPARE(fixture.scalar("SELECT Fotografia FROM registro WHERE funcionario = 'João'").toByteArray(), QByteArray("foto"));
    // A text longer than the program's width keeps its wider column; a column the program does
    // not know is kept.
    QCOMPARE(columnType(fixture, "registro", "cargo"), QStringLiteral("varchar(80)"));
    QCOMPARE(fixture.scalar("SELECT CHAR_LENGTH(cargo) FROM registro WHERE funcionario = 'João'").toInt(), 70);
    QCOMPARE(fixture.scalar("SELECT Apelido FROM registro WHERE funcionario = 'Maria'").toString(), QStringLiteral("Mari"));
    // Number 00000001 occurs in two companies, and the key takes both rows because it covers the
    // pair.
    QCOMPARE(indexes(fixture, "registro", true), QStringList{"numero,empresa"});

    // The key made by the old dated update gives way to the row key; the name stays unique.
    QCOMPARE(columnType(fixture, "tipoempregado", "id"), QStringLiteral("bigint(20) not null auto_increment"));
    // Tipo shows up here because it is now a separate unique index; as the primary key it would
    // have been left out by indexes().
    QCOMPARE(indexes(fixture, "tipoempregado", true), QStringList{"tipo"});
    QCOMPARE(column(fixture.db(), "SELECT Tipo FROM tipoempregado ORDER BY id"), (QStringList{"CLT", "Estagiário"}));

    // Row numbers that never were filled are given; good ones are kept and the next follows them.
    QCOMPARE(column(fixture.db(), "SELECT Numero FROM contribsindicais ORDER BY Numero"), (QStringList{"1", "2"}));
    QCOMPARE(columnType(fixture, "contribsindicais", "DataGuia"), QStringLiteral("date"));
    // Ordering by the new Numero gives the dates in the order of insertion, and the time part is
    // gone with the change from DATETIME to DATE.
    QCOMPARE(column(fixture.db(), "SELECT DataGuia FROM contribsindicais ORDER BY Numero"),
             (QStringList{"2020-03-01", "2021-03-01"}));
    QCOMPARE(column(fixture.db(), "SELECT Registro FROM lancamentos ORDER BY Registro"), (QStringList{"5", "9"}));
    QVERIFY(fixture.exec("INSERT INTO lancamentos (Matricula, Empresa) VALUES ('00000001', 'Ação Ltda')"));
    // The highest number kept was 9, so the insert above must receive 10. A counter restarted from
    // 1 would give a lower number and leave the maximum at 9.
    QCOMPARE(fixture.scalar("SELECT MAX(Registro) FROM lancamentos").toInt(), 10);
    QCOMPARE(fixture.scalar("SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                            "AND TABLE_NAME = 'contribsindicais'")
                 .toString(),
             QStringLiteral("InnoDB"));

    // A second start finds a database of this program.
    const QStringList before = snapshot(fixture);
    QVERIFY2(Schema::ensure(fixture.db(), &error), qPrintable(error));
    QCOMPARE(snapshot(fixture), before);
}

void TestSchema::earlierDatabaseWithRepeatedKeysIsLeftUntouched()
{
    TestDatabase fixture(TestDatabase::Content::Empty);
    REQUIRE_DB(fixture);
    // Under the case-insensitive collation the first two funcao rows repeat a key, while the two
    // NULLs do not, since a unique index accepts many NULLs. In registro the first two rows share
    // number and company, and the third differs by company. unidades has no repeats and must not
    // be reported.
    const char *earlier[] = {
        "CREATE TABLE funcao (Funcao VARCHAR(50), salario DOUBLE) ENGINE=InnoDB DEFAULT CHARSET=latin1",
        "INSERT INTO funcao VALUES ('Motorista', 2500), ('MOTORISTA', 2600), ('Porteiro', 1500), (NULL, 1), (NULL, 2)",
        "CREATE TABLE registro (numero VARCHAR(8), Empresa VARCHAR(50), funcionario VARCHAR(60)) "
        "ENGINE=InnoDB DEFAULT CHARSET=latin1",
        "INSERT INTO registro VALUES ('00000001', 'Ação Ltda', 'João'), ('00000001', 'Ação Ltda', 'José'), "
        "('00000001', 'Outra', 'Maria')",
        "CREATE TABLE unidades (Unidade VARCHAR(50)) ENGINE=InnoDB DEFAULT CHARSET=latin1",
        "INSERT INTO unidades VALUES ('Obra'), ('Escritório')",
    };
    for (const char *sql : earlier)
        QVERIFY(fixture.exec(sql));
    const QStringList before = snapshot(fixture);

    QString error;
    QVERIFY(!Schema::ensure(fixture.db(), &error));
    QVERIFY2(error.contains("nada foi alterado"), qPrintable(error));
    // Each repeated key is listed with its table, its columns, its value and the number of rows,
    // so the user can find the rows to correct. Both tables appear in one message, which means the
    // check does not stop at the first clash.
    QVERIFY2(error.contains("funcao (Funcao): \"Motorista\" - 2 linhas"), qPrintable(error));
    QVERIFY2(error.contains("registro (numero, Empresa): \"00000001\", \"Ação Ltda\" - 2 linhas"), qPrintable(error));
    QVERIFY2(!error.contains("Porteiro") && !error.contains("Outra") && !error.contains("Obra"), qPrintable(error));
    // The snapshot covers the list of tables too, so even a newly created version table or a
    // missing table filled in early would fail here.
    QCOMPARE(snapshot(fixture), before);
    QCOMPARE(Schema::storedVersion(fixture.db()), 0);
}

void TestSchema::databaseOfAnotherProgramIsRefused()
{
    TestDatabase fixture(TestDatabase::Content::Empty);
    REQUIRE_DB(fixture);
    // The name clientes is not among the program's tables. A database that has tables but none of
    // the program's is refused, unlike an empty one, which is built from scratch.
    QVERIFY(fixture.exec("CREATE TABLE clientes (Nome VARCHAR(50)) ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    const QStringList before = snapshot(fixture);
    QString error;
    QVERIFY(!Schema::ensure(fixture.db(), &error));
    QVERIFY2(error.contains("nenhuma do programa"), qPrintable(error));
    QCOMPARE(snapshot(fixture), before);
}

// Supplies main() with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
