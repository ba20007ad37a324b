/*
 * Checks the vacation period and exam generators and the age calculation, first as plain functions
 * fed by data tables, then against a test database whose rows are read back as text. The database
 * tests seed their tables through SQL, run generate or generateAll, and compare both the returned
 * counts and the rows written. The walks over all employees also depend on a global context, so
 * walkAll sets the filter before generateAll runs. Each test has the clock fixed to the same
 * morning, and a generator run again must add nothing until the data or the filter changes.
 */
#include "core/context/working_context.h"
#include "employees/generators/employee_walk.h"
#include "employees/generators/exam_due.h"
#include "employees/generators/vacation_periods.h"
#include "employees/rules/age_in_years.h"
#include "platform/base/clock.h"
#include "tests/support/test_database.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// The expected periods are counted up to this day: an employee admitted in March 2010 gets
// references up to 26/27 in one pass. Moving it can change upTo26 and the inserted counts.
const QDate Today(2026, 12, 10);

// Number and company match the rows seeded in the database tests, so generate meets the periods
// already stored for this employee. A null desligamento means still employed.
VacationPeriods::Employee employee(QDate admissao, QDate desligamento = {})
{
    return {QStringLiteral("00000001"), QStringLiteral("Alfa"), admissao, desligamento};
}

QStringList refs(const QList<VacationPeriods::Period> &periods)
{
    QStringList out;
    for (const auto &p : periods)
        out << p.referencia;
    return out;
}

// Turns each row into one string, its cells joined by a space and dates written as dd/MM/yyyy, so
// a whole result compares as a list.
QStringList rows(const TestDatabase &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q(db.db());
    // A refused statement comes back as a single row with its text, so the comparison fails
    // showing the SQL instead of an empty list.
    if (!q.exec(sql))
        return {QStringLiteral("error: ") + sql};
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << (q.value(c).metaType().id() == QMetaType::QDate ? q.value(c).toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                                      : q.value(c).toString());
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

// Must run before generateAll: the context is global, and the reset drops whatever an earlier test
// left there. Modo 2 leaves the dismissed out, 1 takes them in.
void walkAll(int modo = 1)
{
    resetContext();
    context().ModoFiltro = modo;
    context().FiltroEmpresa = QStringLiteral("Todas");
    context().FiltroUnidade = QStringLiteral("Todas");
}

} // namespace

class TestGenerators : public QObject {
    Q_OBJECT
private slots:
    void init() { Clock::setFixed(QDateTime(Today, QTime(9, 0))); }
    void cleanup() { Clock::reset(); }

    void zerosEsquerdaAndReference();
    void periodPlan_data();
    void periodPlan();
    void periodDates();
    void oddInputEndsAndStaysInTheCalendar();
    void vacationRunsAgainstTheServer();
    void vacationWalkHonoursTheFilter();

    void examDueDates_data();
    void examDueDates();
    void examWalk();
    void examOneEmployee();

    void ageInYears_data();
    void ageInYears();
};

// ZerosEsquerda trims, pads with zeros and, when the text is too long, keeps its rightmost
// characters. References write each year with two digits and wrap at the century, as 2099 shows.
void TestGenerators::zerosEsquerdaAndReference()
{
    QCOMPARE(VacationPeriods::ZerosEsquerda(QStringLiteral("5"), 2), QStringLiteral("05"));
    QCOMPARE(VacationPeriods::ZerosEsquerda(QStringLiteral(" 15 "), 2), QStringLiteral("15"));
    QCOMPARE(VacationPeriods::ZerosEsquerda(QStringLiteral("123"), 2), QStringLiteral("23"));
    QCOMPARE(VacationPeriods::reference(2010), QStringLiteral("10/11"));
    QCOMPARE(VacationPeriods::reference(2099), QStringLiteral("99/00"));
    // A null or zero count means one pass. A negative one comes back unchanged and later yields no
    // period, as the "negative" row of periodPlan shows.
    QCOMPARE(VacationPeriods::passes(QVariant()), 1);
    QCOMPARE(VacationPeriods::passes(0), 1);
    QCOMPARE(VacationPeriods::passes(3), 3);
    QCOMPARE(VacationPeriods::passes(-2), -2);
}

void TestGenerators::periodPlan_data()
{
    QTest::addColumn<QDate>("admissao");
    QTest::addColumn<QDate>("desligamento");
    QTest::addColumn<int>("passes");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("expected");
    QStringList upTo26;
    for (int y = 10; y <= 26; ++y)
        upTo26 << QStringLiteral("%1/%2").arg(y, 2, 10, QLatin1Char('0')).arg(y + 1, 2, 10, QLatin1Char('0'));
    const QDate adm(2010, 3, 15);
    QTest::newRow("one pass") << adm << QDate() << 1 << QStringList() << upTo26;
    QTest::newRow("two passes") << adm << QDate() << 2 << QStringList() << (upTo26 + QStringList{"27/28"});
    // The period 14/15 begins on 15/03/2014, before the dismissal, so it is still made; 15/16
    // would begin after it.
    QTest::newRow("dismissed") << adm << QDate(2014, 6, 30) << 1 << QStringList()
                               << QStringList{"10/11", "11/12", "12/13", "13/14", "14/15"};
    QTest::newRow("all there") << adm << QDate() << 1 << upTo26 << QStringList();
    // Stored references are left out without ending the plan, so the gaps between them are filled.
    QTest::newRow("some there") << adm << QDate(2014, 6, 30) << 1 << QStringList{"11/12", "13/14"}
                                << QStringList{"10/11", "12/13", "14/15"};
    QTest::newRow("negative") << adm << QDate() << -1 << QStringList() << QStringList();
    QTest::newRow("admitted after the reach") << QDate(2028, 1, 5) << QDate() << 1 << QStringList() << QStringList();
    QTest::newRow("dismissed before admitted") << adm << QDate(2009, 1, 1) << 1 << QStringList() << QStringList();
    // Crosses the century: 00/01 begins on 01/08/2000, before the dismissal, while 01/02 would
    // begin after it.
    QTest::newRow("dismissed years back") << QDate(1998, 8, 1) << QDate(2001, 2, 1) << 1 << QStringList()
                                          << QStringList{"98/99", "99/00", "00/01"};
}

void TestGenerators::periodPlan()
{
    QFETCH(QDate, admissao);
    QFETCH(QDate, desligamento);
    QFETCH(int, passes);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, expected);
    const QSet<QString> have(existing.cbegin(), existing.cend());
    QCOMPARE(refs(VacationPeriods::plan(employee(admissao, desligamento), passes, Today, have)), expected);
}

void TestGenerators::periodDates()
{
    // The worked example: the admission's day and month with the period's years; the second pass
    // takes its day and month from where the first one stopped.
    const auto p = VacationPeriods::plan(employee(QDate(2010, 3, 15)), 2, Today, {});
    QCOMPARE(p.first().relatoDe, QDate(2010, 3, 15));
    QCOMPARE(p.first().relatoAte, QDate(2011, 3, 15));
    // Index 16 is the year 2010 + 16, the last period of the first pass.
    QCOMPARE(p[16].referencia, QStringLiteral("26/27"));
    QCOMPARE(p[16].relatoDe, QDate(2026, 3, 15));
    QCOMPARE(p[16].relatoAte, QDate(2027, 3, 15));
    QCOMPARE(p.last().referencia, QStringLiteral("27/28"));
    // Seventeen steps of 365 days from 15/03/2010 fall short by the leap days of 2012, 2016, 2020
    // and 2024, which gives 11/03/2027 and not the 15th. The next 365 days cross 29/02/2028 and
    // end on 10/03/2028.
    QCOMPARE(p.last().relatoDe, QDate(2027, 3, 11));
    QCOMPARE(p.last().relatoAte, QDate(2028, 3, 10));

    // 29 February of a common year is written as the 28th: every period keeps both dates.
    const auto leap = VacationPeriods::plan(employee(QDate(2016, 2, 29)), 1, Today, {});
    QVERIFY(!leap.isEmpty());
    QCOMPARE(leap.first().relatoDe, QDate(2016, 2, 29));
    QCOMPARE(leap.first().relatoAte, QDate(2017, 2, 28));
    QCOMPARE(leap[1].relatoDe, QDate(2017, 2, 28));
    for (const auto &period : leap)
        QVERIFY2(period.relatoDe.isValid() && period.relatoAte.isValid(), qPrintable(period.referencia));
}

void TestGenerators::oddInputEndsAndStaysInTheCalendar()
{
    // A count so large that today + 365·n leaves the calendar: up to its end, at once.
    QElapsedTimer t;
    t.start();
    const auto far = VacationPeriods::plan(employee(QDate(9990, 1, 1)), std::numeric_limits<int>::max(), Today, {});
    // The limit is wide on purpose: it catches a loop that goes on through the passes after the
    // calendar has ended.
    QVERIFY(t.elapsed() < 5000);
    QVERIFY(!far.isEmpty());
    for (const auto &p : far)
        QVERIFY(p.relatoAte.isValid() && p.relatoAte <= QDate(9999, 12, 31));
    // This period runs from 01/01/9998 to 01/01/9999; the next one would end in the year 10000,
    // past the limit checked above.
    QCOMPARE(far.last().referencia, QStringLiteral("98/99"));
    // Admitted in 9999: no period fits.
    QVERIFY(VacationPeriods::plan(employee(QDate(9999, 6, 1)), 1000000, Today, {}).isEmpty());
    // Admitted in 1900: the references of 2000 to 2026 are those of 1900 to 1926 already made,
    // so a century of periods is made once each and nothing is written twice.
    const QStringList old = refs(VacationPeriods::plan(employee(QDate(1900, 1, 1)), 1, Today, {}));
    // The years 1900 to 1999 give 100 different references; the year 2000 would start again at
    // 00/01.
    QCOMPARE(old.size(), 100);
    QCOMPARE(QSet<QString>(old.cbegin(), old.cend()).size(), 100);
    QCOMPARE(old.first(), QStringLiteral("00/01"));
    QCOMPARE(old.last(), QStringLiteral("99/00"));
}

void TestGenerators::vacationRunsAgainstTheServer()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO titular (Empresa, QtdPeriodos) VALUES ('Matriz', NULL)"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, admissao) VALUES ('00000001', 'Alfa', 'ANA', '2010-03-15')"));
    // A period edited by hand keeps its dates.
    QVERIFY(db.exec("INSERT INTO ferias (Matricula, Empresa, Referencia, RelatoDe, RelatoAte) "
                    "VALUES ('00000001', 'Alfa', '12/13', '2012-01-01', '2012-12-31')"));
    // Another company's periods of the same number are not this employee's.
    QVERIFY(db.exec("INSERT INTO ferias (Matricula, Empresa, Referencia) VALUES ('00000001', 'Beta', '10/11')"));
    auto out = VacationPeriods::generate(employee(QDate(2010, 3, 15)), Today);
    QVERIFY2(out.error.ok(), qPrintable(out.error.databaseText));
    // Seventeen references from 10/11 to 26/27, less the 12/13 already stored. If Beta's 10/11
    // counted, it would be 15.
    QCOMPARE(out.inserted, 16);
    QCOMPARE(rows(db, "SELECT Referencia, RelatoDe, RelatoAte FROM ferias WHERE Empresa = 'Alfa' AND Referencia IN ('10/11', '12/13', '26/27') ORDER BY Referencia"),
             (QStringList{"10/11 15/03/2010 15/03/2011", "12/13 01/01/2012 31/12/2012", "26/27 15/03/2026 15/03/2027"}));
    // A second run adds nothing.
    QCOMPARE(VacationPeriods::generate(employee(QDate(2010, 3, 15)), Today).inserted, 0);
    // Two passes add the next period.
    QVERIFY(db.exec("UPDATE titular SET QtdPeriodos = 2"));
    QCOMPARE(VacationPeriods::generate(employee(QDate(2010, 3, 15)), Today).inserted, 1);
    QCOMPARE(rows(db, "SELECT RelatoDe, RelatoAte FROM ferias WHERE Referencia = '27/28'"),
             QStringList{"11/03/2027 10/03/2028"});
    QVERIFY(db.exec("UPDATE titular SET QtdPeriodos = -1"));
    QVERIFY(db.exec("DELETE FROM ferias WHERE Empresa = 'Alfa'"));
    QCOMPARE(VacationPeriods::generate(employee(QDate(2010, 3, 15)), Today).inserted, 0);
    // The row left is Beta's: the delete was limited to Alfa, and the negative count made nothing
    // new.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM ferias").toInt(), 1);
}

void TestGenerators::vacationWalkHonoursTheFilter()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO titular (Empresa, QtdPeriodos) VALUES ('Matriz', 0)"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, admissao, DtDesligamento) VALUES "
                    "('00000001', 'Alfa', 'ANA', '2024-03-15', NULL),"
                    "('00000002', 'Alfa', 'BIA', '2024-05-01', '2025-01-01'),"
                    "('00000003', 'Alfa', 'CAIO', NULL, NULL),"
                    "('00000004', 'Beta', 'DAVI', '2025-07-01', NULL)"));
    walkAll(2); // "Somente ativos"
    auto out = VacationPeriods::generateAll(Today);
    QVERIFY(out.error.ok());
    QCOMPARE(out.employees, 2); // without admission: skipped
    QCOMPARE(out.lastNumero, QStringLiteral("00000004"));
    // ANA's periods begin in March 2024, 2025 and 2026, DAVI's in July 2025 and 2026, all before
    // Today.
    QCOMPARE(rows(db, "SELECT Matricula, Referencia FROM ferias ORDER BY Matricula, Referencia"),
             (QStringList{"00000001 24/25", "00000001 25/26", "00000001 26/27", "00000004 25/26", "00000004 26/27"}));
    QCOMPARE(VacationPeriods::generateAll(Today).inserted, 0);
    walkAll(1);
    out = VacationPeriods::generateAll(Today);
    QCOMPARE(out.inserted, 1); // the dismissed one: only the period begun before the dismissal
    // 24/25 begins on 01/05/2024; 25/26 would begin on 01/05/2025, after the dismissal on
    // 01/01/2025.
    QCOMPARE(rows(db, "SELECT Referencia FROM ferias WHERE Matricula = '00000002'"), QStringList{"24/25"});
}

// The column exists tells whether there is a last exam, and data is the day it was done. An exam
// that exists with a null data is still pending, and no new due date is expected.
void TestGenerators::examDueDates_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<bool>("functionFound");
    QTest::addColumn<QVariant>("tempoaso");
    QTest::addColumn<QDate>("expected");
    const QDate done(2025, 6, 1);
    QTest::newRow("no exam: admission") << false << QDate() << true << QVariant(180) << QDate(2020, 2, 3);
    QTest::newRow("last pending") << true << QDate() << true << QVariant(180) << QDate();
    QTest::newRow("done + interval") << true << done << true << QVariant(180) << done.addDays(180);
    // No registered function, an empty interval and zero all fall back to 365 days, here
    // 01/06/2026. Zero taken literally would make the next exam due on the day of the last one.
    QTest::newRow("no function") << true << done << false << QVariant() << done.addDays(365);
    QTest::newRow("empty interval") << true << done << true << QVariant() << done.addDays(365);
    QTest::newRow("zero interval") << true << done << true << QVariant(0) << done.addDays(365);
}

void TestGenerators::examDueDates()
{
    QFETCH(bool, exists);
    QFETCH(QDate, data);
    QFETCH(bool, functionFound);
    QFETCH(QVariant, tempoaso);
    QFETCH(QDate, expected);
    const ExamDue::Employee e{"00000001", "Alfa", "Obra", "Pedreiro", QDate(2020, 2, 3), QDate()};
    QCOMPARE(ExamDue::nextDue(e, {exists, data}, ExamDue::interval(functionFound, tempoaso)), expected);
    // A dismissal or a missing admission outranks the rest: neither copy may get a date on any
    // row, even where a finished exam would give one.
    ExamDue::Employee dismissed = e;
    dismissed.desligamento = QDate(2024, 1, 1);
    QVERIFY(!ExamDue::nextDue(dismissed, {exists, data}, 365).isValid());
    ExamDue::Employee undated = e;
    undated.admissao = QDate();
    QVERIFY(!ExamDue::nextDue(undated, {exists, data}, 365).isValid());
}

void TestGenerators::examWalk()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO funcao (Funcao, tempoaso) VALUES ('Pedreiro', 180), ('Vigia', NULL)"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, admissao, DtDesligamento, cargo, lotacao) VALUES "
                    "('00000001', 'Alfa', 'ANA', '2020-02-03', NULL, 'Pedreiro', 'Obra'),"
                    "('00000002', 'Alfa', 'BIA', '2021-01-01', NULL, 'Vigia', 'Portaria'),"
                    "('00000003', 'Alfa', 'CAIO', '2021-01-01', '2024-01-01', 'Pedreiro', 'Obra'),"
                    "('00000004', 'Alfa', 'DAVI', NULL, NULL, 'Pedreiro', 'Obra'),"
                    "('00000005', 'Alfa', 'EVA', '2022-04-04', NULL, 'pedreiro', 'Obra')"));
    // BIA: two done exams, the later one decides even when inserted first.
    QVERIFY(db.exec("INSERT INTO aso (Matricula, Empresa, vencto, data) VALUES "
                    "('00000002', 'Alfa', '2023-01-01', '2023-01-10'), ('00000002', 'Alfa', '2022-01-01', '2022-01-05')"));
    walkAll(1);
    auto out = ExamDue::generateAll();
    QVERIFY2(out.error.ok(), qPrintable(out.error.databaseText));
    // ANA, BIA and EVA: CAIO is dismissed and DAVI has no admission.
    QCOMPARE(out.employees, 3);
    QCOMPARE(out.lastNumero, QStringLiteral("00000005"));
    // ANA and EVA have no exam yet and get their admission date. BIA gets 10/01/2023 plus 365
    // days, as Vigia has no interval; her earlier exam would have given 05/01/2023.
    QCOMPARE(rows(db, "SELECT Matricula, vencto, lotacao, Cargo FROM aso WHERE data IS NULL ORDER BY Matricula"),
             (QStringList{"00000001 03/02/2020 Obra Pedreiro", "00000002 10/01/2024 Portaria Vigia",
                          "00000005 04/04/2022 Obra pedreiro"}));
    // Again: every last exam is pending, nothing more.
    QCOMPARE(ExamDue::generateAll().inserted, 0);
    // ANA's exam done: the next one 180 days later; EVA's function is not registered under that
    // spelling: 365 days.
    QVERIFY(db.exec("UPDATE aso SET data = '2020-02-10' WHERE Matricula = '00000001'"));
    QVERIFY(db.exec("UPDATE aso SET data = '2022-04-10' WHERE Matricula = '00000005'"));
    // BIA's exam is still pending and adds nothing. The two are ANA, 10/02/2020 plus 180 days, and
    // EVA, 10/04/2022 plus 365.
    QCOMPARE(ExamDue::generateAll().inserted, 2);
    QCOMPARE(rows(db, "SELECT Matricula, vencto FROM aso WHERE data IS NULL AND Matricula IN ('00000001', '00000005') ORDER BY Matricula"),
             (QStringList{"00000001 08/08/2020", "00000005 10/04/2023"}));
}

// No registro row is seeded: the employee comes in as an argument, while the interval of 90 days
// comes from funcao.
void TestGenerators::examOneEmployee()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO funcao (Funcao, tempoaso) VALUES ('Pedreiro', 90)"));
    const ExamDue::Employee e{"00000001", "Alfa", "Obra", "Pedreiro", QDate(2020, 2, 3), QDate()};
    // No exam: the admission row only, since its exam is still pending.
    QCOMPARE(ExamDue::generate(e).inserted, 1);
    QCOMPARE(ExamDue::generate(e).inserted, 0);
    QVERIFY(db.exec("UPDATE aso SET data = '2020-02-05'"));
    QCOMPARE(ExamDue::generate(e).inserted, 1);
    // The next date counts from the day the exam was done, not from its due date: 05/02/2020 plus
    // 90 days is 05/05/2020.
    QCOMPARE(rows(db, "SELECT vencto FROM aso ORDER BY id"), (QStringList{"03/02/2020", "05/05/2020"}));
}

// The column days says how long before Today the birth lies. The labels follow from dividing it by
// 365.6: 5100 gives 13.95, 5104 gives 13.96 and 3656 gives 10. The expected age turns from 13 to
// 14 between the first two, so it is not the plain whole part of that quotient.
void TestGenerators::ageInYears_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("age");
    const QDate t = Today;
    Q_UNUSED(t);
    QTest::newRow("13.95 years") << 5100 << 13;
    QTest::newRow("13.96 years") << 5104 << 14;
    QTest::newRow("exactly 10 years") << 3656 << 10;
    QTest::newRow("newborn") << 0 << 0;
    // A birth after Today, near or far, gives zero and not a negative age.
    QTest::newRow("born tomorrow") << -1 << 0;
    QTest::newRow("born in ten years") << -3656 << 0;
}

void TestGenerators::ageInYears()
{
    QFETCH(int, days);
    QFETCH(int, age);
    QCOMPARE(IdadeEmAnos(Today.addDays(-days), Today), age);
    QCOMPARE(IdadeEmAnos(QDate(), Today), 0);
}

QTEST_MAIN(TestGenerators)
#include "tst_generators.moc"
