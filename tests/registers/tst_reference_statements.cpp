// The statements behind renames, the fare push and the standard rubrics, run on a real database.
#include "employees/functions/name_carry.h"
#include "employees/registers/account_type.h"
#include "employees/registers/calculator.h"
#include "employees/registers/standard_rubrics.h"
#include "employees/transport/voucher_slots.h"
#include "tests/support/test_database.h"

#include <QSqlQuery>
#include <QTest>

// Runs the rename, fare and rubric statements against a test database and reads the tables back
// with plain SQL. The database tests share no state: each makes its own TestDatabase, fills it,
// calls one or two functions and compares what is stored. Calls that can be refused put their
// reason in a string, which is printed when a check fails. The account type and calculator tests
// touch no database and take their cases from tables of rows.
class TestReferenceStatements : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests. A slot ending in _data fills the table for the test
    // of the same name, which then runs once per row.
    void calculator_data();
    void calculator();
    void functionRenameReachesEmployeesAndRaiseHistory();
    void functionRenameFailureLeavesEverythingAsBefore();
    void unitRenameTouchesOnlyItsName();
    void lineRenameStaysInsideItsCompany();
    void farePushReachesEverySlotOfItsCompanyAndLine();
    void farePushTakesTheLastEnteredOfTwinLines();
    void standardRubricsAreInsertedOnce();
    void accountTypeIsCreditOrDebit_data();
    void accountTypeIsCreditOrDebit();
};

// Reads the single value of a query as text. A NULL comes back as an empty string, so a comparison
// through this helper does not tell the two apart.
static QString text(TestDatabase &db, const QString &sql)
{
    return db.scalar(sql).toString();
}

void TestReferenceStatements::functionRenameReachesEmployeesAndRaiseHistory()
{
    TestDatabase db;
    REQUIRE_DB(db);
    // Two rows hold the function to be renamed, one of them in another company and already
    // dismissed, so neither company nor dismissal may limit the rename. The third row is the
    // control.
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, cargo, CargoInicial, DtDesligamento) VALUES "
                    "('00000001','A','Auxiliar','Auxiliar',NULL), ('00000002','B','Auxiliar',NULL,'2020-01-01'), "
                    "('00000003','A','Gerente',NULL,NULL)"));
    QVERIFY(db.exec("INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Auxiliar','NR10'), ('Gerente','NR10')"));
    QVERIFY(db.exec("INSERT INTO historicodissidios (Cargo, Salario, Percentual) VALUES ('Auxiliar', 1000, 5)"));

    QString why;
    // Old and new name differ in case alone, so a step that skipped the work because the database
    // finds both equal would be caught by the checks below.
    QVERIFY2(JobFunctions::carryRename(db.db(), "Auxiliar", "AUXILIAR", &why), qPrintable(why));

    // BINARY compares byte by byte. Under a collation that ignores case, 'Auxiliar' would count as
    // 'AUXILIAR' and the check would pass with nothing renamed.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM registro WHERE BINARY cargo = 'AUXILIAR'").toInt(), 2);
    QCOMPARE(text(db, "SELECT cargo FROM registro WHERE numero = '00000003'"), QString("Gerente"));
    // The function an employee started in is history, so it keeps the old spelling although cargo
    // in the same row has changed.
    QCOMPARE(text(db, "SELECT CargoInicial FROM registro WHERE numero = '00000001'"), QString("Auxiliar"));
    QCOMPARE(text(db, "SELECT Cargo FROM historicodissidios"), QString("AUXILIAR"));
    // Course rows keep their names, so a rename onto a deleted function whose courses stayed
    // meets no key.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM cursosporcargo WHERE BINARY Funcao = 'Auxiliar'").toInt(), 1);
    // Ajudante now has an NR10 course row of its own, as Auxiliar has. Carrying the course rows
    // along would make two rows for Ajudante and NR10.
    QVERIFY(db.exec("INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Ajudante','NR10')"));
    QVERIFY2(JobFunctions::carryRename(db.db(), "AUXILIAR", "Ajudante", &why), qPrintable(why));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM registro WHERE cargo = 'Ajudante'").toInt(), 2);
    // Two course rows from the start and one added for Ajudante: 2 + 1 = 3, so the second rename
    // neither merged nor removed any.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM cursosporcargo").toInt(), 3);
}

// The rename helper works inside a transaction that its caller opens and ends. A failure halfway
// is reported by the return value, and the caller's rollback undoes the helper's updates together
// with its own.
void TestReferenceStatements::functionRenameFailureLeavesEverythingAsBefore()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO funcao (Funcao) VALUES ('Auxiliar')"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, cargo) VALUES ('00000001','A','Auxiliar')"));
    QVERIFY(db.exec("INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Auxiliar','NR10')"));
    QVERIFY(db.exec("INSERT INTO historicodissidios (Cargo, Salario, Percentual) VALUES ('Auxiliar', 1000, 5)"));
    // The last table refuses the change, after the first two were already updated.
    QVERIFY(db.exec("CREATE TRIGGER recusa BEFORE UPDATE ON historicodissidios FOR EACH ROW "
                    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'"));

    // A QSqlDatabase is a handle, so this copy speaks over the same connection. The transaction,
    // the helper's updates and the rollback have to share it to belong together.
    QSqlDatabase conn = db.db();
    QVERIFY(conn.transaction());
    // Stands for the caller's own change of the register row, made before the name is carried to
    // the other tables.
    QVERIFY(QSqlQuery(conn).exec("UPDATE funcao SET Funcao = 'Ajudante'"));
    QString why;
    QVERIFY(!JobFunctions::carryRename(conn, "Auxiliar", "Ajudante", &why));
    // The database's own text reaches the caller, here the message set by the trigger.
    QVERIFY(why.contains("recusado"));
    QVERIFY(conn.rollback());

    // The four tables are read after the rollback. Had the helper committed by itself, the
    // caller's Ajudante would still stand in funcao.
    QCOMPARE(text(db, "SELECT Funcao FROM funcao"), QString("Auxiliar"));
    QCOMPARE(text(db, "SELECT cargo FROM registro"), QString("Auxiliar"));
    QCOMPARE(text(db, "SELECT Funcao FROM cursosporcargo"), QString("Auxiliar"));
    QCOMPARE(text(db, "SELECT Cargo FROM historicodissidios"), QString("Auxiliar"));
}

void TestReferenceStatements::unitRenameTouchesOnlyItsName()
{
    TestDatabase db;
    REQUIRE_DB(db);
    // One employee in the renamed unit and one in another, so an update without its condition
    // would show in the second row.
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, lotacao) VALUES "
                    "('00000001','A','Obra'), ('00000002','A','Escritório')"));
    QString why;
    QVERIFY2(Units::carryRename(db.db(), "Obra", "Canteiro", &why), qPrintable(why));
    QCOMPARE(text(db, "SELECT lotacao FROM registro WHERE numero = '00000001'"), QString("Canteiro"));
    QCOMPARE(text(db, "SELECT lotacao FROM registro WHERE numero = '00000002'"), QString("Escritório"));
}

void TestReferenceStatements::lineRenameStaysInsideItsCompany()
{
    TestDatabase db;
    REQUIRE_DB(db);
    // Employee 1 uses line 10 of Viação Sol in slots 1 and 6; employee 2 uses line 10 of Expresso.
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, empresa1, trajeto1, empresa6, trajeto6, empresa2, trajeto2) "
                    "VALUES ('00000001','A','Viação Sol','10','Viação Sol','10','Expresso','20'), "
                    "('00000002','A','Expresso','10',NULL,NULL,NULL,NULL)"));
    QString why;
    QVERIFY2(TransportLines::carryRename(db.db(), "Viação Sol", "10", "10A", &why), qPrintable(why));
    // One string checks three slots at once. CONCAT gives NULL if a part is NULL, so a slot
    // emptied by the rename would fail here as well.
    QCOMPARE(text(db, "SELECT CONCAT(trajeto1,'|',trajeto6,'|',trajeto2) FROM registro WHERE numero='00000001'"),
             QString("10A|10A|20"));
    QCOMPARE(text(db, "SELECT trajeto1 FROM registro WHERE numero='00000002'"), QString("10"));
}

void TestReferenceStatements::farePushReachesEverySlotOfItsCompanyAndLine()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO linhas (Empresa, Trajeto, Valor) VALUES ('Viação Sol','10',4.5), "
                    "('Expresso','10',6.25)"));
    // The old fares are all 1, a value no line has, so a slot that was not reached is easy to
    // tell. Slot 4 has the same line number as slots 1 and 6 but another company, and must get
    // 6.25 instead of 4.5.
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, empresa1, trajeto1, vale1, empresa4, trajeto4, vale4, "
                    "empresa6, trajeto6, vale6) VALUES "
                    "('00000001','A','Viação Sol','10',1,'Expresso','10',1,'Viação Sol','10',1), "
                    "('00000002','A','Viação Sol','99',1,NULL,NULL,NULL,NULL,NULL,NULL)"));
    QString why;
    int statements = 0;
    QVERIFY2(TransportLines::pushFares(db.db(), &why, &statements), qPrintable(why));
    // Two lines and two employees still take six statements, which matches the slots numbered up
    // to 6 and not the rows involved.
    QCOMPARE(statements, 6);
    QCOMPARE(db.scalar("SELECT vale1 FROM registro WHERE numero='00000001'").toDouble(), 4.5);
    QCOMPARE(db.scalar("SELECT vale4 FROM registro WHERE numero='00000001'").toDouble(), 6.25);
    QCOMPARE(db.scalar("SELECT vale6 FROM registro WHERE numero='00000001'").toDouble(), 4.5);
    // A slot naming a line that no company lists keeps its fare.
    QCOMPARE(db.scalar("SELECT vale1 FROM registro WHERE numero='00000002'").toDouble(), 1.0);
}

void TestReferenceStatements::farePushTakesTheLastEnteredOfTwinLines()
{
    TestDatabase db;
    REQUIRE_DB(db);
    // Same company and line entered twice, with fares 4 and 5. The later row has to win, so the
    // slot expects 5.
    QVERIFY(db.exec("INSERT INTO linhas (Empresa, Trajeto, Valor) VALUES ('Sol','10',4), ('Sol','10',5)"));
    // No fare is given for the slot, so the push also has to fill one that was left out.
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, empresa2, trajeto2) VALUES ('00000001','A','Sol','10')"));
    QString why;
    QVERIFY2(TransportLines::pushFares(db.db(), &why), qPrintable(why));
    QCOMPARE(db.scalar("SELECT vale2 FROM registro").toDouble(), 5.0);
}

void TestReferenceStatements::standardRubricsAreInsertedOnce()
{
    TestDatabase db;
    REQUIRE_DB(db);
    // The counts below rest on this size: 70 listed, less the one already present, leaves 69 to
    // insert.
    QCOMPARE(Registers::standardRubrics().size(), 70);
    QVERIFY(db.exec("INSERT INTO cadrubricas (rubrica) VALUES ('51 Comissões')"));

    // A rubric already present is skipped and does not count as refused, hence 69 inserted and 0
    // refused.
    const auto first = Registers::insertStandardRubrics(db.db());
    QCOMPARE(first.inserted, 69);
    QCOMPARE(first.refused, 0);
    const auto second = Registers::insertStandardRubrics(db.db());
    QCOMPARE(second.inserted, 0);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM cadrubricas").toInt(), 70);

    // Kept exactly as listed, trailing blank and spelling included, in list order after the one present.
    QStringList stored;
    QSqlQuery q(db.db());
    QVERIFY(q.exec("SELECT rubrica FROM cadrubricas ORDER BY id"));
    while (q.next())
        stored << q.value(0).toString();
    QStringList expected = Registers::standardRubrics();
    // The rubric stored beforehand has the lowest id but is second in the list. Moving index 1 to
    // the front turns a, b, c into b, a, c, the order the ids give.
    expected.move(1, 0);
    QCOMPARE(stored, expected);
    QVERIFY(stored.contains("95 Outras Verbas "));
}

void TestReferenceStatements::accountTypeIsCreditOrDebit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("credit") << "C" << "C";
    QTest::newRow("credit lower case") << "c" << "C";
    QTest::newRow("debit") << "D" << "D";
    QTest::newRow("debit lower case") << "d" << "D";
    // Whatever is not a C in either case falls to debit, an empty entry included.
    QTest::newRow("other letter") << "X" << "D";
    QTest::newRow("empty") << "" << "D";
}

void TestReferenceStatements::accountTypeIsCreditOrDebit()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(Registers::normalizedAccountType(typed), stored);
}

void TestReferenceStatements::calculator_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("result"); // empty: refused
    QTest::newRow("comma decimals") << "4,50*22" << "99.00";
    // Multiplication goes first: 2.20 * 3 is 6.60, plus 1.10 is 7.70. Working from left to right
    // would give 9.90.
    QTest::newRow("point decimals and precedence") << "1.10 + 2.20 * 3" << "7.70";
    QTest::newRow("parentheses and minus") << "-(10 - 2,5) / 3" << "-2.50";
    // Rounding has to wait for the end. With 10/3 cut to 3.33 on the way, the product would be
    // 9.99.
    QTest::newRow("exact thirds") << "10/3*3" << "10.00";
    QTest::newRow("plain number") << "12" << "12.00";
    QTest::newRow("division by zero") << "5/0" << "";
    QTest::newRow("letters") << "5*x" << "";
    QTest::newRow("two separators") << "1,2,3" << "";
    QTest::newRow("open parenthesis") << "(1+2" << "";
}

void TestReferenceStatements::calculator()
{
    QFETCH(QString, expression);
    QFETCH(QString, result);
    QString why;
    const auto value = Calculator::evaluate(expression, &why);
    // An empty expected result means the expression must be refused, so a value and an expected
    // text have to come together or be missing together. A refusal must also give its reason.
    QCOMPARE(value.has_value(), !result.isEmpty());
    if (value)
        QCOMPARE(value->rounded(2, Money::Rounding::HalfAwayFromZero).text(0, 2), result);
    else
        QVERIFY(!why.isEmpty());
}

// The class is declared in a .cpp file, so the moc file is included after it. Without it the
// meta-object that Qt Test needs to find the slots would not be linked.
QTEST_MAIN(TestReferenceStatements)
#include "tst_reference_statements.moc"
