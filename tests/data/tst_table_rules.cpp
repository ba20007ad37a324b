/*
 * Checks that a table declared by the tests themselves, provisoria, is served like the module's
 * own tables: calculated fields, checks before a post, messages, audit, cascades and several
 * datasets open at once. Three tests hold a Throwaway, which registers the table's rules for as
 * long as the test runs, and create the table in the database separately. The registration reaches
 * shared state that the data module and the cascades both read, so it has to be undone when a test
 * ends. The last test uses the module's own tables and makes the server refuse a salary update.
 */
#include "core/data/table_rules.h"
#include "employees/cascade/cascade_tables.h"
#include "employees/cascade/key_cascade.h"
#include "platform/dataset/statements/transaction.h"
#include "tests/data/data_fixture.h"
#include "tests/data/throwaway_table.h"

#include <QTest>

#include <memory>

namespace {

// Ties the registration to a scope, so a check that fails and returns early still withdraws the
// table. Declared after the DataFixture, it is destroyed before it.
struct Throwaway {
    Throwaway() { ThrowawayTable::registra(); }
    ~Throwaway() { ThrowawayTable::esquece(); }
};

// The condition is pasted in as written, quotes included, so callers pass fixed SQL.
int count(const DataFixture &f, const QString &where)
{
    return f.db.scalar("select count(*) from provisoria where " + where).toInt();
}

bool carried()
{
    // Wrapping the name in a QByteArray compares the letters; two plain C strings would be
    // compared by address.
    for (const CascadeTable &t : Cascade::dependentTables())
        if (QByteArray(t.table) == "provisoria")
            return true;
    return false;
}

// Reads a row by its number without moving the cursor, so a test can look at row 0 while the
// dataset stays on row 1.
QVariant shown(const Dataset &ds, int row, const char *field)
{
    return ds.displayValue(row, ds.fieldIndex(field));
}

} // namespace

class TestTableRules : public QObject {
    Q_OBJECT
private slots:
    void aTableDeclaredOutsideCoreGetsEveryRule();
    void theCascadesCarryWhatTheTablesDeclare();
    void twoWindowsKeepTheirPositionsAndSeeCommittedPosts();
    void aRefusedSalaryPushIsShown();
};

void TestTableRules::aTableDeclaredOutsideCoreGetsEveryRule()
{
    DataFixture f;
    REQUIRE_DB(f);
    Throwaway table;
    QVERIFY(f.sql(ThrowawayTable::Create));
    QVERIFY(f.sql("insert into provisoria (Matricula, Empresa, Codigo, Valor, Desconto) values "
                  "('00000001', 'Alfa', 'C1', 100, 30), ('00000002', 'Alfa', 'C2', 50, 5)"));
    TDM &dm = f.open();
    // The dataset belongs to the caller and comes closed, so it needs its own open().
    std::unique_ptr<Dataset> ds = dm.ownDataset(ThrowawayTable::Name);
    QVERIFY(ds);
    QVERIFY(ds->open().ok());

    // Calculated field and formats.
    QCOMPARE(ds->value("Liquido").toDouble(), 70.0);
    QCOMPARE(ds->fieldInfo(ds->fieldIndex("Liquido")).format, FieldFormat::Money);
    QCOMPARE(ds->fieldInfo(ds->fieldIndex("Valor")).format, FieldFormat::Money);

    // The checks run in their stated order; the later one completes the row.
    QCOMPARE(TableRegistry::find(ThrowawayTable::Name)->beforePost.names(), QStringList({"recusa", "completa"}));
    QVERIFY(ds->append().ok());
    ds->setValue("Matricula", "00000001");
    ds->setValue("Empresa", "Alfa");
    ds->setValue("Codigo", "C9");
    ds->setValue("Valor", 10);
    QVERIFY(dm.grava(*ds).ok());
    QCOMPARE(f.db.scalar("select Desconto from provisoria where Codigo = 'C9'").toDouble(), 0.0);
    // The whole audit text must match here, whereas the delete at the end is checked by its
    // beginning only.
    QVERIFY(f.audit().contains("INSERIDO provisória C9"));

    // A refusing check: shown by the caller through the dialog seam, the row stays as typed.
    QVERIFY(ds->append().ok());
    ds->setValue("Matricula", "00000001");
    ds->setValue("Empresa", "Alfa");
    ds->setValue("Codigo", "C10");
    ds->setValue("Valor", -5);
    const DbError refused = dm.grava(*ds);
    QVERIFY(!refused.ok());
    QCOMPARE(f.script.last(), QStringLiteral("Valor negativo!"));
    QVERIFY(ds->isEditing());
    QCOMPARE(ds->value("Valor").toDouble(), -5.0);
    QCOMPARE(count(f, "Codigo = 'C10'"), 0);
    // The refused row is still in edit and has to be dropped before another one is started.
    ds->cancel();

    // A duplicate key: its message, the row dropped, the dataset on the row that holds the key.
    f.script.clear();
    QVERIFY(ds->append().ok());
    ds->setValue("Matricula", "00000001");
    ds->setValue("Empresa", "Alfa");
    // C2 belongs to employee 00000002, and the new row is for 00000001. It is refused all the
    // same, so another employee number does not make a code free.
    ds->setValue("Codigo", "C2");
    ds->setValue("Valor", 1);
    QVERIFY(dm.grava(*ds).isDuplicate());
    // The script was cleared before this step; otherwise the earlier refusal would still be in the
    // list and the comparison would fail.
    QCOMPARE(f.script.texts(), QStringList({"Código provisório já cadastrado!"}));
    QVERIFY(!ds->isEditing());
    QCOMPARE(ds->value("Codigo").toString(), QStringLiteral("C2"));

    // The audit text of a delete.
    QVERIFY(ds->locate("Codigo", "C9"));
    QVERIFY(ds->remove().ok());
    bool deleted = false;
    for (const QString &a : f.audit())
        deleted = deleted || a.startsWith("DELETADO provisória ");
    QVERIFY(deleted);
}

void TestTableRules::theCascadesCarryWhatTheTablesDeclare()
{
    DataFixture f;
    REQUIRE_DB(f);
    // False before the Throwaway and true after it: registering the table is all it takes to enter
    // the cascades. A registration left over from another test would fail here.
    QVERIFY(!carried());
    Throwaway table;
    QVERIFY(carried());
    QVERIFY(f.sql(ThrowawayTable::Create));
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) values ('00000001', 'Alfa', 'Ana'), "
                  "('00000002', 'Alfa', 'Bia')"));
    QVERIFY(f.sql("insert into provisoria (Matricula, Empresa, Codigo, Valor) values "
                  "('00000001', 'Alfa', 'C1', 1), ('00000001', 'Alfa', 'C3', 1), ('00000002', 'Alfa', 'C2', 1)"));

    // A number change carries the rows of the table along.
    QVERIFY(Cascade::Alteracao("00000001", "00000009", "Alfa", "Alfa").ok());
    QCOMPARE(count(f, "Matricula = '00000009'"), 2);
    QCOMPARE(count(f, "Matricula = '00000001'"), 0);
    // A delete takes them with the employee, and only them.
    QVERIFY(Cascade::deleteDependents({"00000009", "Alfa"}).ok());
    QCOMPARE(count(f, "Matricula = '00000009'"), 0);
    // C2 shares the company Alfa with the deleted rows, so its survival shows that the number was
    // compared as well.
    QCOMPARE(count(f, "Matricula = '00000002'"), 1);
}

void TestTableRules::twoWindowsKeepTheirPositionsAndSeeCommittedPosts()
{
    DataFixture f;
    REQUIRE_DB(f);
    Throwaway table;
    QVERIFY(f.sql(ThrowawayTable::Create));
    QVERIFY(f.sql("insert into provisoria (Codigo, Valor) values ('C1', 1), ('C2', 2), ('C3', 3)"));
    TDM &dm = f.open();
    std::unique_ptr<Dataset> one = dm.ownDataset(ThrowawayTable::Name);
    std::unique_ptr<Dataset> two = dm.ownDataset(ThrowawayTable::Name);
    QVERIFY(one->open().ok());
    QVERIFY(two->open().ok());
    QVERIFY(one->first());
    // The windows stand apart, one on C1 at row 0 and two on C2 at row 1, so a cursor dragged
    // along by the other's post would show.
    QVERIFY(two->setRow(1));

    // A post in one is shown by the other, which stays where it was.
    QVERIFY(one->edit().ok());
    one->setValue("Valor", 55);
    QVERIFY(one->post().ok());
    QCOMPARE(one->row(), 0);
    QCOMPARE(two->row(), 1);
    QCOMPARE(two->value("Codigo").toString(), QStringLiteral("C2"));
    QCOMPARE(shown(*two, 0, "Valor").toDouble(), 55.0);

    // Inside a transaction: shown once it is committed.
    {
        Transaction t;
        QVERIFY(t.isActive());
        QVERIFY(one->setRow(1));
        QVERIFY(one->edit().ok());
        one->setValue("Valor", 77);
        QVERIFY(one->post().ok());
        // Still 2 before the commit: a value that might yet be rolled back must not reach the
        // other window. After the commit the same row shows 77.
        QCOMPARE(shown(*two, 1, "Valor").toDouble(), 2.0);
        QVERIFY(t.commit().ok());
    }
    QCOMPARE(shown(*two, 1, "Valor").toDouble(), 77.0);
    QCOMPARE(two->row(), 1);

    // A window holding typing is not touched: it follows once its row is settled.
    QVERIFY(two->edit().ok());
    two->setValue("Valor", 9);
    QVERIFY(one->first());
    QVERIFY(one->edit().ok());
    one->setValue("Valor", 66);
    QVERIFY(one->post().ok());
    QVERIFY(two->isEditing());
    QCOMPARE(two->value("Valor").toDouble(), 9.0);
    two->cancel();
    // Keeps running the event loop until the value arrives or the time runs out, so the postponed
    // refresh need not be finished when cancel() returns.
    QTRY_COMPARE(shown(*two, 0, "Valor").toDouble(), 66.0);
    // Cancelling drops the typed 9, and the row shows the 77 committed earlier.
    QCOMPARE(two->value("Valor").toDouble(), 77.0);
}

void TestTableRules::aRefusedSalaryPushIsShown()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into funcao (Funcao, SalarioInicial, salario) values ('Motorista', 1000, 1000)"));
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, cargo, salario) values "
                  "('00000001', 'Alfa', 'Ana', 'Motorista', 1000)"));
    // The server now refuses each UPDATE of registro, while funcao stays writable. The function's
    // own post can thus succeed and only the push to its employees fail.
    QVERIFY(f.sql("CREATE TRIGGER recusa_salario BEFORE UPDATE ON registro FOR EACH ROW "
                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'"));
    TDM &dm = f.open();
    QVERIFY(dm.TblFuncao->edit().ok());
    dm.TblFuncao->setValue("salario", 1200);
    // The function is stored; its employees keep their salary, and the clerk is told so.
    QVERIFY(dm.grava(*dm.TblFuncao).ok());
    QCOMPARE(f.db.scalar("select salario from funcao").toDouble(), 1200.0);
    QCOMPARE(f.db.scalar("select salario from registro").toDouble(), 1000.0);
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY(f.script.last().startsWith("O salário dos empregados da função não foi atualizado: "));
    QVERIFY(f.script.last().contains("recusado"));
}

QTEST_MAIN(TestTableRules)
#include "tst_table_rules.moc"
