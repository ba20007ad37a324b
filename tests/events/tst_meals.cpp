/*
 * Checks the routines that write and delete meals, without any window, by comparing each Outcome
 * with the rows left in refeicao. generatePeriod() writes typed counts for one employee over a
 * range of days, while generateDate() copies the usual meals of the employees that a company and
 * work place select. Absences come from escala, dismissals and usual meals from registro, and an
 * EmployeeFilter can hide employees from both. Input is passed as text, just as a form would hold
 * it, so refusals are tested here too, and a refused run must leave the table as it was.
 */
#include "events/meals/meal_generators.h"

#include "tests/support/test_database.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// A default filter hides nobody; tests that need hidden employees build another.
const EmployeeFilter everyone;

// Two companies sharing number 00000001; a dismissed employee; two work places.
bool seed(TestDatabase &db)
{
    // The usual meals differ between employees, so a copied row tells whose it is. CARLA has 1
    // everywhere but is dismissed, so she must never appear among generated rows.
    return db.exec("INSERT INTO registro (numero, Empresa, funcionario, lotacao, DtDesligamento, DesjejumM, Almoco, "
                   "DesjejumT, Janta, Ceia, Ticket, Valor) VALUES "
                   "('00000001', 'Alfa', 'ANA', 'Obra', NULL, 1, 1, 0, 0, 0, 0, 2.5),"
                   "('00000002', 'Alfa', 'BRUNO', 'Loja', NULL, 0, 1, 1, 0, 0, 1, 0),"
                   "('00000003', 'Alfa', 'CARLA', 'Obra', '2025-01-31', 1, 1, 1, 1, 1, 1, 1),"
                   "('00000001', 'Beta', 'EVA', 'Obra', NULL, 0, 2, 0, 0, 0, 0, 0)");
}

// The condition goes into the statement as it stands; without one, all rows are counted.
int count(TestDatabase &db, const QString &where = QStringLiteral("1=1"))
{
    return db.scalar(QStringLiteral("select count(*) from refeicao where ") + where).toInt();
}

// Six counts in the order DesjejumM, Almoco, DesjejumT, Janta, Ceia, Ticket, and the amount apart
// from them. The defaults differ from the usual meals in registro, so it shows which of the two
// was written.
Meals::TypedMeals typed(const QStringList &counts = {"1", "1", "0", "0", "0", "2"}, const QString &amount = "3.50")
{
    return {counts, amount};
}

} // namespace

class TestMeals : public QObject {
    Q_OBJECT
private slots:
    void periodDecisionTable_data();
    void periodDecisionTable();
    void periodRefusesBeforeWriting_data();
    void periodRefusesBeforeWriting();
    void dateSkipsAbsentHiddenAndPresent();
    void dateByCompanyAndWorkPlace_data();
    void dateByCompanyAndWorkPlace();
    void deletePeriodCountsAndRefuses();
    void deleteDateByCompanyAndWorkPlace();
    void randomInputsNeverHalfWrite();
};

// Each case: is there a row on 10/03 already, is 10/03 an absence, does the filter show the employee.
void TestMeals::periodDecisionTable_data()
{
    QTest::addColumn<bool>("rowThere");
    QTest::addColumn<bool>("absent");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("rowsOn10");
    QTest::addColumn<int>("almocoOn10");
    // All eight combinations are made, and the expected results are worked out from the three
    // conditions.
    for (bool rowThere : {false, true})
        for (bool absent : {false, true})
            for (bool shown : {false, true}) {
                // The period is 9 to 11 March, 3 days. An absence on the 10th leaves 2, and a
                // hidden employee gets none.
                const int written = shown ? (absent ? 2 : 3) : 0;
                // For a shown employee an earlier row does not matter: it is replaced on a working
                // day and removed on an absent one. For a hidden employee it stays.
                const int rows = shown ? (absent ? 0 : 1) : (rowThere ? 1 : 0);
                const int almoco = shown ? 1 : 9; // an untouched row keeps its 9
                QTest::addRow("row %d absent %d shown %d", rowThere, absent, shown)
                    << rowThere << absent << shown << written << rows << almoco;
            }
}

void TestMeals::periodDecisionTable()
{
    QFETCH(bool, rowThere);
    QFETCH(bool, absent);
    QFETCH(bool, shown);
    QFETCH(int, written);
    QFETCH(int, rowsOn10);
    QFETCH(int, almocoOn10);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    if (rowThere)
        QVERIFY(db.exec("INSERT INTO refeicao (Matricula, Empresa, data, Almoco) VALUES ('00000001', 'Alfa', '2025-03-10', 9)"));
    // The namesake in Beta is absent on the 11th, which must not cost ANA of Alfa that day.
    if (absent)
        QVERIFY(db.exec("INSERT INTO escala (Numero, Empresa, DataDe, Falta) VALUES ('00000001', 'Alfa', '2025-03-10', 'S'),"
                        "('00000001', 'Beta', '2025-03-11', 'S')"));
    // A filter on Beta hides ANA, who belongs to Alfa.
    const EmployeeFilter filter = shown ? everyone : buildEmployeeFilter(2, QStringLiteral("Beta"), QStringLiteral("Todas"));
    const Meals::Outcome o = Meals::generatePeriod("Alfa", "00000001", "09/03/2025", "11/03/2025", typed(), filter);
    QVERIFY(!o.refusedInput);
    QCOMPARE(o.message, QStringLiteral("%1 registros realizados").arg(written));
    QCOMPARE(count(db, "Empresa = 'Alfa' and data = '2025-03-10'"), rowsOn10);
    // Without a row on the 10th there is no lunch count to compare.
    if (rowsOn10)
        QCOMPARE(db.scalar("select Almoco from refeicao where Empresa = 'Alfa' and data = '2025-03-10'").toInt(), almocoOn10);
    // When shown, the rows are just those written, since an old row was replaced or removed. When
    // hidden, only the old row, if there was one, remains.
    QCOMPARE(count(db, "Empresa = 'Alfa'"), written + (shown ? 0 : rowsOn10));
    QCOMPARE(count(db, "Empresa = 'Beta'"), 0); // the namesake in the other company is not touched
    // 9 March is neither absent nor filled beforehand, so its row is present whenever something
    // was written. The typed 1, 1, 0, 0, 0, 2 and 3.50 read back as 110002/3.5.
    if (written)
        QCOMPARE(db.scalar("select concat(DesjejumM, Almoco, DesjejumT, Janta, Ceia, Ticket, '/', Valor) from refeicao "
                           "where data = '2025-03-09'").toString(),
                 QStringLiteral("110002/3.5"));
}

void TestMeals::periodRefusesBeforeWriting_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    const QStringList good{"1", "1", "0", "0", "0", "2"};
    // The separators alone are what an untouched date field holds, and they count as empty rather
    // than as a wrong date.
    QTest::newRow("empty start") << "  /  /    " << "11/03/2025" << good << "" << "Data de não pode ser vazia";
    QTest::newRow("empty end") << "09/03/2025" << "" << good << "" << "Data até não pode ser vazia";
    // A well-formed date that is not in the calendar is refused too; the start and the end have
    // messages of their own.
    QTest::newRow("bad start") << "31/02/2025" << "11/03/2025" << good << "" << "Data inválida";
    QTest::newRow("bad end") << "09/03/2025" << "32/03/2025" << good << "" << "Data até inválida";
    QTest::newRow("end in part") << "09/03/2025" << "30/1 /    " << good << "" << "Data até inválida";
    // Counts must be whole numbers, and the message quotes the text that failed, even when that
    // text is empty.
    QTest::newRow("decimal count") << "09/03/2025" << "11/03/2025" << QStringList{"1", "1.5", "0", "0", "0", "2"} << ""
                                   << "'1.5' não é um valor inteiro válido";
    QTest::newRow("empty count") << "09/03/2025" << "11/03/2025" << QStringList{"1", "1", "0", "0", "", "2"} << ""
                                 << "'' não é um valor inteiro válido";
    // An empty expected message means that the wording is left open; the test then asks only that
    // there is one.
    QTest::newRow("letters in the amount") << "09/03/2025" << "11/03/2025" << good << "ab" << "";
}

void TestMeals::periodRefusesBeforeWriting()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, counts);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    // A row of an absent day inside the period must survive a refused run.
    QVERIFY(db.exec("INSERT INTO refeicao (Matricula, Empresa, data, Almoco) VALUES ('00000001', 'Alfa', '2025-03-09', 9)"));
    // A run that goes ahead removes the row of an absent day, as the decision table shows, so this
    // row would reveal a deletion made before the input was checked.
    QVERIFY(db.exec("INSERT INTO escala (Numero, Empresa, DataDe, Falta) VALUES ('00000001', 'Alfa', '2025-03-09', 'S')"));
    const Meals::Outcome o = Meals::generatePeriod("Alfa", "00000001", from, to, typed(counts, amount), everyone);
    QVERIFY(o.refusedInput);
    if (!message.isEmpty())
        QCOMPARE(o.message, message);
    QVERIFY(!o.message.isEmpty());
    // Still the one row: nothing was removed and nothing was written.
    QCOMPARE(count(db), 1);
}

void TestMeals::dateSkipsAbsentHiddenAndPresent()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    // BRUNO already has a row for the date; its 9 tells it apart from a generated one, which would
    // carry his usual 1.
    QVERIFY(db.exec("INSERT INTO refeicao (Matricula, Empresa, data, Almoco) VALUES ('00000002', 'Alfa', '2025-03-10', 9)"));
    // EVA is absent on the date itself, ANA only on the day after, so just EVA is to be skipped.
    QVERIFY(db.exec("INSERT INTO escala (Numero, Empresa, DataDe, Falta) VALUES ('00000001', 'Beta', '2025-03-10', 'S'),"
                    "('00000001', 'Alfa', '2025-03-11', 'S')"));
    // Start after end first: "0 registros realizados" for the period routine.
    QCOMPARE(Meals::generatePeriod("Alfa", "00000001", "12/03/2025", "11/03/2025", typed(), everyone).message,
             QStringLiteral("0 registros realizados"));

    const Meals::Outcome o = Meals::generateDate("10/03/2025", "Todas as empresa", "Todos os locais de trabalho", everyone);
    QCOMPARE(o.message, QString());
    QCOMPARE(o.written, 1); // ANA of Alfa: Bruno had a row, Carla left, Eva absent
    // ANA's usual 1, 1 and 2.5 are copied from registro after her number and company.
    QCOMPARE(db.scalar("select concat(Matricula, Empresa, DesjejumM, Almoco, Valor) from refeicao where Almoco <> 9").toString(),
             QStringLiteral("00000001Alfa112.5"));
    // An existing row is left alone here, unlike in generatePeriod(), which replaces it.
    QCOMPARE(db.scalar("select Almoco from refeicao where Matricula = '00000002'").toInt(), 9);

    // Hidden by the main window's filter (only Beta shown): nothing for Alfa's employees.
    const EmployeeFilter onlyBeta = buildEmployeeFilter(1, QStringLiteral("Beta"), QStringLiteral("Todas"));
    // On the 12th nobody is absent, so EVA, the only employee the filter shows, gets her row.
    QCOMPARE(Meals::generateDate("12/03/2025", "Todas as empresas", "Todos", onlyBeta).written, 1);
    QCOMPARE(count(db, "data = '2025-03-12' and Empresa = 'Beta'"), 1);

    // One missing or wrong field at a time, with the message each must give. The last two have a
    // valid date, and no row may appear under it.
    for (const auto &[date, company, place, message] :
         std::initializer_list<std::tuple<const char *, const char *, const char *, const char *>>{
             {"  /  /    ", "Alfa", "Todos", "Data não pode ser vazia"},
             {"99/99/9999", "Alfa", "Todos", "Data inválida"},
             {"13/03/2025", "", "Todos", "Empresa não identificada"},
             {"13/03/2025", "Alfa", "", "Setor não identificado"}}) {
        const Meals::Outcome r = Meals::generateDate(date, company, place, everyone);
        QVERIFY(r.refusedInput);
        QCOMPARE(r.message, QString::fromUtf8(message));
    }
    QCOMPARE(count(db, "data = '2025-03-13'"), 0);
}

void TestMeals::dateByCompanyAndWorkPlace_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("written");
    // Both spellings of the entry for all companies must work. Three rows are ANA, BRUNO and EVA,
    // as CARLA is dismissed.
    QTest::newRow("list item") << "Todas as empresa" << "Todos os locais de trabalho" << 3;
    QTest::newRow("initial text") << "Todas as empresas" << "Todos os locais de trabalho" << 3;
    QTest::newRow("one company") << "Alfa" << "Todos os locais de trabalho" << 2;
    // Obra selects across companies, ANA of Alfa and EVA of Beta; CARLA works there too but has
    // left.
    QTest::newRow("one place") << "Todas" << "Obra" << 2;
    QTest::newRow("company and place") << "Alfa" << "Loja" << 1;
}

void TestMeals::dateByCompanyAndWorkPlace()
{
    QFETCH(QString, company);
    QFETCH(QString, place);
    QFETCH(int, written);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    QCOMPARE(Meals::generateDate("10/03/2025", company, place, everyone).written, written);
    // refeicao starts empty, so the reported number must equal the rows really there.
    QCOMPARE(count(db), written);
}

void TestMeals::deletePeriodCountsAndRefuses()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    QVERIFY(db.exec("INSERT INTO refeicao (Matricula, Empresa, data) VALUES ('00000001', 'Alfa', '2025-03-09'),"
                    "('00000001', 'Alfa', '2025-03-10'), ('00000001', 'Alfa', '2025-03-20'), ('00000001', 'Beta', '2025-03-10')"));
    // An empty end deletes nothing and reports 0, whereas an empty start, tried next, is refused
    // with a message. All 4 rows survive both.
    Meals::Outcome o = Meals::deletePeriod("Alfa", "00000001", "01/03/2025", "  /  /    ");
    QCOMPARE(o.message, QStringLiteral("0 exclusões realizadas"));
    o = Meals::deletePeriod("Alfa", "00000001", "  /  /    ", "31/03/2025");
    QVERIFY(o.refusedInput);
    QCOMPARE(o.message, QStringLiteral("Data de não pode ser vazia"));
    QCOMPARE(count(db), 4);
    // Both ends are included. The row of 20 March and the Beta namesake's row of the 10th are the
    // 2 that stay.
    o = Meals::deletePeriod("Alfa", "00000001", "09/03/2025", "10/03/2025");
    QCOMPARE(o.message, QStringLiteral("2 exclusões realizadas"));
    QCOMPARE(count(db), 2);
}

void TestMeals::deleteDateByCompanyAndWorkPlace()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    // Puts back the same four rows before each case, three on 10 March and one on the 11th, so no
    // case depends on the deletions of the one before.
    const auto fill = [&] {
        return db.exec("DELETE FROM refeicao")
            && db.exec("INSERT INTO refeicao (Matricula, Empresa, data) VALUES ('00000001', 'Alfa', '2025-03-10'),"
                       "('00000002', 'Alfa', '2025-03-10'), ('00000001', 'Beta', '2025-03-10'), ('00000001', 'Alfa', '2025-03-11')");
    };
    QVERIFY(fill());
    // ANA and BRUNO of Alfa on the 10th. EVA's row stays because of her company, and ANA's other
    // row because of its date.
    QCOMPARE(Meals::deleteDate("10/03/2025", "Alfa", "Todos os locais de trabalho").deleted, 2);
    QCOMPARE(count(db, "Empresa = 'Beta'"), 1);
    QVERIFY(fill());
    QCOMPARE(Meals::deleteDate("10/03/2025", "Todas as empresas", "Obra").deleted, 2); // Ana and Eva
    // BRUNO works in Loja, so his is the only row left on the 10th.
    QCOMPARE(db.scalar("select Matricula from refeicao where data = '2025-03-10'").toString(), QStringLiteral("00000002"));
    QVERIFY(fill());
    // All three rows of the 10th go. The refusal after it deletes nothing, which leaves the single
    // row of the 11th.
    QCOMPARE(Meals::deleteDate("10/03/2025", "Todas as empresa", "Todos").deleted, 3);
    QCOMPARE(Meals::deleteDate("", "Alfa", "Todos").message, QStringLiteral("Data não pode ser vazia"));
    QCOMPARE(count(db), 1);
}

// Throws 300 rounds of mixed valid and senseless text at both generators. No exact result is
// foretold; what must hold is that refused input changes nothing.
void TestMeals::randomInputsNeverHalfWrite()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    // A fixed seed gives the same draws each time the test is run, so a failure can be repeated.
    QRandomGenerator rng(20260312);
    // Good dates, a company and a number are among the pieces, so a round may also get past some
    // of the checks. The rest are empty, negative, fractional or too large for an int, or have a
    // meaning in SQL.
    const QStringList pieces{"", " ", "1", "-3", "2.5", "ab", "99999999999", "%", "_", "'", "10/03/2025",
                             "31/02/2025", "  /  /    ", "09/03/2025", "Alfa", "00000001", "0"};
    const auto pick = [&] { return pieces.at(int(rng.bounded(pieces.size()))); };
    for (int i = 0; i < 300; ++i) {
        // Counted anew in each round, because rounds that are accepted may add rows.
        const int before = count(db);
        QStringList counts;
        for (int c = 0; c < 6; ++c)
            counts << pick();
        const Meals::Outcome a = Meals::generatePeriod(pick(), pick(), pick(), pick(), {counts, pick()}, everyone);
        // The row count is compared only after a refusal; an accepted run may rightly change it.
        if (a.refusedInput)
            QCOMPARE(count(db), before);
        const Meals::Outcome b = Meals::generateDate(pick(), pick(), pick(), everyone);
        // refused is a number of its own beside refusedInput, and it must stay 0 whatever text was
        // drawn.
        QVERIFY(b.refused == 0);
    }
}

QTEST_MAIN(TestMeals)
#include "tst_meals.moc"
