// Reading through datasets: paging in the dataset's order, navigation, master-detail links,
// locate, lookup fields and calculated fields.
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/sql_support.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "tests/support/test_database.h"

#include <QSqlQuery>
#include <QTest>

// Each test makes small tables in an empty database, drives Dataset objects over them and compares
// the outcome with the server's own answer or with fixed values. Several tests also measure
// Dataset::statementCount() or record the statements sent, so a needless read fails them even when
// the rows are right.
class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void pagesFollowTheOrderBothWays_data();
    void pagesFollowTheOrderBothWays();
    void openReadsOnePageNotTheTable();
    void navigationFlags();
    void filterWithBoundValues();
    void detailFollowsMasterAndFillsLinks();
    void detailIsReadOnItsFirstUse();
    void detailsInUseAreReadInOneRoundTripWhenTheMasterMoves();
    void detailEditIsPostedWhenMasterMoves();
    void detailFollowsARenumberedMaster();
    void newOrderKeepsTheCurrentRow();
    void locateExactAndCase_data();
    void locateExactAndCase();
    void lookupFieldsMatchKeysExactly();
    void calculatedFieldsComeInBatches();
    void queryModeBindsNamedParameters();
};

namespace {

// 1000 rows with repeated, case-varying and NULL sort values, so the keyset steps meet ties.
void makeRows(TestDatabase &f)
{
    QVERIFY(f.exec("CREATE TABLE itens (id INT AUTO_INCREMENT PRIMARY KEY, Nome VARCHAR(20), Grupo INT, "
                   "Data DATE) ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    QString sql = "INSERT INTO itens (Nome, Grupo, Data) VALUES ";
    for (int i = 0; i < 1000; ++i) {
        // For i from 0 to 3 this gives NULL, 'ABC', 'b' and 'abc'. The default collation of latin1
        // ignores letter case, so abc and ABC tie and only the id can put them in order.
        const QString nome = i % 7 == 0 ? "NULL" : QString("'%1'").arg(i % 3 == 0 ? "abc" : i % 3 == 1 ? "ABC" : "b");
        // Groups run from 0 to 4, with NULL at each multiple of 11: i = 7 gives 2 and i = 11 gives
        // NULL.
        const QString grupo = i % 11 == 0 ? "NULL" : QString::number(i % 5);
        // The day stays between 01 and 28, which any month has: i = 27 gives 28 and i = 28 starts
        // again at 01. A comma goes before every row but the first.
        sql += QString("%1(%2, %3, '2020-01-%4')").arg(i ? "," : "", nome, grupo).arg(1 + i % 28, 2, 10, QChar('0'));
    }
    QVERIFY(f.exec(sql));
}

// The yardstick for the dataset's order, asked from the server directly. Both texts are pasted in
// as SQL. The callers end orderBy with id, because without it tied rows could come in any order
// and the comparison would mean nothing.
QList<int> serverOrder(TestDatabase &f, const QString &orderBy, const QString &where = QString())
{
    QList<int> ids;
    QSqlQuery q(f.db());
    q.exec("SELECT id FROM itens " + where + " ORDER BY " + orderBy);
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

} // namespace

// The first column is in the dataset's notation, with fields parted by semicolons; the second is
// the same order in SQL with id added. The rows thus also state that a dataset breaks ties by its
// key, and that an empty order means the key alone.
void TestDataset::pagesFollowTheOrderBothWays_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("serverOrderBy");
    QTest::newRow("text asc, ties and nulls") << "Nome" << "Nome, id";
    QTest::newRow("two keys, desc") << "Grupo Desc;Nome Asc" << "Grupo DESC, Nome, id";
    QTest::newRow("date then text desc") << "Data;Nome Desc" << "Data, Nome DESC, id";
    QTest::newRow("key only") << "" << "id";
}

void TestDataset::pagesFollowTheOrderBothWays()
{
    QFETCH(QString, order);
    QFETCH(QString, serverOrderBy);
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f);
    const QList<int> expected = serverOrder(f, serverOrderBy);

    Dataset ds;
    ds.setTable("itens");
    QVERIFY(ds.setOrder(order).ok());
    // Since 27 pages of 37 make 999 rows, the last page holds a single one. With so few different
    // names, page borders also fall inside runs of equal values, where a step by sort value alone
    // would skip or repeat rows.
    ds.setPageSize(37);
    QVERIFY(ds.open().ok());
    QList<int> forward;
    // eof() turns true only when next() finds no further row, not on reaching the last one, so the
    // loop reads the last row too.
    for (ds.first(); !ds.eof(); ds.next())
        forward << ds.fieldByName("id").asInteger();
    QCOMPARE(forward, expected);

    // Backwards from the end, with a fresh cache so pages are read in reverse.
    QVERIFY(ds.refresh().ok());
    QList<int> backward;
    for (ds.last(); !ds.bof(); ds.prior())
        backward.prepend(ds.fieldByName("id").asInteger());
    QCOMPARE(backward, expected);

    // Random positions agree with the server's order, read from either end.
    QVERIFY(ds.refresh().ok());
    QCOMPARE(ds.recordCount(), 1000);
    // The jumps go back and forth and take in both ends, the two sides of the first page border
    // (36 and 37), and the first rows of later pages, such as 74 = 2 x 37 and 962 = 26 x 37.
    for (int pos : {999, 0, 500, 962, 37, 36, 74, 700, 998}) {
        QVERIFY(ds.setRow(pos));
        QCOMPARE(ds.fieldByName("id").asInteger(), expected[pos]);
    }
}

void TestDataset::openReadsOnePageNotTheTable()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f);
    Dataset ds;
    ds.setTable("itens");
    QVERIFY(ds.setOrder("Nome").ok());
    ds.setPageSize(50);
    // The counter is shared by all datasets, so only the difference from this point on tells what
    // open() sent.
    const qint64 before = Dataset::statementCount();
    QVERIFY(ds.open().ok());
    // Table description (once per database) and the first page.
    QVERIFY2(Dataset::statementCount() - before <= 2, qPrintable(QString::number(Dataset::statementCount() - before)));
    // The whole table is counted although the page holds 50 rows. It is asked after the check
    // above, so anything it might send is not part of the limit of 2.
    QCOMPARE(ds.recordCount(), 1000);
}

void TestDataset::navigationFlags()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    QVERIFY(f.exec("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, n INT) DEFAULT CHARSET=latin1"));
    Dataset ds;
    ds.setTable("t");
    QVERIFY(ds.open().ok());
    QVERIFY(ds.isEmpty());
    // Without rows both flags are true at once and the row is -1. Reading a field is still allowed
    // and gives null or empty text.
    QVERIFY(ds.eof() && ds.bof());
    QCOMPARE(ds.row(), -1);
    QVERIFY(ds.fieldByName("n").isNull());
    QCOMPARE(ds.fieldByName("n").asString(), QString());

    QVERIFY(f.exec("INSERT INTO t (n) VALUES (1),(2),(3)"));
    // Rows inserted by a plain statement are not seen until the dataset is read again.
    QVERIFY(ds.refresh().ok());
    QVERIFY(ds.first());
    QVERIFY(ds.bof() && !ds.eof());
    QCOMPARE(ds.recNo(), 1);
    ds.next();
    QVERIFY(!ds.bof());
    // Five steps from the second of three rows would go past the end. The cursor stops on the last
    // row and eof() turns true, and moveBy(-10) does the same at the other end.
    ds.moveBy(5);
    QVERIFY(ds.eof());
    QCOMPARE(ds.fieldByName("n").asInteger(), 3);
    // Another next() at the end stays on the last row, so its values remain readable.
    ds.next();
    QCOMPARE(ds.fieldByName("n").asInteger(), 3);
    ds.moveBy(-10);
    QVERIFY(ds.bof());
    QCOMPARE(ds.fieldByName("n").asInteger(), 1);
}

void TestDataset::filterWithBoundValues()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f);
    Dataset ds;
    ds.setTable("itens");
    QVERIFY(ds.setOrder("Nome").ok());
    // A value that would break a pasted statement is only ever bound.
    QVERIFY(ds.setFilter("Grupo = :vGrupo or Nome = :vNome", {{"vGrupo", 2}, {"vNome", "x' or '1'='1"}}).ok());
    QVERIFY(ds.open().ok());
    QCOMPARE(ds.recordCount(), serverOrder(f, "id", "WHERE Grupo = 2").size());
    // An empty filter takes effect on the open dataset at once, with no refresh() in between.
    QVERIFY(ds.setFilter(QString()).ok());
    QCOMPARE(ds.recordCount(), 1000);

    // A condition the server refuses makes open fail with its reason.
    Dataset bad;
    bad.setTable("itens");
    // setFilter() accepts this on a closed dataset; the unknown column comes to light at open(),
    // which must then leave the dataset closed.
    QVERIFY(bad.setFilter("naoexiste = 1").ok());
    QCOMPARE(bad.open().kind, DbError::Kind::Database);
    QVERIFY(!bad.isOpen());
}

namespace {

// Number 00000001 exists in two companies, so only number and company together name an employee,
// and a link on one of them would mix up the children. Ana has A1 and A2, Bruno has B1, and Carla
// has none and a NULL cargo. Pedreiro and PEDREIRO differ in case alone, which the locate and
// lookup tests rely on.
void makeMasterDetail(TestDatabase &f)
{
    QVERIFY(f.exec("CREATE TABLE registro (id INT AUTO_INCREMENT PRIMARY KEY, numero VARCHAR(8), "
                   "Empresa VARCHAR(50), funcionario VARCHAR(60), cargo VARCHAR(50)) DEFAULT CHARSET=latin1"));
    QVERIFY(f.exec("CREATE TABLE filhos (id INT AUTO_INCREMENT PRIMARY KEY, Numero VARCHAR(8), "
                   "Empresa VARCHAR(50), Filho VARCHAR(60)) DEFAULT CHARSET=latin1"));
    QVERIFY(f.exec("INSERT INTO registro (numero, Empresa, funcionario, cargo) VALUES "
                   "('00000001','Alfa','Ana','Pedreiro'), ('00000001','Beta','Bruno','PEDREIRO'), "
                   "('00000002','Alfa','Carla',NULL)"));
    QVERIFY(f.exec("INSERT INTO filhos (Numero, Empresa, Filho) VALUES "
                   "('00000001','Alfa','A1'), ('00000001','Alfa','A2'), ('00000001','Beta','B1')"));
}

// Walks the rows from the first and leaves the cursor at the end. This counts as a use of the
// dataset, so a detail whose reading is pending is read here.
QStringList column(Dataset &ds, const QString &field)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.fieldByName(field).asString();
    return out;
}

} // namespace

void TestDataset::detailFollowsMasterAndFillsLinks()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeMasterDetail(f);
    Dataset master, detail;
    master.setTable("registro");
    QVERIFY(master.setOrder("numero Asc;Empresa Asc").ok());
    detail.setTable("filhos");
    QVERIFY(detail.setOrder("Numero;Empresa;Filho").ok());
    // The second argument names the link fields of the detail and the third those of the master,
    // paired by position.
    detail.setMaster(&master, "Numero;Empresa", "numero;Empresa");
    // Opened ahead of its master on purpose of order: the detail must fill in once the master
    // opens.
    QVERIFY(detail.open().ok());
    QVERIFY(master.open().ok());

    QCOMPARE(column(detail, "Filho"), QStringList({"A1", "A2"}));
    master.next(); // 00000001 / Beta
    QCOMPARE(column(detail, "Filho"), QStringList({"B1"}));
    master.next(); // 00000002 / Alfa: no children
    QVERIFY(detail.isEmpty());

    // A new child gets the employee's key from the master.
    QVERIFY(detail.append().ok());
    QCOMPARE(detail.fieldByName("Numero").asString(), QString("00000002"));
    QCOMPARE(detail.fieldByName("Empresa").asString(), QString("Alfa"));
    // Only the child's name is typed; the two link fields were filled by append().
    detail.fieldByName("Filho").setValue("C1");
    QVERIFY(detail.post().ok());
    QCOMPARE(f.scalar("SELECT CONCAT(Numero,'/',Empresa) FROM filhos WHERE Filho='C1'").toString(),
             QString("00000002/Alfa"));
    QCOMPARE(detail.recordCount(), 1);

    // A master in insert shows no detail rows; a closed master neither.
    QVERIFY(master.insert().ok());
    QVERIFY(detail.isEmpty());
    master.cancel();
    QCOMPARE(column(detail, "Filho"), QStringList({"C1"}));
    master.close();
    QVERIFY(detail.isEmpty());
}

void TestDataset::detailIsReadOnItsFirstUse()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeMasterDetail(f);
    Dataset master, detail;
    master.setTable("registro");
    QVERIFY(master.setOrder("numero Asc;Empresa Asc").ok());
    detail.setTable("filhos");
    QVERIFY(detail.setOrder("Numero;Empresa;Filho").ok());
    detail.setMaster(&master, "Numero;Empresa", "numero;Empresa");
    QVERIFY(master.open().ok());

    // Opening a detail and moving its master read nothing while nobody shows the detail.
    const qint64 before = Dataset::statementCount();
    QVERIFY(detail.open().ok());
    QVERIFY(detail.isOpen());
    // The detail counts as open although its rows are still to be read.
    QVERIFY(detail.rereadPending());
    master.next();
    master.first();
    // Three employees fit in the master's first page, so moving among them sends nothing of its
    // own, and the unread detail adds nothing either.
    QCOMPARE(Dataset::statementCount() - before, 0);

    // The first use reads the rows of the master's current row, once.
    QCOMPARE(detail.recordCount(), 2);
    QCOMPARE(Dataset::statementCount() - before, 1);
    QCOMPARE(detail.fieldByName("Filho").asString(), QString("A1"));
    QCOMPARE(column(detail, "Filho"), QStringList({"A1", "A2"}));
    // Walking the detail again costs nothing: its rows are held until the master moves.
    QCOMPARE(Dataset::statementCount() - before, 1);

    // A detail opened on a master without rows is empty, and a new row still takes the links.
    QVERIFY(f.exec("DELETE FROM registro"));
    QVERIFY(master.refresh().ok());
    // Closed and opened again so that it starts from a master without rows, keeping nothing of
    // Ana's children.
    detail.close();
    QVERIFY(detail.open().ok());
    QVERIFY(detail.isEmpty());
    QVERIFY(detail.eof() && detail.bof());
    QVERIFY(master.append().ok());
    master.fieldByName("numero").setValue("00000003");
    master.fieldByName("Empresa").setValue("Gama");
    // Posted before the detail's append(), so the new employee's key is settled when the child
    // copies it.
    QVERIFY(master.post().ok());
    QVERIFY(detail.append().ok());
    QCOMPARE(detail.fieldByName("Numero").asString(), QString("00000003"));
    QCOMPARE(detail.fieldByName("Empresa").asString(), QString("Gama"));
}

// Each tab of a record shows a detail of the employee: the details read at the last employee are
// read again for the next one in one round trip, whichever asks first, and only those.
void TestDataset::detailsInUseAreReadInOneRoundTripWhenTheMasterMoves()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeMasterDetail(f);
    for (const char *table : {"cursos", "faltas"})
        QVERIFY(f.exec(QString("CREATE TABLE %1 (id INT AUTO_INCREMENT PRIMARY KEY, Numero VARCHAR(8), Empresa VARCHAR(50), "
                               "Nome VARCHAR(60)) DEFAULT CHARSET=latin1").arg(table)));
    QVERIFY(f.exec("INSERT INTO cursos (Numero, Empresa, Nome) VALUES ('00000001','Alfa','NR-10'), "
                   "('00000001','Beta','NR-35'), ('00000001','Beta','Primeiros socorros')"));
    QVERIFY(f.exec("INSERT INTO faltas (Numero, Empresa, Nome) VALUES ('00000001','Beta','Atestado')"));
    Dataset master, filhos, cursos, faltas;
    master.setTable("registro");
    QVERIFY(master.setOrder("numero;Empresa").ok());
    filhos.setTable("filhos");
    cursos.setTable("cursos");
    faltas.setTable("faltas"); // open, never shown
    // All three are linked and opened alike; what sets faltas apart is that nothing reads it
    // before the master moves.
    for (Dataset *d : {&filhos, &cursos, &faltas}) {
        d->setMaster(&master, "Numero;Empresa", "numero;Empresa");
        QVERIFY(d->open().ok());
    }
    QVERIFY(master.open().ok());
    // These two reads are what marks filhos and cursos as in use for the first employee.
    QCOMPARE(column(filhos, "Filho"), QStringList({"A1", "A2"}));
    QCOMPARE(column(cursos, "Nome"), QStringList({"NR-10"}));

    QStringList sent;
    int bound = 0;
    DatasetSql::recordStatements(&sent, &bound);
    master.next(); // 00000001 / Beta
    // Whichever detail is asked first fetches the rows of both, so the read of cursos that follows
    // must send nothing.
    const QStringList children = column(filhos, "Filho");
    const QStringList courses = column(cursos, "Nome");
    DatasetSql::recordStatements(nullptr, nullptr);
    QCOMPARE(children, QStringList({"B1"}));
    QCOMPARE(courses, QStringList({"NR-35", "Primeiros socorros"}));
    // A sum of 1 means a single trip although two datasets were filled. The next check makes sure
    // that faltas was not taken along.
    QVERIFY2(sent.size() + bound == 1, qPrintable(sent.join('\n')));
    QVERIFY(!sent.join(' ').contains("faltas"));
    QCOMPARE(column(faltas, "Nome"), QStringList({"Atestado"}));

    // Rows written after they were read ahead are seen.
    master.next(); // 00000002 / Alfa
    QVERIFY(filhos.isEmpty()); // reads the others' rows too
    // By now the rows of cursos for this employee have been read ahead and are empty. They must
    // not be served after this insert, or NR-12 would be missing below.
    QVERIFY(Statement::run("INSERT INTO cursos (Numero, Empresa, Nome) VALUES ('00000002', 'Alfa', 'NR-12')").ok());
    QCOMPARE(column(cursos, "Nome"), QStringList({"NR-12"}));
    QCOMPARE(column(faltas, "Nome"), QStringList());

    // A loop over the master that reads one detail reads the others ahead once, not at every row.
    const qint64 before = Dataset::statementCount();
    int moves = 0;
    for (master.first(); !master.eof(); master.next(), ++moves)
        (void)filhos.recordCount();
    // With three employees moves ends at 3, so 5 statements are expected: one for each row and two
    // more. Reading the other details ahead at every row would go beyond that.
    QCOMPARE(Dataset::statementCount() - before, moves + 2);
}

void TestDataset::detailEditIsPostedWhenMasterMoves()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeMasterDetail(f);
    Dataset master, detail;
    master.setTable("registro");
    QVERIFY(master.setOrder("numero;Empresa").ok());
    detail.setTable("filhos");
    detail.setMaster(&master, "Numero;Empresa", "numero;Empresa");
    QVERIFY(master.open().ok());
    QVERIFY(detail.open().ok());
    // Setting a field on a browsing dataset starts the edit by itself, as the next check shows.
    detail.fieldByName("Filho").setValue("A1 editado");
    QCOMPARE(detail.state(), Dataset::State::Edit);
    // The move settles the detail first: its typing is posted to the child it was typed on, and
    // only then do Beta's children appear. Reading Beta's rows first would lose the typing.
    master.next();
    QCOMPARE(detail.state(), Dataset::State::Browse);
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM filhos WHERE Filho='A1 editado'").toInt(), 1);
    QCOMPARE(column(detail, "Filho"), QStringList({"B1"}));
}

void TestDataset::detailFollowsARenumberedMaster()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeMasterDetail(f);
    Dataset master, detail;
    master.setTable("registro");
    QVERIFY(master.setOrder("numero;Empresa").ok());
    detail.setTable("filhos");
    detail.setMaster(&master, "Numero;Empresa", "numero;Empresa");
    QVERIFY(master.open().ok());
    QVERIFY(detail.open().ok());
    QCOMPARE(detail.recordCount(), 2);
    // The cascade that moves the children runs as a statement; the master's post then shows them.
    QVERIFY(f.exec("UPDATE filhos SET Numero = '00000009' WHERE Numero = '00000001' AND Empresa = 'Alfa'"));
    master.fieldByName("numero").setValue("00000009");
    QVERIFY(master.post().ok());
    // In the order numero, Empresa the employee now comes after 00000001/Beta and 00000002/Alfa.
    // The row moves from 0 to 2 and the cursor goes with it, which leaves Bruno first.
    QCOMPARE(master.row(), 2);
    QCOMPARE(column(detail, "Filho"), QStringList({"A1", "A2"}));
    master.first();
    QCOMPARE(column(detail, "Filho"), QStringList({"B1"}));
}

void TestDataset::newOrderKeepsTheCurrentRow()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f);
    Dataset ds;
    ds.setTable("itens");
    QVERIFY(ds.setOrder("Nome").ok());
    ds.setPageSize(40);
    QVERIFY(ds.open().ok());
    // Row 321 lies on the ninth page of 40, well away from the rows read by open().
    ds.setRow(321);
    const int id = ds.fieldByName("id").asInteger();
    QVERIFY(ds.setOrder("Grupo Desc;Data").ok());
    QCOMPARE(ds.fieldByName("id").asInteger(), id);
    // The new position is compared with the server's. Group and date repeat often in these rows,
    // so the id at the end of the order is what makes the position a single one.
    QCOMPARE(ds.row(), serverOrder(f, "Grupo DESC, Data, id").indexOf(id));
}

void TestDataset::locateExactAndCase_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("expected"); // funcionario found, empty when not found

    QTest::newRow("exact pair") << "numero;Empresa" << QVariantList{"00000001", "Beta"} << 0 << "Bruno";
    // To the server BETA and Beta are equal, so an exact locate has to compare more strictly than
    // the column's collation does.
    QTest::newRow("case counts") << "numero;Empresa" << QVariantList{"00000001", "BETA"} << 0 << "";
    QTest::newRow("ignoring case") << "numero;Empresa" << QVariantList{"00000001", "BETA"}
                                   << int(Dataset::CaseInsensitive) << "Bruno";
    // Ana's Pedreiro comes first in the order and equals PEDREIRO for the server. Stopping at
    // Bruno shows that the search passed her over because of the letter case.
    QTest::newRow("case picks the exact one") << "cargo" << QVariantList{"PEDREIRO"} << 0 << "Bruno";
    QTest::newRow("trailing blank is another value") << "Empresa" << QVariantList{"Beta "} << 0 << "";
    QTest::newRow("partial") << "funcionario" << QVariantList{"Ca"} << int(Dataset::PartialKey) << "Carla";
    QTest::newRow("partial keeps case") << "funcionario" << QVariantList{"ca"} << int(Dataset::PartialKey) << "";
    QTest::newRow("partial without case") << "funcionario" << QVariantList{"ca"}
                                          << int(Dataset::PartialKey | Dataset::CaseInsensitive) << "Carla";
    QTest::newRow("empty matches NULL") << "cargo" << QVariantList{QVariant()} << 0 << "Carla";
    // As a pattern, % would match every name. It must be searched as the character itself, which
    // no name begins with.
    QTest::newRow("wildcard is literal") << "funcionario" << QVariantList{"%"} << int(Dataset::PartialKey) << "";
    // No stored text holds a letter outside the columns' character set: nothing found, no error.
    QTest::newRow("outside latin1") << "numero;Empresa" << QVariantList{"00000001", QStringLiteral("Ωmega")} << 0 << "";
    QTest::newRow("outside latin1, partial") << "funcionario" << QVariantList{QStringLiteral("Ω")}
                                             << int(Dataset::PartialKey) << "";
}

void TestDataset::locateExactAndCase()
{
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(int, options);
    QFETCH(QString, expected);
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeMasterDetail(f);
    Dataset ds;
    ds.setTable("registro");
    QVERIFY(ds.setOrder("numero;Empresa").ok());
    ds.setPageSize(10);
    QVERIFY(ds.open().ok());
    ds.last(); // a failed locate keeps the cursor here
    const bool found = ds.locate(fields, values, Dataset::LocateOptions(options));
    // An empty expected name stands for not found. In that case the cursor must still be on Carla,
    // the last row.
    QCOMPARE(found, !expected.isEmpty());
    // Finding nothing is an ordinary answer, not an error, even for text that the column's
    // character set cannot hold.
    QVERIFY2(ds.lastError().ok(), qPrintable(ds.lastError().message));
    QCOMPARE(ds.fieldByName("funcionario").asString(), found ? expected : QString("Carla"));
    if (found && options == 0) // lookup() compares as an exact locate
        QCOMPARE(ds.lookup(fields, values, "funcionario").toString(), expected);
}

void TestDataset::lookupFieldsMatchKeysExactly()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeMasterDetail(f);
    QVERIFY(f.exec("CREATE TABLE funcao (id INT AUTO_INCREMENT PRIMARY KEY, Funcao VARCHAR(50), CBO VARCHAR(10), "
                   "CBOAntes VARCHAR(10)) DEFAULT CHARSET=latin1"));
    QVERIFY(f.exec("INSERT INTO funcao (Funcao, CBO, CBOAntes) VALUES ('Pedreiro','7152-10','95110'), "
                   "('Pintor','7166-10','93120')"));
    Dataset ds;
    ds.setTable("registro");
    QVERIFY(ds.setOrder("numero;Empresa").ok());
    // In order: the new field, the key field of this dataset, the table looked into, its key
    // column, the column fetched, and the type and length of the result.
    ds.addLookupField("cbo", "cargo", "funcao", "Funcao", "CBO", QMetaType::QString, 10);
    ds.addLookupField("cboantes", "cargo", "funcao", "Funcao", "CBOAntes", QMetaType::QString, 10);
    QVERIFY(ds.open().ok());
    // Counted from after open(). The two lookup fields share table and key, so at most one
    // statement may serve all three rows.
    const qint64 before = Dataset::statementCount();
    QStringList cbo;
    for (ds.first(); !ds.eof(); ds.next())
        cbo << ds.fieldByName("cbo").asString() + "|" + ds.fieldByName("cboantes").asString();
    // "PEDREIRO" is not "Pedreiro" for the lookup; NULL finds nothing.
    QCOMPARE(cbo, QStringList({"7152-10|95110", "|", "|"}));
    QVERIFY2(Dataset::statementCount() - before <= 1, "the page's lookups were read once");
    QVERIFY(ds.fieldByName("cbo").info().readOnly);

    // Typing the key changes the lookup at once.
    ds.first();
    // The lookup follows the typed key before anything is posted: Pintor gives 7166-10 while the
    // table still says Pedreiro.
    QVERIFY(ds.fieldByName("cargo").setValue("Pintor"));
    QCOMPARE(ds.fieldByName("cbo").asString(), QString("7166-10"));
    QVERIFY(ds.post().ok());
    QCOMPARE(ds.fieldByName("cboantes").asString(), QString("93120"));

    // While the connection's transaction holds writes the lookup's read travels with the calculated fields'
    // read; a calculation that reads the lookup first still sees its answer.
    Dataset held;
    held.setTable("registro");
    QVERIFY(held.setOrder("numero;Empresa").ok());
    held.addLookupField("cbo", "cargo", "funcao", "Funcao", "CBO", QMetaType::QString, 10);
    held.addCalculatedField("CboVisto", QMetaType::QString, 10);
    held.addCalculatedField("Lido", QMetaType::Int);
    // Off in the first round and on in the second, so the same dataset is tried with a calculation
    // that leaves the lookup alone and with one that needs its answer at once.
    bool readsLookup = false;
    held.onCalcFields = [&readsLookup](CalcRow &row) {
        if (readsLookup)
            row.setValue("CboVisto", row.value("cbo"));
    };
    held.onCalcFieldsBatch = [](Dataset &, CalcBatch &batch) {
        // A statement that reads no table, enough to show that the calculation's own query gets
        // its answer while writes are held.
        Statement q(QStringLiteral("SELECT 1"));
        if (q.exec().ok() && q.next())
            for (int i = 0; i < batch.size(); ++i)
                batch.row(i).setValue("Lido", q.value(0));
    };
    QVERIFY(held.open().ok());
    for (const bool first : {false, true}) {
        readsLookup = first;
        Transaction t(mainConnection(), Transaction::Holding::Writes);
        QVERIFY(held.fieldByName("cargo").setValue(first ? "Pedreiro" : "Pintor"));
        QCOMPARE(held.fieldByName("cbo").asString(), QString(first ? "7152-10" : "7166-10"));
        // Empty in the first round because the calculation did not read cbo. In the second it must
        // already see 7152-10, though that read may not have been sent when the calculation asks
        // for it.
        QCOMPARE(held.fieldByName("CboVisto").asString(), QString(first ? "7152-10" : ""));
        QCOMPARE(held.fieldByName("Lido").asInteger(), 1);
        QVERIFY(t.heldError().ok());
        // Drops the typed cargo, so the second round starts from the stored row again.
        held.cancel();
    }
}

void TestDataset::calculatedFieldsComeInBatches()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeRows(f);
    QVERIFY(f.exec("CREATE TABLE grupos (Grupo INT PRIMARY KEY, Descricao VARCHAR(20)) DEFAULT CHARSET=latin1"));
    QVERIFY(f.exec("INSERT INTO grupos VALUES (0,'zero'),(1,'um'),(2,'dois'),(3,'tres'),(4,'quatro')"));
    Dataset ds;
    ds.setTable("itens");
    ds.setPageSize(100);
    ds.addCalculatedField("Dobro", QMetaType::Int);
    ds.addCalculatedField("NomeGrupo", QMetaType::QString, 20);
    int batches = 0;
    int rowsSeen = 0;
    // A NULL group counts as 0 and gives a Dobro of 0. The check further down agrees, since
    // toInt() of an invalid QVariant is 0 as well.
    ds.onCalcFields = [](CalcRow &row) { row.setValue("Dobro", int(row.number("Grupo") * 2)); };
    ds.onCalcFieldsBatch = [&](Dataset &, CalcBatch &batch) {
        ++batches;
        rowsSeen += batch.size();
        const QVariantList groups = batch.distinctValues("Grupo");
        QHash<int, QString> names;
        // A page whose groups are all NULL could leave nothing to ask for, and IN () with an empty
        // list is a syntax error. One query then names all groups of the page, with a ? for each
        // distinct value.
        if (!groups.isEmpty()) {
            QSqlQuery q(f.db());
            QStringList marks;
            for (int i = 0; i < groups.size(); ++i)
                marks << "?";
            q.prepare("SELECT Grupo, Descricao FROM grupos WHERE Grupo IN (" + marks.join(',') + ")");
            for (int i = 0; i < groups.size(); ++i)
                q.bindValue(i, groups[i]);
            q.exec();
            while (q.next())
                names.insert(q.value(0).toInt(), q.value(1).toString());
        }
        for (int i = 0; i < batch.size(); ++i) {
            const QVariant g = batch.row(i).value("Grupo");
            batch.row(i).setValue("NomeGrupo", g.isValid() ? names.value(g.toInt()) : QString());
        }
    };
    QVERIFY(ds.open().ok());
    // Opening reads the first page of 100 rows and calculates them together in one call.
    QCOMPARE(batches, 1);
    QCOMPARE(rowsSeen, 100);
    int checked = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        const QVariant g = ds.value("Grupo");
        static const QStringList names{"zero", "um", "dois", "tres", "quatro"};
        QCOMPARE(ds.fieldByName("NomeGrupo").asString(), g.isValid() ? names[g.toInt()] : QString());
        QCOMPARE(ds.fieldByName("Dobro").asInteger(), g.toInt() * 2);
        ++checked;
    }
    QCOMPARE(checked, 1000);
    // A thousand rows in pages of 100 make 10 batches. The first ran at open(), so the walk adds
    // nine.
    QCOMPARE(batches, 10); // one per page, never one per row

    // The edited row is calculated again after a change.
    ds.first();
    // Typing 4 must renew both kinds of calculation before any post: the batch gives quatro and
    // the row function gives 8.
    ds.fieldByName("Grupo").setValue(4);
    QCOMPARE(ds.fieldByName("NomeGrupo").asString(), QString("quatro"));
    QCOMPARE(ds.fieldByName("Dobro").asInteger(), 8);
    QVERIFY(!ds.fieldByName("Dobro").setValue(3)); // not writable from outside
}

void TestDataset::queryModeBindsNamedParameters()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makeMasterDetail(f);
    Dataset q;
    // The quoted ':vEmpresa' is plain text and must come back unchanged, while the same word
    // outside the quotes is a parameter to be filled.
    q.setSql("select funcionario, ':vEmpresa' as literal from registro where (Empresa = :vEmpresa) "
             "and numero = :vn order by funcionario");
    q.setParam("vEmpresa", "Alfa");
    // Parameter names are matched without regard to case: VN fills :vn.
    q.setParam("VN", "00000001");
    QVERIFY(q.open().ok());
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName("funcionario").asString(), QString("Ana"));
    QCOMPARE(q.fieldByName("literal").asString(), QString(":vEmpresa"));
    // The rows of a free query can be searched but not edited.
    QCOMPARE(q.edit().kind, DbError::Kind::NotEditable);
    QVERIFY(q.locate("funcionario", "Ana"));

    Dataset upd;
    upd.setSql("Update Registro Set cargo= :vCargo where Empresa= :vEmpresa");
    upd.setParam("vCargo", "Servente");
    upd.setParam("vEmpresa", "Alfa");
    int affected = 0;
    QVERIFY(upd.execSql(&affected).ok());
    // Ana and Carla both work at Alfa, and neither was a Servente before, so two rows change.
    QCOMPARE(affected, 2);
    // The new value counts from the refresh() on. The other parameter keeps 00000001, so the row
    // found is Bruno's at Beta.
    q.setParam("vEmpresa", "Beta");
    QVERIFY(q.refresh().ok());
    QCOMPARE(q.fieldByName("funcionario").asString(), QString("Bruno"));
}

QTEST_MAIN(TestDataset)
#include "tst_dataset.moc"
