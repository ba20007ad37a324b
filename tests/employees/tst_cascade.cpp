/*
 * Runs the employee-key cascades against a real database and checks which rows they touched. Most
 * tests follow one path: fill the fixture, take a snapshot, run a cascade, then compare a new
 * snapshot with one computed from the first. Refused or failed cascades must give back the first
 * snapshot unchanged. Where a cascade works on the current row of an open register, the tests also
 * check what the dataset shows afterwards. Snapshots hold row counts per key, so changes to other
 * columns are checked with separate queries.
 */
#include "employees/cascade/cascade_tables.h"
#include "employees/cascade/key_cascade.h"
#include "platform/dataset/dataset.h"
#include "tests/employees/cascade_fixture.h"
#include "tests/support/test_database.h"

#include <QSqlQuery>
#include <QTest>

using CascadeFixture::Employees;
using CascadeFixture::moved;
using CascadeFixture::Snapshot;

namespace {

// Every table of the list must have been filled, or the counts below prove nothing.
void requireFilled(const Snapshot &s)
{
    // An unfilled table has no entry in the snapshot, and value() then gives an empty map.
    // QVERIFY2 returns from this helper alone: the test is marked as failed, but its remaining
    // lines still run.
    for (const CascadeTable &t : Cascade::dependentTables())
        QVERIFY2(!s.value(t.table).isEmpty(), t.table);
}

// Expected snapshot after deleting the employee `key`. The entry is dropped rather than set to 0,
// because a real snapshot has no entry for a key without rows.
Snapshot removed(Snapshot s, const QString &key)
{
    for (auto it = s.begin(); it != s.end(); ++it)
        if (it.key() != "vagas")
            it->remove(key);
    return s;
}

// The register in key order, as the employee record keeps it.
DbError openRegister(Dataset &reg)
{
    // Table and order are set before open(), and the first error is handed back without opening.
    // The tests then locate rows by the same two fields.
    reg.setTable("registro");
    if (DbError e = reg.setOrder("numero;Empresa"); !e.ok())
        return e;
    return reg.open();
}

} // namespace

// QtTest runs each private slot as a test of its own. Each one creates its own TestDatabase and
// inserts its own rows, so none relies on what another left behind.
class TestCascade : public QObject {
    Q_OBJECT
private slots:
    void theListNamesEveryKeyTableOfTheSchema();
    void moveCarriesEveryTableAndNothingElse();
    void moveToATakenPairIsRefused();
    void failureMidCascadeLeavesTheDatabaseAsBefore();
    void numberChangeOfTheCurrentRow();
    void companyMoveOfTheCurrentRow();
    void deleteRemovesEveryRowOfTheEmployeeOnly();
    void companyRename();
    void alteraGeral();
    void bulkSalaryUpdate();
};

void TestCascade::theListNamesEveryKeyTableOfTheSchema()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QString why;
    QVERIFY2(CascadeFixture::fill(db, Employees, &why), qPrintable(why));
    requireFilled(CascadeFixture::snapshot(db));
    // Any other table with an employee key would be left behind by the cascades.
    QSqlQuery q(db.db());
    // Looks for tables that have both a number column (Matricula or Numero) and Empresa. This
    // checks the list from the schema's side; the opposite case, a listed table that does not
    // exist, already fails in fill() when its insert is refused.
    QVERIFY(q.exec("SELECT DISTINCT c1.TABLE_NAME FROM information_schema.COLUMNS c1 JOIN information_schema.COLUMNS c2 "
                   "ON c1.TABLE_SCHEMA = c2.TABLE_SCHEMA AND c1.TABLE_NAME = c2.TABLE_NAME "
                   "WHERE c1.TABLE_SCHEMA = DATABASE() AND c1.COLUMN_NAME IN ('Matricula', 'Numero') "
                   "AND c2.COLUMN_NAME = 'Empresa'"));
    QStringList listed;
    for (const CascadeTable &t : Cascade::dependentTables())
        listed << t.table;
    // The dependent tables leave out the employee table itself, which has the same key columns and
    // would otherwise be reported as missing.
    listed << "registro";
    QStringList missing;
    while (q.next())
        if (!listed.contains(q.value(0).toString().toLower()))
            missing << q.value(0).toString();
    // contribsindicais.Numero and bancoimagens.Numero are row numbers; the key is Matricula there.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(',')));
}

void TestCascade::moveCarriesEveryTableAndNothingElse()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QString why;
    QVERIFY2(CascadeFixture::fill(db, Employees, &why), qPrintable(why));
    const Snapshot before = CascadeFixture::snapshot(db);
    requireFilled(before);

    // The arguments are old number, new number, old company, new company. Gama has no employees
    // yet, so the pair is free, while number 00000001 in the other company must stay where it is.
    const DbError e = Cascade::Alteracao("00000001", "00000001", "Filial 01 Serviços Ltda", "Gama");
    QVERIFY2(e.ok(), qPrintable(e.message));
    const Snapshot after = CascadeFixture::snapshot(db);
    QCOMPARE(after, moved(before, "00000001|Filial 01 Serviços Ltda", "00000001|Gama"));
    QCOMPARE(after["vagas"].value("|Filial 01 Serviços Ltda"), 1); // the company's job openings stay with it

    // And a new number in the same company.
    QVERIFY(Cascade::Alteracao("00000002", "00000077", "Filial 01 Serviços Ltda", "Filial 01 Serviços Ltda").ok());
    // The expected value starts from `after`, not `before`, because the first move is still in
    // place.
    QCOMPARE(CascadeFixture::snapshot(db), moved(after, "00000002|Filial 01 Serviços Ltda", "00000077|Filial 01 Serviços Ltda"));
}

void TestCascade::moveToATakenPairIsRefused()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QString why;
    QVERIFY2(CascadeFixture::fill(db, Employees, &why), qPrintable(why));
    const Snapshot before = CascadeFixture::snapshot(db);
    // Number 00000001 exists in both companies, so this move would give two employees the same
    // pair.
    const DbError e = Cascade::Alteracao("00000001", "00000001", "Filial 01 Serviços Ltda", "Padaria Pão Dourado Ltda");
    QVERIFY(e.isDuplicate());
    QCOMPARE(e.message, QStringLiteral("Matrícula já cadastrada nesta empresa!"));
    QCOMPARE(CascadeFixture::snapshot(db), before);
}

void TestCascade::failureMidCascadeLeavesTheDatabaseAsBefore()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QString why;
    QVERIFY2(CascadeFixture::fill(db, Employees, &why), qPrintable(why));
    // A table in the middle of the list refuses every change.
    QVERIFY(db.exec("CREATE TRIGGER recusa_ferias BEFORE UPDATE ON ferias FOR EACH ROW "
                    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'"));
    // An UPDATE trigger does not fire on DELETE, so the delete cascades need their own. Both are
    // row triggers and take effect because fill() has already put rows in ferias.
    QVERIFY(db.exec("CREATE TRIGGER recusa_ferias_del BEFORE DELETE ON ferias FOR EACH ROW "
                    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'"));
    const Snapshot before = CascadeFixture::snapshot(db);

    // Three cascades fail in turn, each compared with the same `before`: a partial change left by
    // one of them would show up at once.
    QVERIFY(!Cascade::Alteracao("00000001", "00000009", "Filial 01 Serviços Ltda", "Filial 01 Serviços Ltda").ok());
    QCOMPARE(CascadeFixture::snapshot(db), before);
    QVERIFY(!Cascade::MudaGeral("Filial 01 Serviços Ltda", "Delta").ok());
    QCOMPARE(CascadeFixture::snapshot(db), before);
    QVERIFY(!Cascade::deleteDependents({"00000001", "Filial 01 Serviços Ltda"}).ok());
    QCOMPARE(CascadeFixture::snapshot(db), before);

    Dataset reg;
    QVERIFY(openRegister(reg).ok());
    QVERIFY(reg.locate("numero;Empresa", {"00000001", "Filial 01 Serviços Ltda"}));
    const DbError e = Cascade::ExcluiEmpregado(reg);
    QVERIFY(!e.ok());
    // The error has to name the table that refused, not just report a failure.
    QVERIFY(e.message.contains("ferias"));
    QCOMPARE(CascadeFixture::snapshot(db), before);
    QVERIFY(reg.locate("numero;Empresa", {"00000001", "Filial 01 Serviços Ltda"})); // still shown

    // The company move and the number change post the row before the cascade fails: the post is
    // undone with it, and the row is back in edit with what was typed, under its stored key.
    QVERIFY(reg.locate("numero;Empresa", {"00000002", "Filial 01 Serviços Ltda"}));
    // Both values are typed but not posted, so the row is in edit when the moves below start.
    QVERIFY(reg.setValue("funcionario", "NOME NOVO"));
    QVERIFY(reg.setValue("endereco", "RUA NOVA 1"));
    // One target changes the company, the other the number. Nothing is typed again between the
    // passes, so the second one also depends on the first having put the row back in edit with its
    // values.
    for (const QPair<QString, QString> &to : {qMakePair(QString("00000002"), QString("Gama")),
                                              qMakePair(QString("00000009"), QString("Filial 01 Serviços Ltda"))}) {
        QVERIFY(!Cascade::moveEmployee(reg, to.first, to.second).ok());
        QCOMPARE(CascadeFixture::snapshot(db), before);
        // Number 00000002 exists in one company only, so the number alone finds the row. The
        // stored name must still be the one from fill().
        QCOMPARE(db.scalar("SELECT funcionario FROM registro WHERE numero = '00000002'").toString(),
                 QStringLiteral("EMP 00000002 Filial 01 Serviços Ltda"));
        QCOMPARE(reg.state(), Dataset::State::Edit);
        QCOMPARE(reg.value("funcionario").toString(), QStringLiteral("NOME NOVO"));
        QCOMPARE(reg.value("endereco").toString(), QStringLiteral("RUA NOVA 1"));
        // The key fields must show the stored pair again, not the target of the failed move;
        // otherwise the later post would write the new key to registro without its dependent rows.
        QCOMPARE(reg.value("numero").toString(), QStringLiteral("00000002"));
        QCOMPARE(reg.value("Empresa").toString(), QStringLiteral("Filial 01 Serviços Ltda"));
    }
    // F2 then posts the typing, and only the typing.
    QVERIFY(reg.post().ok());
    // The typing changes no key, so the counts stay equal; the query below is what shows that the
    // text was stored.
    QCOMPARE(CascadeFixture::snapshot(db), before);
    QCOMPARE(db.scalar("SELECT CONCAT(funcionario, '/', endereco) FROM registro WHERE numero = '00000002'").toString(),
             QStringLiteral("NOME NOVO/RUA NOVA 1"));
    // A row that was not in edit stays so, on the same employee.
    QVERIFY(reg.locate("numero;Empresa", {"00000001", "Padaria Pão Dourado Ltda"}));
    QVERIFY(!reg.isEditing());
    QVERIFY(!Cascade::moveEmployee(reg, "00000001", "Gama").ok());
    QCOMPARE(CascadeFixture::snapshot(db), before);
    QVERIFY(!reg.isEditing());
    QCOMPARE(reg.value("numero").toString() + reg.value("Empresa").toString(), QStringLiteral("00000001Padaria Pão Dourado Ltda"));
}

void TestCascade::numberChangeOfTheCurrentRow()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QString why;
    QVERIFY2(CascadeFixture::fill(db, Employees, &why), qPrintable(why));
    const Snapshot before = CascadeFixture::snapshot(db);
    Dataset reg;
    QVERIFY(openRegister(reg).ok());
    QVERIFY(reg.locate("numero;Empresa", {"00000001", "Filial 01 Serviços Ltda"}));

    // Its own number, or one taken in the company, is refused and nothing moves.
    QVERIFY(Cascade::moveEmployee(reg, "00000002", "Filial 01 Serviços Ltda").isDuplicate());
    QCOMPARE(CascadeFixture::snapshot(db), before);

    const DbError e = Cascade::moveEmployee(reg, "00000050", "Filial 01 Serviços Ltda");
    QVERIFY2(e.ok(), qPrintable(e.message));
    QCOMPARE(CascadeFixture::snapshot(db), moved(before, "00000001|Filial 01 Serviços Ltda", "00000050|Filial 01 Serviços Ltda"));
    // The dataset must show the new number without another locate().
    QCOMPARE(reg.value("numero").toString(), QStringLiteral("00000050"));
}

void TestCascade::companyMoveOfTheCurrentRow()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QString why;
    QVERIFY2(CascadeFixture::fill(db, Employees, &why), qPrintable(why));
    const Snapshot before = CascadeFixture::snapshot(db);
    Dataset reg;
    QVERIFY(openRegister(reg).ok());
    QVERIFY(reg.locate("numero;Empresa", {"00000002", "Filial 01 Serviços Ltda"}));
    // The name is typed but not posted; the move has to store it together with the new company.
    QVERIFY(reg.setValue("funcionario", "MARIA"));
    const DbError e = Cascade::moveEmployee(reg, "00000002", "Padaria Pão Dourado Ltda");
    QVERIFY2(e.ok(), qPrintable(e.message));
    QCOMPARE(CascadeFixture::snapshot(db), moved(before, "00000002|Filial 01 Serviços Ltda", "00000002|Padaria Pão Dourado Ltda"));
    // The number was kept and is used by no other employee, so this reads the moved row.
    QCOMPARE(db.scalar("SELECT funcionario FROM registro WHERE numero = '00000002'").toString(), QStringLiteral("MARIA"));
}

void TestCascade::deleteRemovesEveryRowOfTheEmployeeOnly()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QString why;
    QVERIFY2(CascadeFixture::fill(db, Employees, &why), qPrintable(why));
    const Snapshot before = CascadeFixture::snapshot(db);
    Dataset reg;
    QVERIFY(openRegister(reg).ok());
    QVERIFY(reg.locate("numero;Empresa", {"00000001", "Filial 01 Serviços Ltda"}));
    // The other company also has a number 00000001, so a delete that matched on the number alone
    // would remove too much and fail the comparison below.
    const DbError e = Cascade::ExcluiEmpregado(reg);
    QVERIFY2(e.ok(), qPrintable(e.message));
    // Padaria Pão Dourado Ltda's employee 00000001 keeps every row.
    QCOMPARE(CascadeFixture::snapshot(db), removed(before, "00000001|Filial 01 Serviços Ltda"));
}

void TestCascade::companyRename()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QString why;
    QVERIFY2(CascadeFixture::fill(db, Employees, &why), qPrintable(why));
    // Inserted after fill(), so this employee has a row in registro and none from the fixture
    // elsewhere. Its key in the snapshot is "00000099|".
    QVERIFY(db.exec("INSERT INTO registro (numero, funcionario) VALUES ('00000099', 'SEM EMPRESA')"));
    Snapshot expected = CascadeFixture::snapshot(db);
    QVERIFY(Cascade::MudaGeral("Filial 01 Serviços Ltda", "Delta").ok());
    // Builds the expected result by hand, since a rename covers many keys where moved() handles
    // one. Unlike a move, it also carries vagas: "|Filial 01 Serviços Ltda" becomes "|Delta".
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        QMap<QString, int> next;
        for (auto k = it->cbegin(); k != it->cend(); ++k) {
            QString key = k.key();
            // Employees with no company are expected to join the renamed one, in registro alone:
            // "00000099|" becomes "00000099|Delta".
            if (key.endsWith("|Filial 01 Serviços Ltda") || (it.key() == "registro" && key.endsWith('|')))
                key = key.section('|', 0, 0) + "|Delta";
            // Adds instead of assigning, so two old keys that end up as the same new key keep
            // their combined count.
            next[key] += k.value();
        }
        *it = next;
    }
    QCOMPARE(CascadeFixture::snapshot(db), expected);
}

void TestCascade::alteraGeral()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QString why;
    // Two companies sharing a number cannot become one: refused, nothing changes.
    QVERIFY2(CascadeFixture::fill(db, Employees, &why), qPrintable(why));
    const Snapshot before = CascadeFixture::snapshot(db);
    // Number 00000001 is in both companies, so both rows would become 00000001|Unica.
    QVERIFY(Cascade::AlteraGeral("Unica").isDuplicate());
    QCOMPARE(CascadeFixture::snapshot(db), before);

    // Leaves 00000001 and 00000002 of one company in registro, so no number occurs twice there and
    // the same call now succeeds.
    QVERIFY(db.exec("DELETE FROM registro WHERE Empresa = 'Padaria Pão Dourado Ltda'"));
    QVERIFY(Cascade::AlteraGeral("Unica").ok());
    const Snapshot after = CascadeFixture::snapshot(db);
    // Checks the company part of the keys and not the counts. The vagas rows are included, as
    // their key "|Unica" has the same ending.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        for (auto k = it->cbegin(); k != it->cend(); ++k)
            QVERIFY2(k.key().endsWith("|Unica"), qPrintable(it.key() + " " + k.key()));
}

void TestCascade::bulkSalaryUpdate()
{
    TestDatabase db;
    REQUIRE_DB(db);
    // No fill() here: the test needs just the salaries by function and four employees. 'Mestre' is
    // left out of funcao on purpose for the last check.
    QVERIFY(db.exec("INSERT INTO funcao (Funcao, salario, CBO, CBOAntes) VALUES ('Pedreiro', 2100.12345, '7152-10', '95110'),"
                    " ('Servente', 1500, '7170-20', '98000')"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, cargo, salario, DtDesligamento) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', 'Pedreiro', 1000, NULL), ('00000002', 'Padaria Pão Dourado Ltda', 'Pedreiro', 1, '2020-01-01'),"
                    "('00000003', 'Filial 01 Serviços Ltda', 'Servente', 0, NULL), ('00000004', 'Filial 01 Serviços Ltda', 'Mestre', 3000, NULL)"));
    int updated = 0, refused = 0;
    QVERIFY(Cascade::atualizaSalariosPorFuncao(&updated, &refused).ok());
    // Three employees get a new salary, two as Pedreiro and one as Servente, yet the count is 2:
    // it matches the functions applied, not the employees.
    QCOMPARE(updated, 2);
    QCOMPARE(refused, 0);
    // 2100.12345 is expected as 2100.1234, four decimals and not rounded up. Both Pedreiro rows
    // must match, including the one with a DtDesligamento, and both codes come along with the
    // salary.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM registro WHERE salario = 2100.1234 AND CBO = '7152-10' AND CBOantes = '95110'")
                 .toInt(),
             2);
    QCOMPARE(db.scalar("SELECT salario FROM registro WHERE numero = '00000003'").toDouble(), 1500.0);
    QCOMPARE(db.scalar("SELECT salario FROM registro WHERE numero = '00000004'").toDouble(), 3000.0); // not registered
}

// Supplies main() for the test program. The class with Q_OBJECT is defined in a .cpp, so its moc
// output has to be included after it.
QTEST_MAIN(TestCascade)
#include "tst_cascade.moc"
