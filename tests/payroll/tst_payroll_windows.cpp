// The payroll sheet window, its row editor and the pay receipt, driven offscreen on the real server.
#include "attendance/payroll/payroll_editor.h"
#include "attendance/payroll/payroll_receipt.h"
#include "attendance/payroll/payroll_sheet_window.h"
#include "core/output/document_formats.h"
#include "platform/widgets/editors/date_edit.h"
#include "tests/report/pdf_text.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

using namespace Payroll;

namespace {

// The common starting data: two employees of the same company, differing in wage type. Ana is on
// 'M' at 3000 and Bia on 'D' at 80, and both have 220 in CargaMes. A QVERIFY that fails in here
// returns from this helper and marks the test as failed.
void seed(TestDatabase &db)
{
    // The single titular row must exist before a test names rubrics or sets considera30, because
    // those tests run UPDATE on titular without a WHERE clause and read it back as one record.
    QVERIFY(db.exec("INSERT INTO titular (Empresa) VALUES ('Matriz')"));
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda')"));
    // Employee numbers are eight digits with leading zeros. oneDay() uses the same number and
    // company for Bia, so what an editor saves for her row reaches this record.
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, lotacao, TipoHM, salario, CargaMes, admissao) VALUES "
                    "('00000001','Filial 01 Serviços Ltda','Ana','Loja','M',3000,220,'2020-01-01'),"
                    "('00000002','Filial 01 Serviços Ltda','Bia','Loja','D',80,220,'2020-01-01')"));
}

// Fills a field without a visible or focused window. setText() neither counts as user editing nor
// sends editingFinished, so both are supplied by hand.
void leave(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    // This has to come after setText(), which resets the modified flag to false.
    edit->setModified(true);
    emit edit->editingFinished();
}

// Types `text` over what `edit` holds and leaves it with Tab, as the clerk does.
void typeAndLeave(QWidget &window, QLineEdit *edit, const QString &text)
{
    // Key and focus events behave as in real use only in an active window, so the window is shown,
    // activated and waited for before the click.
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(edit, Qt::LeftButton);
    // Selecting everything first makes the typed text replace the old value instead of being
    // inserted into it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    // Tab takes the focus away, which is what makes a QLineEdit send editingFinished. The check
    // below confirms that the focus did move.
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(!edit->hasFocus());
}

// Runs `sql` on a connection of its own, as another clerk's program does.
bool byAnotherClerk(TestDatabase &db, const QString &sql)
{
    // Stays false if either the connection fails to open or the statement fails, so callers wrap
    // the call in QVERIFY to be sure the competing change really happened.
    bool ok = false;
    {
        // The inner block destroys the connection object and its query before removeDatabase()
        // runs. Qt warns that a connection is still in use when a copy is alive at that point.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(db.db(), "outro");
        ok = other.open() && QSqlQuery(other).exec(sql);
        other.close();
    }
    // The name is released each time because the same one is used again by the next call,
    // sometimes several times within one test.
    QSqlDatabase::removeDatabase("outro");
    return ok;
}

// Sets the month and both ends of the period, since gerarTabela() refuses to work with the month
// alone, as the first test shows.
void fillMarch(TForm68 &w)
{
    w.MaskEdit1->setText("03/2024");
    w.DateEdit1->setDate(QDate(2024, 3, 1));
    w.DateEdit2->setDate(QDate(2024, 3, 31));
}

// A sheet of one daily row of 2000.00 over one day, so the INSS base is 2000.00.
// March 2024 of "Filial 01 Serviços Ltda", every unit and type, as the generation window asks it.
Request marchOfTheBranch()
{
    // Used for calling generate() directly and for editors whose row will be rebuilt. Tests that
    // never rebuild a row pass an empty Request instead.
    Request r;
    r.mes = "03/2024";
    r.empresa = "Filial 01 Serviços Ltda";
    r.de = QDate(2024, 3, 1);
    r.ate = QDate(2024, 3, 31);
    r.defaultHours = 180;
    r.unidade = "Todas as Unidades";
    r.tipo = "Todos os tipos";
    return r;
}

// Builds the row by hand instead of through generate(). The wage of 2000.00 differs on purpose
// from the 80 in Bia's record: with DataDe equal to DataAte it counts for one day, giving round
// figures such as 8% = 160.00.
Sheet oneDay()
{
    Sheet s;
    Row r;
    r[Col::Matricula] = "00000002";
    r[Col::Empresa] = "Filial 01 Serviços Ltda";
    r[Col::Nome] = "Bia";
    r[Col::Mes] = "03/2024";
    r[Col::TipoHM] = "D";
    r[Col::Salario] = 2000.0;
    r[Col::DataDe] = QDate(2024, 3, 1);
    r[Col::DataAte] = QDate(2024, 3, 1);
    s.rows.append(r);
    // Must follow the append, because loading the inputs is also what fills the totals for the
    // rows present at that moment.
    s.loadInputs();
    return s;
}

// The button captioned `caption` on `panel`.
QPushButton *button(QWidget *panel, const QString &caption)
{
    // Searches nested children too and returns the first exact match, so the caption must be
    // unique within the panel handed in.
    for (QPushButton *b : panel->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    // Callers pass the result straight to a mouse click, so a caption changed in the panel has to
    // be changed in the tests as well.
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test, in the order declared, except that a slot ending in
// _data supplies the rows for the slot of the same name without the suffix. Every test makes and
// seeds its own TestDatabase, so none depends on what another left behind.
class TestPayrollWindows : public QObject {
    Q_OBJECT
private slots:
    void sheetGeneratesSavesAndRemoves();
    void titleBarAsksBeforeDroppingRows();
    void editorInssRule();
    void editorHoursAsTyped_data();
    void editorHoursAsTyped();
    void editorStacksNamedRubricsOnly();
    void editorRebuildsAndDrops();
    void editorOpensTheRubricAlreadyEntered();
    void receiptPrintsRubricsDiscountsAndWords();
    void editorAndSaveWriteNothingUnderAMovedKey();
    void gravarNamesEveryRefusedRow();
    void editorComputesFromWhatStandsNow();
    void sheetActionsComputeFromWhatStandsNow();
    void rubricPanelOverwritesNoOtherClerksRubric();
    void bankDataOverwriteNoOtherClerksChange();
    void discountEditOverwritesNoOtherClerksChange();
};

void TestPayrollWindows::sheetGeneratesSavesAndRemoves()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    ScriptedDialogs script;
    TForm68 w;
    // The window opens with the company and the unit already chosen, which is why the tests using
    // it fill in just the month and the period.
    QCOMPARE(w.DBLookupComboBox1->currentText(), QString("Filial 01 Serviços Ltda"));
    QCOMPARE(w.ComboBox1->currentText(), QString("Todas as Unidades"));
    w.MaskEdit1->setText("03/2024");
    // With a month but no dates nothing is generated and the missing period is reported.
    w.gerarTabela();
    QCOMPARE(script.last(), QString("Período base requerido"));
    fillMarch(w);
    w.gerarTabela();
    QCOMPARE(w.SMDBGrid1->model()->rowCount(), 2);
    QVERIFY(w.hasUnsavedRows());
    // Saves the generated rows. hasUnsavedRows() then turns false, which is the state that decides
    // whether closing has to ask.
    w.sButton3->click();
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha WHERE Mes = '03/2024'").toInt(), 2);
    QVERIFY(!w.hasUnsavedRows());

    // F11 deletes the saved row of the sheet row's own month, whatever the month field shows now.
    QVERIFY(db.exec("INSERT INTO folha (Matricula, Empresa, Mes) VALUES ('00000001','Filial 01 Serviços Ltda','04/2024')"));
    // The month field now disagrees with the month of Ana's row. A deletion that went by the field
    // would remove the April record and leave the March one, turning the two counts below into 1
    // and 0.
    w.MaskEdit1->setText("04/2024");
    w.SMDBGrid1->selectRow(0);
    // The answer is set before the key press because the question is asked, and answered, while
    // that key is being handled.
    script.yes();
    QTest::keyClick(&w, Qt::Key_F11);
    QCOMPARE(script.last(), QString("Deseja apagar realmente \"Ana\" da folha ?"));
    QCOMPARE(w.SMDBGrid1->model()->rowCount(), 1);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha WHERE Matricula = '00000001' AND Mes = '03/2024'").toInt(), 0);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha WHERE Matricula = '00000001' AND Mes = '04/2024'").toInt(), 1);

    // Ana is gone by now, so this shows that ticking porNome keeps the remaining row and that
    // column 1 of the grid holds the employee's name.
    w.porNome->setChecked(true);
    QCOMPARE(w.SMDBGrid1->model()->index(0, 1).data().toString(), QString("Bia"));
}

// Three windows in turn on one database, one for each way of closing: answering no, answering yes,
// and the button that does not ask. The first leaves folha empty, so the two rows counted after
// the second can come from that save alone.
void TestPayrollWindows::titleBarAsksBeforeDroppingRows()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    ScriptedDialogs script;
    {
        TForm68 w;
        fillMarch(w);
        w.gerarTabela();
        w.show();
        script.no();
        w.close();
        QCOMPARE(script.last(), QString("Deseja gravar a planilha ?"));
        QVERIFY(!w.isVisible());
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha").toInt(), 0);
    }
    {
        TForm68 w;
        fillMarch(w);
        w.gerarTabela();
        w.show();
        script.yes();
        w.close();
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha").toInt(), 2);
    }
    {
        // Drops the questions of the earlier blocks, so that an empty list afterwards proves this
        // window asked nothing.
        script.clear();
        TForm68 w;
        fillMarch(w);
        w.gerarTabela();
        w.show();
        w.sButton2->click(); // "Fecha" saves without asking
        QVERIFY2(script.shown.isEmpty(), qPrintable(script.texts().join(QLatin1Char('|'))));
        QVERIFY(!w.isVisible());
    }
}

void TestPayrollWindows::editorInssRule()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    ScriptedDialogs script;
    Sheet s = oneDay();
    TForm69 e(s, 0, Request());
    // A percentage sets the amount: 8% of the 2000.00 base is 160.00.
    leave(e.edit(Col::percinss), "8");
    QCOMPARE(s.rows[0].number(Col::inss), 160.0);
    QCOMPARE(e.edit(Col::inss)->text(), QString("160.00"));
    // An amount typed by hand stands, and a percentage already present is left at 8 rather than
    // becoming 7.5. The total discounts follow the amount, so the net is 2000.00 - 150.00 =
    // 1,850.00. The decimal comma is accepted on input while the fields display a point.
    leave(e.edit(Col::inss), "150,00");
    QCOMPARE(s.rows[0].number(Col::percinss), 8.0);
    QCOMPARE(s.totals[0].Descontos, 150.0);
    QCOMPARE(e.shown("Liquido")->text(), QString("1,850.00"));

    // With both values empty the rule runs the other way: the amount alone yields the percentage,
    // 150 / 2000 = 7.5%. A new editor is opened because the row was changed behind the first one.
    s.rows[0][Col::percinss] = QVariant();
    s.rows[0][Col::inss] = QVariant();
    TForm69 again(s, 0, Request());
    leave(again.edit(Col::inss), "150");
    QCOMPARE(s.rows[0].number(Col::percinss), 7.5);
}

// Hours typed the way the clerk types them are the hours paid, or are refused with a word naming
// the field; never taken as no hours.
void TestPayrollWindows::editorHoursAsTyped_data()
{
    // Each row feeds one run of editorHoursAsTyped(). Accepted hours are stored as three digits, a
    // colon and two digits: a bare "10" means whole hours and becomes 010:00, and "7:30" becomes
    // 007:30.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept"); // empty: refused, the row keeps what it had
    QTest::newRow("horas inteiras") << "10" << "010:00";
    QTest::newRow("uma hora") << "1" << "001:00";
    QTest::newRow("horas e minutos") << "7:30" << "007:30";
    QTest::newRow("como a máscara") << "010:00" << "010:00";
    QTest::newRow("três dígitos") << "120" << "120:00";
    // The refused forms: a single minute digit, minutes above 59, and text that is not a number.
    QTest::newRow("minuto pela metade") << "1:3" << "";
    QTest::newRow("minutos demais") << "10:75" << "";
    QTest::newRow("não é hora") << "1x" << "";
}

void TestPayrollWindows::editorHoursAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    ScriptedDialogs script;
    Sheet s = oneDay();
    // oneDay() leaves the monthly hours empty, so they are given here together with two hours of
    // overtime. The row then starts with an overtime amount above zero, and a refusal that wiped
    // the hours would be noticed.
    s.rows[0][Col::CargaHoraria] = 220;
    s.rows[0][Col::Hextra60] = "002:00";
    // Cells written directly do not change the totals. recompute() has to run before totals[0] is
    // read.
    s.recompute(0);
    const double before = s.totals[0].VHextra60;
    QVERIFY(before > 0);
    TForm69 e(s, 0, Request());
    e.show();
    e.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    QLineEdit *hours = e.edit(Col::Hextra60);
    QTest::mouseClick(hours, Qt::LeftButton);
    QTest::keyClick(hours, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(hours, typed);
    QTest::keyClick(hours, Qt::Key_Tab);
    if (kept.isEmpty()) {
        // The message and the return of the focus may arrive through the event loop after Tab has
        // been handled, so both are waited for rather than checked at once.
        QTRY_COMPARE(script.shown.size(), 1);
        QVERIFY2(script.last().startsWith(QStringLiteral("Hora-extra: \"%1\"").arg(typed)), qPrintable(script.last()));
        QTRY_VERIFY(hours->hasFocus());
        // A refusal leaves the text on screen for correction, while the row and its overtime
        // amount stay as they were before the typing.
        QCOMPARE(hours->text(), typed);
        QCOMPARE(s.rows[0].text(Col::Hextra60), QStringLiteral("002:00"));
        QCOMPARE(s.totals[0].VHextra60, before);
        return;
    }
    QVERIFY(script.shown.isEmpty());
    QCOMPARE(hours->text(), kept);
    QCOMPARE(s.rows[0].text(Col::Hextra60), kept);
    // Paid as the hours written in full are paid.
    Sheet inFull = oneDay();
    inFull.rows[0][Col::CargaHoraria] = 220;
    inFull.rows[0][Col::Hextra60] = kept;
    inFull.recompute(0);
    // Rules out two zeros, which would make the comparison below succeed without any overtime
    // having been paid.
    QVERIFY(inFull.totals[0].VHextra60 > 0);
    QCOMPARE(s.totals[0].VHextra60, inFull.totals[0].VHextra60);
}

void TestPayrollWindows::editorStacksNamedRubricsOnly()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    // Names one discount and two payments, leaving gaps in the numbering. This is done before the
    // sheet and the editor exist, since they are expected to start out with these names.
    QVERIFY(db.exec("UPDATE titular SET doutro05 = 'Farmácia', poutro02 = 'Prêmio', poutro09 = 'Bônus'"));
    ScriptedDialogs script;
    Sheet s = oneDay();
    TForm69 e(s, 0, Request());
    int shown = 0;
    // The editor is never shown in this test, so isVisible() would be false for every field.
    // isVisibleTo() tells whether a field would appear if the editor were shown.
    for (int i = 0; i < RubricCount; ++i)
        shown += e.edit(discount(i))->isVisibleTo(&e) ? 1 : 0;
    QCOMPARE(shown, 1);
    QVERIFY(e.edit(Col::doutro05)->isVisibleTo(&e));
    // Named rubrics close up without gaps. Discount 05 is the only one named, so it takes the
    // first discount place at 275. Payments start at 176 with 22 pixels per line, which puts the
    // second named one at 198.
    QCOMPARE(e.edit(Col::doutro05)->y(), 275);
    QCOMPARE(e.rubricCaption(Col::doutro05)->text(), QString("Farmácia"));
    QCOMPARE(e.edit(Col::poutro02)->y(), 176);
    QCOMPARE(e.edit(Col::poutro09)->y(), 198);
    QVERIFY(!e.edit(Col::poutro00)->isVisibleTo(&e));

    // The rubric panel writes the names program-wide and the captions follow.
    e.abreRubricas();
    e.discountName(0)->setText("Sindicato");
    // Flag 2 is stored in poutro02b as 'S', just as considera30 is. The expected text is therefore
    // the new name followed by two S letters.
    e.paymentFlag(2)->setChecked(true);
    e.considera30->setChecked(true);
    e.fechaRubricas();
    QCOMPARE(db.scalar("SELECT CONCAT(doutro00, poutro02b, considera30) FROM titular").toString(), QString("SindicatoSS"));
    // Places follow the rubric number, not the order of naming: discount 00 now takes 275 and
    // pushes discount 05 one line down, to 275 + 22 = 297.
    QCOMPARE(e.edit(Col::doutro00)->y(), 275);
    QCOMPARE(e.edit(Col::doutro05)->y(), 297);
    // The open sheet receives the new setting too, not just the database.
    QVERIFY(s.settings.considera30);
}

void TestPayrollWindows::editorRebuildsAndDrops()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    ScriptedDialogs script;
    const Request r = marchOfTheBranch();
    Sheet s;
    QVERIFY(generate(r, s).error.ok());
    QCOMPARE(s.size(), 2);
    {
        // Row 1 is Bia. The editor is given the request that generated the sheet, because sButton1
        // builds the row again.
        TForm69 e(s, 1, r);
        leave(e.edit(Col::Salario), "1.00");
        e.sButton1->click();
        QCOMPARE(s.rows[1].number(Col::Salario), 80.0); // a daily wage stays the day's wage
        QCOMPARE(e.edit(Col::Salario)->text(), QString("80.00"));
    }
    // Ana's leaving date falls before March, so generating her row again yields nothing. The
    // editor then closes and the row is taken out of the sheet, which moves Bia from index 1 to 0.
    QVERIFY(db.exec("UPDATE registro SET DtDesligamento = '2024-02-01' WHERE numero = '00000001'"));
    TForm69 e(s, 0, r);
    // Shown first, so that the later check for invisibility proves the button closed the window.
    e.show();
    e.sButton1->click();
    QVERIFY(!e.isVisible());
    QCOMPARE(s.size(), 1);
    QCOMPARE(s.rows[0].text(Col::Nome), QString("Bia"));
}

void TestPayrollWindows::editorOpensTheRubricAlreadyEntered()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    ScriptedDialogs script;
    Sheet s = oneDay();
    TForm69 e(s, 0, Request());
    e.abreDescontos();
    e.novoDesconto();
    e.rubrica->setText("Farmácia");
    // setText() moves no focus, so the step that normally follows leaving the rubric field is
    // called directly. It is the step that looks for an existing entry of that name.
    e.rubricaDeixada();
    leave(e.valor, "10.00");
    QVERIFY(e.gravaDesconto());
    QCOMPARE(s.totals[0].descontosmes, 10.0);
    e.novoDesconto();
    e.rubrica->setText("Farmácia");
    e.rubricaDeixada();
    QCOMPARE(e.valor->text(), QString("10.00")); // the entry there is opens instead of a second one
    leave(e.valor, "12.50");
    // Closing the panel also stores the amount still pending. The entry that was reopened is
    // updated, so there remains one record, now at 12.50, and the row's total follows.
    e.fechaDescontos();
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM despesasmes").toInt(), 1);
    QCOMPARE(db.scalar("SELECT valor FROM despesasmes").toDouble(), 12.5);
    QCOMPARE(s.totals[0].descontosmes, 12.5);

    e.abreDescontos();
    QCOMPARE(e.discountGrid->rowCount(), 1);
    script.yes();
    e.excluiDesconto(0);
    QCOMPARE(script.last(), QString("Deseja excluir realmente \"Farmácia\" ?"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM despesasmes").toInt(), 0);
}

void TestPayrollWindows::receiptPrintsRubricsDiscountsAndWords()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    QVERIFY(db.exec("UPDATE titular SET doutro01 = 'Farmácia', doutro02 = 'Sindicato', doutro03 = 'Zerada', poutro00 = 'Prêmio'"));
    // Inserted before oneDay() because loading the sheet's inputs reads the monthly discounts:
    // 10.00 + 5.50 = 15.50.
    QVERIFY(db.exec("INSERT INTO despesasmes (Matricula, Empresa, mes, rubrica, valor) VALUES "
                    "('00000002','Filial 01 Serviços Ltda','03/2024','Ótica',10.00), ('00000002','Filial 01 Serviços Ltda','03/2024','Livros',5.50)"));
    Sheet s = oneDay();
    Row &r = s.rows[0];
    // The wage is the wanted net plus every discount, 1500 + 35 + 20 + 15.50 = 1570.50, so the net
    // comes out at exactly 1500.00 and can be compared in words.
    r[Col::Salario] = 1500.0 + 35.0 + 20.0 + 15.5;
    r[Col::doutro01] = 35.0;
    r[Col::doutro02] = 20.0;
    // Named but zero, unlike the payment rubric, which is named and left without a value. Neither
    // may produce a line on the receipt.
    r[Col::doutro03] = 0.0;
    s.recompute(0);
    QCOMPARE(s.totals[0].Liquido, 1500.0);
    Report::Document doc;
    QString why;
    QVERIFY2(PayrollReceipt::build(r, s.totals[0], s.settings, doc, &why), qPrintable(why));
    QTemporaryDir dir;
    const QString text = documentText(doc, dir);
    // Labels are filled with dots up to 53 characters: 8 letters and 45 dots here, 9 letters and
    // 44 dots for the next one.
    QVERIFY2(text.contains("Farmácia" + QString(45, '.')), qPrintable(text));
    QVERIFY(text.contains("Sindicato" + QString(44, '.')));
    QVERIFY(!text.contains("Zerada"));
    QVERIFY(!text.contains("Prêmio")); // no value, no line
    QVERIFY(text.contains("OUTROS DESCONTOS"));
    const QStringList lines = squeezedLines(text);
    QVERIFY(lines.filter("TOTAL OUTROS DESCONTOS").first().endsWith("15.50"));
    QVERIFY(text.contains("um mil e quinhentos reais" + QString(43, '*')));
    // The 43 asterisks are a fixed tail and not padding to a width, since the much longer negative
    // text below gets the same number. A negative net also carries a note saying that the
    // discounts exceed the earnings.
    QCOMPARE(PayrollReceipt::netInWords(1500), "um mil e quinhentos reais" + QString(43, '*'));
    QCOMPARE(PayrollReceipt::netInWords(-120.5), "menos cento e vinte reais e cinquenta centavos (líquido negativo: os "
                                                 "descontos excedem os vencimentos)" + QString(43, '*'));

    // The sheet is not loaded again and its totals stay as they were, so the section can disappear
    // only because build() reads the monthly discounts from the database itself.
    QVERIFY(db.exec("DELETE FROM despesasmes"));
    Report::Document plain;
    QVERIFY(PayrollReceipt::build(r, s.totals[0], s.settings, plain, &why));
    QVERIFY(!documentText(plain, dir, "plain").contains("OUTROS DESCONTOS"));
}

void TestPayrollWindows::editorAndSaveWriteNothingUnderAMovedKey()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Padaria Pão Dourado Ltda')"));
    ScriptedDialogs script;
    TForm68 w;
    fillMarch(w);
    w.show();
    QTest::mouseClick(w.sButton1, Qt::LeftButton);
    QCOMPARE(w.SMDBGrid1->model()->rowCount(), 2);

    // The editor works on the window's own sheet, not on a copy, so both refer to Bia's row at
    // index 1 when her record moves.
    TForm69 e(w.sheet(), 1, w.request(), &w);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    QCOMPARE(w.sheet().rows[1].text(Col::Nome), QString("Bia"));
    // Another clerk moves Bia to another company while her row is open here.
    QVERIFY(byAnotherClerk(db, "UPDATE registro SET Empresa = 'Padaria Pão Dourado Ltda' WHERE numero = '00000002'"));

    // A monthly discount typed for her: refused with the reason, the panel keeps what was typed.
    QTest::mouseClick(e.sButton6, Qt::LeftButton);
    // The panel's buttons are picked by position, 0 and 3. The caption checks make a changed
    // button order fail here rather than press the wrong one.
    auto *novo = e.discountPanel->findChildren<QPushButton *>().value(0);
    QCOMPARE(novo->text(), QString("Novo"));
    QTest::mouseClick(novo, Qt::LeftButton);
    QTest::keyClicks(e.rubrica, "Farmacia");
    e.valor->setFocus();
    QTest::keyClicks(e.valor, "100,00");
    auto *fecha = e.discountPanel->findChildren<QPushButton *>().value(3);
    QCOMPARE(fecha->text(), QString("Fecha"));
    // Closing first tries to store what is pending. The refusal keeps the panel open with the
    // typing intact and writes no record.
    QTest::mouseClick(fecha, Qt::LeftButton);
    QVERIFY2(script.last().startsWith("O desconto não foi gravado:\no empregado não existe mais"), qPrintable(script.last()));
    QVERIFY(e.discountPanel->isVisible());
    QCOMPARE(e.rubrica->text(), QString("Farmacia"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM despesasmes").toInt(), 0);

    // Bank data typed for her reach no other row and are not taken for stored.
    script.clear();
    QTest::mouseClick(fecha, Qt::LeftButton); // told once, the panel closes
    QVERIFY(!e.discountPanel->isVisible());
    QVERIFY(script.shown.isEmpty());
    e.Banco->setFocus();
    QTest::keyClicks(e.Banco, "Banco X");
    // Here the window closes despite the refusal, because the employee is no longer there under
    // that company. When another clerk has merely changed the same field, the window stays open
    // instead, as bankDataOverwriteNoOtherClerksChange() shows.
    QTest::mouseClick(e.sButton2, Qt::LeftButton);
    QVERIFY(!e.isVisible());
    QVERIFY2(script.last().startsWith("Os dados bancários não foram gravados no cadastro do empregado:\no empregado não existe mais"),
             qPrintable(script.last()));
    // Counts over all employees, so the bank name must not have reached Bia under her new company
    // or anyone else.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM registro WHERE Banco = 'Banco X'").toInt(), 0);

    // "Gravar": Ana's row is saved, Bia's is refused by name, and the sheet stays open.
    script.clear();
    // Rows are saved one by one: a refusal does not hold back the others, but it keeps the window
    // open and the sheet marked as unsaved.
    QTest::mouseClick(w.sButton2, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QVERIFY(w.hasUnsavedRows());
    QVERIFY2(script.last().startsWith("1 registro(s) não gravado(s):\nBia (00000002): o empregado não existe mais"),
             qPrintable(script.last()));
    QCOMPARE(db.scalar("SELECT GROUP_CONCAT(CONCAT(Matricula, Empresa)) FROM folha").toString(), QString("00000001Filial 01 Serviços Ltda"));
}

void TestPayrollWindows::gravarNamesEveryRefusedRow()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    // Adds employees 3 to 26 in a single INSERT, with a comma before each group of values but the
    // first. Together with Ana and Bia that makes 26 rows.
    QString more = "INSERT INTO registro (numero, Empresa, funcionario, lotacao, TipoHM, salario, CargaMes, admissao) VALUES ";
    for (int i = 3; i <= 26; ++i)
        more += QString("%1('%2','Filial 01 Serviços Ltda','Empregado %3','Loja','M',2000,220,'2020-01-01')")
                    .arg(i > 3 ? "," : "")
                    .arg(i, 8, 10, QChar('0'))
                    .arg(i);
    QVERIFY(db.exec(more));
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Padaria Pão Dourado Ltda')"));
    ScriptedDialogs script;
    TForm68 w;
    fillMarch(w);
    w.show();
    QTest::mouseClick(w.sButton1, Qt::LeftButton);
    QCOMPARE(w.SMDBGrid1->model()->rowCount(), 26);
    // Another clerk moves every employee to another company while the sheet is open here.
    QVERIFY(byAnotherClerk(db, "UPDATE registro SET Empresa = 'Padaria Pão Dourado Ltda'"));
    script.clear();
    QTest::mouseClick(w.sButton2, Qt::LeftButton);
    // One message names every refused row: none is left out behind a count.
    QCOMPARE(script.shown.size(), 1);
    const QStringList lines = script.last().split('\n');
    QCOMPARE(lines.first(), QString("26 registro(s) não gravado(s):"));
    // One heading plus 26 names. The loop below starts at 3, so Ana and Bia are covered by this
    // line count.
    QCOMPARE(lines.size(), 27);
    for (int i = 3; i <= 26; ++i)
        QVERIFY2(script.last().contains(QString("Empregado %1 (%2)").arg(i).arg(i, 8, 10, QChar('0'))), qPrintable(QString::number(i)));
    QVERIFY(w.hasUnsavedRows());
}

// The editor computes its row from what another clerk changed while the sheet stayed open (the
// company's overtime percentage, a discount of the month, the 30-day month): the totals are those
// of a sheet read afresh, on opening the editor and at each amount the clerk leaves.
void TestPayrollWindows::editorComputesFromWhatStandsNow()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    ScriptedDialogs script;
    Sheet s = oneDay();
    // Bia's row is copied and turned into Ana's, keeping the company, the month and the first day.
    // It is placed in front, so Ana is row 0 and Bia row 1, and the inputs are loaded again for
    // the new arrangement.
    Row ana = s.rows[0];
    ana[Col::Matricula] = "00000001";
    ana[Col::Nome] = "Ana";
    ana[Col::TipoHM] = "M";
    ana[Col::Salario] = 3000.0;
    ana[Col::CargaHoraria] = 220;
    ana[Col::DataAte] = QDate(2024, 3, 31);
    s.rows.prepend(ana);
    s.loadInputs();
    // The yardstick for this test: a second sheet takes the same rows and reads its inputs from
    // the database at that moment. The sheet is captured by reference, so each call sees the rows
    // as last edited.
    auto afresh = [&s] {
        Sheet fresh;
        fresh.rows = s.rows;
        fresh.loadInputs();
        return fresh.totals;
    };
    {
        TForm69 e(s, 0, Request());
        typeAndLeave(e, e.edit(Col::Hextra60), "02:00");
        QCOMPARE(s.totals[0].VHextra60, afresh()[0].VHextra60);
    }
    // The overtime amount for two hours before the company's percentage changes, kept to show that
    // 100 percent pays more.
    const double at50 = s.totals[0].VHextra60;
    QVERIFY(at50 > 0);

    QVERIFY(byAnotherClerk(db, "UPDATE empresas SET PercHoraExtra = 100 WHERE NomeEmpresa = 'Filial 01 Serviços Ltda'"));
    QVERIFY(byAnotherClerk(db, "INSERT INTO despesasmes (Matricula, Empresa, mes, rubrica, valor) VALUES "
                               "('00000001', 'Filial 01 Serviços Ltda', '03/2024', 'Farmácia', 30.00)"));
    QVERIFY(byAnotherClerk(db, "UPDATE titular SET considera30 = 'S'"));
    {
        // Opening shows the row as it computes now.
        TForm69 e(s, 0, Request());
        // Nothing has been typed in this editor, so any difference in the totals comes from
        // opening it.
        const QVector<Totals> now = afresh();
        QCOMPARE(s.totals[0].VHextra60, now[0].VHextra60);
        QVERIFY(s.totals[0].VHextra60 > at50);
        QCOMPARE(s.totals[0].descontosmes, 30.0);
        QCOMPARE(e.shown("VHextra60")->text(), Formats::money(now[0].VHextra60));
        QCOMPARE(e.shown("Liquido")->text(), Formats::money(now[0].Liquido));
    }
    QVERIFY(byAnotherClerk(db, "UPDATE empresas SET PercHoraExtra = 60 WHERE NomeEmpresa = 'Filial 01 Serviços Ltda'"));
    QVERIFY(byAnotherClerk(db, "UPDATE despesasmes SET valor = 45.50"));
    {
        TForm69 e(s, 0, Request());
        // The percentage was 60 when the editor opened and is 75 from here on. A value remembered
        // from the opening would give a different amount for the three hours typed next.
        QVERIFY(byAnotherClerk(db, "UPDATE empresas SET PercHoraExtra = 75 WHERE NomeEmpresa = 'Filial 01 Serviços Ltda'"));
        // Leaving an amount computes with the percentage changed while the editor was open.
        typeAndLeave(e, e.edit(Col::Hextra60), "03:00");
        const QVector<Totals> now = afresh();
        QCOMPARE(s.totals[0].VHextra60, now[0].VHextra60);
        QCOMPARE(s.totals[0].descontosmes, 45.5);
        QCOMPARE(s.totals[0].Liquido, now[0].Liquido);
        QCOMPARE(e.shown("Liquido")->text(), Formats::money(now[0].Liquido));
    }
    // The other employee's row is not read for this one's editor, and stays as it was computed.
    QCOMPARE(s.rows[1].text(Col::Nome), QString("Bia"));
    // Changes that do not clash with anything typed are taken in silently, without a message.
    QCOMPARE(script.texts(), QStringList());
}

// Actions that compute rows again (closing the rubrics, closing the discounts, "Refazer") read
// what they compute from as it stands then, another clerk's change included.
void TestPayrollWindows::sheetActionsComputeFromWhatStandsNow()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    ScriptedDialogs script;
    const Request r = marchOfTheBranch();
    Sheet s;
    QVERIFY(generate(r, s).error.ok());
    QCOMPARE(s.rows[0].text(Col::Nome), QString("Ana"));
    // The hours are written straight into the rows, so loadInputs() must run afterwards for the
    // totals to include them.
    s.rows[0][Col::Hextra60] = "02:00";
    s.rows[1][Col::Hextra60] = "01:00";
    s.loadInputs();
    auto afresh = [&s] {
        Sheet fresh;
        fresh.rows = s.rows;
        fresh.loadInputs();
        return fresh.totals;
    };
    const double at0 = s.totals[0].VHextra60;

    // Closing the rubrics computes every row: Ana's too, from Bia's editor.
    {
        // The editor is on Bia's row while the checks look at Ana's, which shows that closing the
        // rubric panel computes the whole sheet.
        TForm69 e(s, 1, r);
        e.show();
        QVERIFY(byAnotherClerk(db, "UPDATE empresas SET PercHoraExtra = 100 WHERE NomeEmpresa = 'Filial 01 Serviços Ltda'"));
        QTest::mouseClick(e.sButton4, Qt::LeftButton);
        QVERIFY(e.rubricPanel->isVisible());
        QTest::mouseClick(button(e.rubricPanel, "Fecha"), Qt::LeftButton);
        QVERIFY(!e.rubricPanel->isVisible());
        QVERIFY(s.totals[0].VHextra60 > at0);
        QCOMPARE(s.totals[0].VHextra60, afresh()[0].VHextra60);
    }
    // Closing the discounts computes the row with the percentage changed while the editor was open.
    {
        TForm69 e(s, 0, r);
        e.show();
        QVERIFY(byAnotherClerk(db, "UPDATE empresas SET PercHoraExtra = 60 WHERE NomeEmpresa = 'Filial 01 Serviços Ltda'"));
        QTest::mouseClick(e.sButton6, Qt::LeftButton);
        QVERIFY(e.discountPanel->isVisible());
        QTest::mouseClick(button(e.discountPanel, "Fecha"), Qt::LeftButton);
        QCOMPARE(s.totals[0].VHextra60, afresh()[0].VHextra60);
        QCOMPARE(e.shown("VHextra60")->text(), Formats::money(afresh()[0].VHextra60));
    }
    // "Refazer" rebuilds the row from what stands now.
    {
        TForm69 e(s, 0, r);
        e.show();
        QVERIFY(byAnotherClerk(db, "UPDATE empresas SET PercHoraExtra = 75 WHERE NomeEmpresa = 'Filial 01 Serviços Ltda'"));
        // Building the row again keeps the overtime typed by the clerk and computes it with the
        // new percentage, whereas a typed wage is replaced by the one in the employee's record, as
        // editorRebuildsAndDrops() shows.
        QTest::mouseClick(e.sButton1, Qt::LeftButton);
        QCOMPARE(s.rows[0].text(Col::Hextra60), QString("02:00"));
        QCOMPARE(s.totals[0].VHextra60, afresh()[0].VHextra60);
    }
    QCOMPARE(script.texts(), QStringList());
}

// The rubric panel writes what the clerk changed: a rubric another clerk changed meanwhile is kept,
// and one both changed is refused once, shown, and written only when the clerk closes again.
void TestPayrollWindows::rubricPanelOverwritesNoOtherClerksRubric()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    ScriptedDialogs script;
    Sheet s = oneDay();
    TForm69 e(s, 0, Request());
    e.show();
    e.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    const auto typeRubric = [&](const QString &text) {
        QTest::mouseClick(e.discountName(0), Qt::LeftButton);
        QTest::keyClick(e.discountName(0), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e.discountName(0), text);
    };
    QTest::mouseClick(e.sButton4, Qt::LeftButton);
    // These two rubrics change after the panel has read them, so its own fields still show the old
    // values. Writing back every field would wipe both names.
    QVERIFY(byAnotherClerk(db, "UPDATE titular SET doutro01 = 'Farmácia', poutro03 = 'Prêmio'"));
    typeRubric("Sindicato");
    QTest::mouseClick(button(e.rubricPanel, "Fecha"), Qt::LeftButton);
    QVERIFY(!e.rubricPanel->isVisible());
    QCOMPARE(db.scalar("SELECT CONCAT_WS('|', doutro00, doutro01, poutro03) FROM titular").toString(),
             QString("Sindicato|Farmácia|Prêmio"));
    QCOMPARE(script.texts(), QStringList());

    QTest::mouseClick(e.sButton4, Qt::LeftButton);
    QCOMPARE(e.discountName(1)->text(), QString("Farmácia"));
    // One change clashes with the field typed next, doutro00, and one does not, doutro02. Both
    // come after the panel was opened again.
    QVERIFY(byAnotherClerk(db, "UPDATE titular SET doutro00 = 'Sindicato Rural', doutro02 = 'Ótica'"));
    typeRubric("Sind. Comerciarios");
    QTest::mouseClick(button(e.rubricPanel, "Fecha"), Qt::LeftButton);
    QCOMPARE(script.shown.size(), 1);
    QVERIFY2(script.texts().first().startsWith("As rubricas não foram gravadas:\nOutro usuário alterou"),
             qPrintable(script.texts().first()));
    QVERIFY(e.rubricPanel->isVisible());
    QCOMPARE(db.scalar("SELECT doutro00 FROM titular").toString(), QString("Sindicato Rural"));
    // After the refusal the clashing field keeps the clerk's text, while the untouched one is
    // refreshed with the other clerk's name. The next close therefore writes over the clash alone.
    QCOMPARE(e.discountName(0)->text(), QString("Sind. Comerciarios"));
    QCOMPARE(e.discountName(2)->text(), QString("Ótica"));
    QTest::mouseClick(button(e.rubricPanel, "Fecha"), Qt::LeftButton);
    QVERIFY(!e.rubricPanel->isVisible());
    QCOMPARE(script.shown.size(), 1);
    QCOMPARE(db.scalar("SELECT CONCAT_WS('|', doutro00, doutro01, doutro02) FROM titular").toString(),
             QString("Sind. Comerciarios|Farmácia|Ótica"));
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM titular").toInt(), 1);
}

// The bank data typed in the row editor: a field only another clerk changed keeps his value; one
// both changed is refused once, shown with the window still open, and written on the next close.
void TestPayrollWindows::bankDataOverwriteNoOtherClerksChange()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    QVERIFY(db.exec("UPDATE registro SET Banco = 'Itaú', Agencia = '0001', ContaCorrente = '1234-5'"));
    ScriptedDialogs script;
    Sheet s = oneDay();
    // All three bank fields of Bia in one string, so each check also covers the fields that should
    // not have changed.
    const QString bank = "SELECT CONCAT_WS('|', Banco, Agencia, ContaCorrente) FROM registro WHERE numero = '00000002'";
    {
        TForm69 e(s, 0, Request());
        // Changed after the editor read the record but in a field the clerk never touches. The
        // save keeps it and brings the new value into the sheet row as well.
        QVERIFY(byAnotherClerk(db, "UPDATE registro SET Agencia = '0002' WHERE numero = '00000002'"));
        typeAndLeave(e, e.Banco, "Bradesco");
        QTest::mouseClick(e.sButton2, Qt::LeftButton);
        QVERIFY(!e.isVisible());
        QCOMPARE(script.texts(), QStringList());
        QCOMPARE(db.scalar(bank).toString(), QString("Bradesco|0002|1234-5"));
        QCOMPARE(s.rows[0].text(Col::agencia), QString("0002"));
    }
    TForm69 e(s, 0, Request());
    // The account number will clash with the typing and the bank name will not. After the refusal
    // the first shows the clerk's text and the second 'Caixa', and nothing has been written.
    QVERIFY(byAnotherClerk(db, "UPDATE registro SET ContaCorrente = '9999-9', Banco = 'Caixa' WHERE numero = '00000002'"));
    typeAndLeave(e, e.ContaCorrente, "7777-7");
    QTest::mouseClick(e.sButton2, Qt::LeftButton);
    QCOMPARE(script.shown.size(), 1);
    QCOMPARE(script.texts().first(), QString("Os dados bancários não foram gravados no cadastro do empregado:\n"
                                             "O campo \"Conta corrente\" foi alterado por outro usuário depois que este "
                                             "registro foi lido. Releia o registro para ver o que foi gravado e refaça a alteração."));
    QVERIFY(e.isVisible());
    QCOMPARE(e.ContaCorrente->text(), QString("7777-7"));
    QCOMPARE(e.Banco->text(), QString("Caixa"));
    QCOMPARE(db.scalar(bank).toString(), QString("Caixa|0002|9999-9"));
    // The clerk has been told once, so this second click writes the account number without a
    // further message and closes the window.
    QTest::mouseClick(e.sButton2, Qt::LeftButton);
    QVERIFY(!e.isVisible());
    QCOMPARE(script.shown.size(), 1);
    QCOMPARE(db.scalar(bank).toString(), QString("Caixa|0002|7777-7"));
}

// A discount opened from the list: another clerk's new amount is refused once and shown, his
// deletion is told and the typing kept for a second "Grava", never reported as stored.
void TestPayrollWindows::discountEditOverwritesNoOtherClerksChange()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    QVERIFY(db.exec("INSERT INTO despesasmes (Matricula, Empresa, mes, rubrica, valor) VALUES "
                    "('00000002','Filial 01 Serviços Ltda','03/2024','Farmácia',10.00),"
                    "('00000002','Filial 01 Serviços Ltda','03/2024','Ótica',30.00)"));
    ScriptedDialogs script;
    Sheet s = oneDay();
    TForm69 e(s, 0, Request());
    e.show();
    e.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    QTest::mouseClick(e.sButton6, Qt::LeftButton);
    // Opens the entry at a given row of the list. Page 1 holds the list and page 0 the entry form,
    // and the double click is expected to switch back to page 0.
    const auto open = [&](int row) {
        e.discountPages->setCurrentIndex(1);
        // Lets pending events run after the page change, so the grid has its layout before the
        // cell position is asked for.
        QTest::qWait(0);
        // The mouse events go to the viewport, because visualRect() gives positions in its
        // coordinates.
        QWidget *cells = e.discountGrid->viewport();
        const QPoint at = e.discountGrid->visualRect(e.discountGrid->model()->index(row, 0)).center();
        QTest::mouseClick(cells, Qt::LeftButton, {}, at);
        QTest::mouseDClick(cells, Qt::LeftButton, {}, at);
        QCOMPARE(e.discountPages->currentIndex(), 0);
    };
    const auto typeAmount = [&](const QString &text) {
        QTest::mouseClick(e.valor, Qt::LeftButton);
        QTest::keyClick(e.valor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e.valor, text);
    };
    // Sorted by rubric so the text is the same on every run. The amounts come back without
    // trailing zeros, for example 45.5 for 45.50.
    const QString amounts = "SELECT GROUP_CONCAT(CONCAT(rubrica, '=', valor) ORDER BY rubrica SEPARATOR '|') FROM despesasmes";

    open(0);
    QCOMPARE(e.rubrica->text(), QString("Farmácia"));
    // The form was filled with 10.00, so the stored amount no longer matches what the clerk saw.
    // The first "Grava" is refused on that ground and the second writes 12.50.
    QVERIFY(byAnotherClerk(db, "UPDATE despesasmes SET valor = 45.50 WHERE rubrica = 'Farmácia'"));
    typeAmount("12,50");
    QTest::mouseClick(button(e.discountPanel, "Grava"), Qt::LeftButton);
    QCOMPARE(script.shown.size(), 1);
    QCOMPARE(script.texts().first(), QString("O desconto não foi gravado:\nO campo \"Valor\" foi alterado por outro usuário "
                                             "depois que este registro foi lido. Releia o registro para ver o que foi "
                                             "gravado e refaça a alteração."));
    QCOMPARE(e.valor->text(), QString("12.50"));
    QCOMPARE(db.scalar(amounts).toString(), QString("Farmácia=45.5|Ótica=30"));
    QTest::mouseClick(button(e.discountPanel, "Grava"), Qt::LeftButton);
    QCOMPARE(script.shown.size(), 1);
    QCOMPARE(db.scalar(amounts).toString(), QString("Farmácia=12.5|Ótica=30"));

    open(1);
    QCOMPARE(e.rubrica->text(), QString("Ótica"));
    QVERIFY(byAnotherClerk(db, "DELETE FROM despesasmes WHERE rubrica = 'Ótica'"));
    typeAmount("35,00");
    QTest::mouseClick(button(e.discountPanel, "Grava"), Qt::LeftButton);
    QCOMPARE(script.shown.size(), 2);
    QCOMPARE(script.texts().last(), QString("O desconto não foi gravado:\nO desconto foi excluído por outro usuário."));
    QCOMPARE(e.valor->text(), QString("35.00"));
    QCOMPARE(db.scalar(amounts).toString(), QString("Farmácia=12.5"));
    // The record is gone, so this second "Grava" enters the discount again with the typed amount.
    // No further message appears and the count stays at 2.
    QTest::mouseClick(button(e.discountPanel, "Grava"), Qt::LeftButton);
    QCOMPARE(script.shown.size(), 2);
    QCOMPARE(db.scalar(amounts).toString(), QString("Farmácia=12.5|Ótica=35"));
}

// Supplies main() with a QApplication and runs the slots. The .moc include after it is needed
// because a class with Q_OBJECT is declared in this source file rather than in a header.
QTEST_MAIN(TestPayrollWindows)
#include "tst_payroll_windows.moc"
