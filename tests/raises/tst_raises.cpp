/*
 * Checks how a raise for a whole job function is worked out, recorded, undone and reported,
 * against a real database and real windows. A test fills its own database, opens the datasets, and
 * then either types a raise straight into the dataset or drives a window with keys and clicks. The
 * results are read back with plain SQL rather than from the datasets, so a value that was only
 * held in memory does not pass as stored. Answers to questions are queued in the fixture's script
 * before the action that asks them, and the texts shown are read from it afterwards.
 */
#include "events/raises/collective_raise.h"
#include "events/raises/employee_raises_window.h"
#include "events/raises/functions_listing.h"
#include "platform/report/pages/document.h"
#include "tests/report/pdf_text.h"

#include <QRadioButton>
#include <QTemporaryDir>
#include "events/raises/raises_window.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QPushButton>
#include "tests/data/data_fixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Turns a query into one string per record with the columns joined by '|', so that a whole result
// fits in one QCOMPARE. A query that fails gives a single "<error: ...>" row, which makes the
// comparison fail with the database's reason in view instead of looking like an empty result.
QStringList rows(const DataFixture &f, const QString &sql)
{
    QStringList out;
    QSqlQuery q(f.db.db());
    if (!q.exec(sql))
        return {QStringLiteral("<error: ") + q.lastError().text() + QLatin1Char('>')};
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << q.value(i).toString();
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

// A function with two employees (one in another company) and one of another function.
TDM &function(DataFixture &f, const QString &analista = QStringLiteral("1500"))
{
    // arg() replaces both %1 marks, so the current and the starting salary of Analista begin
    // equal. Tests tell them apart once a raise has changed the current one.
    f.sql(QStringLiteral("insert into funcao (Funcao, salario, SalarioInicial, CBO) values ('Analista', %1, %1, '2124-05'), "
                         "('Auxiliar', 1000, 1000, '4110-10')")
              .arg(analista));
    // The plural stored here is the word expected later at the end of the salary in words,
    // "Seiscentos e Cinquenta Reais."
    f.sql("insert into moeda (Sigla, Moeda, Moedas) values ('R$', 'Real', 'Reais')");
    // Ana and Beto share the number 00000001 in different companies, so an employee is identified
    // by number and company together. Caio, with another function, shows whether a raise spills
    // over.
    f.sql(QStringLiteral("insert into registro (numero, Empresa, funcionario, cargo, salario, Moeda) values "
                         "('00000001', 'ACME', 'Ana', 'Analista', %1, 'R$'), ('00000001', 'BETA', 'Beto', 'Analista', %1, "
                         "'R$'), ('00000002', 'ACME', 'Caio', 'Auxiliar', 1000, 'R$')")
              .arg(analista));
    // The rows go in before the datasets are opened, and the function list is left standing on
    // Analista. Most tests rely on that position, because a raise is given to the current function
    // unless it names another.
    TDM &dm = f.open();
    dm.TblFuncao->locate("Funcao", "Analista");
    return dm;
}

// Leaves the new record in edit state on purpose: gravaGera is what records it. Salary and
// percentage are stored as given, with no check that they agree, so the caller passes a matching
// pair such as 1650 and 10 for a previous salary of 1500.
DbError typeRaise(Dataset &d, QDate data, double salario, double percentual, const QString &motivo = "Acordo")
{
    if (DbError e = d.append(); !e.ok())
        return e;
    d.setValue("Data", data);
    d.setValue("Salario", salario);
    d.setValue("Percentual", percentual);
    d.setValue("Sindicato", "SIND");
    d.setValue("Motivo", motivo);
    d.setValue("Tipo", "Dissídio");
    return DbError::success();
}

// Sorting by company first puts both ACME employees before BETA, and the date puts the raises of
// one employee in sequence. The expected lists depend on this order.
const QString History = "select Matricula, Empresa, Data, Valor, Motivo, Cargo, Moeda, Tipo, CBO from aumentossalariais "
                        "order by Empresa, Matricula, Data";

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot of the same name. No state is kept in the class, so a test does not depend on
// what an earlier one recorded.
class TestRaises : public QObject {
    Q_OBJECT
private slots:
    void percentageAndSalary();
    void checksInOrder_data();
    void checksInOrder();
    void raisesReachEveryEmployeeOfTheFunction();
    void deletingKeepsSalaries();
    void refusedStepLeavesAllAsBefore();
    void windowRecordsARaise();
    void employeeRaiseTakesTheFunctionsCbo();
    void functionListings();
    void typedRaiseStartsFromThePreviousOne_data();
    void typedRaiseStartsFromThePreviousOne();
    void retryAppliesToTheFunctionOfTheRaise();
    void loweringTheSalaryAsksFirst();
    void leavingAnUnappliedRaise_data();
    void leavingAnUnappliedRaise();
    void salaryFilledInIsReplacedByTyping();
};

namespace {

// The caption must match the button's text exactly. Callers pass the result straight to a click,
// so a changed caption gives them a null pointer.
QPushButton *buttonOf(QWidget &w, const QString &caption)
{
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// "Motivo" and "Sindicato" typed as the clerk types them.
void typeReasonAndUnion(TForm96 &w)
{
    // Keys are sent to each field after it takes the focus, so the reason field is left in the
    // normal way when the union field is entered.
    w.motivo->setFocus();
    QTest::keyClicks(w.motivo, "Acordo");
    w.sindicato->setFocus();
    QTest::keyClicks(w.sindicato, "SIND");
}

} // namespace

void TestRaises::percentageAndSalary()
{
    QCOMPARE(CollectiveRaise::salarioDoPercentual(1500.00, 10).value(), 1650.00);
    // Fractions of a cent are cut off, not rounded: 1234.50 plus 7.5 % is 1327.0875, and 1327.08
    // is expected where rounding would give 1327.09.
    QCOMPARE(CollectiveRaise::salarioDoPercentual(1234.50, 7.5).value(), 1327.08);
    QCOMPARE(CollectiveRaise::percentualDoSalario(1650.00, 1500.00).value(), 10.0);
    // A function that started at 0 fills nothing by itself.
    QVERIFY(!CollectiveRaise::salarioDoPercentual(0, 10));
    // The percentage is a ratio to the previous salary, so with 0 as the base there is no value to
    // return and the result is empty.
    QVERIFY(!CollectiveRaise::percentualDoSalario(1650.00, 0));
}

// A row names the one field to blank in an otherwise complete raise, together with the message
// expected for it. The "complete" row blanks nothing and must be recorded.
void TestRaises::checksInOrder_data()
{
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("message");
    QTest::newRow("salary") << "Salario" << "Informe o salário!";
    QTest::newRow("percentage") << "Percentual" << "Informe percentual!";
    QTest::newRow("union") << "Sindicato" << "Informe sindicato!";
    QTest::newRow("date") << "Data" << "Informe data!";
    QTest::newRow("reason") << "Motivo" << "Informe motivo!";
    QTest::newRow("complete") << "" << "";
}

void TestRaises::checksInOrder()
{
    QFETCH(QString, empty);
    QFETCH(QString, message);
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = function(f);
    QVERIFY(typeRaise(*dm.TblDissidios, QDate(2025, 3, 1), 1650, 10).ok());
    // A null value stands for a field the clerk left empty.
    if (!empty.isEmpty())
        dm.TblDissidios->setValue(empty, QVariant());
    if (message.isEmpty()) {
        QCOMPARE(CollectiveRaise::gravaGera(*dm.TblFuncao, *dm.TblDissidios, "R$"), QString());
    } else {
        // A refusal must come before anything is written and must leave the record open, so the
        // clerk can fill the missing field and try again.
        QCOMPARE(CollectiveRaise::gravaGera(*dm.TblFuncao, *dm.TblDissidios, "R$"), message);
        QCOMPARE(rows(f, "select count(*) from historicodissidios"), QStringList({"0"}));
        QVERIFY(dm.TblDissidios->isEditing());
    }
}

// Follows two raises in a row, 1500 to 1650 (10 %) and 1650 to 1782 (8 %), and looks at the
// function, the employees and the history of each employee.
void TestRaises::raisesReachEveryEmployeeOfTheFunction()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = function(f);
    QVERIFY(typeRaise(*dm.TblDissidios, QDate(2024, 3, 1), 1650, 10).ok());
    QCOMPARE(CollectiveRaise::gravaGera(*dm.TblFuncao, *dm.TblDissidios, "R$"), QString());
    QCOMPARE(rows(f, "select Funcao, salario from funcao order by Funcao"),
             QStringList({"Analista|1650", "Auxiliar|1000"}));
    // The words are the shared helper's, the same for every employee of the function.
    QCOMPARE(rows(f, "select Empresa, numero, salario, SalarioExtenso like '%Seiscentos e Cinquenta Reais.' "
                     "from registro order by Empresa, numero"),
             QStringList({"ACME|00000001|1650|1", "ACME|00000002|1000|0", "BETA|00000001|1650|1"}));
    // A late joiner, and the first raise's rows edited behind the program: the second raise
    // rewrites them and brings the joiner both.
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, cargo, salario, Moeda) values "
                  "('00000009', 'ACME', 'Dora', 'Analista', 1650, 'R$')"));
    // Spoils the rows generated by the first raise, so that finding them correct later proves they
    // were rewritten and not merely left alone.
    QVERIFY(f.sql("update aumentossalariais set Motivo = 'mexido', Valor = 1"));
    QVERIFY(typeRaise(*dm.TblDissidios, QDate(2025, 3, 1), 1782, 8, "Dissídio 2025").ok());
    QCOMPARE(CollectiveRaise::gravaGera(*dm.TblFuncao, *dm.TblDissidios, "R$"), QString());
    // Three employees with two raises give six rows. Dora, added after the first raise, still
    // receives its 2024 row, and the spoiled reason and value are back to Acordo and 1650.
    QCOMPARE(rows(f, History),
             QStringList({"00000001|ACME|2024-03-01|1650|Acordo|Analista|R$|Dissídio|2124-05",
                          "00000001|ACME|2025-03-01|1782|Dissídio 2025|Analista|R$|Dissídio|2124-05",
                          "00000009|ACME|2024-03-01|1650|Acordo|Analista|R$|Dissídio|2124-05",
                          "00000009|ACME|2025-03-01|1782|Dissídio 2025|Analista|R$|Dissídio|2124-05",
                          "00000001|BETA|2024-03-01|1650|Acordo|Analista|R$|Dissídio|2124-05",
                          "00000001|BETA|2025-03-01|1782|Dissídio 2025|Analista|R$|Dissídio|2124-05"}));
    QCOMPARE(rows(f, "select salario from registro where cargo = 'Analista'"), QStringList({"1782", "1782", "1782"}));
}

// Removing a raise takes away its history record and the employee rows of its date, but does not
// roll the salaries back.
void TestRaises::deletingKeepsSalaries()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = function(f);
    QVERIFY(typeRaise(*dm.TblDissidios, QDate(2024, 3, 1), 1650, 10).ok());
    QCOMPARE(CollectiveRaise::gravaGera(*dm.TblFuncao, *dm.TblDissidios, "R$"), QString());
    QVERIFY(typeRaise(*dm.TblDissidios, QDate(2025, 3, 1), 1782, 8).ok());
    QCOMPARE(CollectiveRaise::gravaGera(*dm.TblFuncao, *dm.TblDissidios, "R$"), QString());
    // exclui is given only the dataset and works on its current record, so the raise to delete has
    // to be located first.
    QVERIFY(dm.TblDissidios->locate("Data", QDate(2025, 3, 1)));
    QVERIFY(CollectiveRaise::exclui(*dm.TblDissidios).ok());
    QCOMPARE(rows(f, "select Data from historicodissidios"), QStringList({"2024-03-01"}));
    QCOMPARE(rows(f, "select distinct Data from aumentossalariais"), QStringList({"2024-03-01"}));
    // Still 1782 and not 1650: the earlier raise that remains is not applied again.
    QCOMPARE(rows(f, "select distinct salario from registro where cargo = 'Analista'"), QStringList({"1782"}));
    QCOMPARE(rows(f, "select salario from funcao where Funcao = 'Analista'"), QStringList({"1782"}));
}

// Recording a raise touches several tables, and it must be all or nothing. A failure in one step
// may not leave the function or the employees with the new salary.
void TestRaises::refusedStepLeavesAllAsBefore()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = function(f);
    // The trigger rejects the rows generated for the employees, which forces a failure in the
    // middle of the recording. SQLSTATE 45000 is the general code for an error raised by the user.
    QVERIFY(f.sql("create trigger recusa before insert on aumentossalariais for each row "
                  "signal sqlstate '45000' set message_text = 'recusado'"));
    QVERIFY(typeRaise(*dm.TblDissidios, QDate(2024, 3, 1), 1650, 10).ok());
    // The message returned joins a fixed beginning with the database's own text, so both parts are
    // checked.
    const QString message = CollectiveRaise::gravaGera(*dm.TblFuncao, *dm.TblDissidios, "R$");
    QVERIFY2(message.startsWith("O aumento não foi gravado: ") && message.contains("recusado"), qPrintable(message));
    QCOMPARE(rows(f, "select count(*) from historicodissidios"), QStringList({"0"}));
    QCOMPARE(rows(f, "select Funcao, salario from funcao order by Funcao"),
             QStringList({"Analista|1500", "Auxiliar|1000"}));
    QCOMPARE(rows(f, "select distinct salario from registro where cargo = 'Analista'"), QStringList({"1500"}));
    // What was typed is still there to record again.
    QVERIFY(dm.TblDissidios->isEditing());
    QCOMPARE(dm.TblDissidios->value("Salario").toDouble(), 1650.0);
    QCOMPARE(dm.TblDissidios->value("Motivo").toString(), QStringLiteral("Acordo"));
}

// Takes one raise through the window from creation to deletion, including the refusal when nothing
// has been typed.
void TestRaises::windowRecordsARaise()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = function(f);
    TForm96 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Starting a new raise copies the function's name and its current salary into the record,
    // which later serves as the base for the percentage.
    w.novo();
    QCOMPARE(dm.TblDissidios->value("Cargo").toString(), QStringLiteral("Analista"));
    QCOMPARE(dm.TblDissidios->value("SalarioAnterior").toDouble(), 1500.0);
    w.gravaGera->click();
    QCOMPARE(f.script.last(), QStringLiteral("Informe o salário!"));
    w.percentual->setFocus();
    QTRY_VERIFY(w.percentual->hasFocus());
    QTest::keyClicks(w.percentual, "10");
    // Leaving the percentage field is what works out the salary, 1500 plus 10 % = 1650. The check
    // waits for it because the focus change may take a moment to be handled.
    w.motivo->setFocus();
    QTRY_COMPARE(dm.TblDissidios->value("Salario").toDouble(), 1650.0);
    QTest::keyClicks(w.motivo, "Acordo");
    w.sindicato->setFocus();
    QTest::keyClicks(w.sindicato, "SIND");
    w.gravaGera->click();
    QCOMPARE(rows(f, "select distinct salario from registro where cargo = 'Analista'"), QStringList({"1650"}));
    // The union just recorded is now offered in the list, once.
    QCOMPARE(w.sindicato->count(), 1);
    QVERIFY(dm.TblDissidios->locate("Salario", 1650.0));
    // The answer is queued first because exclui asks its question before it returns.
    f.script.yes();
    w.exclui();
    // The test never typed a date, so the one quoted here is the date the new raise was given when
    // it was created.
    QCOMPARE(f.script.texts().last(), QStringLiteral("Deseja apagar realmente o registro na data \"10/03/2025\" ?"));
    QCOMPARE(rows(f, "select count(*) from aumentossalariais"), QStringList({"0"}));
    w.close();
}

// An individual raise takes its CBO from the function chosen in the window. Ana is an Analista
// (2124-05), so finding 4110-10 shows that the code came from Auxiliar.
void TestRaises::employeeRaiseTakesTheFunctionsCbo()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = function(f);
    // The employee is chosen through the shared context, which must be set before the window is
    // built.
    context().MatriculaAtual = "00000001";
    context().EmpresaAtual = "ACME";
    TForm22 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.novo();
    w.cargo->setCurrentText("Auxiliar");
    w.escolheFuncao();
    QCOMPARE(dm.TblAumentos->value("CBO").toString(), QStringLiteral("4110-10"));
    dm.TblAumentos->setValue("Data", QDate(2025, 3, 1));
    dm.TblAumentos->setValue("Valor", 1100.0);
    // Nothing saves the record explicitly, so closing the window has to write the pending raise
    // for the query below to find it.
    w.close();
    QCOMPARE(rows(f, "select Matricula, Empresa, Data, Valor, CBO from aumentossalariais"),
             QStringList({"00000001|ACME|2025-03-01|1100|4110-10"}));
}

// Prints the same window twice, first as a plain list of functions and then with the raises of
// each one, and searches the text of the resulting documents.
void TestRaises::functionListings()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = function(f);
    QVERIFY(f.sql("insert into titular (Empresa) values ('Matriz')"));
    QVERIFY(typeRaise(*dm.TblDissidios, QDate(2024, 3, 1), 1650, 10).ok());
    QCOMPARE(CollectiveRaise::gravaGera(*dm.TblFuncao, *dm.TblDissidios, "R$"), QString());
    QVERIFY(typeRaise(*dm.TblDissidios, QDate(2025, 3, 1), 1782, 8, "Dissídio 2025").ok());
    QCOMPARE(CollectiveRaise::gravaGera(*dm.TblFuncao, *dm.TblDissidios, "R$"), QString());
    TForm95 w;
    QTemporaryDir dir;
    Report::Document simple;
    QVERIFY(w.prepare(simple));
    // Lines are joined into one string so that a single contains() can look for a whole printed
    // row, with its columns one space apart.
    QString text = squeezedLines(documentText(simple, dir, "simple")).join('\n');
    for (const char *t : {"RELAÇÃO DE FUNÇÕES/CARGOS", "Matriz", "CBO 94/2", "PRAZO DESLG", "Analista 2124-05 1,782.00",
                          "Auxiliar 4110-10 1,000.00"})
        QVERIFY2(text.contains(QString::fromUtf8(t)), qPrintable(QString::fromUtf8(t) + " not in:\n" + text));
    // This box decides which of the two listings prepare() builds, so it is set before the second
    // call.
    w.comDissidios->setChecked(true);
    Report::Document raises;
    QVERIFY(w.prepare(raises));
    text = squeezedLines(documentText(raises, dir, "raises")).join('\n');
    // A raise line carries both ends of the change: 1,500.00 plus 10.00 % gives 1,650.00, and that
    // figure opens the next line as the previous salary.
    for (const char *t : {"RELAÇÃO DE CARGOS X DISSÍDIOS", "FUNÇÃO: Analista", "SAL ANTERIOR",
                          "SIND 1,500.00 01/03/2024 Acordo Dissídio 10.00 % 1,650.00",
                          "SIND 1,650.00 01/03/2025 Dissídio 2025 Dissídio 8.00 % 1,782.00"})
        QVERIFY2(text.contains(QString::fromUtf8(t)), qPrintable(QString::fromUtf8(t) + " not in:\n" + text));
}

// The rows form a chain in which the result of one is the recorded raise of the next. Cents are
// cut at each step: 3672.50 plus 7.5 % is 3947.9375, kept as 3947.93, and that plus 5 % is
// 4145.3265, kept as 4145.32.
void TestRaises::typedRaiseStartsFromThePreviousOne_data()
{
    QTest::addColumn<QStringList>("recorded"); // "yyyy-MM-dd|salary|percentage", recorded before
    QTest::addColumn<QString>("date");         // typed
    QTest::addColumn<QString>("perc");         // typed
    QTest::addColumn<double>("anterior");
    QTest::addColumn<double>("salario");
    QTest::addColumn<QString>("afterwards");   // the function's and every employee's salary
    QTest::newRow("first") << QStringList{} << "01032024" << "7,5" << 3672.50 << 3947.93 << "3947.93";
    QTest::newRow("second") << QStringList{"2024-03-01|3947.93|7.5"} << "01032025" << "5" << 3947.93 << 4145.32
                            << "4145.32";
    QTest::newRow("third") << QStringList{"2024-03-01|3947.93|7.5", "2025-03-01|4145.32|5"} << "01032026" << "2"
                           << 4145.32 << 4228.22 << "4228.22";
    // Dated before the recorded one: it starts from the starting salary, and the latest raise
    // still decides what the function pays.
    QTest::newRow("before an existing one") << QStringList{"2025-03-01|3947.93|7.5"} << "01032024" << "5" << 3672.50
                                            << 3856.12 << "3947.93";
}

// Typed as the clerk types it, Tab after each field: the previous salary is the latest recorded
// raise's, and the new one reaches every employee of the function in both companies.
void TestRaises::typedRaiseStartsFromThePreviousOne()
{
    QFETCH(QStringList, recorded);
    QFETCH(QString, date);
    QFETCH(QString, perc);
    QFETCH(double, anterior);
    QFETCH(double, salario);
    QFETCH(QString, afterwards);
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = function(f, "3672.50");
    // Earlier raises go in through the dataset, without the window. "2024-03-01|3947.93|7.5"
    // splits into the date, the salary and the percentage.
    for (const QString &r : recorded) {
        const QStringList p = r.split('|');
        QVERIFY(typeRaise(*dm.TblDissidios, QDate::fromString(p[0], Qt::ISODate), p[1].toDouble(), p[2].toDouble()).ok());
        QCOMPARE(CollectiveRaise::gravaGera(*dm.TblFuncao, *dm.TblDissidios, "R$"), QString());
    }
    TForm96 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(buttonOf(w, "Novo"), Qt::LeftButton);
    QTRY_VERIFY(w.data->hasFocus());
    // The field already holds a date, so it is selected for the typed digits to replace it. They
    // are day, month and year without separators.
    w.data->selectAll();
    QTest::keyClicks(w.data, date);
    QTest::keyClick(w.data, Qt::Key_Tab);
    // "Perc" is drawn above "Salário", and Tab goes there first.
    QTRY_VERIFY(w.percentual->hasFocus());
    QTest::keyClicks(w.percentual, perc);
    QTest::keyClick(w.percentual, Qt::Key_Tab);
    QTRY_VERIFY(w.salario->hasFocus());
    // The previous salary depends on the date typed, not only on the function. For a raise dated
    // before the recorded one it goes back to the starting salary, 3672.50.
    QCOMPARE(dm.TblDissidios->value("SalarioAnterior").toDouble(), anterior);
    QCOMPARE(dm.TblDissidios->value("Salario").toDouble(), salario);
    w.motivo->setFocus();
    QTest::keyClicks(w.motivo, "Acordo");
    w.sindicato->setFocus();
    QTest::keyClicks(w.sindicato, "SIND");
    QTest::mouseClick(w.gravaGera, Qt::LeftButton);
    // An ordinary increase must go through without a message or a question.
    QCOMPARE(f.script.texts(), QStringList());
    // The function's salary comes back bare and the employees' with the company in front, so
    // ordering by the text puts the function first. DISTINCT leaves one row per company only if
    // everyone there earns the same.
    QCOMPARE(rows(f, "select distinct salario from funcao where Funcao = 'Analista' union all "
                     "select distinct concat(Empresa, ' ', salario) from registro where cargo = 'Analista' order by 1"),
             QStringList({afterwards, "ACME " + afterwards, "BETA " + afterwards}));
    // Two employees hold the function, so after two recorded raises and the typed one there are 2
    // * (2 + 1) = 6 rows.
    QCOMPARE(rows(f, "select count(*) from aumentossalariais"), QStringList({QString::number(2 * (recorded.size() + 1))}));
    // "Salário Atual" shows what the function pays now.
    QCOMPARE(w.findChild<QLabel *>("SalarioAtual")->text(), QLocale(QLocale::English).toString(afterwards.toDouble(), 'f', 2));
    w.close();
}

// The function named in the raise decides who receives it, even when the list stands on another
// one.
void TestRaises::retryAppliesToTheFunctionOfTheRaise()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = function(f);
    // The function list was read again and shows another function; the raise brought back for
    // the retry still names its own.
    QVERIFY(dm.TblFuncao->locate("Funcao", "Auxiliar"));
    QVERIFY(typeRaise(*dm.TblDissidios, QDate(2024, 3, 1), 1650, 10).ok());
    // Set by hand after typing, because the list stands on Auxiliar at this point.
    dm.TblDissidios->setValue("Cargo", "Analista");
    QCOMPARE(CollectiveRaise::gravaGera(*dm.TblFuncao, *dm.TblDissidios, "R$"), QString());
    QCOMPARE(rows(f, "select Funcao, salario from funcao order by Funcao"), QStringList({"Analista|1650", "Auxiliar|1000"}));
    QCOMPARE(rows(f, "select Empresa, numero, salario from registro order by Empresa, numero"),
             QStringList({"ACME|00000001|1650", "ACME|00000002|1000", "BETA|00000001|1650"}));
    QCOMPARE(rows(f, "select Cargo, count(*) from aumentossalariais group by Cargo"), QStringList({"Analista|2"}));
    // The window stands on the function of the raise.
    QCOMPARE(dm.TblFuncao->value("Funcao").toString(), QStringLiteral("Analista"));

    // A raise whose function is gone is refused with the reason; nothing is written.
    QVERIFY(typeRaise(*dm.TblDissidios, QDate(2025, 3, 1), 1700, 3).ok());
    // No function has this name, so the recording has to stop before it writes. The count of 1
    // below is the raise recorded earlier in this test.
    dm.TblDissidios->setValue("Cargo", "Extinta");
    QCOMPARE(CollectiveRaise::gravaGera(*dm.TblFuncao, *dm.TblDissidios, "R$"),
             QStringLiteral("O aumento não foi gravado: A função Extinta não foi encontrada."));
    QCOMPARE(rows(f, "select count(*) from historicodissidios"), QStringList({"1"}));
    QVERIFY(dm.TblDissidios->isEditing());
}

// A raise that lowers the salary needs the clerk's consent. "Não" writes nothing and keeps the
// typed record open, so a second click can record it without retyping.
void TestRaises::loweringTheSalaryAsksFirst()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = function(f);
    TForm96 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(buttonOf(w, "Novo"), Qt::LeftButton);
    // "7,5" meant as a percentage, typed into "Salário".
    w.salario->setFocus();
    QTRY_VERIFY(w.salario->hasFocus());
    QTest::keyClicks(w.salario, "7,5");
    QTest::keyClick(w.salario, Qt::Key_Tab);
    // Leaving the salary field works the percentage out the other way: 7.50 is 0.5 % of 1500, a
    // change of -99.5 %.
    QTRY_COMPARE(dm.TblDissidios->value("Percentual").toDouble(), -99.5);
    typeReasonAndUnion(w);
    f.script.no();
    QTest::mouseClick(w.gravaGera, Qt::LeftButton);
    QCOMPARE(f.script.texts(), QStringList({"Este aumento reduz o salário da função de 1,500.00 para 7.50 (-99.50 %).\n"
                                            "Deseja gravar e reduzir o salário de todos os empregados deste cargo?"}));
    QCOMPARE(rows(f, "select count(*) from historicodissidios"), QStringList({"0"}));
    QCOMPARE(rows(f, "select distinct salario from registro where cargo = 'Analista'"), QStringList({"1500"}));
    QVERIFY(dm.TblDissidios->isEditing());
    // Confirmed, it is recorded as typed.
    f.script.yes();
    QTest::mouseClick(w.gravaGera, Qt::LeftButton);
    QCOMPARE(rows(f, "select distinct salario from registro where cargo = 'Analista'"), QStringList({"7.5"}));
    w.close();
}

// Crosses four ways of leaving the raise with both answers, eight rows in all.
void TestRaises::leavingAnUnappliedRaise_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("keep");
    for (const char *how : {"Fecha", "Esc", "title bar", "another function"}) {
        QTest::addRow("%s, kept", how) << QString(how) << true;
        QTest::addRow("%s, dropped", how) << QString(how) << false;
    }
}

// A raise typed and not applied by "Grava/Gera" is kept in the history only when the clerk says
// so; dropped, the next raise starts from the salary the function really pays.
void TestRaises::leavingAnUnappliedRaise()
{
    QFETCH(QString, how);
    QFETCH(bool, keep);
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = function(f);
    // Held by pointer so that the window can be destroyed before a second one is opened on the
    // same datasets.
    auto w = std::make_unique<TForm96>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTest::mouseClick(buttonOf(*w, "Novo"), Qt::LeftButton);
    QTRY_VERIFY(w->data->hasFocus());
    QTest::keyClick(w->data, Qt::Key_Tab);
    QTRY_VERIFY(w->percentual->hasFocus());
    QTest::keyClicks(w->percentual, "10");
    QTest::keyClick(w->percentual, Qt::Key_Tab);
    QTRY_VERIFY(w->salario->hasFocus());
    w->motivo->setFocus();
    QTest::keyClicks(w->motivo, "Acordo");
    // Queued before leaving, since the question appears during the click, key or close below.
    keep ? f.script.yes() : f.script.no();
    if (how == "Fecha") {
        QTest::mouseClick(buttonOf(*w, "Fecha"), Qt::LeftButton);
    } else if (how == "Esc") {
        QTest::keyClick(w->motivo, Qt::Key_Escape);
    } else if (how == "title bar") {
        QVERIFY(w->close());
    } else {
        // The second row of the list is Auxiliar. Clicking it moves the function list while the
        // raise is still open.
        const QModelIndex auxiliar = w->funcoes->model()->index(1, 0);
        QTest::mouseClick(w->funcoes->viewport(), Qt::LeftButton, {}, w->funcoes->visualRect(auxiliar).center());
        QTRY_COMPARE(dm.TblFuncao->value("Funcao").toString(), QStringLiteral("Auxiliar"));
    }
    QCOMPARE(f.script.texts(), QStringList({"O aumento digitado não foi aplicado aos empregados (Grava/Gera).\n"
                                            "Deseja mantê-lo no histórico sem aplicá-lo?\n"
                                            "Não: o aumento digitado é descartado."}));
    // Choosing another function only changes the selection, so the window stays. The other three
    // ways close it.
    QCOMPARE(w->isVisible(), how == "another function");
    QCOMPARE(rows(f, "select Salario, Motivo from historicodissidios"), keep ? QStringList{"1650|Acordo"} : QStringList{});
    QVERIFY(!dm.TblDissidios->isEditing());
    // Not applied either way: neither the function's nor the employees' salary moved.
    QCOMPARE(rows(f, "select count(*) from aumentossalariais"), QStringList({"0"}));
    // UNION drops duplicates, so a single 1500 means that the function and its employees all still
    // have the old salary.
    QCOMPARE(rows(f, "select distinct salario from registro where cargo = 'Analista' union "
                     "select salario from funcao where Funcao = 'Analista'"),
             QStringList({"1500"}));
    // The next raise starts from what was kept, or from what the function pays.
    w.reset();
    // One of the ways of leaving ended on Auxiliar, so the list is put back on Analista before the
    // next raise.
    QVERIFY(dm.TblFuncao->locate("Funcao", "Analista"));
    f.script.clear();
    TForm96 again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QTest::mouseClick(buttonOf(again, "Novo"), Qt::LeftButton);
    // Dated after the raise that may have been kept, so that it counts as the previous one: 1650
    // if kept, 1500 if dropped.
    dm.TblDissidios->setValue("Data", QDate(2025, 4, 1));
    QCOMPARE(dm.TblDissidios->value("SalarioAnterior").toDouble(), keep ? 1650.0 : 1500.0);
    // Nothing typed but what "Novo" fills: closing asks nothing.
    QTest::mouseClick(buttonOf(again, "Fecha"), Qt::LeftButton);
    QCOMPARE(f.script.texts(), QStringList());
    QVERIFY(!again.isVisible());
}

// "Perc" left empty fills the salary with the previous one, selected: what is typed replaces it.
// After "Não" to lowering the salary, closing drops the raise unless the clerk keeps it.
void TestRaises::salaryFilledInIsReplacedByTyping()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = function(f, "2670.50");
    TForm96 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(buttonOf(w, "Novo"), Qt::LeftButton);
    QTRY_VERIFY(w.data->hasFocus());
    QTest::keyClick(w.data, Qt::Key_Tab);
    QTRY_VERIFY(w.percentual->hasFocus());
    QTest::keyClick(w.percentual, Qt::Key_Tab);
    QTRY_VERIFY(w.salario->hasFocus());
    QCOMPARE(w.salario->text(), QStringLiteral("2,670.50"));
    // Typed with a dot for thousands and a comma for decimals, although the field shows 2,670.50.
    // It must be read as 2600.
    QTest::keyClicks(w.salario, "2.600,00");
    QTest::keyClick(w.salario, Qt::Key_Tab);
    QTRY_VERIFY(!w.salario->hasFocus());
    // Leaving the field with a lower salary asks nothing. The question waits for "Grava/Gera".
    QCOMPARE(f.script.texts(), QStringList());
    QCOMPARE(dm.TblDissidios->value("Salario").toDouble(), 2600.0);
    // 2600 is 70.50 below 2670.50, or -2.63995 %, shown with two decimals as -2.64.
    QCOMPARE(w.percentual->text(), QStringLiteral("-2.64"));
    typeReasonAndUnion(w);
    f.script.no();
    QTest::mouseClick(w.gravaGera, Qt::LeftButton);
    QCOMPARE(f.script.texts().size(), 1);
    // Closing asks, and its default drops the raise.
    w.close();
    QCOMPARE(f.script.texts().size(), 2);
    // Only the "Não" for the first question was queued, so the one asked on closing finds no
    // answer and takes its default.
    QCOMPARE(f.script.unanswered.size(), 1);
    QCOMPARE(rows(f, "select count(*) from historicodissidios"), QStringList({"0"}));
}

// Supplies main() with the application object the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestRaises)
#include "tst_raises.moc"
