// Writing through datasets: refused posts and their reasons, duplicates, events, positions after
// a write, transactions and the bulk path.
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/bulk_insert.h"
#include "platform/dataset/statements/transaction.h"
#include "tests/support/test_database.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Drives a real MySQL-family database from two sides: a test writes through a Dataset, a
// Transaction or a BulkInserter, then compares the returned DbError, the dataset's state and
// cursor, and what a plain query through the TestDatabase finds in the table. Each test creates
// its own tables in an empty database, so none depends on what another stored. Most use the table
// from makePessoas, opened by openPessoas in the order of Nome, which puts Bia at row 0, Davi at 1
// and Fabio at 2; the expected row numbers are counted from there. Statement costs are measured as
// differences of Dataset::statementCount() around the steps under test.
class TestDatasetWrites : public QObject {
    Q_OBJECT
private slots:
    void refusedPostKeepsTheRowInEdit_data();
    void refusedPostKeepsTheRowInEdit();
    void serverErrorsAreClassified_data();
    void serverErrorsAreClassified();
    void duplicateIsItsOwnKind();
    void eventsRunInOrder();
    void cancelInBeforePostStoresNothing();
    void cursorStandsOnTheWrittenRow();
    void appendingDoesNotCountTheTable();
    void postedRowIsThereWithoutCounting();
    void postedRowTakesItsPlaceAmongTheReadRows_data();
    void postedRowTakesItsPlaceAmongTheReadRows();
    void rowChangedOrGoneElsewhere();
    void picturesAreReadWhenAsked();
    void lostConnectionIsReported();
    void rollbackRestoresWhatDatasetsShow();
    void nestedTransactionIsASavepoint();
    void bulkInsertSkipsAndCountsRefusedRows();
};

namespace {

// Builds the table whose limits the refusals run into: ten characters for Nome, a required Codigo,
// a real DATE, and a unique key on Nome. A failed QVERIFY returns from this helper only, so the
// calling test runs on with the failure recorded.
void makePessoas(TestDatabase &f)
{
    // InnoDB is needed by the rollback and savepoint tests, since a table engine without
    // transactions would keep the writes. The server's latin1 is in fact cp1252, which decides
    // which characters in the data rows below can be stored.
    QVERIFY(f.exec("CREATE TABLE pessoas (id INT AUTO_INCREMENT PRIMARY KEY, Nome VARCHAR(10), "
                   "Obs VARCHAR(30), Codigo VARCHAR(5) NOT NULL DEFAULT '', Nasc DATE, "
                   "UNIQUE KEY uk_nome (Nome)) ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    // Names are entered in alphabetical order, so ids 1 to 3 follow the order of Nome, and the
    // gaps between them leave room for a new name such as Caio between Bia and Davi.
    QVERIFY(f.exec("INSERT INTO pessoas (Nome, Obs) VALUES ('Bia','b'),('Davi','d'),('Fabio','f')"));
}

// Reads the rows as the dataset shows them, as "Nome/Obs" entries such as "Bia/b", not as the
// table holds them. It moves the cursor and leaves it at the end, so a caller that needs a certain
// row must go there again.
QStringList column(Dataset &ds)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.fieldByName("Nome").asString() + "/" + ds.fieldByName("Obs").asString();
    return out;
}

// Sets the order before opening and leaves the cursor on Bia. Several tests edit or write a field
// straight after this call and count on that row.
void openPessoas(Dataset &ds)
{
    ds.setTable("pessoas");
    QVERIFY(ds.setOrder("Nome").ok());
    QVERIFY(ds.open().ok());
}

} // namespace

// Kind None marks a text that must be stored unchanged; the other kinds name the refusal expected.
// Every row is tried both as an insertion and as an edit.
void TestDatasetWrites::refusedPostKeepsTheRowInEdit_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::newRow("longer than the column") << "Nome" << "12345678901" << int(DbError::Kind::TooLong);
    // Ten characters in a VARCHAR(10): the limit itself is allowed, and the eleventh character of
    // the row above is what refuses it.
    QTest::newRow("exactly the column") << "Nome" << "1234567890" << int(DbError::Kind::None);
    // Nine characters but eleven bytes in UTF-8, because ç and ã take two each. A length check
    // that counted bytes would refuse it against the limit of ten.
    QTest::newRow("accents fit") << "Nome" << "Conceição" << int(DbError::Kind::None);
    // The euro sign, the dash and the curly quotes are missing from ISO 8859-1 but present in
    // cp1252, so a check against strict Latin-1 would refuse text the column can hold.
    QTest::newRow("euro sign fits cp1252") << "Obs" << "€ 10 – “ok”" << int(DbError::Kind::None);
    QTest::newRow("arrow") << "Obs" << "a → b" << int(DbError::Kind::BadCharacter);
    // The ó exists in cp1252 while Ł and ź do not; one character that cannot be stored is enough
    // to refuse the whole value.
    QTest::newRow("polish l") << "Obs" << "Łódź" << int(DbError::Kind::BadCharacter);
    // The emoji lies outside the basic plane, so QString holds it as two code units, neither of
    // which is a character by itself.
    QTest::newRow("emoji") << "Obs" << "ok 😀" << int(DbError::Kind::BadCharacter);
}

void TestDatasetWrites::refusedPostKeepsTheRowInEdit()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, kind);
    // Each round gets a fresh database. Otherwise the Nome stored by the inserting round would
    // collide with the unique key when the editing round posts the same text.
    for (bool inserting : {true, false}) {
        TestDatabase f(TestDatabase::Content::Empty);
        REQUIRE_DB(f);
        makePessoas(f);
        Dataset ds;
        openPessoas(ds);
        QVERIFY(inserting ? ds.append().ok() : ds.edit().ok());
        if (inserting && field != "Nome")
            ds.fieldByName("Nome").setValue("Novo");
        DbError postErrorSeen;
        ds.onPostError = [&](Dataset &, const DbError &e) { postErrorSeen = e; };
        // The assignment accepts even a text that cannot be stored; the refusal comes from post(),
        // which leaves what was typed available for correction.
        QVERIFY(ds.fieldByName(field).setValue(text));
        const DbError e = ds.post();
        QCOMPARE(kindName(e.kind), kindName(DbError::Kind(kind)));
        // Asks the table by the row's key, read after the post so that a stored insertion already
        // has the id the server gave it. After a refused insertion this value is not compared, as
        // there is no row to find.
        const QString stored = f.scalar(QString("SELECT %1 FROM pessoas WHERE id = %2")
                                            .arg(field).arg(ds.fieldByName("id").asInteger()))
                                   .toString();
        if (kind == int(DbError::Kind::None)) {
            QCOMPARE(stored, text); // stored whole, not cut or replaced
            QCOMPARE(ds.fieldByName(field).asString(), text);
            continue;
        }
        // Nothing reached the table.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM pessoas").toInt(), 3);
        // An edit started on Bia, so the old value must still be in the table: 'Bia' for Nome or
        // 'b' for Obs.
        if (!inserting)
            QCOMPARE(stored, field == "Nome" ? QString("Bia") : QString("b"));
        QCOMPARE(e.field, field);
        QVERIFY(e.message.contains(field));
        // The handler must have been told the same kind that post() returned; a caller may rely on
        // either one.
        QCOMPARE(kindName(postErrorSeen.kind), kindName(e.kind));
        // Still in edit with what was typed.
        QCOMPARE(ds.state(), inserting ? Dataset::State::Insert : Dataset::State::Edit);
        QCOMPARE(ds.fieldByName(field).asString(), text);
        // Mended, it posts.
        ds.fieldByName(field).setValue("ok");
        QVERIFY(ds.post().ok());
        QCOMPARE(ds.state(), Dataset::State::Browse);
    }
}

// These statements go to the server without a Dataset, so the refusal comes from the server and
// not from a check made before sending. The number in a row's name is the server's error code.
void TestDatasetWrites::serverErrorsAreClassified_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    // The server's text for 1062 names the key and not the column, so the field is left empty,
    // which means it is not compared.
    QTest::newRow("1062 duplicate") << "INSERT INTO pessoas (Nome) VALUES ('Bia')" << int(DbError::Kind::Duplicate) << "";
    // Depends on a strict SQL mode, as do the bad character and the invalid date: without it the
    // server cuts or replaces the value and only warns, and exec() would succeed.
    QTest::newRow("1406 too long") << "INSERT INTO pessoas (Nome) VALUES ('12345678901')" << int(DbError::Kind::TooLong)
                                   << "Nome";
    QTest::newRow("1366 bad character") << QString("INSERT INTO pessoas (Obs) VALUES ('a → b')")
                                        << int(DbError::Kind::BadCharacter) << "Obs";
    QTest::newRow("1048 required") << "INSERT INTO pessoas (Codigo) VALUES (NULL)" << int(DbError::Kind::Required)
                                   << "Codigo";
    QTest::newRow("1292 invalid date") << "INSERT INTO pessoas (Nasc) VALUES ('2020-02-31')"
                                       << int(DbError::Kind::InvalidValue) << "Nasc";
    // A table that does not exist has no kind of its own and falls to the general Database kind.
    QTest::newRow("other") << "INSERT INTO naoexiste VALUES (1)" << int(DbError::Kind::Database) << "";
}

void TestDatasetWrites::serverErrorsAreClassified()
{
    QFETCH(QString, sql);
    QFETCH(int, kind);
    QFETCH(QString, field);
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makePessoas(f);
    QSqlQuery q(f.db());
    QVERIFY(!q.exec(sql));
    const DbError e = DbError::fromSql(q.lastError());
    QCOMPARE(kindName(e.kind), kindName(DbError::Kind(kind)));
    if (!field.isEmpty())
        QCOMPARE(e.field, field);
    QVERIFY(!e.message.isEmpty());
}

void TestDatasetWrites::duplicateIsItsOwnKind()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makePessoas(f);
    Dataset ds;
    openPessoas(ds);
    // Starting from Fabio matters: a cancelled insertion returns to the row it came from, so
    // ending on Davi proves that the handler's locate() moved the cursor.
    ds.last();
    // The way the data module answers a duplicate: cancel, then stand on the row that exists.
    ds.onPostError = [](Dataset &d, const DbError &e) {
        if (!e.isDuplicate())
            return;
        // The typed name has to be copied before cancel(), which discards the new row and puts the
        // cursor back on an existing one; read afterwards, it would be another row's name.
        const QVariant nome = d.value("Nome");
        d.cancel();
        d.locate("Nome", nome);
    };
    QVERIFY(ds.append().ok());
    ds.fieldByName("Nome").setValue("Davi");
    const DbError e = ds.post();
    // post() still returns the duplicate although the handler has already cancelled the insertion,
    // so the caller learns of it even with the state back in Browse.
    QVERIFY(e.isDuplicate());
    QCOMPARE(e.nativeCode, 1062);
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(ds.fieldByName("Nome").asString(), QString("Davi"));
    QCOMPARE(ds.recordCount(), 3);
}

void TestDatasetWrites::eventsRunInOrder()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makePessoas(f);
    Dataset ds;
    QStringList log;
    // Runs before anything is typed, which is why the log expects nothing after the colon.
    ds.afterInsert = [&](Dataset &d) { log << "afterInsert:" + d.value("Nome").toString(); };
    // A value set here is still part of the write: Obs was left null, so 'N/C' reaches the table
    // and afterPost sees it.
    ds.beforePost = [&](Dataset &d) {
        log << "beforePost";
        if (d.fieldByName("Obs").isNull())
            d.fieldByName("Obs").setValue("N/C");
    };
    // Runs after beforePost and may also fill fields of the row about to be written. A delete has
    // no values to write, hence the test on the kind.
    ds.onUpdateRecord = [&](Dataset &d, Dataset::UpdateKind k) {
        log << QString("update:%1").arg(int(k));
        if (k != Dataset::UpdateKind::Delete)
            d.fieldByName("Codigo").setValue("X");
    };
    ds.afterPost = [&](Dataset &d) { log << "afterPost:" + d.value("Nome").toString() + "/" + d.value("Obs").toString(); };
    QString deleted;
    ds.beforeDelete = [&](Dataset &d) { deleted = d.value("Nome").toString(); log << "beforeDelete"; };
    // By now the cursor has left the deleted row. With Bia, Caio, Davi and Fabio in order,
    // deleting Caio makes this handler see Davi, whereas beforeDelete still saw Caio.
    ds.afterDelete = [&](Dataset &d) { log << "afterDelete:" + d.value("Nome").toString(); };
    int changes = 0;
    // Registered in lower case for the column Nome, so the name is matched without regard to case.
    ds.setFieldChangeHandler("nome", [&](Field fld) { ++changes; log << "change:" + fld.asString(); });
    openPessoas(ds);

    QVERIFY(ds.append().ok());
    ds.fieldByName("Nome").setValue("Caio");
    ds.fieldByName("Nome").setValue("Caio"); // the same value is no change
    QVERIFY(ds.post().ok());
    QCOMPARE(changes, 1);
    QCOMPARE(f.scalar("SELECT CONCAT(Obs,'/',Codigo) FROM pessoas WHERE Nome='Caio'").toString(), QString("N/C/X"));
    QVERIFY(ds.remove().ok());
    QCOMPARE(deleted, QString("Caio"));
    QCOMPARE(log, QStringList({"afterInsert:", "change:Caio", "beforePost", "update:0", "afterPost:Caio/N/C",
                               "beforeDelete", "update:2", "afterDelete:Davi"}));
}

void TestDatasetWrites::cancelInBeforePostStoresNothing()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makePessoas(f);
    Dataset ds;
    // Cancelling inside the handler stops the post. Obs is not filled in below, so the condition
    // holds and the row is dropped before it is stored.
    ds.beforePost = [](Dataset &d) {
        if (d.fieldByName("Obs").isNull())
            d.cancel();
    };
    bool afterPostRan = false;
    ds.afterPost = [&](Dataset &) { afterPostRan = true; };
    openPessoas(ds);
    QVERIFY(ds.append().ok());
    ds.fieldByName("Nome").setValue("Zeca");
    // Cancelled tells the caller that a handler gave up the post, apart from the kinds that
    // describe a refused value; the state is Browse, not Insert as after a refusal.
    QCOMPARE(ds.post().kind, DbError::Kind::Cancelled);
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QVERIFY(!afterPostRan);
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM pessoas").toInt(), 3);

    // beforeDelete refuses a delete the same way.
    ds.beforeDelete = [](Dataset &d) { d.cancel(); };
    ds.first();
    QCOMPARE(ds.remove().kind, DbError::Kind::Cancelled);
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM pessoas").toInt(), 3);
}

void TestDatasetWrites::cursorStandsOnTheWrittenRow()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makePessoas(f);
    Dataset ds;
    openPessoas(ds); // Bia, Davi, Fabio
    ds.last();
    // insert() opens the new row in front of the current one: from Fabio at row 2 it is shown at
    // row 2, and the display count of 4 includes it before it is stored.
    QVERIFY(ds.insert().ok());
    QCOMPARE(ds.displayRow(), 2);
    QCOMPARE(ds.displayCount(), 4);
    ds.fieldByName("Nome").setValue("Caio");
    QVERIFY(ds.post().ok());
    QCOMPARE(ds.row(), 1); // in its place in the order
    QCOMPARE(ds.fieldByName("Nome").asString(), QString("Caio"));
    // Ids 1 to 3 were used by the first rows, so a larger one shows that the generated key was
    // read back into the dataset.
    QVERIFY(ds.fieldByName("id").asInteger() > 3); // the key the server gave it
    QCOMPARE(ds.fieldByName("Codigo").asString(), QString()); // the server's default, read back
    QCOMPARE(ds.recordCount(), 4);

    // Renaming moves it in the order.
    ds.fieldByName("Nome").setValue("Gil");
    // No edit() was called: assigning the field put the row in edit. Gil sorts after Bia, Davi and
    // Fabio, hence row 3.
    QVERIFY(ds.post().ok());
    QCOMPARE(ds.row(), 3);
    ds.first();
    QCOMPARE(ds.fieldByName("Nome").asString(), QString("Bia"));

    // Deleting stands on the row that followed, or on the new last row.
    ds.setRow(1);
    // Row 1 is Davi, since Caio has become Gil; Fabio moves up into its place. Gil is then the
    // last row, and removing it leaves the cursor on Fabio again.
    QVERIFY(ds.remove().ok());
    QCOMPARE(ds.fieldByName("Nome").asString(), QString("Fabio"));
    ds.last();
    QVERIFY(ds.remove().ok());
    QCOMPARE(ds.fieldByName("Nome").asString(), QString("Fabio"));
    QCOMPARE(ds.recordCount(), 2);

    // Moving away from a changed row posts it; from an unchanged one cancels it.
    ds.first();
    ds.fieldByName("Obs").setValue("movido");
    QVERIFY(ds.next());
    QCOMPARE(f.scalar("SELECT Obs FROM pessoas WHERE Nome='Bia'").toString(), QString("movido"));
    QVERIFY(ds.append().ok());
    // Nothing was typed in the appended row, so moving away drops it instead of storing an empty
    // one, and the count stays at 2.
    QVERIFY(ds.first());
    QCOMPARE(ds.recordCount(), 2);
    // A refused row blocks the move and stays in edit.
    ds.fieldByName("Nome").setValue("Fabio");
    // Bia renamed to Fabio breaks the unique key, so the post made by next() fails. next() gives
    // only false; the reason is kept in lastError().
    QVERIFY(!ds.next());
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QVERIFY(ds.lastError().isDuplicate());
    ds.cancel();
}

void TestDatasetWrites::appendingDoesNotCountTheTable()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    QVERIFY(f.exec("CREATE TABLE acessos (Registro BIGINT AUTO_INCREMENT PRIMARY KEY, Acao VARCHAR(200)) "
                   "DEFAULT CHARSET=latin1"));
    // seq_1_to_5000 is a virtual table of MariaDB's sequence engine, which fills the table in one
    // statement.
    QVERIFY(f.exec("INSERT INTO acessos (Acao) SELECT CONCAT('a', seq) FROM seq_1_to_5000"));
    Dataset ds;
    ds.setTable("acessos");
    QVERIFY(ds.open().ok());
    // An audit row per action: its cost must not grow with the table (no count, no position).
    const qint64 before = Dataset::statementCount();
    for (int i = 0; i < 3; ++i) {
        QVERIFY(ds.append().ok());
        ds.fieldByName("Acao").setValue(QString("nova %1").arg(i));
        QVERIFY(ds.post().ok());
        QVERIFY(ds.applyUpdates().ok());
        QCOMPARE(ds.fieldByName("Acao").asString(), QString("nova %1").arg(i));
    }
    // Three statements a round for three rounds makes 9, which leaves no room for a count or a
    // position query in append(), post(), applyUpdates() or the field read.
    QCOMPARE(Dataset::statementCount() - before, 3 * 3); // insert, read back, re-read
    // Asked for, the position is found.
    QCOMPARE(ds.row(), 5002);
    ds.prior();
    QCOMPARE(ds.fieldByName("Acao").asString(), QString("nova 1"));
    // A cancelled insertion goes back to the row it started from.
    ds.last();
    QVERIFY(ds.append().ok());
    ds.cancel();
    QCOMPARE(ds.fieldByName("Acao").asString(), QString("nova 2"));
    // 5000 rows from the start and 3 appended make 5003, and rows count from zero, so the last one
    // is 5002.
    QCOMPARE(ds.row(), 5002);
}

void TestDatasetWrites::postedRowIsThereWithoutCounting()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makePessoas(f);
    Dataset ds;
    openPessoas(ds); // Bia, Davi, Fabio

    // A post that moves the row in the order: without a filter the row is there, no statement
    // asked; its position is found when asked for.
    ds.first();
    ds.fieldByName("Nome").setValue("Gil");
    QVERIFY(ds.post().ok());
    qint64 before = Dataset::statementCount();
    QVERIFY(!ds.isEmpty());
    QCOMPARE(Dataset::statementCount() - before, 0);
    // Bia renamed to Gil leaves Davi, Fabio, Gil, so the row is now at 2.
    QCOMPARE(ds.row(), 2);

    // Under a filter, the other row read before the post answers too, whether or not the posted
    // one is still among the rows.
    QVERIFY(ds.setFilter("Obs <> :o", {{"o", "f"}}).ok()); // Davi, Gil
    // Fabio is left out by the filter. Davi becomes Hugo below, which sorts after Gil, so its row
    // goes from 0 to 1.
    QVERIFY(ds.locate("Nome", "Davi"));
    ds.fieldByName("Nome").setValue("Hugo");
    QVERIFY(ds.post().ok());
    before = Dataset::statementCount();
    QVERIFY(!ds.isEmpty());
    // Asked twice so that the second call is covered too: neither may send a statement.
    QVERIFY(!ds.isEmpty());
    QCOMPARE(Dataset::statementCount() - before, 0);
    QCOMPARE(ds.fieldByName("Nome").asString(), QString("Hugo"));
    QCOMPARE(ds.row(), 1);

    // The only row of a filter, posted out of it, leaves the set empty: the row is looked up by
    // its key.
    QVERIFY(ds.setFilter("Obs = :o", {{"o", "d"}}).ok());
    // Only this row still has Obs 'd'. The post below changes Obs to 'x', which takes it out of
    // the filter with nothing left to stand on.
    QCOMPARE(ds.fieldByName("Nome").asString(), QString("Hugo"));
    ds.fieldByName("Nome").setValue("Ivo");
    ds.fieldByName("Obs").setValue("x");
    QVERIFY(ds.post().ok());
    QVERIFY(ds.isEmpty());
    QCOMPARE(ds.row(), -1);
    // A new row in an empty set is a row.
    QVERIFY(ds.insert().ok());
    QVERIFY(!ds.isEmpty());
    // The unsaved row was what made the set count as not empty; once it is cancelled the set is
    // empty again.
    ds.cancel();
    QVERIFY(ds.isEmpty());
}

// Before the post, position p holds the name numbered 2p, so an odd number falls strictly between
// two rows and has one possible place.
void TestDatasetWrites::postedRowTakesItsPlaceAmongTheReadRows_data()
{
    QTest::addColumn<int>("from"); // -1: a new row
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("obs");
    QTest::addColumn<int>("pagesRead");
    // With 10 rows to a page, 3 pages read are 30 rows. They all stay in use when the row lands
    // among them, and fewer when it leaves them.
    QTest::addColumn<int>("rowsKept"); // rows read again without a statement
    // Names n000, n002, ... n118 in pages of 10; the filter leaves out Obs 'x'.
    QTest::newRow("within its page") << 12 << "n035" << "o" << 3 << 30;
    // Row 3, n006, becomes n051. Once it has left, n050 stands at 24, so it lands at 25: out of
    // page 0 and into page 2.
    QTest::newRow("forward to another page") << 3 << "n051" << "o" << 3 << 30;
    QTest::newRow("backward to another page") << 27 << "n003" << "o" << 3 << 30;
    // Row 5 becomes n091 and lands at 45, in a page not yet read. Of the 20 rows read 19 remain,
    // so only the first full page is expected without a statement.
    QTest::newRow("to a page not read") << 5 << "n091" << "o" << 2 << 10;
    // The row leaves the set, and 29 of the 30 rows read remain: two full pages are expected
    // without a statement, and the cursor stays at position 4.
    QTest::newRow("out of the filter") << 4 << "n009" << "x" << 3 << 20;
    // n015 goes after n014 at row 7, so the new row lands at 8 and pushes the following ones down
    // by one.
    QTest::newRow("a new row") << -1 << "n015" << "o" << 3 << 30;
}

void TestDatasetWrites::postedRowTakesItsPlaceAmongTheReadRows()
{
    QFETCH(int, from);
    QFETCH(QString, nome);
    QFETCH(QString, obs);
    QFETCH(int, pagesRead);
    QFETCH(int, rowsKept);
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    QVERIFY(f.exec("CREATE TABLE itens (id INT AUTO_INCREMENT PRIMARY KEY, Nome VARCHAR(10), Obs VARCHAR(5)) "
                   "ENGINE=InnoDB DEFAULT CHARSET=latin1"));
    QVERIFY(f.exec("INSERT INTO itens (Nome, Obs) SELECT CONCAT('n', LPAD(seq * 2, 3, '0')), 'o' FROM seq_0_to_59"));
    Dataset ds;
    ds.setTable("itens");
    QVERIFY(ds.setOrder("Nome").ok());
    QVERIFY(ds.setFilter("Obs <> :x", {{"x", "x"}}).ok());
    // Set before open() so that the page boundaries match the positions in the data rows.
    ds.setPageSize(10);
    QVERIFY(ds.open().ok());
    QCOMPARE(ds.recordCount(), 60);
    // Going to the first row of a page reads that page, which fixes how many rows the dataset
    // holds before the post.
    for (int page = 0; page < pagesRead; ++page)
        QVERIFY(ds.setRow(page * 10));

    if (from < 0) {
        QVERIFY(ds.insert().ok());
    } else {
        QVERIFY(ds.setRow(from));
    }
    ds.fieldByName("Nome").setValue(nome);
    ds.fieldByName("Obs").setValue(obs);
    QVERIFY(ds.post().ok());
    // Used only for a row that stays in the set; for one filtered out the expected position is the
    // one it left.
    const int id = ds.fieldByName("id").asInteger();

    QList<int> expected;
    QSqlQuery q(f.db());
    // The server's own order is the reference. The id breaks ties between equal names, so the list
    // has one possible order.
    QVERIFY(q.exec("SELECT id FROM itens WHERE Obs <> 'x' ORDER BY Nome, id"));
    while (q.next())
        expected << q.value(0).toInt();
    // Where the server puts the row, or, out of the set, the row that took its place.
    QCOMPARE(ds.row(), obs == "x" ? from : int(expected.indexOf(id)));
    // 60 for a moved row, 59 for one filtered out and 61 for a new one.
    QCOMPARE(ds.recordCount(), int(expected.size()));

    // The rows read before the post are in the server's order without being read again.
    const qint64 before = Dataset::statementCount();
    QList<int> shown;
    for (int pos = 0; pos < rowsKept; ++pos) {
        QVERIFY(ds.setRow(pos));
        shown << ds.fieldByName("id").asInteger();
    }
    QCOMPARE(Dataset::statementCount() - before, 0);
    // Goes on from where the counted loop stopped. Statements are allowed from here, so the rest
    // may be read from the server, with no row missing or repeated at the seam.
    QVERIFY(ds.setRow(rowsKept));
    for (; !ds.eof(); ds.next())
        shown << ds.fieldByName("id").asInteger();
    QCOMPARE(shown, expected);
    // And back, across the placed pages.
    QList<int> backward;
    for (ds.last(); !ds.bof(); ds.prior())
        backward.prepend(ds.fieldByName("id").asInteger());
    QCOMPARE(backward, expected);
}

void TestDatasetWrites::rowChangedOrGoneElsewhere()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makePessoas(f);
    Dataset ds;
    DbError editError;
    ds.onEditError = [&](Dataset &, const DbError &e) { editError = e; };
    openPessoas(ds);
    // Changed behind the dataset: edit starts from what the server holds now.
    QVERIFY(f.exec("UPDATE pessoas SET Obs = 'outro' WHERE Nome = 'Bia'"));
    QVERIFY(ds.edit().ok());
    QCOMPARE(ds.fieldByName("Obs").asString(), QString("outro"));
    ds.cancel();
    // Gone: edit refuses and tells the handler.
    QVERIFY(f.exec("DELETE FROM pessoas WHERE Nome = 'Bia'"));
    // The cursor was still on Bia when another statement deleted it, so edit() finds the row gone
    // before anything is typed.
    QCOMPARE(ds.edit().kind, DbError::Kind::RowGone);
    QCOMPARE(editError.kind, DbError::Kind::RowGone);
    // Gone while in edit: the post is refused and the row stays in edit.
    QVERIFY(ds.refresh().ok());
    // With Bia gone, the refresh leaves the cursor on Davi, which is why the delete below takes
    // Davi away from under the edit.
    QVERIFY(ds.edit().ok());
    ds.fieldByName("Obs").setValue("tarde");
    QVERIFY(f.exec("DELETE FROM pessoas WHERE Nome = 'Davi'"));
    QCOMPARE(ds.post().kind, DbError::Kind::RowGone);
    QCOMPARE(ds.state(), Dataset::State::Edit);
}

void TestDatasetWrites::picturesAreReadWhenAsked()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    QVERIFY(f.exec("CREATE TABLE fotos (id INT AUTO_INCREMENT PRIMARY KEY, Nome VARCHAR(10), Foto MEDIUMBLOB) "
                   "DEFAULT CHARSET=latin1"));
    // The zero byte in the middle and the bytes that are not text would be cut or changed if the
    // picture were handled as a string.
    QVERIFY(f.exec("INSERT INTO fotos (Nome, Foto) VALUES ('a', UNHEX('FF00D8')), ('b', NULL)"));
    Dataset ds;
    ds.setTable("fotos");
    QVERIFY(ds.open().ok());
    QCOMPARE(ds.fieldByName("Foto").asBytes(), QByteArray::fromHex("FF00D8"));
    // 300000 bytes is more than the 65535 a plain BLOB can hold, so this size needs the MEDIUMBLOB
    // column.
    QByteArray picture(300000, '\0');
    // As 7 is odd, the low byte of i * 7 runs through all 256 values every 256 bytes, so every
    // byte value is written many times.
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 7);
    ds.next();
    QVERIFY(ds.fieldByName("Foto").isNull());
    QVERIFY(ds.fieldByName("Foto").setValue(picture));
    QVERIFY(ds.post().ok());
    // The server computes the hash, so the stored bytes are checked without passing back through
    // the dataset. Both sides give lower-case hex.
    QCOMPARE(f.scalar("SELECT MD5(Foto) FROM fotos WHERE Nome='b'").toString(),
             QString(QCryptographicHash::hash(picture, QCryptographicHash::Md5).toHex()));
    ds.first();
    ds.fieldByName("Nome").setValue("a2"); // an edit of another field leaves the picture alone
    QVERIFY(ds.post().ok());
    QCOMPARE(f.scalar("SELECT HEX(Foto) FROM fotos WHERE Nome='a2'").toString(), QString("FF00D8"));
}

void TestDatasetWrites::lostConnectionIsReported()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makePessoas(f);
    Dataset ds;
    openPessoas(ds);
    ds.fieldByName("Obs").setValue("x");
    f.db().close();
    // The dataset's connection is closed by its own name as well. The false keeps
    // QSqlDatabase::database() from reopening it while fetching the handle.
    QSqlDatabase::database(ds.connectionName(), false).close();
    const DbError e = ds.post();
    QCOMPARE(kindName(e.kind), kindName(DbError::Kind::ConnectionLost));
    // The typed value and the edit survive the failure, so nothing entered by the user is lost
    // with the connection.
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(ds.fieldByName("Obs").asString(), QString("x"));
}

void TestDatasetWrites::rollbackRestoresWhatDatasetsShow()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makePessoas(f);
    Dataset ds, other;
    openPessoas(ds);
    openPessoas(other);
    // Placed on Fabio and not used in the transaction, this second dataset shows whether the
    // rollback also keeps the place of one that wrote nothing.
    other.last();
    {
        Transaction t;
        QVERIFY(t.isActive());
        QVERIFY(Transaction::inTransaction());
        QVERIFY(ds.append().ok());
        ds.fieldByName("Nome").setValue("Caio");
        QVERIFY(ds.post().ok());
        ds.first();
        QVERIFY(ds.remove().ok());
        // Three rows, one appended and one removed: the count is 3 again, so only the contents can
        // show whether the rollback worked.
        QCOMPARE(ds.recordCount(), 3);
        QVERIFY(f.exec("UPDATE pessoas SET Obs = 'lote'")); // a statement of the same connection
        QVERIFY(t.rollback().ok());
    }
    QVERIFY(!Transaction::inTransaction());
    // All three changes are undone: Caio is absent, Bia is back, and Obs no longer reads 'lote',
    // although that update did not pass through the dataset.
    QCOMPARE(column(ds), QStringList({"Bia/b", "Davi/d", "Fabio/f"}));
    QCOMPARE(other.fieldByName("Nome").asString(), QString("Fabio")); // still on its row
    QCOMPARE(other.fieldByName("Obs").asString(), QString("f"));

    {
        Transaction t;
        ds.first();
        ds.fieldByName("Obs").setValue("ok");
        QVERIFY(ds.post().ok());
        QVERIFY(t.commit().ok());
    }
    QCOMPARE(f.scalar("SELECT Obs FROM pessoas WHERE Nome='Bia'").toString(), QString("ok"));

    // Leaving the scope without commit undoes.
    {
        Transaction t;
        ds.first();
        QVERIFY(ds.remove().ok());
    }
    QCOMPARE(ds.recordCount(), 3);
}

void TestDatasetWrites::nestedTransactionIsASavepoint()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makePessoas(f);
    Dataset ds;
    openPessoas(ds);
    // The first transaction is the real one. The inner one opened while it is active can be undone
    // without touching the edit made before it.
    Transaction outer;
    ds.first();
    ds.fieldByName("Obs").setValue("fora");
    QVERIFY(ds.post().ok());
    {
        Transaction inner;
        QVERIFY(inner.isActive());
        ds.last();
        QVERIFY(ds.remove().ok());
    } // undone alone
    QVERIFY(outer.commit().ok());
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM pessoas").toInt(), 3);
    // Bia's edit was made before the inner scope and is kept by the outer commit; only the removal
    // of Fabio was undone.
    QCOMPARE(f.scalar("SELECT Obs FROM pessoas WHERE Nome='Bia'").toString(), QString("fora"));
}

void TestDatasetWrites::bulkInsertSkipsAndCountsRefusedRows()
{
    TestDatabase f(TestDatabase::Content::Empty);
    REQUIRE_DB(f);
    makePessoas(f);
    BulkInserter bulk("pessoas", {"Nome", "Obs", "Nasc"}, 400);
    // Rows are numbered from 0 in the order they are added, and the refusals report that number.
    for (int i = 0; i < 2500; ++i) {
        QString nome = QString("n%1").arg(i);
        QString obs = "ok";
        if (i == 5)
            nome = "nome longo demais";          // refused before sending
        // The row added at i = 10 already uses this name. The rows sent along with the refused one
        // must still be stored, which the total of 2497 checks.
        if (i == 1300)
            nome = "n10";                        // duplicate: the server refuses the statement
        if (i == 2000)
            obs = "seta →";                      // refused before sending
        bulk.add({nome, obs, i == 7 ? QVariant() : QVariant(QDate(2020, 1, 1).addDays(i))});
    }
    // The totals are read only after finish(): 2500 rows added less 3 refused gives 2497 inserted,
    // next to the 3 that were there before.
    const BulkResult r = bulk.finish();
    QCOMPARE(r.inserted, 2497);
    QCOMPARE(r.refused, 3);
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM pessoas").toInt(), 3 + 2497);
    QList<qint64> rows;
    for (const auto &refusal : r.refusals)
        rows << refusal.row;
    // Sorted so that the check does not depend on the order in which the refusals were recorded.
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, QList<qint64>({5, 1300, 2000}));
    QCOMPARE(r.refusedByKind.value(DbError::Kind::Duplicate), 1);
    QCOMPARE(r.refusedByKind.value(DbError::Kind::TooLong), 1);
    QCOMPARE(r.refusedByKind.value(DbError::Kind::BadCharacter), 1);
    QVERIFY(r.summary().startsWith("3 linha(s) recusada(s)"));
    // The row added with an empty QVariant must hold NULL, not a zero or default date.
    QVERIFY(f.scalar("SELECT Nasc IS NULL FROM pessoas WHERE Nome='n7'").toBool());
    QCOMPARE(f.scalar("SELECT Nasc FROM pessoas WHERE Nome='n2499'").toDate(), QDate(2020, 1, 1).addDays(2499));
}

// Generates the main() that runs every slot. The .moc file has to be included below because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDatasetWrites)
#include "tst_dataset_writes.moc"
