// Salary advances: the base and amounts, the generation's skip rules and modes, the removal by
// period, and the window's checks.
#include "attendance/advances/advance_amounts.h"
#include "attendance/advances/advance_generation.h"
#include "attendance/advances/advances_window.h"
#include "attendance/advances/advances_windows.h"
#include "core/commands/command_registry.h"
#include "platform/base/clock.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/json_rows.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "tests/employees/record_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

using namespace Advances;

namespace {

// The request the tests start from: 40 % paid on 31 March 2024 at 10:00, for every function of one
// company. A test changes just the fields it is about, so a new value here shifts the expected
// amounts in many of them.
Request base(const QString &empresa = QStringLiteral("Filial 01 Serviços Ltda"))
{
    Request r;
    r.payment = QDate(2024, 3, 31);
    r.hora = QTime(10, 0);
    r.empresa = empresa;
    r.percentual = 40;
    r.cargo = QStringLiteral("Todos os cargos");
    // With the four optional rules off, an employee can be skipped only for his own data, such as
    // a missing salary or admission date.
    r.skipWithAdvance = r.skipAdmittedFrom = r.skipOnLeave = r.skipOnVacation = false;
    r.proportional = true;
    return r;
}

// Each employee stands for one case. Ana is paid by the month; Bia by the hour, 40 h of 10.00;
// Caio is admitted on the payment date itself; Davi has no salary; Edu has no admission date; Fabi
// is dismissed. Ana B repeats Ana's number in the other company.
void seed(TestDatabase &db)
{
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda')"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, TipoHM, salario, CargaMes, admissao, DtDesligamento, Cargo) VALUES "
                    "('00000001','Filial 01 Serviços Ltda','Ana','M',1234.56,220,'2020-01-01',NULL,'Caixa'),"
                    "('00000002','Filial 01 Serviços Ltda','Bia','H',10,40,'2020-01-01',NULL,'Caixa'),"
                    "('00000003','Filial 01 Serviços Ltda','Caio','M',3000,220,'2024-03-31',NULL,'Gerente'),"
                    "('00000004','Filial 01 Serviços Ltda','Davi','M',0,220,'2020-01-01',NULL,'Caixa'),"
                    "('00000005','Filial 01 Serviços Ltda','Edu','M',2000,220,NULL,NULL,'Caixa'),"
                    "('00000006','Filial 01 Serviços Ltda','Fabi','M',2000,220,'2020-01-01','2023-01-01','Caixa'),"
                    "('00000001','Padaria Pão Dourado Ltda','Ana B','M',1000,220,'2020-01-01',NULL,'Caixa')"));
}

// Adds up all of the employee's advances in one company, so it equals a single advance only while
// there is one row. With no row the SUM is NULL and reads as 0.0, the same as an advance of 0;
// where the difference matters, the row count has to be checked too.
double valor(TestDatabase &db, const QString &numero, const QString &empresa = "Filial 01 Serviços Ltda")
{
    return db.scalar(QString("SELECT SUM(Valor) FROM adiantamentos WHERE Matricula = '%1' AND Empresa = '%2'").arg(numero, empresa)).toDouble();
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and the ending _data; the
// other slots run once.
class TestAdvances : public QObject {
    Q_OBJECT
private slots:
    void baseAndAmounts_data();
    void baseAndAmounts();
    void generationWritesOnePerEmployee();
    void skipRules();
    void somarAndTimes();
    void paymentTimeAsTheMaskReadsIt_data();
    void paymentTimeAsTheMaskReadsIt();
    void twoCompaniesWithOneNumber();
    void statementsDoNotGrowWithTheHeadcount();
    void removalTakesTheCompanyInTheBox();
    void windowChecks();
    void periodsThatAreNoneAreRefused_data();
    void periodsThatAreNoneAreRefused();
    void recordShowsWhatTheWindowChangedOnceItCloses();
};

// The first six columns are the input, the last three the base, percentage and value expected from
// it.
void TestAdvances::baseAndAmounts_data()
{
    QTest::addColumn<double>("salario");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("hours");
    QTest::addColumn<QDate>("admissao");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("percentual");
    QTest::addColumn<double>("valor");
    // An admission before the month of the payment leaves the salary whole.
    const QDate old(2020, 1, 1);
    // 1234.56 x 0.40 = 493.824, stored as 493.82.
    QTest::newRow("40 % of 1234.56") << 1234.56 << "M" << 0 << old << 40.0 << 0.0 << 1234.56 << 40.0 << 493.82;
    // An hourly salary is first multiplied by the hours: 10.00 x 40 = 400.00, of which 40 % is
    // 160.00.
    QTest::newRow("hourly 40 h of 10.00") << 10.0 << "H" << 40 << old << 40.0 << 0.0 << 400.0 << 40.0 << 160.0;
    // The month counts as 30 days, and the days from the admission on are 31 less its day. The
    // 31st gives 0 days and a base of 0, the 1st gives 30 and the whole salary, the 15th gives 16
    // and 3000 x 16 / 30 = 1600.
    QTest::newRow("admitted on the 31st") << 3000.0 << "M" << 0 << QDate(2024, 3, 31) << 40.0 << 0.0 << 0.0 << 40.0 << 0.0;
    QTest::newRow("admitted on the 1st") << 3000.0 << "M" << 0 << QDate(2024, 3, 1) << 10.0 << 0.0 << 3000.0 << 10.0 << 300.0;
    QTest::newRow("admitted on the 15th: 16/30") << 3000.0 << "M" << 0 << QDate(2024, 3, 15) << 10.0 << 0.0 << 1600.0 << 10.0 << 160.0;
    // 1000 of 3000 is 33.3333... %, cut to three decimals. The value stays the 1000 that was asked
    // for; it is not worked out again from the cut percentage, which would give 999.99.
    QTest::newRow("value as a percentage, cut") << 3000.0 << "M" << 0 << old << 0.0 << 1000.0 << 3000.0 << 33.333 << 1000.0;
    // With both given, the percentage of 10 is dropped and worked out anew from the value: 250 /
    // 1000 = 25 %.
    QTest::newRow("both: the value stands") << 1000.0 << "M" << 0 << old << 10.0 << 250.0 << 1000.0 << 25.0 << 250.0;
}

void TestAdvances::baseAndAmounts()
{
    QFETCH(double, salario);
    QFETCH(QString, tipo);
    QFETCH(int, hours);
    QFETCH(QDate, admissao);
    QFETCH(double, p);
    QFETCH(double, v);
    // The payment on the 20th lies in the month of the three March admissions, which is what makes
    // their base proportional.
    BaseInput in{salario, tipo, hours, admissao, QDate(2024, 3, 20), true};
    // The base is a whole number of ten-thousandths, so 1234.56 is 12345600.
    const qint64 b = baseTenThousandths(in);
    const auto a = amounts(b, p, v, false, 0);
    // Must come before the fields are read: a failed QVERIFY leaves the function, so an empty
    // result is never dereferenced.
    QVERIFY(a.has_value());
    QTEST(a->salario, "base");
    QTEST(a->percentual, "percentual");
    QTEST(a->valor, "valor");
    // Value mode on a base of 0 has no percentage: the employee is skipped.
    QVERIFY(!amounts(0, 0, 100, false, 0).has_value());
    // When adding, the percentage and the value both count on top of the previous amount. The base
    // 10000 is 1.00, so 10 % of it is 0.10, and 2.50 + 0.10 + 5.00 = 7.60.
    QCOMPARE(amounts(10000, 10, 5, true, 2.5)->valor, 2.5 + 0.1 + 5);
}

void TestAdvances::generationWritesOnePerEmployee()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    // The counter runs on from earlier work, so only the difference around generate() tells what
    // this run cost.
    const qint64 before = Dataset::statementCount();
    const Result r = generate(base());
    QVERIFY2(r.error.ok(), qPrintable(r.error.message));
    QVERIFY(Dataset::statementCount() - before <= 8);
    QCOMPARE(r.written, 3); // Ana, Bia, Caio (base 0: an advance of 0 in percentage mode)
    QCOMPARE(r.skipped, 2); // no salary, no admission; the dismissed is not even selected
    QCOMPARE(valor(db, "00000001"), 493.82);
    QCOMPARE(valor(db, "00000002"), 160.0);
    QCOMPARE(valor(db, "00000003"), 0.0);
    // Salario keeps the base the advance was worked out from, 10.00 x 40 h = 400.00, and not the
    // hourly rate.
    QCOMPARE(db.scalar("SELECT Salario FROM adiantamentos WHERE Matricula='00000002'").toDouble(), 400.0);
    QCOMPARE(db.scalar("SELECT Hora FROM adiantamentos LIMIT 1").toString(), QString("10:00:00"));
    // The other company was not asked for, so it has no row and the sum reads as 0.
    QCOMPARE(valor(db, "00000001", "Padaria Pão Dourado Ltda"), 0.0);

    // A value of 100 in place of the percentage. The new time makes these advances rows of their
    // own beside those of 10:00.
    Request byValue = base();
    byValue.percentual = 0;
    byValue.valor = 100;
    byValue.hora = QTime(11, 0);
    QCOMPARE(generate(byValue).written, 2); // Caio's base is 0: skipped in value mode

    // Caio is the only Gerente. In percentage mode his base of 0 gives an advance of 0, which
    // still counts as written.
    Request function = base();
    function.cargo = "Gerente";
    function.hora = QTime(12, 0);
    QCOMPARE(generate(function).written, 1);
}

void TestAdvances::skipRules()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    // The leave and the vacation lie inside the March period of the rules, one for Ana and one for
    // Bia.
    QVERIFY(db.exec("INSERT INTO licencas (Matricula, Empresa, DataDe, DataAte) VALUES ('00000001','Filial 01 Serviços Ltda','2024-03-05','2024-03-06')"));
    QVERIFY(db.exec("INSERT INTO ferias (Matricula, Empresa, DataDe, DataAte) VALUES ('00000002','Filial 01 Serviços Ltda','2024-03-01','2024-03-10')"));
    Request r = base();
    r.skipOnLeave = r.skipOnVacation = true;
    r.leaveFrom = r.vacationFrom = QDate(2024, 3, 1);
    r.leaveTo = r.vacationTo = QDate(2024, 3, 31);
    r.skipAdmittedFrom = true;
    // Caio, admitted on the 31st, is the one this rule drops. Each of the three employees who
    // would get an advance thus falls to a different rule, and a rule that stopped working would
    // show as a count of 1.
    r.admittedFrom = QDate(2024, 3, 30); // admitted after it: skipped; on it: not
    QCOMPARE(generate(r).written, 0);

    // Run twice with the period rule covering the payment date: nothing the second time.
    Request twice = base();
    // Without this rule the second run would write the same three again over the first ones; with
    // it, the advances of 31 March written by the first run keep everyone out.
    twice.skipWithAdvance = true;
    twice.advanceFrom = QDate(2024, 3, 1);
    twice.advanceTo = QDate(2024, 3, 31);
    QCOMPARE(generate(twice).written, 3);
    QCOMPARE(generate(twice).written, 0);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM adiantamentos").toInt(), 3);

    // One day earlier Caio is not yet admitted on the payment date and gets no row at all, whereas
    // a payment on the 31st gives him an advance of 0.
    Request early = base();
    early.payment = QDate(2024, 3, 30); // Caio is admitted after the payment date
    early.hora = QTime(11, 0);
    QCOMPARE(generate(early).written, 2);
}

void TestAdvances::somarAndTimes()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    QVERIFY(generate(base()).error.ok());
    Request more = base();
    // Adding works on the row with the same date and time: 493.82 + 10 = 503.82, and the count
    // stays at 1.
    more.somar = true;
    more.percentual = 0;
    more.valor = 10;
    QVERIFY(generate(more).error.ok());
    QCOMPARE(valor(db, "00000001"), 503.82);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM adiantamentos WHERE Matricula = '00000001'").toInt(), 1);
    // Another time on the same day is another advance, so a second row appears.
    Request later = base();
    later.hora = QTime(15, 30);
    QVERIFY(generate(later).error.ok());
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM adiantamentos WHERE Matricula = '00000001'").toInt(), 2);
    // Without adding, the 10:00 row is replaced: 10 % of 1234.56 is 123.456, stored as 123.46, and
    // the earlier 503.82 is gone. The query names the time because the 15:30 row is still there.
    Request overwrite = base();
    overwrite.percentual = 10;
    QVERIFY(generate(overwrite).error.ok());
    QCOMPARE(db.scalar("SELECT Valor FROM adiantamentos WHERE Matricula = '00000001' AND Hora = '10:00'").toDouble(), 123.46);
}

// The texts are written as the mask gives them, with blanks where nothing was typed.
void TestAdvances::paymentTimeAsTheMaskReadsIt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QTime>("time"); // null: refused
    QTest::newRow("inteira") << "10:30" << QTime(10, 30);
    // Blank minutes mean the full hour, so this is 10:00 and not a refusal.
    QTest::newRow("minutos em branco") << "10:  " << QTime(10, 0);
    QTest::newRow("um dígito") << " 8:05" << QTime(8, 5);
    // Nothing typed takes the current time, which the test fixes at 14:00.
    QTest::newRow("vazia: agora") << "  :  " << QTime(14, 0);
    QTest::newRow("hora que não existe") << "25:00" << QTime();
    QTest::newRow("minutos que não existem") << "10:75" << QTime();
}

// The time typed for the payment is the time the mask means, or refused; never silently another.
void TestAdvances::paymentTimeAsTheMaskReadsIt()
{
    QFETCH(QString, typed);
    QFETCH(QTime, time);
    // The fixed clock gives the empty entry a known answer.
    Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(14, 0)));
    const std::optional<QTime> got = Advances::paymentTime(typed);
    // Put back before the first check, because a failed QCOMPARE leaves the function and would
    // keep the clock fixed for the tests that follow.
    Clock::reset();
    // An invalid time in the data stands for a refusal, so the two must agree before the value is
    // compared.
    QCOMPARE(got.has_value(), time.isValid());
    if (got)
        QCOMPARE(*got, time);
}

// Employee numbers are unique only within a company. Ana and Ana B are both 00000001, and neither
// one's advance may replace the other's.
void TestAdvances::twoCompaniesWithOneNumber()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    QVERIFY(generate(base("Filial 01 Serviços Ltda")).error.ok());
    QVERIFY(generate(base("Padaria Pão Dourado Ltda")).error.ok());
    // The repeated run replaces the second company's row, so the number keeps two rows in all, one
    // for each company.
    QVERIFY(generate(base("Padaria Pão Dourado Ltda")).error.ok());
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM adiantamentos WHERE Matricula = '00000001'").toInt(), 2);
    QCOMPARE(valor(db, "00000001", "Padaria Pão Dourado Ltda"), 400.0);
    QCOMPARE(valor(db, "00000001", "Filial 01 Serviços Ltda"), 493.82);
}

// Runs the same three modes on a small and a large company and compares the number of statements,
// then checks every stored row against the amounts worked out in the test.
void TestAdvances::statementsDoNotGrowWithTheHeadcount()
{
    TestDatabase db;
    REQUIRE_DB(db);
    const QList<std::pair<QString, int>> companies{{"Filial 01 Serviços Ltda", 3}, {"Padaria Pão Dourado Ltda", 1234}};
    // Used both for the rows inserted and for the expected amounts, so the two cannot drift apart.
    // Every third employee earns 9.87 by the hour; the others earn by the month, as in 1412.38 for
    // the first.
    auto salario = [](int i) { return i % 3 ? 1412.37 + i * 0.01 : 9.87; };
    for (const auto &[empresa, headcount] : companies) {
        QVERIFY(db.exec(QString("INSERT INTO empresas (NomeEmpresa) VALUES ('%1')").arg(empresa)));
        QStringList rows;
        // The number is padded to eight digits, and the admission day 1 + i % 28 runs from 1 to
        // 28, so the proportional base differs between employees but is never 0.
        for (int i = 1; i <= headcount; ++i)
            rows << QString("('%1','%2','João Conceição','%3',%4,%5,'2024-03-%6')")
                        .arg(i, 8, 10, QLatin1Char('0'))
                        .arg(empresa, i % 3 ? "M" : "H")
                        .arg(salario(i), 0, 'f', 2)
                        .arg(i % 3 ? 220 : 97)
                        .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, TipoHM, salario, CargaMes, admissao) VALUES " + rows.join(',')));
    }
    // The session's packet size is read by its first run only.
    qint64 room = 0;
    // Reading the packet size here keeps that statement out of the first measured run, which would
    // otherwise count one more than its counterpart in the large company.
    QVERIFY(JsonRows::statementRoom(&room).ok());

    // Written, then replaced, then added to: the same statements for 3 employees as for 1,234,
    // and each employee's amounts as the arithmetic gives them, to the last bit.
    struct Mode {
        double p, v;
        bool somar;
    };
    // Each mode meets the rows left by the one before, since the date and time stay the same: 37.5
    // % is written, 123.45 replaces it, and 12.5 % of the base is added to the 123.45.
    const QList<Mode> modes{{37.5, 0, false}, {0, 123.45, false}, {12.5, 0, true}};
    // Ends with six counts: the small company's three modes first, then the large company's three
    // in the same order.
    QList<qint64> statements;
    for (const auto &[empresa, headcount] : companies) {
        // Begins empty for each company, and a missing number reads as 0, which is the previous
        // amount of an employee without an advance.
        QHash<QString, double> previous;
        for (const Mode &m : modes) {
            Request r = base(empresa);
            r.percentual = m.p;
            r.valor = m.v;
            r.somar = m.somar;
            // Read right around generate(), so that the test's own query for the rows is not
            // counted.
            const qint64 before = db.questions();
            const Result out = generate(r);
            statements << db.questions() - before;
            QVERIFY2(out.error.ok(), qPrintable(out.error.message + out.error.databaseText));
            // Nobody is skipped: each salary is above 0 and each admission lies before the payment
            // on the 31st.
            QCOMPARE(out.written, headcount);
            QSqlQuery q(db.db());
            QVERIFY(q.exec(QString("SELECT Matricula, Salario, Percentual, Valor FROM adiantamentos WHERE Empresa = '%1'").arg(empresa)));
            int rows = 0;
            for (; q.next(); ++rows) {
                const QString numero = q.value(0).toString();
                // The employee's input is rebuilt from his number alone, by the formulas used for
                // the insert: 00000003 gives 3, so hourly, 97 h, admitted on the 4th.
                const int i = numero.toInt();
                BaseInput in;
                in.salario = salario(i);
                in.tipoHM = i % 3 ? "M" : "H";
                in.hours = i % 3 ? 220 : 97;
                in.admissao = QDate(2024, 3, 1 + i % 28);
                in.payment = r.payment;
                in.proportional = true;
                const auto a = amounts(baseTenThousandths(in), m.p, m.v, m.somar, previous.value(numero));
                QVERIFY(a.has_value());
                // Compared with == on purpose: QCOMPARE takes two doubles as equal when they are
                // merely close, and here the stored value must be exactly the computed one.
                QVERIFY2(q.value(1).toDouble() == a->salario, qPrintable(numero));
                QVERIFY2(q.value(2).toDouble() == a->percentual, qPrintable(numero));
                QVERIFY2(q.value(3).toDouble() == a->valor, qPrintable(numero));
                // Kept for the next mode, where adding starts from this amount.
                previous[numero] = a->valor;
            }
            QCOMPARE(rows, headcount);
        }
    }
    // Compares each mode's count in the large company with the same mode's count in the small one.
    for (int k = 0; k < modes.size(); ++k)
        QCOMPARE(statements[modes.size() + k], statements[k]);
}

// Both companies have advances on the same date, so only the company chosen in the box can tell
// which ones to delete.
void TestAdvances::removalTakesTheCompanyInTheBox()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    QVERIFY(generate(base("Filial 01 Serviços Ltda")).error.ok());
    QVERIFY(generate(base("Padaria Pão Dourado Ltda")).error.ok());
    ScriptedDialogs script;
    TForm66 w;
    w.DBLookupComboBox1->setCurrentText("Padaria Pão Dourado Ltda");
    w.DateEdit5->setDate(QDate(2024, 3, 1));
    w.DateEdit6->setDate(QDate(2024, 3, 31));
    w.sButton2->click();
    QCOMPARE(script.last(), QString("Os adiantamentos no período de 01/03/2024 a 31/03/2024 foram excluídos"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM adiantamentos WHERE Empresa = 'Padaria Pão Dourado Ltda'").toInt(), 0);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM adiantamentos WHERE Empresa = 'Filial 01 Serviços Ltda'").toInt(), 3);
    // With the start empty the removal is refused, and the three advances of the company now
    // chosen stay.
    w.DateEdit5->setDate(QDate());
    w.DBLookupComboBox1->setCurrentText("Filial 01 Serviços Ltda");
    w.sButton2->click();
    QCOMPARE(script.last(), QString("Informe o período \"EXCLUIR ADIANTAMENTOS\"!"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM adiantamentos").toInt(), 3);
}

void TestAdvances::windowChecks()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    ScriptedDialogs script;
    TForm66 w;
    QVERIFY(w.CheckBox1->isChecked());
    QCOMPARE(w.ComboBox1->itemText(0), QString("Todos os cargos"));
    // The clicks show the order of the checks: first the company, then the percentage or value.
    // Each click is stopped by the first check that is not met.
    w.sButton5->click();
    QCOMPARE(script.last(), QString("Informe a empresa"));
    w.DBLookupComboBox1->setCurrentText("Filial 01 Serviços Ltda");
    w.sButton5->click();
    QCOMPARE(script.last(), QString("Percentual/valor não válido"));
    w.RxCalcEdit1->setValue(40.0);
    // With both rules unticked, the advance depends only on the amount, the date and the time
    // filled in here.
    w.CheckBox1->setChecked(false);
    w.CheckBox2->setChecked(false);
    w.DateEdit1->setDate(QDate(2024, 3, 20));
    w.MaskEdit1->setText("10:00");
    // The answer has to be ready before the click, which asks the question.
    script.yes();
    w.sButton5->click();
    QCOMPARE(script.last(), QString("Deseja realmente gerar adiantamentos ? "));
    QCOMPARE(valor(db, "00000001"), 493.82);
}

// A period typed as none (left empty, typed in part, or ending before it starts), in a ticked rule
// of "Gerar" or in "Excluir", is refused at the click with one message, before the question, and
// nothing is generated or deleted.
void TestAdvances::periodsThatAreNoneAreRefused_data()
{
    // A row names the button, the two date boxes, the keys typed into them and the message
    // expected.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("fromKeys");
    QTest::addColumn<QString>("toKeys");
    QTest::addColumn<QString>("message");
    // The window holds five dates and four periods: each is named by the caption beside it.
    const auto noPeriod = [](const char *caption) { return QStringLiteral("Informe o período \"%1\"!").arg(QString::fromUtf8(caption)); };
    // The dates are fixed in the text, so a row that uses it must type 31032024 as the start and
    // 01032024 as the end.
    const auto reversed = [](const char *caption) {
        return QStringLiteral("O período \"%1\" termina (01/03/2024) antes de começar (31/03/2024)").arg(QString::fromUtf8(caption));
    };
    QTest::newRow("tenha adiantamento, invertido") << "Gerar" << "DateEdit2" << "DateEdit3" << "31032024" << "01032024"
                                                   << reversed("Não gerar caso o empregado tenha adiantamento no período");
    QTest::newRow("de licença, fim pela metade") << "Gerar" << "DateEdit7" << "DateEdit8" << "01032024" << "3"
                                           << noPeriod("Não gerar caso o empregado está de licença no período");
    QTest::newRow("de férias, sem início") << "Gerar" << "DateEdit9" << "DateEdit10" << "" << "31032024"
                                         << noPeriod("Não gerar para empregados de férias no período");
    // A single date is given as both start and end. The box is typed into twice and the second
    // keys are the ones that stay.
    QTest::newRow("pagamento pela metade") << "Gerar" << "DateEdit1" << "DateEdit1" << "" << "31/0" << "Informe a data de pagamento do adiantamento!";
    QTest::newRow("admitidos a partir de, vazio") << "Gerar" << "DateEdit4" << "DateEdit4" << "" << "" << "Informe a data de admissão!";
    QTest::newRow("excluir, invertido") << "Excluir" << "DateEdit5" << "DateEdit6" << "31032024" << "01032024" << reversed("EXCLUIR ADIANTAMENTOS");
    QTest::newRow("excluir, início pela metade") << "Excluir" << "DateEdit5" << "DateEdit6" << "01/0" << "31032024"
                                              << QStringLiteral("Informe o período \"EXCLUIR ADIANTAMENTOS\"!");
}

void TestAdvances::periodsThatAreNoneAreRefused()
{
    QFETCH(QString, button);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, fromKeys);
    QFETCH(QString, toKeys);
    QFETCH(QString, message);
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    // Puts three advances in the table, so that a removal that went through would change the
    // count.
    QVERIFY(generate(base()).error.ok());
    const int before = db.scalar("SELECT COUNT(*) FROM adiantamentos").toInt();
    ScriptedDialogs script;
    // The answer is ready so that a question asked by mistake would be accepted, and would show
    // both as a second message and as a changed count.
    script.yes();
    TForm66 w;
    const QHash<QString, DateEdit *> byName{{"DateEdit1", w.DateEdit1}, {"DateEdit4", w.DateEdit4},
                                            {"DateEdit2", w.DateEdit2}, {"DateEdit3", w.DateEdit3},
                                            {"DateEdit5", w.DateEdit5}, {"DateEdit6", w.DateEdit6},
                                            {"DateEdit7", w.DateEdit7}, {"DateEdit8", w.DateEdit8},
                                            {"DateEdit9", w.DateEdit9}, {"DateEdit10", w.DateEdit10}};
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.DBLookupComboBox1->setCurrentIndex(w.DBLookupComboBox1->findText("Filial 01 Serviços Ltda"));
    w.RxCalcEdit1->setValue(40.0);
    w.DateEdit1->setDate(QDate(2024, 3, 31));
    // A time other than the 10:00 of the existing advances: a generation that went through would
    // add rows and not just replace them, so the count would tell.
    w.MaskEdit1->setText("11:00");
    // The admission rule is ticked only for its own row; in the others its date must not be the
    // one that is refused.
    w.CheckBox2->setChecked(from == "DateEdit4");
    for (const auto &[name, keys] : {std::pair{from, fromKeys}, std::pair{to, toKeys}}) {
        DateEdit *date = byName.value(name);
        // Types as a clerk does: the old date is selected and deleted, then the cursor goes to the
        // start of the mask so that the keys fill it from the first place.
        date->setFocus();
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Delete);
        date->home(false);
        QTest::keyClicks(date, keys);
    }
    // Drops what was recorded while the dates were typed and left, so the messages counted below
    // come from the click alone.
    script.clear();
    QPushButton *press = button == "Gerar" ? w.sButton5 : w.sButton2;
    // The second click shows that the refusal repeats and that the first one left nothing behind
    // that lets the action through.
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(press, Qt::LeftButton);
        // Exactly one message means that the refusal came and the question did not.
        QTRY_VERIFY2(script.texts().size() == 1, qPrintable(script.texts().join(" | ")));
        QVERIFY2(script.texts().first().contains(message), qPrintable(script.texts().first()));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM adiantamentos").toInt(), before);
        script.clear();
        // Past the time in which a second press counts as part of the first click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
}

// The record's advances (the current employee's rows of the data module's table) show what the
// generation window wrote or deleted as soon as the clerk closes it from the menu.
void TestAdvances::recordShowsWhatTheWindowChangedOnceItCloses()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa')"));
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario, TipoHM, salario, CargaMes, admissao) "
                  "VALUES ('00000001', 'Alfa', 'ANA', 'M', 1000, 220, '2020-03-10')"));
    f.open();
    // The same dataset is watched through both sessions, and the test never reopens it; the new
    // rows must reach it through the closing of the window.
    Dataset &shown = *DM().TblAdiantamentos;
    QCOMPARE(shown.recordCount(), 0);
    // Must come before Commands::open(), which finds the window by its registered name.
    Advances::registraJanelas();
    // Opens the window as the menu does and lets `clerk` work in it; false when it never showed.
    const auto session = [&](const std::function<void(TForm66 &)> &clerk) {
        bool shownWindow = false;
        // Queued before the window opens, because the call that opens it does not return while the
        // modal window is up; the timer fires inside that window's event loop.
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<TForm66 *>(QApplication::activeModalWidget());
            if (!w)
                return;
            shownWindow = true;
            clerk(*w);
            // Closes the window with its own button, which lets Commands::open() return.
            QTest::mouseClick(w->sButton1, Qt::LeftButton);
        });
        // A way out if the clerk's steps fail to close the window: after five seconds whatever is
        // modal is closed, and the test does not hang.
        QTimer::singleShot(5000, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        Commands::open(QStringLiteral("TForm66"), f.area.get());
        return shownWindow;
    };
    // Selects the whole content first, so the typed text replaces it.
    const auto type = [](QWidget *edit, const QString &text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    };

    f.script.yes();
    QVERIFY(session([&](TForm66 &w) {
        w.DBLookupComboBox1->setFocus();
        QTest::keyClicks(w.DBLookupComboBox1, QStringLiteral("Alfa"));
        type(w.RxCalcEdit1, QStringLiteral("40"));
        QTest::mouseClick(w.sButton5, Qt::LeftButton);
    }));
    QCOMPARE(f.script.last(), QStringLiteral("Deseja realmente gerar adiantamentos ? "));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM adiantamentos").toInt(), 1);
    // The count is waited for, since the dataset may be refreshed only after the window has
    // closed. The amount is 40 % of 1000.
    QTRY_COMPARE(shown.recordCount(), 1);
    QCOMPARE(shown.value(QStringLiteral("Valor")).toDouble(), 400.0);

    QVERIFY(session([&](TForm66 &w) {
        w.DBLookupComboBox1->setFocus();
        QTest::keyClicks(w.DBLookupComboBox1, QStringLiteral("Alfa"));
        // No payment date was typed in the first session, so this period has to cover the date the
        // window proposed by itself.
        type(w.DateEdit5, QStringLiteral("01032025"));
        type(w.DateEdit6, QStringLiteral("31032025"));
        QTest::mouseClick(w.sButton2, Qt::LeftButton);
    }));
    QCOMPARE(f.script.last(), QStringLiteral("Os adiantamentos no período de 01/03/2025 a 31/03/2025 foram excluídos"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM adiantamentos").toInt(), 0);
    QTRY_COMPARE(shown.recordCount(), 0);
}

QTEST_MAIN(TestAdvances)
#include "tst_advances.moc"
