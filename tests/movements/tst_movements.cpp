/*
 * Tests three personnel movements, change of function, transfer and dismissal, at three levels:
 * the recording functions against a real database, the window TForm20 driven by keys and clicks,
 * and the printed forms. Most tests start from twoCompanies, where two companies share the
 * employee number 00000001, so a query that forgets the company would touch the wrong person. Rows
 * are inserted before the data module opens and the window is built after it. Dialog answers are
 * queued in f.script before the action that asks.
 */
#include "events/movements/movement_forms.h"
#include "events/movements/movement_recorder.h"
#include "events/movements/movements_window.h"
#include "events/occurrence_log/occurrence_log.h"
#include "platform/desktop/qt_translations.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/editors/date_edit.h"
#include "tests/data/data_fixture.h"
#include "tests/input/text_ways.h"
#include "tests/report/pdf_text.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// A fixed day keeps the expected texts constant. recordingTodayDisablesTheButton also expects the
// window to treat it as the current date, so the two must agree.
const QDate Today(2025, 3, 10);

// Rows of a statement as "a|b|c" texts.
QStringList rows(const DataFixture &f, const QString &sql)
{
    QStringList out;
    QSqlQuery q(f.db.db());
    // A failed statement becomes a row holding the database's message, so the comparison in the
    // test fails and prints the reason.
    if (!q.exec(sql))
        return {QStringLiteral("<error: ") + q.lastError().text() + QLatin1Char('>')};
    while (q.next()) {
        QStringList cols;
        // NULL turns into an empty text, which is why expected rows contain "||" or end in "|".
        // Dates come out in ISO form.
        for (int i = 0; i < q.record().count(); ++i)
            cols << q.value(i).toString();
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

// Two companies that both have an employee numbered 00000001; the second one is current.
TDM &twoCompanies(DataFixture &f)
{
    // "Estagiário" is paid 0 on purpose: functionChange uses it for the case of a salary without
    // words.
    f.sql("insert into funcao (Funcao, salario) values ('Analista', 3200.50), ('Estagiário', 0)");
    f.sql("insert into moeda (Sigla, Moeda, Moedas) values ('R$', 'Real', 'Reais')");
    f.sql("insert into registro (numero, Empresa, funcionario, cargo, salario, lotacao, DescreveHorario, Moeda) values "
          "('00000001', 'ACME', 'Ana', 'Auxiliar', 1500, 'Centro', '08:00 as 17:00', 'R$'), "
          "('00000001', 'BETA', 'Beto', 'Vendedor', 1800, 'Norte', '09:00 as 18:00', 'R$')");
    TDM &dm = f.open();
    // Both key fields are needed: the number alone also matches the employee of ACME.
    dm.TblRegistro->locate(QStringLiteral("numero;Empresa"), {QStringLiteral("00000001"), QStringLiteral("BETA")});
    return dm;
}

// Gives the six columns a movement may change as one text, in the order function, salary, date of
// function change, unit, timetable, date of transfer. The number is not in the condition, so the
// company must have a single employee for value(0) to be the right one; with none, the result is
// empty.
QString employee(const DataFixture &f, const QString &empresa)
{
    return rows(f, QStringLiteral("select cargo, salario, UltimaTF, lotacao, DescreveHorario, UltimaTL from registro "
                                  "where Empresa = '%1'")
                       .arg(empresa))
        .value(0);
}

} // namespace

// There are no shared members: each test that needs the database builds its own DataFixture, and
// REQUIRE_DB comes before the first use of it.
class TestMovements : public QObject {
    Q_OBJECT
private slots:
    void occurrenceLogAppendsToTheDaysRow();
    void functionChange();
    void functionChangeWithoutFunction();
    void transfer_data();
    void transfer();
    void refusedStepLeavesAllTablesAsBefore_data();
    void refusedStepLeavesAllTablesAsBefore();
    void dismissal();
    void windowKeepsTheCompanyOfTheEmployeeItShows();
    void windowTypedNumbers();
    void unknownNumberLeftForAnotherTabComesBack();
    void numberLeftByTheButtonSpeaksOnce_data();
    void numberLeftByTheButtonSpeaksOnce();
    void transferReasonIsPastedWholeOrRefused();
    void recordingTodayDisablesTheButton();
    void movementWithoutItsDateIsRefused_data();
    void movementWithoutItsDateIsRefused();
    void printedForms();
    void longNamesKeepTheWindowOnASmallScreen();
};

void TestMovements::occurrenceLogAppendsToTheDaysRow()
{
    DataFixture f;
    REQUIRE_DB(f);
    f.open();
    // Number, company and day together form the key of a log entry. A second text for the same key
    // is joined with " - ", while another company or another day starts a new row.
    QVERIFY(OccurrenceLog::append("00000001", "ACME", Today, "Primeiro").ok());
    QVERIFY(OccurrenceLog::append("00000001", "ACME", Today, "Segundo").ok());
    QVERIFY(OccurrenceLog::append("00000001", "BETA", Today, "Outra empresa").ok());
    QVERIFY(OccurrenceLog::append("00000001", "ACME", Today.addDays(1), "Outro dia").ok());
    QCOMPARE(rows(f, "select Empresa, Data, Ocorrencia from ocorrencias order by id"),
             QStringList({"ACME|2025-03-10|Primeiro - Segundo", "BETA|2025-03-10|Outra empresa",
                          "ACME|2025-03-11|Outro dia"}));
    // With nothing stored yet, the text stands alone, without a separator in front.
    QCOMPARE(OccurrenceLog::appended(QString(), "x"), QStringLiteral("x"));
}

void TestMovements::functionChange()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = twoCompanies(f);
    // An entry for the same day already exists, so the movement has to append to it and not
    // replace it.
    f.sql("insert into ocorrencias (Numero, Empresa, Data, Ocorrencia) values ('00000001', 'BETA', '2025-03-10', 'Atraso')");
    // The fifth value is the position in the list of reasons that the window test below spells
    // out: 1 is "Avaliação de Desempenho pós treinamento", 2 "Promoção" and 3 the free text.
    Movements::FunctionChange c{Today, "Vendedor", 1800, "Analista", 1, {}};
    QVERIFY(Movements::mudaFuncao(*dm.TblRegistro, c).ok());
    // The caller does not give a new salary; 3200.5 comes from the row of "Analista" in funcao.
    // The namesake in ACME must keep his values.
    QCOMPARE(employee(f, "BETA"), QStringLiteral("Analista|3200.5|2025-03-10|Norte|09:00 as 18:00|"));
    QCOMPARE(employee(f, "ACME"), QStringLiteral("Auxiliar|1500||Centro|08:00 as 17:00|"));
    const QString words = rows(f, "select SalarioExtenso from registro where Empresa = 'BETA'").value(0);
    QVERIFY2(words.startsWith("Tres Mil, Duzentos Reais"), qPrintable(words));
    QCOMPARE(rows(f, "select Ocorrencia from ocorrencias where Empresa = 'BETA'"),
             QStringList({"Atraso - Avaliação de desempenho pós treinamento de Vendedor para Analista"}));
    // The unit does not change in this movement, so origin and destination are both "Norte".
    QCOMPARE(rows(f, "select Numero, Empresa, Data, SetorOrigem, SetorDestino, CargoOrigem, CargoDestino, "
                     "SalarioOrigem, SalarioDestino, Motivo from historicofs"),
             QStringList({"00000001|BETA|2025-03-10|Norte|Norte|Vendedor|Analista|1800|3200.5|"
                          "Avaliação de Desempenho pós treinamento"}));
    // The salary of a function paid 0 has no words.
    c.funcaoNova = "Estagiário";
    c.motivo = 3;
    // Reason 3 takes its wording from this field. The previous function in the log also comes from
    // c, so the text says "Vendedor" although the employee is "Analista" by now.
    c.outroMotivo = "Acordo";
    // Another day gives the second movement its own log row, so its text can be compared alone.
    c.data = Today.addDays(1);
    QVERIFY(Movements::mudaFuncao(*dm.TblRegistro, c).ok());
    QCOMPARE(rows(f, "select salario, SalarioExtenso is null from registro where Empresa = 'BETA'"),
             QStringList({"0|1"}));
    QCOMPARE(rows(f, "select Ocorrencia from ocorrencias where Data = '2025-03-11'"),
             QStringList({"Acordo de Vendedor para Estagiário"}));
}

void TestMovements::functionChangeWithoutFunction()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = twoCompanies(f);
    // With no new function chosen, the employee's row stays as it is, including the date of the
    // last change. The log and the history are still written, with an empty destination and the
    // old salary.
    QVERIFY(Movements::mudaFuncao(*dm.TblRegistro, {Today, "Vendedor", 1800, QString(), 2, {}}).ok());
    QCOMPARE(employee(f, "BETA"), QStringLiteral("Vendedor|1800||Norte|09:00 as 18:00|"));
    QCOMPARE(rows(f, "select Ocorrencia from ocorrencias"), QStringList({"Promoção de Vendedor para "}));
    QCOMPARE(rows(f, "select CargoDestino, SalarioDestino, Motivo from historicofs"),
             QStringList({"|1800|Promoção"}));
}

// The transfer date, the last column of employeeAfter, is set in both rows, even when neither unit
// nor timetable was chosen.
void TestMovements::transfer_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("timetable");
    QTest::addColumn<QString>("employeeAfter");
    QTest::addColumn<QString>("text");
    QTest::newRow("unit and timetable")
        << "Sul" << "07:00 as 16:00" << "Vendedor|1800||Sul|07:00 as 16:00|2025-03-10"
        << "Transferido de Norte para Sul - Motivo: Demanda - Horário anterior: 09:00 as 18:00 - Novo horário: "
           "07:00 as 16:00 - envio do cartão de Ponto externo - envio da ficha de registro";
    // Nothing chosen: the employee keeps unit and timetable; the text says what was chosen.
    QTest::newRow("nothing chosen")
        << "" << "" << "Vendedor|1800||Norte|09:00 as 18:00|2025-03-10"
        << "Transferido de Norte para  - Motivo: Demanda - Horário anterior: 09:00 as 18:00 - Novo horário:  - envio "
           "do cartão de Ponto externo - envio da ficha de registro";
}

void TestMovements::transfer()
{
    QFETCH(QString, unit);
    QFETCH(QString, timetable);
    QFETCH(QString, employeeAfter);
    QFETCH(QString, text);
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = twoCompanies(f);
    Movements::Transfer t;
    t.data = Today;
    t.motivo = "Demanda";
    t.unidadeAnterior = "Norte";
    t.unidadeNova = unit;
    t.horarioAnterior = "09:00 as 18:00";
    t.horarioNovo = timetable;
    // These two flags add the last two phrases of the log text, about the time card and the
    // registration form.
    t.cartaoExterno = true;
    t.fichaRegistro = true;
    QVERIFY(Movements::transfere(*dm.TblRegistro, t).ok());
    QCOMPARE(employee(f, "BETA"), employeeAfter);
    QCOMPARE(rows(f, "select Ocorrencia from ocorrencias"), QStringList({text}));
    // The history keeps the chosen unit, even an empty one, and repeats the function on both sides
    // because a transfer does not change it.
    QCOMPARE(rows(f, "select SetorOrigem, SetorDestino, CargoOrigem, CargoDestino, SalarioOrigem, Motivo from historicofs"),
             QStringList({"Norte|" + unit + "|Vendedor|Vendedor|1800|Demanda"}));
}

// The two flags cover both movements with a refusal in either of the other tables, so a partial
// write would show up whichever step fails.
void TestMovements::refusedStepLeavesAllTablesAsBefore_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("functionChange");
    QTest::newRow("history refused, function") << "historicofs" << true;
    QTest::newRow("occurrence refused, function") << "ocorrencias" << true;
    QTest::newRow("history refused, transfer") << "historicofs" << false;
    QTest::newRow("occurrence refused, transfer") << "ocorrencias" << false;
}

void TestMovements::refusedStepLeavesAllTablesAsBefore()
{
    QFETCH(QString, table);
    QFETCH(bool, functionChange);
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = twoCompanies(f);
    // This row makes the movement update the log instead of inserting into it, which decides the
    // kind of trigger needed below.
    f.sql("insert into ocorrencias (Numero, Empresa, Data, Ocorrencia) values ('00000001', 'BETA', '2025-03-10', 'Atraso')");
    // The trigger makes the database itself refuse one step. It acts before update on ocorrencias,
    // where today's row already exists, and before insert on historicofs, which starts empty.
    QVERIFY(f.sql(QStringLiteral("create trigger recusa before %1 on %2 for each row "
                                 "signal sqlstate '45000' set message_text = 'recusado'")
                      .arg(table == "ocorrencias" ? "update" : "insert", table)));
    const QString before = employee(f, "BETA");
    const DbError e = functionChange
                          ? Movements::mudaFuncao(*dm.TblRegistro, {Today, "Vendedor", 1800, "Analista", 0, {}})
                          : Movements::transfere(*dm.TblRegistro, {Today, "x", "Norte", "Sul", "a", "b"});
    QVERIFY(!e.ok());
    // The trigger's message may be in either text of the error, so both are searched.
    QVERIFY2((e.message + e.databaseText).contains("recusado"), qPrintable(e.message + e.databaseText));
    // Employee, log and history must be as they were: a movement is recorded as a whole or not at
    // all.
    QCOMPARE(employee(f, "BETA"), before);
    QCOMPARE(rows(f, "select Ocorrencia from ocorrencias"), QStringList({"Atraso"}));
    QCOMPARE(rows(f, "select count(*) from historicofs"), QStringList({"0"}));
    // The data module shows the stored employee again.
    QCOMPARE(dm.TblRegistro->value("cargo").toString(), QStringLiteral("Vendedor"));
    // No edit may stay pending after a refusal, or a later post could still carry the failed
    // change.
    QVERIFY(!dm.TblRegistro->isModified());
}

void TestMovements::dismissal()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = twoCompanies(f);
    QVERIFY(Movements::dispensa(*dm.TblRegistro, Today, "Faltas", "Gerente Geral").ok());
    QCOMPARE(rows(f, "select Ocorrencia from ocorrencias"),
             QStringList({"Dispensado pelo motivo de Faltas, conforme autorização de Gerente Geral"}));
    // dispensa writes the log and puts the date into the current record; the test posts that
    // record itself before it reads the date from the table.
    QCOMPARE(dm.TblRegistro->value("DtDesligamento").toDate(), Today);
    QVERIFY(dm.TblRegistro->post().ok());
    QCOMPARE(rows(f, "select DtDesligamento from registro where Empresa = 'BETA'"), QStringList({"2025-03-10"}));
    // Without an authorising person the sentence keeps its ending, trailing space included.
    QCOMPARE(Movements::textoDispensa("Faltas", QString()),
             QStringLiteral("Dispensado pelo motivo de Faltas, conforme autorização de "));
}

void TestMovements::windowKeepsTheCompanyOfTheEmployeeItShows()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = twoCompanies(f);
    TForm20 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(dm.TblRegistro->value("Empresa").toString(), QStringLiteral("BETA"));
    QCOMPARE(w.funcaoAnterior(), QStringLiteral("Vendedor"));
    QVERIFY(w.nome[TForm20::Funcao]->text().startsWith("Beto"));
    // The three tabs have their own number fields, and opening the window fills this one as well
    // with the current employee.
    QCOMPARE(w.numero[TForm20::Dispensa]->text(), QStringLiteral("00000001"));
    QStringList reasons;
    for (int i = 0; i < w.motivoMudanca->count(); ++i)
        reasons << w.motivoMudanca->itemText(i);
    // The order matters as much as the wording, since Movements::FunctionChange takes the reason
    // as a position in this sequence.
    QCOMPARE(reasons, (QStringList{"Reenquadramento", "Avaliação de Desempenho pós treinamento", "Promoção",
                                   "Outro (especificar)"}));
    // The movement goes to the employee shown, not to the other company's namesake.
    w.novaFuncao->setCurrentText("Analista");
    // Answers the question that gravaMudanca asks before it records.
    f.script.yes();
    w.gravaMudanca();
    QCOMPARE(employee(f, "BETA").section('|', 0, 0), QStringLiteral("Analista"));
    QCOMPARE(employee(f, "ACME").section('|', 0, 0), QStringLiteral("Auxiliar"));
    w.close();
}

void TestMovements::windowTypedNumbers()
{
    DataFixture f;
    REQUIRE_DB(f);
    // Inserted before twoCompanies, because that function opens the data module at its end.
    f.sql("insert into registro (numero, Empresa, funcionario, cargo) values ('00000123', 'ACME', 'Caio', 'Auxiliar')");
    TDM &dm = twoCompanies(f);
    TForm20 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.numero[TForm20::Transferencia]->setText("123");
    // Called directly in place of a real change of focus. It pads "123" to eight digits, moves the
    // data module to that employee and stores the number in the context, as the next three checks
    // show.
    w.saiNumero(TForm20::Transferencia);
    QCOMPARE(w.numero[TForm20::Transferencia]->text(), QStringLiteral("00000123"));
    QCOMPARE(dm.TblRegistro->value("funcionario").toString(), QStringLiteral("Caio"));
    QCOMPARE(context().MatriculaAtual, QStringLiteral("00000123"));
    w.numero[TForm20::Funcao]->setText("777");
    w.saiNumero(TForm20::Funcao);
    QCOMPARE(f.script.last(), QStringLiteral("Funcionário não encontrado"));
    // A number that finds no one is cleared together with the previous function, so the tab does
    // not go on showing an employee who was not asked for.
    QVERIFY(w.numero[TForm20::Funcao]->text().isEmpty());
    QVERIFY(w.funcaoAnteriorLabel->text().isEmpty());
    w.close();
}

// An unknown number typed, then a click on another tab: said once, and the clerk is back on the
// number's tab, where the keys he types next land.
void TestMovements::unknownNumberLeftForAnotherTabComesBack()
{
    DataFixture f;
    REQUIRE_DB(f);
    twoCompanies(f);
    TForm20 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QLineEdit *numero = w.numero[TForm20::Funcao];
    w.tabs->setCurrentIndex(TForm20::Funcao);
    numero->setFocus(Qt::TabFocusReason);
    // Focus may arrive through the event loop, so the test waits for it; keys sent earlier could
    // miss the field.
    QTRY_VERIFY(numero->hasFocus());
    numero->selectAll();
    QTest::keyClicks(numero, QStringLiteral("777"));
    // Drops earlier dialogs so that the count below starts from zero.
    f.script.clear();
    QTabBar *bar = w.tabs->tabBar();
    // A real click on the tab bar is needed, since it moves the focus out of the number field as
    // the user's click would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(TForm20::Transferencia).center());
    QTRY_COMPARE(f.script.shown.size(), 1);
    QCOMPARE(f.script.last(), QStringLiteral("Funcionário não encontrado"));
    QTRY_VERIFY(numero->hasFocus());
    // Gives a second message time to appear before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(f.script.shown.size(), 1);
    QCOMPARE(w.tabs->currentIndex(), int(TForm20::Funcao));
    QVERIFY(numero->isVisible());
    // The keys go to whichever widget has the focus, not to the field by name, so this also proves
    // where the user's typing would land. Reading exactly "123" shows that the old "777" did not
    // stay in front of it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("123"));
    QCOMPARE(numero->text(), QStringLiteral("123"));
    w.close();
}

// A field bound to no column holds the clerk's paste whole or refuses it, like a bound one.
void TestMovements::numberLeftByTheButtonSpeaksOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refusedRow");
    QTest::addColumn<QString>("message");
    // The employee shown before must not get the movement of a number that found no one.
    QTest::newRow("número inexistente") << "777" << false << "Funcionário não encontrado";
    // Number 1 does exist, so what stops the click here is the pending row alone: its name has 300
    // characters and the column takes 60.
    QTest::newRow("registro pendente recusado") << "1" << true
                                                 << "O campo \"funcionario\" aceita no máximo 60 caracteres; o texto digitado tem 300.";
}

// Typing a number and clicking "Grava ocorrência" at once: leaving the number speaks (the employee
// is not found, or the record's pending row is refused), and that is the click's only word.
void TestMovements::numberLeftByTheButtonSpeaksOnce()
{
    QFETCH(QString, typed);
    QFETCH(bool, refusedRow);
    QFETCH(QString, message);
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = twoCompanies(f);
    // History count and employee state in one text, compared again at the end to show that the
    // click recorded nothing.
    const QString before = rows(f, "select count(*) from historicofs").join('|') + employee(f, "BETA");
    TForm20 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.novaFuncao->setCurrentText("Analista");
    if (refusedRow) {
        // The edit is left open on purpose; leaving the number field will try to post it.
        QVERIFY(dm.TblRegistro->edit().ok());
        // A name longer than its column: the post is refused, never cut.
        QVERIFY(dm.TblRegistro->setValue(QStringLiteral("funcionario"), QString(300, QChar(u'ç'))));
    }
    if (refusedRow) {
        // A date that the button's own check refuses: a second word for the same click.
        DateEdit *date = w.data[TForm20::Funcao];
        date->setFocus();
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Delete);
    }
    QLineEdit *numero = w.numero[TForm20::Funcao];
    // The number field has to be left last: losing the focus to the button is what starts the
    // lookup.
    numero->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(numero->hasFocus());
    numero->selectAll();
    QTest::keyClicks(numero, typed);
    f.script.clear();
    // A "Yes" is ready although no question is expected. If the window did ask, the movement would
    // be recorded and the checks below would fail.
    f.script.yes();
    QTest::mouseClick(w.grava[TForm20::Funcao], Qt::LeftButton);
    QTest::qWait(50);
    // Comparing the whole list catches a second message and a confirmation question alike.
    QCOMPARE(f.script.texts(), QStringList{message});
    QCOMPARE(rows(f, "select count(*) from historicofs").join('|') + employee(f, "BETA"), before);
    // The dialog comes up between press and release, and the button must not be left looking
    // pressed.
    QVERIFY(!w.grava[TForm20::Funcao]->isDown());
    // Discards the overlong name so that no refused row is pending when the window closes.
    if (refusedRow)
        dm.TblRegistro->cancel();
    w.close();
}

void TestMovements::transferReasonIsPastedWholeOrRefused()
{
    QVERIFY(QtTranslations::install());
    DataFixture f;
    REQUIRE_DB(f);
    twoCompanies(f);
    TForm20 w;
    // Walks up from the field and, wherever a parent is a QStackedWidget, brings the page holding
    // the field to the front. QTabWidget keeps its pages in such a stack, so this selects the
    // right tab without knowing its index.
    for (QWidget *page = w.motivoTransferencia; page; page = page->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget()))
            stack->setCurrentWidget(page);
    w.show();
    w.activateWindow();
    // The window has to be active, not just exposed, for the field to get the keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLineEdit *motivo = w.motivoTransferencia;
    QTRY_VERIFY(motivo->isVisible());
    motivo->setFocus();
    // 62 characters against a limit of 50: the field must stay empty and not keep the first 50.
    TextWays::give(motivo, QStringLiteral("menu"), QString(62, QLatin1Char('x')));
    QCOMPARE(motivo->text(), QString());
    QTRY_COMPARE(f.script.texts(), QStringList{"O campo \"Motivo da transferência\" aceita no máximo 50 caracteres: "
                                               "o texto não cabe e não foi aceito."});
    motivo->setFocus();
    // Exactly 50 characters are the longest text accepted, and the count below shows that they
    // raise no further message.
    TextWays::give(motivo, QStringLiteral("menu"), QString(50, QLatin1Char('y')));
    QCOMPARE(motivo->text(), QString(50, QLatin1Char('y')));
    QCOMPARE(f.script.shown.size(), 1);
    w.close();
}

void TestMovements::recordingTodayDisablesTheButton()
{
    DataFixture f;
    REQUIRE_DB(f);
    twoCompanies(f);
    TForm20 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.grava[TForm20::Funcao]->isEnabled());
    // Another day leaves the button enabled; today disables it.
    w.novaFuncao->setCurrentText("Analista");
    // A movement dated three days back leaves the button usable for another one; one dated today
    // switches it off.
    w.data[TForm20::Funcao]->setDate(Today.addDays(-3));
    f.script.yes();
    w.gravaMudanca();
    QVERIFY(w.grava[TForm20::Funcao]->isEnabled());
    w.data[TForm20::Funcao]->setDate(Today);
    f.script.yes();
    w.gravaMudanca();
    QVERIFY(!w.grava[TForm20::Funcao]->isEnabled());
    // The button of another tab is not affected, so a transfer can still be recorded on the same
    // day.
    QVERIFY(w.grava[TForm20::Transferencia]->isEnabled());
    // Answered No: nothing recorded.
    f.script.no();
    w.gravaTransferencia();
    // Two rows from the two function changes; the refused transfer added none.
    QCOMPARE(rows(f, "select count(*) from historicofs"), QStringList({"2"}));
    w.close();
}

void TestMovements::movementWithoutItsDateIsRefused_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("keys"); // typed over the date
    QTest::addColumn<QString>("message");
    const QString mudanca = QStringLiteral("\"Data da mudança\": informe uma data válida.");
    const QString transferencia = QStringLiteral("\"Data da Transferência\": informe uma data válida.");
    const QString dispensa = QStringLiteral("\"Data da Dispensa\": informe uma data válida.");
    // The keys leave the date empty, give day and month without a year, or form 31 February, which
    // has all its digits but is no date.
    QTest::newRow("mudança, vazia") << int(TForm20::Funcao) << "" << mudanca;
    QTest::newRow("mudança, pela metade") << int(TForm20::Funcao) << "1003" << mudanca;
    QTest::newRow("transferência, impossível") << int(TForm20::Transferencia) << "31022025" << transferencia;
    QTest::newRow("dispensa, vazia") << int(TForm20::Dispensa) << "" << dispensa;
}

// A movement is dated: with its date empty, half-typed or impossible nothing is recorded, the
// clerk is told which date once, before being asked to confirm, and the focus goes to it.
void TestMovements::movementWithoutItsDateIsRefused()
{
    QFETCH(int, tab);
    QFETCH(QString, keys);
    QFETCH(QString, message);
    DataFixture f;
    REQUIRE_DB(f);
    twoCompanies(f);
    const QString before = rows(f, "select count(*) from historicofs").join('|') + employee(f, "BETA");
    TForm20 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Fills in the new function so that the date is what the movement lacks.
    w.novaFuncao->setCurrentText("Analista");
    w.tabs->setCurrentIndex(tab);
    // The same number selects the tab, its date field and its button, so the TForm20 values must
    // follow the order of the tabs.
    DateEdit *date = w.data[tab];
    date->setFocus();
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    // Puts the cursor at the first position without selecting, so the keys fill the date from the
    // day on.
    date->home(false);
    QTest::keyClicks(date, keys);
    f.script.clear();
    // Would confirm the movement if the window asked, so the unchanged tables below show that the
    // date is checked before the question.
    f.script.yes();
    QTest::mouseClick(w.grava[tab], Qt::LeftButton);
    QTRY_COMPARE(f.script.texts(), QStringList{message});
    QCOMPARE(rows(f, "select count(*) from historicofs").join('|') + employee(f, "BETA"), before);
    // QCOMPARE needs the same type on both sides, hence the cast from DateEdit to QWidget.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(date));
    w.close();
}

void TestMovements::printedForms()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = twoCompanies(f);
    QTemporaryDir dir;
    // These values stand for what was typed in the window; the employee's name, function, salary
    // and company come from the current record. So the first form has to show "Auxiliar" with
    // 1,234.50 from here, and "Vendedor" with 1,800.00 from the table.
    MovementForms::Values v;
    v.de = "RH";
    v.para = "Diretoria";
    v.data = "10/03/2025";
    v.funcaoAnterior = "Auxiliar";
    v.salarioAnterior = 1234.5;
    v.motivo = "Promoção";
    v.unidadeAnterior = "Norte";
    v.unidadeNova = "Sul";
    v.autorizacao = "Gerente Geral";
    // Pairs each layout with texts that must appear on its page; they are searched one by one, so
    // their order does not matter.
    const struct {
        Report::Layout layout;
        QStringList texts;
    } forms[] = {
        {MovementForms::mudancaFuncao(),
         {"SOLICITAÇÃO DE MUDANÇA DE FUNÇÃO", "Solicitamos a mudança de função para o funcionário abaixo:", "Beto",
          "Auxiliar", "1,234.50", "Vendedor", "1,800.00", "Promoção", "Diretoria", "Encarregado ou Supervisor"}},
        {MovementForms::transferencia(),
         {"TRANSFERÊNCIA DE FUNCIONÁRIO", "Unidade - Destino", "Sul", "Norte", "Ciente do Funcinário",
          "Dt da Chegada"}},
        {MovementForms::dispensa(),
         {"SOLICITAÇÃO DE DISPENSA", "Solicitamos a dispensa do colaborador abaixo:", "Gerente Geral", "BETA"}},
    };
    int i = 0;
    for (const auto &form : forms) {
        Report::Run run(form.layout);
        run.setSource(MovementForms::source(*dm.TblRegistro, v));
        // Fills the report's text element of this name directly, since the company heading is not
        // taken from the source here.
        run.setText("NomeEmpresa", "BETA");
        Report::Document doc;
        QString error;
        QVERIFY2(run.build(doc, &error), qPrintable(error));
        QCOMPARE(doc.pageCount(), 1);
        // The running number gives the forms different names within the shared temporary
        // directory.
        const QString text = documentText(doc, dir, QString::number(i++));
        for (const QString &t : form.texts)
            QVERIFY2(text.contains(t), qPrintable(t + " not in:\n" + text));
    }
}

// Every name at the longest its column holds: the window, on each tab, fits a 1280 x 800 screen
// with its buttons on it.
void TestMovements::longNamesKeepTheWindowOnASmallScreen()
{
    DataFixture f;
    REQUIRE_DB(f);
    // Wide capitals make the widest text for a given number of characters, and the accent adds
    // height as well.
    const QString company = QString(50, QChar(0x00C2));        // "ÂÂÂ...": 50 wide capitals
    // 6 + 54 = 60 characters, the limit of the funcionario column named in the message tested
    // above.
    const QString name = QStringLiteral("MÁRIO ") + QString(54, QLatin1Char('W'));
    const QString wide50 = QString(50, QLatin1Char('W'));
    f.sql(QStringLiteral("insert into funcao (Funcao, salario) values ('%1', 1000)").arg(wide50));
    f.sql(QStringLiteral("insert into unidades (Unidade) values ('%1')").arg(wide50));
    f.sql(QStringLiteral("insert into horarios (DescreveHorario) values ('%1')").arg(QString(80, QLatin1Char('W'))));
    f.sql(QStringLiteral("insert into remetentes (Remetente) values ('%1')").arg(wide50));
    f.sql(QStringLiteral("insert into registro (numero, Empresa, funcionario, cargo, salario, lotacao, DescreveHorario) values "
                         "('00000001', '%1', '%2', '%3', 1500, '%3', '%4'), ('00000002', '%1', 'Beto Souza', 'Vendedor', 1800, 'Norte', '')")
              .arg(company, name, wide50, QString(80, QLatin1Char('W'))));
    TDM &dm = f.open();
    // Selects the employee with the long names; the second row has short ones and would prove
    // nothing.
    dm.TblRegistro->locate(QStringLiteral("numero;Empresa"), {QStringLiteral("00000001"), company});
    TForm20 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int tab = 0; tab < 3; ++tab) {
        w.tabs->setCurrentIndex(tab);
        // Lets the page that has just been shown finish its layout before it is measured.
        QApplication::processEvents();
        QVERIFY2(w.width() <= 1280 && w.height() <= 800,
                 qPrintable(QStringLiteral("tab %1: %2 x %3").arg(tab).arg(w.width()).arg(w.height())));
        const QList<QPushButton *> buttons = w.tabs->currentWidget()->findChildren<QPushButton *>();
        for (QPushButton *b : buttons) {
            // A button's own position is relative to its parent, so its corner is translated into
            // window coordinates first.
            const QRect at(b->mapTo(&w, QPoint(0, 0)), b->size());
            // The button must lie inside the window as well as inside the 1280 x 800 area: a small
            // window with a button pushed out of it fails too.
            QVERIFY2(QRect(0, 0, 1280, 800).contains(at) && w.rect().contains(at), qPrintable(b->text()));
        }
    }
    // Compares just the beginning, so a name shortened to fit the label passes while an empty one
    // does not.
    QVERIFY(w.nome[TForm20::Funcao]->text().startsWith(QStringLiteral("MÁRIO")));
    w.close();
}

QTEST_MAIN(TestMovements)
#include "tst_movements.moc"
