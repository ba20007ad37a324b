/*
 * Exercises the employee record area end to end: opening, typing, posting, moving, deleting,
 * changing keys, and the values derived along the way. Each test builds a RecordFixture, fills
 * tables through sql(), calls open() and then works the controls or the record, comparing the
 * screen, the dataset and the stored row. Modal dialogs are handled by a function armed with
 * whenShown before the call that opens them. The fixture's script collects messages and supplies
 * answers, and auditCount() tells how many log rows a save left. Rows go in before open(), so that
 * the first list already holds them.
 */
#include "core/context/working_context.h"
#include "core/general_settings/general_settings_window.h"
#include "core/settings/program_folder.h"
#include "core/shell/employee_row.h"
#include "core/shell/pre_actions.h"
#include "employees/photo/photo_view.h"
#include "employees/pickers/employee_finder.h"
#include "employees/pickers/employee_picker.h"
#include "employees/pickers/employee_search.h"
#include "employees/pickers/query_list.h"
#include "employees/record/dialogs/new_employee_dialog.h"
#include "employees/record/dialogs/number_change_window.h"
#include "employees/record/employee_record.h"
#include "employees/record/panels/supervisor_panel.h"
#include "employees/record/record_actions.h"
#include "employees/record/tabs/detail_tab.h"
#include "employees/record/tabs/tab_admissionais.h"
#include "employees/record/tabs/tab_documentos.h"
#include "employees/record/tabs/tab_pessoais.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/widgets/choices/check_sn.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/masked_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/editors/time_edit.h"
#include "tests/employees/cascade_fixture.h"
#include "tests/employees/record_fixture.h"
#include "tests/support/list_clicks.h"

#include "employees/record/tabs/tab_registro.h"
#include "platform/widgets/choices/choice_combo.h"
#include "platform/widgets/choices/radio_choice.h"
#include "platform/widgets/choices/suggestion_combo.h"
#include "platform/widgets/editors/rich_text_edit.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QComboBox>
#include <QTableView>
#include <QToolButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QAbstractItemView>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// The first company draws its numbers from a sequence that stands at 41; the second has none, so
// its numbers are typed. Number 00000005 exists in both, which makes a lookup by number alone show
// up as a mistake. One employee is dismissed and therefore hidden by the starting filter, which
// leaves ANA, DAVI and CARLA in the list, ordered by number and then company.
bool seed(RecordFixture &f)
{
    return f.sql("INSERT INTO empresas (NomeEmpresa, SequenciaM, NumeroSeqM) VALUES ('Filial 01 Serviços Ltda', 'S', 41), ('Padaria Pão Dourado Ltda', 'N', NULL)")
        && f.sql("INSERT INTO registro (numero, Empresa, funcionario, DtDesligamento) VALUES "
                 "('00000005', 'Filial 01 Serviços Ltda', 'ANA', NULL), ('00000006', 'Filial 01 Serviços Ltda', 'BRUNO DESLIGADO', '2024-01-31'),"
                 "('00000007', 'Filial 01 Serviços Ltda', 'CARLA', NULL), ('00000005', 'Padaria Pão Dourado Ltda', 'DAVI', NULL)");
}

// Several tabs hold a control named "funcionario"; this one is the field on the first tab. Control
// names double as column names on the record's tabs, which is why the tests find them by column.
QLineEdit *nameEdit(EmployeeRecordArea &a)
{
    return a.pessoais->findChild<QLineEdit *>("funcionario");
}

} // namespace

// Every slot is a test with a fixture of its own, so the tests do not build on each other's rows.
// Inside one test the blocks often do: a later step may rely on the employee, filter or counter
// the step before left behind.
class TestRecord : public QObject {
    Q_OBJECT
private slots:
    void startsOnTheFirstActiveEmployeeInEdit();
    void newEmployeeWithDrawnNumber();
    void newEmployeeWithTypedNumberAndCollisions();
    void cancelAndCloseBoxGiveTheNumberBack();
    void editIsPostedOnceByF2LeavingAndMoving();
    void refusedPostKeepsTheTyping();
    void typingOnAnEmployeeDeletedByAnotherClerk();
    void deleteWithItsRows();
    void filterBindsAndWritesTheStatus();
    void numberChangeWindow();
    void companyMoveFromTheAdmissionTab();
    void derivedValuesOnTheRecord();
    void cpfAndTimetableExits();
    void filtersChosenInTheFinder();
    void searchMovesOnlyWithinTheFilter();
    void employeeOpenedByKeyOutsideTheList();
    void supervisorChosenFromThePanel();
    void enterMovesToTheNextControl();
    void captionsOfTheTabs();
    void confirmRightAfterABadNumberWarnsOnce();
    void searchFromTheDialogBeforeAnyCompanyIsChosen();
    void everyListChoiceCanBePosted();
    void editModeRefusedOnAnEmptyList();
    void fieldExitsRunFromTheControls();
    void f2OnADuplicateSaysItOnce();
    void refusalOnLeavingForAControlIsToldOnce();
    void companyListShowsTheEmployeesCompany();
    void disabilityDescriptionIsRichText();
    void nameIsEditedOnEveryDataTab();
    void headingFollowsTheEmployeeOnEveryTab();
    void currencyChosenFromItsList();
    void defaultWeekFromTheGeneralSettings();
    void lookupListsTakeAMouseChoice();
    void typingThatIsNoValueIsRefusedAndKept();
    void namesReadFromTheirFirstCharacter();
};

// Opening the area must load the list, stand on its first row and put it in edit without a further
// call. The rest checks that hiding every page also hides the page control, and that showing one
// page brings it back.
void TestRecord::startsOnTheFirstActiveEmployeeInEdit()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    QCOMPARE(a.statusText(), QStringLiteral("Filtro: Todas as empresas/Todas as Unidades-Somente ativos"));
    QCOMPARE(a.record().numero(), QStringLiteral("00000005"));
    QVERIFY(a.record().dataset().isEditing());
    QCOMPARE(nameEdit(a)->text(), QStringLiteral("ANA"));
    QCOMPARE(a.PageControl1->count(), 12);
    // The rights show or hide tabs by their names.
    a.setTabVisible("TabSheet2", false);
    // Pages are addressed by object name but checked by position: "TabSheet2" is page 1 and "ts1"
    // page 10.
    a.setTabVisible("ts1", false);
    QVERIFY(!a.PageControl1->isTabVisible(1));
    QVERIFY(!a.PageControl1->isTabVisible(10));
    QVERIFY(a.PageControl1->isTabVisible(0));
    // A user without any of the twelve rights sees no page of the employee at all.
    for (int i = 0; i < a.PageControl1->count(); ++i)
        a.setTabVisible(a.PageControl1->widget(i)->objectName(), false);
    QVERIFY(!a.PageControl1->isVisible());
    a.setTabVisible("TabSheet4", true);
    QVERIFY(a.PageControl1->isVisible());
    // All pages are shown again before the widths are measured.
    for (int i = 0; i < a.PageControl1->count(); ++i)
        a.setTabVisible(a.PageControl1->widget(i)->objectName(), true);
    // Every tab fits the record area of a main window 1024 pixels wide (about 736 beside the
    // side panel), no side scroll.
    for (QWidget *tab : QList<QWidget *>{a.pessoais, a.documentos, a.registro, a.admissionais})
        QVERIFY2(tab->minimumSizeHint().width() <= 736, qPrintable(tab->objectName()));
}

// Follows one new employee from the drawn number to the stored row. Each choice of a company with
// a sequence moves its counter at once, before anything is confirmed: 41 becomes 42 with the first
// choice and 43 with the second. The row itself stays in the dataset, in insert state, until it is
// posted.
void TestRecord::newEmployeeWithDrawnNumber()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    // Armed before newEmployee(), which opens the dialog and comes back only once it is closed.
    // setCurrentIndex alone draws nothing; the draw comes with DBLookupComboBox1Click(), called
    // twice here, which accounts for 43 and not 44. A QVERIFY that fails in here leaves this
    // function only, not the test.
    whenShown<TForm25>([](TForm25 *d) {
        d->Empresa->setCurrentIndex(d->Empresa->findText("Filial 01 Serviços Ltda"));
        d->DBLookupComboBox1Click();
        QVERIFY(!d->Edit1->isEnabled());
        d->DBLookupComboBox1Click(); // a second choice draws again; 42 is skipped
        d->sButton1Click();
    });
    a.newEmployee();
    QCOMPARE(f.scalar("SELECT NumeroSeqM FROM empresas WHERE NomeEmpresa = 'Filial 01 Serviços Ltda'").toInt(), 43);
    Dataset &d = a.record().dataset();
    QCOMPARE(d.state(), Dataset::State::Insert);
    // Numbers are stored as text of eight characters filled with zeros, so 43 becomes 00000043.
    // The lines below check the values a new row starts with before the clerk types anything.
    QCOMPARE(d.value("numero").toString(), QStringLiteral("00000043"));
    QCOMPARE(d.value("Empresa").toString(), QStringLiteral("Filial 01 Serviços Ltda"));
    QCOMPARE(d.value("nacionalidade").toString(), QStringLiteral("Brasileiro"));
    QCOMPARE(d.value("dataregistro").toDate(), QDate(2025, 3, 10));
    QCOMPARE(d.value("Calc3").toString(), QStringLiteral("N"));
    QTest::keyClicks(nameEdit(a), "NOVA PESSOA");
    QVERIFY(a.record().post()); // F2
    QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000043' AND Empresa = 'Filial 01 Serviços Ltda'").toString(),
             QStringLiteral("NOVA PESSOA"));
    // One post, one log row, carrying the name as typed.
    QCOMPARE(f.auditCount("INSERIDO registro na tabela de registro NOVA PESSOA"), 1);
}

// Walks through the ways a typed number can end: accepted, already held by a listed employee, held
// by one the filter hides, not numeric, or missing. Only the first leaves a row in insert state.
void TestRecord::newEmployeeWithTypedNumberAndCollisions()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();

    // Typed number in a company without a sequence.
    whenShown<TForm25>([](TForm25 *d) {
        d->Empresa->setCurrentIndex(d->Empresa->findText("Padaria Pão Dourado Ltda"));
        d->DBLookupComboBox1Click();
        d->Edit1->setText("123");
        // Leaving the field pads the number to eight characters, so 123 is looked up and stored as
        // 00000123.
        d->Edit1Exit();
        QCOMPARE(d->Edit1->text(), QStringLiteral("00000123"));
        d->sButton1Click();
    });
    a.newEmployee();
    QCOMPARE(a.record().dataset().state(), Dataset::State::Insert);
    QCOMPARE(a.record().numero(), QStringLiteral("00000123"));
    // The new row is dropped again, so the next block starts from the stored employees.
    a.record().dataset().cancel();

    // An employee the list shows: it becomes current on "Pessoais".
    f.script.clear();
    // Starts on another page on purpose, so that the return to page 0 below can be seen.
    a.PageControl1->setCurrentIndex(2);
    whenShown<TForm25>([](TForm25 *d) {
        d->Empresa->setCurrentIndex(d->Empresa->findText("Padaria Pão Dourado Ltda"));
        d->Edit1->setText("5");
        d->Edit1Exit();
        d->sButton1Click();
    });
    // The number exists and its employee is in the list, so the dialog's choice turns into a
    // visit: the clerk is told, and the record stands on that employee in edit instead of on a new
    // row.
    a.newEmployee();
    QCOMPARE(f.script.texts(), QStringList{"Matrícula já cadastrada nesta empresa!"});
    QCOMPARE(a.record().funcionario(), QStringLiteral("DAVI"));
    QVERIFY(a.record().dataset().isEditing());
    QCOMPARE(a.PageControl1->currentIndex(), 0);

    // One the filter hides: refused in the dialog, which stays open until "Cancela".
    f.script.clear();
    bool stayedOpen = false;
    // The flag is read inside the function because the dialog is gone by the time newEmployee()
    // returns. Number 6 belongs to the dismissed employee of the first company, whom the starting
    // filter leaves out of the list, so the record has no row to move to.
    whenShown<TForm25>([&stayedOpen](TForm25 *d) {
        d->Empresa->setCurrentIndex(d->Empresa->findText("Padaria Pão Dourado Ltda"));
        d->Edit1->setText("x6");
        d->Edit1Exit(); // not numeric
        d->Empresa->setCurrentIndex(d->Empresa->findText("Filial 01 Serviços Ltda"));
        d->Edit1->setText("6");
        d->Edit1Exit();
        // Filial 01 Serviços Ltda draws from its sequence: type into a dialog of Padaria Pão Dourado Ltda instead.
        d->sButton1Click();
        stayedOpen = d->isVisible();
        d->sButton2Click();
    });
    const int before = f.scalar("SELECT COUNT(*) FROM registro").toInt();
    a.newEmployee();
    QCOMPARE(f.script.texts(), (QStringList{"Matrícula obrigatoriamente numérica", "Matrícula já cadastrada nesta empresa!"}));
    QVERIFY(stayedOpen);
    // The refused number must leave neither a stored row nor a pending one.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM registro").toInt(), before);
    QVERIFY(a.record().dataset().state() != Dataset::State::Insert);

    // Nothing typed, a company without a sequence: the number of zeros is refused.
    f.script.clear();
    whenShown<TForm25>([](TForm25 *d) {
        d->Empresa->setCurrentIndex(d->Empresa->findText("Padaria Pão Dourado Ltda"));
        d->Edit1Exit();
        d->sButton1Click();
    });
    a.newEmployee();
    QCOMPARE(f.script.texts(),
             QStringList{"Não foi possível cadastrar este empregado\rcom os dados informados. Tente outra vez."});
}

// A drawn number goes back to the sequence when the dialog ends without a new employee, whether by
// the cancel button or by the close box. It is given back only while the counter still stands at
// that number.
void TestRecord::cancelAndCloseBoxGiveTheNumberBack()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    const int rows = f.scalar("SELECT COUNT(*) FROM registro").toInt();
    whenShown<TForm25>([](TForm25 *d) {
        d->Empresa->setCurrentIndex(d->Empresa->findText("Filial 01 Serviços Ltda"));
        d->DBLookupComboBox1Click();
        d->sButton2Click();
    });
    a.newEmployee();
    // The draw took the counter from 41 to 42, and cancelling returns it to 41. The number
    // proposed in the context is emptied too.
    QCOMPARE(f.scalar("SELECT NumeroSeqM FROM empresas WHERE NomeEmpresa = 'Filial 01 Serviços Ltda'").toInt(), 41);
    QVERIFY(context().MatriculaProposta.isEmpty());

    whenShown<TForm25>([](TForm25 *d) {
        d->Empresa->setCurrentIndex(d->Empresa->findText("Filial 01 Serviços Ltda"));
        d->DBLookupComboBox1Click();
        d->close(); // the close box
    });
    a.newEmployee();
    QCOMPARE(f.scalar("SELECT NumeroSeqM FROM empresas WHERE NomeEmpresa = 'Filial 01 Serviços Ltda'").toInt(), 41);

    // Another clerk drew after us: our number is not given back.
    whenShown<TForm25>([&f](TForm25 *d) {
        d->Empresa->setCurrentIndex(d->Empresa->findText("Filial 01 Serviços Ltda"));
        d->DBLookupComboBox1Click();
        // Runs between our draw and our cancel, as a second clerk's draw would: we hold 42 and the
        // counter moves to 43. Setting it back to 41 would hand out 42 and 43 again, so the
        // counter has to stay at 43.
        f.sql("UPDATE empresas SET NumeroSeqM = 43 WHERE NomeEmpresa = 'Filial 01 Serviços Ltda'");
        d->sButton2Click();
    });
    a.newEmployee();
    QCOMPARE(f.scalar("SELECT NumeroSeqM FROM empresas WHERE NomeEmpresa = 'Filial 01 Serviços Ltda'").toInt(), 43);

    // "Confirma" without a company: told so, and the dialog stays open.
    f.script.clear();
    bool open = false;
    // The number alone passes its check on leaving the field; it is the confirmation that asks for
    // the company. Cancelling afterwards ends the dialog, which would otherwise stay open and keep
    // newEmployee() waiting.
    whenShown<TForm25>([&open](TForm25 *d) {
        d->Edit1->setText("55");
        d->Edit1Exit();
        d->sButton1Click();
        open = d->isVisible();
        d->sButton2Click();
    });
    a.newEmployee();
    QVERIFY(open);
    QCOMPARE(f.script.texts(), QStringList{"Informe a empresa"});
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM registro").toInt(), rows);
    QVERIFY(a.record().dataset().state() != Dataset::State::Insert);
}

// Three exits save a change: the post itself, leaving the record's tabs, and moving to another
// row. Each must write once, so the log count rises by exactly one per change and stays put when
// nothing was changed.
void TestRecord::editIsPostedOnceByF2LeavingAndMoving()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    // The "%" stands for any name, so one count covers all the renames below. It is compared with
    // a starting count and not with zero.
    const QString audit = "INSERIDO registro na tabela de registro %";
    const int start = f.auditCount(audit);

    // F2.
    QLineEdit *nome = nameEdit(a);
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, "ANA MARIA");
    QVERIFY(a.record().post());
    QVERIFY(a.record().post()); // nothing pending: nothing written
    QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000005' AND Empresa = 'Filial 01 Serviços Ltda'").toString(),
             QStringLiteral("ANA MARIA"));
    QCOMPARE(f.auditCount(audit), start + 1);

    // Leaving the page control.
    a.record().edit();
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, "ANA M.");
    auto *outside = new QLineEdit(&a); // any control of the main window outside the record's tabs
    outside->show();
    outside->setFocus();
    // Lets the work that follows the change of focus run before the table is read.
    QApplication::processEvents();
    QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000005' AND Empresa = 'Filial 01 Serviços Ltda'").toString(),
             QStringLiteral("ANA M."));
    QCOMPARE(f.auditCount(audit), start + 2);

    // Moving with the navigator: the change is posted; the next row is not in edit.
    a.record().edit();
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, "ANA MOVIDA");
    // The change belongs to the row being left, so it must be stored under that employee before
    // the record stands on the next one.
    a.navigate(1);
    QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000005' AND Empresa = 'Filial 01 Serviços Ltda'").toString(),
             QStringLiteral("ANA MOVIDA"));
    QCOMPARE(f.auditCount(audit), start + 3);
    // Arriving by the navigator shows the row without opening it for edit. Merely browsing
    // therefore has nothing to post, which the two moves below confirm through the unchanged
    // count.
    QVERIFY(!a.record().dataset().isEditing());
    // A move without changes writes nothing.
    a.navigate(1);
    a.navigate(-1);
    QCOMPARE(f.auditCount(audit), start + 3);
    // Typing puts the row back into edit.
    nome->setFocus();
    // The cursor goes to the end first, so the key adds to the name and does not replace it.
    QTest::keyClick(nome, Qt::Key_End);
    QTest::keyClicks(nome, "!");
    QVERIFY(a.record().dataset().isEditing());
    a.record().dataset().cancel();
    // And so does "Modo de Edição".
    a.editMode();
    QVERIFY(a.record().dataset().isEditing());
}

// When the server refuses a save, the clerk must not lose the text: the row stays in edit, the
// field and the dataset keep the typed name, and the stored row keeps the old one.
void TestRecord::refusedPostKeepsTheTyping()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    // The trigger turns away one name only, so it gives a refusal by the server that the program
    // cannot foresee from its own checks. Updates with any other name still go through.
    QVERIFY(f.sql("CREATE TRIGGER recusa BEFORE UPDATE ON registro FOR EACH ROW "
                  "IF NEW.funcionario = 'RECUSADO' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'; END IF"));
    EmployeeRecordArea &a = f.open();
    QLineEdit *nome = nameEdit(a);
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, "RECUSADO");
    QVERIFY(!a.record().post());
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY(a.record().dataset().isEditing());
    QCOMPARE(nome->text(), QStringLiteral("RECUSADO"));
    QCOMPARE(a.record().dataset().value("funcionario").toString(), QStringLiteral("RECUSADO"));
    // Nor does the navigator lose it.
    QVERIFY(!a.record().move(1));
    QCOMPARE(a.record().numero(), QStringLiteral("00000005"));
    QCOMPARE(nome->text(), QStringLiteral("RECUSADO"));
    QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000005' AND Empresa = 'Filial 01 Serviços Ltda'").toString(),
             QStringLiteral("ANA"));
}

// Another clerk deleted the employee on screen: the first key says so, and nothing typed for
// him is ever written into the employee that takes his place.
void TestRecord::typingOnAnEmployeeDeletedByAnotherClerk()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    // Taken out of edit first, so the next key has to open the row again. That is the moment at
    // which the missing row is noticed.
    a.record().dataset().cancel();
    QCOMPARE(a.record().funcionario(), QStringLiteral("ANA"));
    {
        // The delete goes through a second connection, as it would from another workstation. The
        // inner block makes the database handle and the query go away before removeDatabase, since
        // Qt warns and may leave queries unusable if a connection is removed while still in use.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(f.db.db(), QStringLiteral("outro-usuario"));
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec("DELETE FROM registro WHERE numero = '00000005' AND Empresa = 'Filial 01 Serviços Ltda'"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outro-usuario"));
    QLineEdit *nome = nameEdit(a);
    nome->setFocus();
    QTest::keyClick(nome, Qt::Key_End);
    QTest::keyClick(nome, Qt::Key_X);
    // Told once the key has been handled.
    QTRY_COMPARE(f.script.shown.size(), 1);
    QVERIFY2(f.script.last().contains(QStringLiteral("excluído por outro usuário")), qPrintable(f.script.last()));
    // The record stands on the next employee and shows him, not the typing.
    QCOMPARE(a.record().empresa(), QStringLiteral("Padaria Pão Dourado Ltda"));
    QCOMPARE(nome->text(), QStringLiteral("DAVI"));
    QVERIFY(!a.record().dataset().isEditing());
    // The keys that follow were typed for the employee that is gone: they reach no one, in this
    // field or the next, and F2 stores nothing.
    QTest::keyClicks(nome, " da Ana");
    QTest::keyClick(nome, Qt::Key_Backspace);
    auto *endereco = a.pessoais->findChild<QLineEdit *>(QStringLiteral("endereco"));
    QVERIFY(endereco);
    endereco->setFocus();
    QTest::keyClicks(endereco, "Rua Nova");
    QTest::keyClick(endereco, Qt::Key_F2);
    // The field must agree with the dataset: typing that is turned away may not stay on the screen
    // as if it had been accepted.
    QCOMPARE(endereco->text(), a.record().dataset().value("endereco").toString());
    QCOMPARE(nome->text(), QStringLiteral("DAVI"));
    QVERIFY(!a.record().dataset().isEditing());
    QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000005' AND Empresa = 'Padaria Pão Dourado Ltda'").toString(),
             QStringLiteral("DAVI"));
    QCOMPARE(f.script.shown.size(), 1);
    // A click in the field: the clerk has seen who is shown, and typing is his again.
    QTest::mouseClick(nome, Qt::LeftButton);
    QTest::keyClick(nome, Qt::Key_End);
    QTest::keyClick(nome, Qt::Key_Y);
    QVERIFY(a.record().post());
    // Only the key pressed after the click reaches the employee: DAVI becomes DAVIy, without the X
    // or the other keys typed before.
    QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000005' AND Empresa = 'Padaria Pão Dourado Ltda'").toString(),
             QStringLiteral("DAVIy"));
    // Nor may the deleted employee be stored a second time by a late save.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM registro WHERE funcionario LIKE 'ANA%'").toInt(), 0);
}

// Deletes an employee who has rows in many tables and compares snapshots taken before and after.
// The fixture also holds the same number in the other company and another number in the same
// company, so a delete that used only half of the key would take their rows as well.
void TestRecord::deleteWithItsRows()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda')"));
    QString why;
    QVERIFY2(CascadeFixture::fill(f.db, CascadeFixture::Employees, &why), qPrintable(why));
    const CascadeFixture::Snapshot before = CascadeFixture::snapshot(f.db);
    EmployeeRecordArea &a = f.open();
    QVERIFY(a.record().locate("00000001", "Filial 01 Serviços Ltda"));
    // With "no" as the scripted answer the question ends the command, and the snapshot shows that
    // no table was touched before it was asked.
    f.script.no();
    a.deleteEmployee();
    QCOMPARE(CascadeFixture::snapshot(f.db), before);
    f.script.clear();
    f.script.yes();
    a.deleteEmployee();
    QCOMPARE(f.script.texts(), QStringList{"Deseja apagar realmente \"EMP 00000001 Filial 01 Serviços Ltda\" ?"});
    const CascadeFixture::Snapshot after = CascadeFixture::snapshot(f.db);
    // A snapshot maps a table to its rows, and the rows are found by "number|company". For each
    // table the deleted key must be gone, while the two neighbouring keys hold what they held
    // before.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // This table is left out of the comparison.
        if (it.key() == "vagas")
            continue;
        QVERIFY2(!after.value(it.key()).contains("00000001|Filial 01 Serviços Ltda"), qPrintable(it.key()));
        QCOMPARE(after.value(it.key()).value("00000001|Padaria Pão Dourado Ltda"), it->value("00000001|Padaria Pão Dourado Ltda"));
        QCOMPARE(after.value(it.key()).value("00000002|Filial 01 Serviços Ltda"), it->value("00000002|Filial 01 Serviços Ltda"));
    }
    QCOMPARE(f.auditCount("DELETADO registro na tabela de registros EMP 00000001 Filial 01 Serviços Ltda"), 1);
}

// Applies two filters by setting the context and calling Filtra(), then checks the status text,
// the number of rows and the current employee. The company name has an apostrophe, which would
// break a statement put together from plain text.
void TestRecord::filterBindsAndWritesTheStatus()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario, lotacao, DtDesligamento) VALUES "
                  "('00000001', 'D''Ávila', 'UM', 'Obra 1', NULL), ('00000002', 'D''Ávila', 'DOIS', 'Obra 2', NULL),"
                  "('00000003', 'Padaria Pão Dourado Ltda', 'TRES', 'Obra 1', '2024-01-01')"));
    EmployeeRecordArea &a = f.open();
    // The dismissed employee is missing from the count, since the starting filter shows active
    // ones only.
    QCOMPARE(a.record().dataset().recordCount(), 2);
    context().ModoFiltro = 1;
    context().FiltroEmpresa = "D'Ávila";
    context().FiltroUnidade = "Obra 2";
    // The employee named here is the one the filter is expected to keep, so the record stands on
    // him after the list is loaded again.
    context().MatriculaAtual = "00000002";
    context().EmpresaAtual = "D'Ávila";
    a.Filtra();
    QCOMPARE(a.statusText(), QStringLiteral("Filtro: D'Ávila/Obra 2-Total"));
    QCOMPARE(a.record().dataset().recordCount(), 1);
    QCOMPARE(a.record().funcionario(), QStringLiteral("DOIS"));
    // Mode 4 lists dismissed employees, where mode 1 above took everyone. "Todas" stands for no
    // restriction by company or unit, and the status text spells both out.
    context().ModoFiltro = 4;
    context().FiltroEmpresa = "Todas";
    context().FiltroUnidade = "Todas";
    a.Filtra();
    QCOMPARE(a.statusText(), QStringLiteral("Filtro: Todas as empresas/Todas as Unidades-Desligados"));
    QCOMPARE(a.record().funcionario(), QStringLiteral("TRES"));
}

// Changing a number must move every row that carries the old key, not just the employee's own. Two
// refusals come first, each leaving the whole snapshot as it was, and then a change that goes
// through.
void TestRecord::numberChangeWindow()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda')"));
    QString why;
    QVERIFY2(CascadeFixture::fill(f.db, CascadeFixture::Employees, &why), qPrintable(why));
    const CascadeFixture::Snapshot before = CascadeFixture::snapshot(f.db);
    EmployeeRecordArea &a = f.open();
    QVERIFY(a.record().locate("00000001", "Filial 01 Serviços Ltda"));
    context().MatriculaAtual = "00000001";
    context().EmpresaAtual = "Filial 01 Serviços Ltda";
    TForm9 w(a.record());
    // Its own number is taken.
    w.Edit1->setText("1");
    w.sButton1Click();
    QCOMPARE(f.script.last(), QStringLiteral("Matrícula já cadastrada nesta empresa!"));
    QVERIFY(w.Edit1->text().isEmpty());
    // Letters are refused.
    w.Edit1->setText("12a");
    w.sButton1Click();
    QCOMPARE(f.script.last(), QStringLiteral("Matrícula obrigatoriamente numérica"));
    QCOMPARE(CascadeFixture::snapshot(f.db), before);
    // A free number, confirmed.
    f.script.yes();
    w.Edit1->setText("90");
    w.sButton1Click();
    QVERIFY(f.script.last().startsWith("Deseja realmente alterar a matrícula do empregado\nde \"00000001\" para \"00000090\" ?"));
    // The expected state is worked out from the first snapshot by renaming one key. A table that
    // was forgotten, or a neighbour's row moved by mistake, makes the two differ.
    QCOMPARE(CascadeFixture::snapshot(f.db), CascadeFixture::moved(before, "00000001|Filial 01 Serviços Ltda", "00000090|Filial 01 Serviços Ltda"));
    QCOMPARE(a.record().numero(), QStringLiteral("00000090"));
}

// Moves an employee to another company, which is half of the key and so touches every table
// holding his rows. The attempts run from a taken number, through the same company and a failure
// halfway, to a move that works.
void TestRecord::companyMoveFromTheAdmissionTab()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda'), ('Gama')"));
    QString why;
    QVERIFY2(CascadeFixture::fill(f.db, CascadeFixture::Employees, &why), qPrintable(why));
    const CascadeFixture::Snapshot before = CascadeFixture::snapshot(f.db);
    EmployeeRecordArea &a = f.open();
    QVERIFY(a.record().locate("00000001", "Filial 01 Serviços Ltda"));
    // The list of companies is filled by an explicit call, before any of them is chosen.
    a.admissionais->fillCompanies();
    // Padaria Pão Dourado Ltda already has a 00000001: refused, the old company stays, nothing moves.
    a.admissionais->companyChosen("Padaria Pão Dourado Ltda");
    QCOMPARE(f.script.last(), QStringLiteral("Matrícula já cadastrada nesta empresa!"));
    QCOMPARE(a.record().empresa(), QStringLiteral("Filial 01 Serviços Ltda"));
    QCOMPARE(CascadeFixture::snapshot(f.db), before);
    // The same company: nothing said, nothing moved.
    f.script.clear();
    a.admissionais->companyChosen("Filial 01 Serviços Ltda");
    QVERIFY(f.script.texts().isEmpty());
    // A table refusing the move after the row was posted: nothing moves, the clerk is told, and
    // the name typed with the move is still on the screen, in edit, under the old company.
    QVERIFY(f.sql("CREATE TRIGGER recusa_ferias BEFORE UPDATE ON ferias FOR EACH ROW "
                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'"));
    a.record().edit();
    QLineEdit *nome = nameEdit(a);
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, "NOME NOVO");
    f.script.clear();
    a.admissionais->companyChosen("Gama");
    QCOMPARE(f.script.texts().size(), 1);
    QVERIFY2(f.script.last().contains("ferias"), qPrintable(f.script.last()));
    QCOMPARE(CascadeFixture::snapshot(f.db), before);
    // The name typed along with the move must be undone in the table too, although the screen
    // keeps it for the next try.
    QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000001' AND Empresa = 'Filial 01 Serviços Ltda'").toString(),
             QStringLiteral("EMP 00000001 Filial 01 Serviços Ltda"));
    QVERIFY(a.record().dataset().isEditing());
    QCOMPARE(a.record().empresa(), QStringLiteral("Filial 01 Serviços Ltda"));
    QCOMPARE(a.record().funcionario(), QStringLiteral("NOME NOVO"));
    QCOMPARE(nome->text(), QStringLiteral("NOME NOVO"));
    QVERIFY(f.sql("DROP TRIGGER recusa_ferias"));
    // Gama is free: the second try carries the name with the move.
    a.admissionais->companyChosen(" Gama ");
    QCOMPARE(f.script.last(), QStringLiteral("Alteração realizada com sucesso"));
    QCOMPARE(CascadeFixture::snapshot(f.db), CascadeFixture::moved(before, "00000001|Filial 01 Serviços Ltda", "00000001|Gama"));
    QCOMPARE(a.record().empresa(), QStringLiteral("Gama"));
    // After the move the clerk can go on typing: the row is open under its new key.
    QVERIFY(a.record().dataset().isEditing());
    QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000001' AND Empresa = 'Gama'").toString(),
             QStringLiteral("NOME NOVO"));
}

// Checks values the record works out itself: some as soon as the row is read, some while fields
// change in edit, and some only around a post. The clock is fixed, and the tables hold one
// registered function with an exam term, one without, and an employee whose function is not
// registered.
void TestRecord::derivedValuesOnTheRecord()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // Fixed before the record is opened, because the age depends on today's date.
    Clock::setFixed(QDateTime(QDate(2001, 3, 1), QTime(8, 0)));
    QVERIFY(f.sql("INSERT INTO moeda (Sigla, Moeda, Moedas) VALUES ('R$', 'Real', 'Reais')"));
    QVERIFY(f.sql("INSERT INTO funcao (Funcao, salario, PrazoASO) VALUES ('Pedreiro', 1234.5, 180), ('Ajudante', 0, NULL)"));
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa, PrazoASO) VALUES ('Filial 01 Serviços Ltda', 365)"));
    // Two branches of one bank, so the address can only be right if both bank and branch are
    // matched; the employee has branch 0002.
    QVERIFY(f.sql("INSERT INTO bancos (Banco, Agencia, Endereco) VALUES ('Itaú', '0001', 'Rua São João, 100'), "
                  "('Itaú', '0002', 'Praça da Sé, 1')"));
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario, dtnascimento, Moeda, cargo, salario, vale1, vale4, "
                  "HD2, ID2, IA2, HA2, HD3, HA3, EstavelDE, EstavelATE, Banco, Agencia) VALUES "
                  "('00000001', 'Filial 01 Serviços Ltda', 'ANA', '2000-02-29', 'R$', 'Pedreiro', 1000, 4.5, 4.5, "
                  "'08:00', '12:00', '13:00', '17:00', '08:00', '24:00', '2001-01-01', '2001-01-01', 'Itaú', '0002'),"
                  "('00000002', 'Filial 01 Serviços Ltda', 'BIA', NULL, 'R$', 'Sem registro', 999, NULL, NULL, "
                  "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
    QVERIFY(f.sql("INSERT INTO aso (Matricula, Empresa, data, vencto, Cargo) VALUES "
                  "('00000001', 'Filial 01 Serviços Ltda', '2001-02-10', NULL, 'Pedreiro'), ('00000001', 'Filial 01 Serviços Ltda', '2000-06-01', NULL, 'Pedreiro'),"
                  "('00000001', 'Filial 01 Serviços Ltda', NULL, '2001-08-09', 'Pedreiro'), ('00000001', 'Filial 01 Serviços Ltda', '2001-01-01', NULL, 'Ajudante'),"
                  "('00000001', 'Filial 01 Serviços Ltda', '2001-01-05', NULL, 'Sem registro')"));
    QVERIFY(f.sql("INSERT INTO contribsindicais (Matricula, Empresa, EstabilidadeDe, EstabilidadeAte) VALUES "
                  "('00000001', 'Filial 01 Serviços Ltda', '2001-02-01', '2001-05-01')"));
    EmployeeRecordArea &a = f.open();
    Dataset &d = a.record().dataset();
    QCOMPARE(a.record().numero(), QStringLiteral("00000001"));
    QCOMPARE(d.value("Idade").toInt(), 1); // born 29/02/2000, today 01/03/2001
    // Day 2 runs 08:00 to 12:00 and 13:00 to 17:00, which is 240 + 240 = 480 minutes.
    QCOMPARE(d.value("Tempo2").toInt(), 480);
    // Day 3 has no break and ends at 24:00, which is reckoned as 23:59: 1439 - 480 = 959 minutes.
    QCOMPARE(d.value("Tempo3").toInt(), 959);
    // The two days add up to 480 + 959 = 1439 minutes, one short of a day, yet the total must read
    // 24 hours and 0 minutes. The minute lost to 23:59 is made good in the weekly total.
    QCOMPARE(d.value("HorasTrabalho").toInt(), 24);
    QCOMPARE(d.value("MinutosTrabalho").toInt(), 0);
    QCOMPARE(d.value("TotalTransp").toDouble(), 9.0);
    // The latest exam date among the employee's rows; the exam without a date does not count.
    QCOMPARE(d.value("DtUltExameMedico").toDate(), QDate(2001, 2, 10));
    QCOMPARE(d.value("DtProxExame").toDate(), QDate(2001, 8, 9));
    QCOMPARE(d.value("EndereBanco").toString(), QStringLiteral("Praça da Sé, 1"));
    // Each exam's validity: the function's term, else the company's; none without a date or a
    // registered function.
    Dataset *aso = DM().TblASO;
    QMap<QString, QString> validade;
    // Walks all exams and keys each validity by date and function. The exam without a date gets a
    // key that begins with a blank, since an empty QDate gives empty text. The loop ends at the
    // last row without asking for another.
    for (bool more = aso->first(); more && !aso->eof(); more = aso->next()) {
        validade.insert(aso->value("data").toDate().toString("dd/MM/yyyy") + " " + aso->value("Cargo").toString(),
                        aso->value("ValidadeDlg").toDate().toString("dd/MM/yyyy"));
        if (aso->row() == aso->recordCount() - 1)
            break;
    }
    // 10/02/2001 plus the function's 180 days is 09/08/2001.
    QCOMPARE(validade.value("10/02/2001 Pedreiro"), QStringLiteral("09/08/2001"));
    // This function has no term of its own, so the company's 365 days apply: 01/01/2001 becomes
    // 01/01/2002.
    QCOMPARE(validade.value("01/01/2001 Ajudante"), QStringLiteral("01/01/2002"));
    QCOMPARE(validade.value("05/01/2001 Sem registro"), QString());
    QCOMPARE(validade.value(" Pedreiro"), QString());

    // Contract dates follow the admission and the lengths while the row is in edit.
    QVERIFY(a.record().edit());
    d.setValue("ConsideraExp", "S");
    d.setValue("PrazoContrato", 45);
    d.setValue("PrazoContrato2", 45);
    d.setValue("admissao", QDate(2024, 2, 1));
    QCOMPARE(d.value("DataDe").toDate(), QDate(2024, 2, 1));
    // The first day counts: 45 + 45 = 90 days from 01/02/2024 end on 30/04/2024, that is 89 days
    // later. Without the extension, 45 days end on 16/03/2024.
    QCOMPARE(d.value("DataAte").toDate(), QDate(2024, 4, 30));
    d.setValue("PrazoContrato2", QVariant());
    QCOMPARE(d.value("DataAte").toDate(), QDate(2024, 3, 16));

    // Before the post the salary follows the registered function; after it the stability dates rise.
    QVERIFY(a.record().post());
    // The row held 1000, but its function is registered with 1234.50. The post takes the
    // function's salary over the one on the row.
    QCOMPARE(f.scalar("SELECT salario FROM registro WHERE numero = '00000001'").toDouble(), 1234.5);
    const QString words = f.scalar("SELECT SalarioExtenso FROM registro WHERE numero = '00000001'").toString();
    QCOMPARE(words, QStringLiteral("Um Mil, Duzentos e Trinta e Quatro Reais, e Cinquenta Centavos."));
    // The description joins the currency sign, the amount with comma and point in the English
    // manner, the words in small letters, and a closing run of asterisks.
    QCOMPARE(d.value("DescreSalExtenso").toString(), "R$ 1,234.50 (" + words.toLower() + ")**********");
    // The latest exam validity (01/01/2001 + the company's 365 days) beats the contribution's 01/05/2001.
    QCOMPARE(f.scalar("SELECT EstavelATE FROM registro WHERE numero = '00000001'").toDate(), QDate(2002, 1, 1));
    // The start rises from 01/01/2001 to the contribution's 01/02/2001, the later of the two.
    QCOMPARE(f.scalar("SELECT EstavelDE FROM registro WHERE numero = '00000001'").toDate(), QDate(2001, 2, 1));
    // The dataset must show the raised date as well, without the employee being opened again.
    QCOMPARE(d.value("EstavelATE").toDate(), QDate(2002, 1, 1));

    // A function that is not registered keeps the salary.
    a.navigate(1);
    QCOMPARE(a.record().numero(), QStringLiteral("00000002"));
    a.record().edit();
    d.setValue("funcionario", "BIA S.");
    QVERIFY(a.record().post());
    QCOMPARE(f.scalar("SELECT salario FROM registro WHERE numero = '00000002'").toDouble(), 999.0);

    // Initial salary: taken only by an employee without a salary.
    a.record().edit();
    // An initial salary is copied only into an empty one: from 0 the salary becomes 1500, and once
    // it is 1800 the same call leaves it alone.
    d.setValue("salario", 0);
    d.setValue("SalarioInicial", 1500);
    RecordActions::salarioInicialSaiu(a.record());
    QCOMPARE(d.value("salario").toDouble(), 1500.0);
    QVERIFY(!d.value("SalarioExtenso").toString().isEmpty());
    d.setValue("salario", 1800);
    RecordActions::salarioInicialSaiu(a.record());
    QCOMPARE(d.value("salario").toDouble(), 1800.0);
    // A registered function with salary 0: salary 0 and no words.
    d.setValue("cargo", "Ajudante");
    RecordActions::salarioDaFuncao(a.record());
    QCOMPARE(d.value("salario").toDouble(), 0.0);
    QVERIFY(d.value("SalarioExtenso").isNull());
    // The words of any salary are kept whole: those of 457,457.57 take more than a hundred characters.
    QVERIFY(f.sql("INSERT INTO funcao (Funcao, salario) VALUES ('Diretor Geral', 457457.57)"));
    d.setValue("cargo", "Diretor Geral");
    RecordActions::salarioDaFuncao(a.record());
    QVERIFY2(a.record().post(), qPrintable(f.script.texts().join('|') + " " + d.lastError().message));
    const QString longWords = f.scalar("SELECT SalarioExtenso FROM registro WHERE numero = '00000002'").toString();
    QVERIFY2(longWords.size() > 100, qPrintable(longWords));
    // The stored words must equal those in the dataset, which would differ if the column had cut
    // them.
    QCOMPARE(longWords, d.value("SalarioExtenso").toString());
}

// Calls the checks that run when the clerk leaves certain fields: tax number, issuing body,
// timetable, dismissal date and nationality. Most are called directly on the record, so what they
// do to the dataset is tested apart from the movement of the focus.
void TestRecord::cpfAndTimetableExits()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario, Calc3, Descanso, EstavelDE, EstavelATE) VALUES "
                  "('00000001', 'Filial 01 Serviços Ltda', 'ANA', 'S', 'Sáb/Dom', '2025-03-01', '2025-09-01')"));
    QVERIFY(f.sql("INSERT INTO titular (Empresa, HD, ID, IA, HA) VALUES ('Matriz', '07:00', '11:00', '12:00', '16:00')"));
    EmployeeRecordArea &a = f.open();
    Dataset &d = a.record().dataset();

    // The check digits of 111.444.777 come out as 3 and 5. The weighted sum 162 leaves 8 when
    // divided by 11, and 11 - 8 = 3; the next sum, 204, leaves 6, and 11 - 6 = 5. So an ending of
    // 36 is refused and 35 passes.
    a.documentos->cpf->setValue("111.444.777-36");
    a.documentos->cpfSaiu();
    QCOMPARE(f.script.texts(), QStringList{"CPF é inválido"});
    a.documentos->cpf->setValue("111.444.777-35");
    a.documentos->cpfSaiu();
    // Still the one message from before: a valid number is accepted in silence.
    QCOMPARE(f.script.shown.size(), 1);

    // Issuing bodies already typed, one taken by a double click.
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, orgaoexpcarteira) VALUES ('00000090', 'Padaria Pão Dourado Ltda', 'MTE/RJ')"));
    a.documentos->mostraExpedidores();
    // The employee on screen has no issuing body yet, and the missing value does not show up as an
    // entry in the list.
    QCOMPARE(a.documentos->listaExpedidores->count(), 1);
    a.record().edit();
    a.documentos->escolheExpedidor("MTE/RJ");
    QCOMPARE(d.value("orgaoexpcarteira").toString(), QStringLiteral("MTE/RJ"));
    QVERIFY(a.documentos->painelExpedidores->isHidden());

    // 00:00 clears the time; leaving a start time gives the hour-bank flag "N" only where it had
    // none, so a flag ticked for a day off stays, and an empty flag beside a filled start gets "N".
    auto *hd3 = a.registro->findChild<TimeEdit *>("HD3");
    QVERIFY(hd3);
    hd3->setFocus();
    QTest::keyClicks(hd3, "0000");
    // The day number and a 0 for the start time tell the call which field was left.
    RecordActions::horarioSaiu(a.record(), 3, 0);
    QVERIFY(d.value("HD3").toString().isEmpty());
    QCOMPARE(d.value("Calc3").toString(), QStringLiteral("S"));
    auto *hd4 = a.registro->findChild<TimeEdit *>("HD4");
    QVERIFY(hd4);
    // Made sure of first, because the flag is filled only where it is missing.
    QVERIFY(d.value("Calc4").isNull());
    hd4->setFocus();
    QTest::keyClicks(hd4, "0800");
    RecordActions::horarioSaiu(a.record(), 4, 0);
    QCOMPARE(d.value("HD4").toString(), QStringLiteral("08:00"));
    QCOMPARE(d.value("Calc4").toString(), QStringLiteral("N"));
    // The daily tolerance is a clock time like the timetable's.
    auto *tolerancia = a.registro->findChild<TimeEdit *>("Tolerancia");
    QVERIFY(tolerancia);
    tolerancia->setFocus();
    QTest::keyClicks(tolerancia, "0010");
    // Submitting hands the typed text over to the dataset, which otherwise happens when the field
    // is left.
    a.record().binder().submit();
    QCOMPARE(d.value("Tolerancia").toString(), QStringLiteral("00:10"));

    // Default week with "Sáb/Dom": Monday to Friday get the head office's times.
    RecordActions::semanaPadrao(a.record());
    for (int n = 2; n <= 6; ++n) {
        QCOMPARE(d.value(QString("HD%1").arg(n)).toString(), QStringLiteral("07:00"));
        QCOMPARE(d.value(QString("HA%1").arg(n)).toString(), QStringLiteral("16:00"));
    }
    // Day 1 is Sunday and day 7 Saturday. Both are days of rest for this employee, so they stay
    // empty.
    QVERIFY(d.value("HD1").toString().isEmpty());
    QVERIFY(d.value("HD7").toString().isEmpty());
    QCOMPARE(d.value("Tempo2").toInt(), 480);

    // A dismissal inside the stability period is refused, one after it stays.
    f.script.clear();
    // 15/05/2025 lies between 01/03/2025 and 01/09/2025, so the date is taken out again.
    // 02/09/2025 is the first day after the period and is kept.
    d.setValue("DtDesligamento", QDate(2025, 5, 15));
    RecordActions::desligamentoSaiu(a.record());
    QCOMPARE(f.script.texts(), QStringList{"Empregado estável de 01/03/2025 até 01/09/2025"});
    QVERIFY(d.value("DtDesligamento").isNull());
    d.setValue("DtDesligamento", QDate(2025, 9, 2));
    RecordActions::desligamentoSaiu(a.record());
    QCOMPARE(d.value("DtDesligamento").toDate(), QDate(2025, 9, 2));
    // The accepted date also leaves one row in the table of terminations for this employee.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM rescisao WHERE Matricula = '00000001' AND Empresa = 'Filial 01 Serviços Ltda'").toInt(), 1);

    // Brazilian clears the foreigner fields.
    d.setValue("chegada", QDate(2020, 1, 1));
    d.setValue("Naturalizado", "S");
    // The old text is selected first, so that typing replaces it. The check then reads what the
    // clerk typed and empties the two fields that concern foreigners only.
    a.pessoais->nacionalidade->lineEdit()->selectAll();
    QTest::keyClicks(a.pessoais->nacionalidade->lineEdit(), "Brasileira");
    a.pessoais->nacionalidadeSaiu();
    QVERIFY(d.value("chegada").isNull());
    QVERIFY(d.value("Naturalizado").isNull());
}

// The finder writes its choice to the context, and filters() then loads the list again from there.
// Choosing and merely closing follow the same path; in the second case the context still holds the
// earlier filter.
void TestRecord::filtersChosenInTheFinder()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    whenShown<TForm61>([](TForm61 *w) {
        w->FiltroEmpregados->button(3)->click(); // "Desligados"
        w->Grade->selectRow(0);
        w->FiltraEFecha();
    });
    a.filters();
    // Button 3 stands for mode 4, the same numbering that the context uses elsewhere.
    QCOMPARE(context().ModoFiltro, 4);
    QCOMPARE(a.statusText(), QStringLiteral("Filtro: Todas as empresas/Todas as Unidades-Desligados"));
    QCOMPARE(a.record().funcionario(), QStringLiteral("BRUNO DESLIGADO"));
    // Unlike a move with the navigator, returning from the finder opens the employee for edit.
    QVERIFY(a.record().dataset().isEditing());

    // Closed with "Fecha": the filter is applied again as it was.
    whenShown<TForm61>([](TForm61 *w) { w->reject(); });
    a.filters();
    QCOMPARE(context().ModoFiltro, 4);
    QCOMPARE(a.record().dataset().recordCount(), 1);
}

// A choice in the search window moves the record only if the employee is in its current list. The
// search itself looks at everyone, so it can well find somebody the record cannot stand on.
void TestRecord::searchMovesOnlyWithinTheFilter()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    {
        TForm35 w;
        w.Buscar->setText("carla");
        // The text is found in any case, and one row remains to be selected.
        QCOMPARE(w.lista()->rows(), 1);
        w.Grade->selectRow(0);
        w.Fecha();
    }
    QCOMPARE(a.record().funcionario(), QStringLiteral("CARLA"));
    QVERIFY(a.record().dataset().isEditing());
    {
        // A dismissed employee is hidden by the filter: the current one stays.
        TForm35 w;
        w.Buscar->setText("bruno");
        w.Grade->selectRow(0);
        w.Fecha();
    }
    QCOMPARE(a.record().funcionario(), QStringLiteral("CARLA"));
    // The context has taken the employee chosen in the search although the record stayed where it
    // was, so the two differ at this point.
    QCOMPARE(context().MatriculaAtual, QStringLiteral("00000006"));
}

// Opens an employee by key without regard to the filter, edits and posts him. The same rules apply
// as in the record area: the salary follows the function and the log gets its row.
void TestRecord::employeeOpenedByKeyOutsideTheList()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    QVERIFY(f.sql("INSERT INTO funcao (Funcao, salario) VALUES ('Pedreiro', 2000)"));
    QVERIFY(f.sql("UPDATE registro SET cargo = 'Pedreiro', salario = 10 WHERE numero = '00000006'"));
    f.open();
    // No such number gives nothing back, which the caller must test before using the result.
    QVERIFY(!EmployeeRecord::openByKey("00000099", "Filial 01 Serviços Ltda"));
    QVERIFY(!EmployeeRecord::openByKey("00000006", "ALFA")); // the key is exact
    auto rec = EmployeeRecord::openByKey("00000006", "Filial 01 Serviços Ltda");
    QVERIFY(rec);
    QCOMPARE(rec->funcionario(), QStringLiteral("BRUNO DESLIGADO"));
    QVERIFY(rec->edit());
    rec->dataset().setValue("funcionario", "BRUNO D.");
    QVERIFY(rec->post());
    QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000006'").toString(), QStringLiteral("BRUNO D."));
    // Nobody typed a salary. It went from 10 to the 2000 registered for the function because of
    // the post.
    QCOMPARE(f.scalar("SELECT salario FROM registro WHERE numero = '00000006'").toDouble(), 2000.0);
    QCOMPARE(f.auditCount("INSERIDO registro na tabela de registro BRUNO D."), 1);
}

// The panel works on the shared table of supervisors, and choose() takes whichever row that table
// stands on. The test therefore moves the table first and calls choose() after it.
void TestRecord::supervisorChosenFromThePanel()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    QVERIFY(f.sql("INSERT INTO encarregado (Encarregado) VALUES ('JOAO'), ('PEDRO')"));
    EmployeeRecordArea &a = f.open();
    SupervisorPanel *p = a.admissionais->supervisorPanel;
    p->show();
    Dataset *enc = DM().TblEncarregados;
    QVERIFY(enc->locate("Encarregado", QStringLiteral("PEDRO")));
    p->choose();
    QCOMPARE(a.record().dataset().value("Encarregado").toString(), QStringLiteral("PEDRO"));
    QVERIFY(p->isHidden());
    // A new supervisor typed in the panel is stored when it is chosen.
    p->show();
    // Appended but not posted: choose() has to store the pending row before it copies the name to
    // the employee. The count in the table proves the first and the dataset the second.
    QVERIFY(enc->append().ok());
    enc->setValue("Encarregado", "MARIA");
    p->choose();
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM encarregado WHERE Encarregado = 'MARIA'").toInt(), 1);
    QCOMPARE(a.record().dataset().value("Encarregado").toString(), QStringLiteral("MARIA"));
}

// Enter must act like Tab in the two windows that ask for a number. It leaves the field, which
// starts the padding and the check, and must not press a default button and close the window.
void TestRecord::enterMovesToTheNextControl()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();

    // The number field is left by Enter as by Tab: the number is padded and checked.
    TForm25 dialog;
    dialog.show();
    dialog.activateWindow();
    // Focus moves only in the active window, so the test waits for that before it sends keys.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Edit1->setFocus();
    QTest::keyClicks(dialog.Edit1, "12a");
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    QCOMPARE(f.script.texts(), QStringList{"Matrícula obrigatoriamente numérica"});
    // Padding counts characters and not digits, so the refused text still grows to eight: 12a
    // becomes 0000012a.
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("0000012a"));
    QVERIFY(dialog.isVisible());
    f.script.clear();
    dialog.Edit1->setText("77");
    dialog.Edit1->setFocus();
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    QVERIFY(!dialog.Edit1->hasFocus());
    // A valid number is padded without any message, and the focus has gone to the next control.
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("00000077"));
    QVERIFY(f.script.texts().isEmpty());
    QVERIFY(dialog.isVisible());
    dialog.reject();

    // The number-change window: Enter leaves the new number for the next control.
    a.record().locate("00000005", "Filial 01 Serviços Ltda");
    TForm9 w(a.record());
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Edit1->setFocus();
    QTest::keyClicks(w.Edit1, "9");
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    QVERIFY(!w.Edit1->hasFocus());
    // Number 9 is free, but Enter alone changes nothing on the employee; the window stays open for
    // the clerk to confirm.
    QCOMPARE(w.Edit1->text(), QStringLiteral("00000009"));
    QVERIFY(w.isVisible());
    w.reject();
}

// Checks that each caption is on the tab where the clerk expects it. Only labels count, and the
// text must match exactly, including the double blanks in the first one.
void TestRecord::captionsOfTheTabs()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    // findChildren looks through all levels, so captions inside group boxes or panels of the tab
    // are found too.
    const auto has = [](QWidget *tab, const QString &caption) {
        for (QLabel *l : tab->findChildren<QLabel *>())
            if (l->text() == caption)
                return true;
        return false;
    };
    const QList<QPair<QWidget *, QString>> expected{
        {a.pessoais, "Nº  Dep.  IR"}, {a.pessoais, "Tempo na casa"}, {a.pessoais, "Nº filhos SF"},
        {a.documentos, "Órgão Expedidor"}, {a.documentos, "Título Eleitor"}, {a.documentos, "CARTEIRA DE SAÚDE"},
        {a.registro, "Cargo atual"}, {a.registro, "Data registro"}, {a.registro, "Cod. FM"},
        {a.registro, "Reg. Ident. (RI)"}, {a.registro, "Informação adicional ao salário"}, {a.registro, "Tolerância"},
        {a.registro, "Total semanal"}, {a.registro, "Bco Horas"},
        {a.admissionais, "Última empresa"}, {a.admissionais, "Botina nº"}, {a.admissionais, "Guarda Pó/jaleco"},
        {a.admissionais, "Das"}, {a.admissionais, "às"}, {a.admissionais, "e das"}, {a.admissionais, "até"}};
    for (const auto &[tab, caption] : expected)
        QVERIFY2(has(tab, caption), qPrintable(caption));
}

// Clicking the button straight from the field starts two checks of the same bad number, one on
// leaving the field and one from the button. The clerk must hear about it once.
void TestRecord::confirmRightAfterABadNumberWarnsOnce()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();

    TForm25 dialog;
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Empresa->setCurrentIndex(dialog.Empresa->findText("Padaria Pão Dourado Ltda"));
    dialog.Edit1->setFocus();
    QTest::keyClicks(dialog.Edit1, "12a");
    // A real mouse click is needed here, since it moves the focus before it presses the button.
    QTest::mouseClick(dialog.Confirma, Qt::LeftButton);
    QCOMPARE(f.script.texts(), QStringList{"Matrícula obrigatoriamente numérica"});
    dialog.reject();

    f.script.clear();
    a.record().locate("00000005", "Filial 01 Serviços Ltda");
    context().MatriculaAtual = "00000005";
    context().EmpresaAtual = "Filial 01 Serviços Ltda";
    TForm9 w(a.record());
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Edit1->setFocus();
    QTest::keyClicks(w.Edit1, "9x");
    QTest::mouseClick(w.Alterar, Qt::LeftButton);
    QCOMPARE(f.script.texts(), QStringList{"Matrícula obrigatoriamente numérica"});
    // Pressed again as it is: refused again, said once more.
    QTest::mouseClick(w.Alterar, Qt::LeftButton);
    // The field is no longer left this time, so the second message comes from the button alone.
    // The warning is held back only when the same click has already given it.
    QCOMPARE(f.script.texts().size(), 2);
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM registro WHERE numero = '0000009x'").toInt(), 0);
    w.reject();
}

// The picker needs a company to list, and the dialog has none chosen yet. It then falls back to
// the first one, while the dialog's own list stays without a choice.
void TestRecord::searchFromTheDialogBeforeAnyCompanyIsChosen()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    f.open();
    TForm25 dialog;
    QCOMPARE(dialog.Empresa->currentIndex(), -1);
    // The picker lists the first company's employees; one is taken by "Fecha".
    QStringList listed;
    // The names are copied into a list outside the function, because the picker is gone when
    // SpeedButton1Click() returns. They include the dismissed employee, as the picker takes no
    // notice of the record's filter.
    whenShown<TForm53>([&listed](TForm53 *p) {
        for (int r = 0; r < p->lista()->rows(); ++r)
            listed << p->lista()->value(r, "funcionario").toString();
        p->Grade->selectRow(1);
        p->Fecha();
    });
    dialog.SpeedButton1Click();
    QCOMPARE(listed, (QStringList{"ANA", "BRUNO DESLIGADO", "CARLA"}));
    // Row 1 is the second employee listed, number 00000006. His number goes to the field and his
    // company to the context only.
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("00000006"));
    QCOMPARE(context().EmpresaAtual, QStringLiteral("Filial 01 Serviços Ltda"));
    QVERIFY(context().MatriculaValida);
    QCOMPARE(dialog.Empresa->currentIndex(), -1);
    dialog.reject();
}

// Every data tab has its own name field bound to the same column. A name typed on any of them must
// be saved and then appear on the first tab as well.
void TestRecord::nameIsEditedOnEveryDataTab()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    const QList<QPair<QWidget *, QString>> tabs{{a.documentos, "ANA DOCUMENTOS"},
                                                {a.registro, "ANA REGISTRO"},
                                                {a.admissionais, "ANA ADMISSIONAIS"}};
    for (const auto &[tab, name] : tabs) {
        a.PageControl1->setCurrentWidget(tab);
        auto *nome = tab->findChild<QLineEdit *>("funcionario");
        // A field that is read-only or takes no focus would be a mere heading, so this is checked
        // before typing.
        QVERIFY2(nome && !nome->isReadOnly() && nome->focusPolicy() != Qt::NoFocus, qPrintable(tab->objectName()));
        nome->setFocus();
        nome->selectAll();
        QTest::keyClicks(nome, name);
        QVERIFY(a.record().post());
        QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000005' AND Empresa = 'Filial 01 Serviços Ltda'").toString(),
                 name);
        // The other tabs show the name as posted.
        QCOMPARE(nameEdit(a)->text(), name);
        // The post closes the edit, so the row is opened again for the next tab.
        QVERIFY(a.record().edit());
    }
}

// Every tab that opens with the employee's heading shows the employee the record stands on,
// read-only, with the photo; the navigator's next button moves them all together.
void TestRecord::headingFollowsTheEmployeeOnEveryTab()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // A small picture of one colour is enough, since the test asks only whether a photo is shown.
    // It goes into the statement as a hexadecimal literal made from the bytes of the bitmap.
    QImage face(92, 116, QImage::Format_RGB32);
    face.fill(Qt::blue);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(face.save(&buffer, "BMP"));
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda')"));
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario, admissao, Fotografia) VALUES "
                  "('00000005', 'Filial 01 Serviços Ltda', 'ANA LÚCIA', '2020-02-03', 0x"
                  + QString::fromLatin1(bmp.toHex())
                  + "), ('00000007', 'Filial 01 Serviços Ltda', 'CARLA', '2023-08-14', NULL)"));
    EmployeeRecordArea &a = f.open();
    QCOMPARE(a.record().numero(), QStringLiteral("00000005"));
    // The first five tabs, with the photo; the tabs of lists, some with the photo.
    const QStringList tabs{"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5",
                           "TabSheet13", "TabSheet8", "TabSheet9", "TabSheet14", "ts1", "TabSheet18"};
    // Looks for the controls inside each tab, because their names repeat from tab to tab. A
    // QVERIFY that fails here ends this function and marks the test as failed, but the lines after
    // the call still run.
    const auto check = [&](const QString &numero, const QString &nome, const QString &admissao, bool photo) {
        for (const QString &name : tabs) {
            QWidget *tab = a.PageControl1->findChild<QWidget *>(name);
            QVERIFY2(tab, qPrintable(name));
            auto *number = tab->findChild<QLineEdit *>("numero");
            auto *employee = tab->findChild<QLineEdit *>("funcionario");
            auto *admission = tab->findChild<QLineEdit *>("admissao");
            QVERIFY2(number && employee && admission, qPrintable(name));
            QCOMPARE(number->text(), numero);
            QVERIFY2(number->isReadOnly() && number->focusPolicy() == Qt::NoFocus, qPrintable(name));
            QCOMPARE(employee->text(), nome);
            if (name != "TabSheet3") // typed there
                QCOMPARE(admission->text(), admissao);
            // Tabs without a photo pass this loop untouched.
            for (PhotoView *view : tab->findChildren<PhotoView *>())
                QVERIFY2(view->hasPhoto() == photo, qPrintable(name));
        }
    };
    check("00000005", "ANA LÚCIA", "03/02/2020", true);
    // The second employee has no photo, so the picture of the first must disappear and not stay
    // behind.
    QTest::mouseClick(a.proximo, Qt::LeftButton);
    QCOMPARE(f.script.texts(), QStringList{});
    check("00000007", "CARLA", "14/08/2023", false);
}

// Picks a currency and a function from their lists and follows the currency into the salary in
// words and the printed description.
void TestRecord::currencyChosenFromItsList()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.sql("INSERT INTO moeda (Sigla, Moeda, Moedas) VALUES ('R$', 'Real', 'Reais'), ('US$', 'Dólar', 'Dólares')"));
    QVERIFY(f.sql("INSERT INTO funcao (Funcao, salario) VALUES ('Pedreiro', 1234.5)"));
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000001', 'Filial 01 Serviços Ltda', 'ANA')"));
    EmployeeRecordArea &a = f.open();
    Dataset &d = a.record().dataset();
    a.PageControl1->setCurrentWidget(a.registro);
    auto *moeda = a.registro->findChild<ChoiceCombo *>("Moeda");
    QVERIFY(moeda);
    moeda->setFocus();
    QApplication::processEvents();
    QCOMPARE(moeda->findText("R$") >= 0 && moeda->findText("US$") >= 0, true);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex, so the
    // test emits it itself.
    moeda->setCurrentIndex(moeda->findText("US$"));
    emit moeda->activated(moeda->currentIndex());
    QCOMPARE(d.value("Moeda").toString(), QStringLiteral("US$"));

    // The salary in words takes the employee's currency, not the first of the table.
    auto *cargo = a.registro->findChild<ChoiceCombo *>("cargo");
    QVERIFY(cargo);
    cargo->setFocus();
    QApplication::processEvents();
    cargo->setCurrentIndex(cargo->findText("Pedreiro"));
    emit cargo->activated(cargo->currentIndex());
    // Two currencies are registered and the employee's is the second, so the plural name shows
    // which one was used.
    QVERIFY2(d.value("SalarioExtenso").toString().contains("Dólares"), qPrintable(d.value("SalarioExtenso").toString()));
    QVERIFY(a.record().post());
    QCOMPARE(f.scalar("SELECT Moeda FROM registro WHERE numero = '00000001'").toString(), QStringLiteral("US$"));
    // The salary description for printed forms starts with the currency sign.
    const QString descricao = d.value("DescreSalExtenso").toString();
    QVERIFY2(descricao.startsWith("US$ 1,234.50 ("), qPrintable(descricao));
    QVERIFY2(descricao.endsWith(")**********"), qPrintable(descricao));
}

// The clerk sets the usual hours once in the general settings, and the button on the record copies
// them to the days of the week. The test types the hours on the screen, reads them from the table,
// and then uses them on an employee.
void TestRecord::defaultWeekFromTheGeneralSettings()
{
    QTemporaryDir folder; // the settings window writes "Rure.ini"
    // Must be in place before the settings window is made, and is taken off as soon as that window
    // is gone.
    ProgramFolder::setOverride(folder.path());
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.sql("INSERT INTO titular (Empresa) VALUES ('Matriz')"));
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000001', 'Filial 01 Serviços Ltda', 'ANA')"));
    EmployeeRecordArea &a = f.open();
    {
        // "Padrão horário empregados" 08:00 "às" 12:00 "e das " 13:00 "às" 17:00, typed from left
        // to right as a clerk reads it.
        TForm42 settings(context());
        settings.show();
        settings.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&settings));
        settings.campo("HD")->setFocus();
        // The hours go to whichever field has the focus, and Tab leads to the next one. If the tab
        // order did not follow start, break, return and end, the times would land in the wrong
        // columns.
        for (const char *time : {"0800", "1200", "1300", "1700"}) {
            QWidget *w = QApplication::focusWidget();
            QVERIFY(qobject_cast<TimeEdit *>(w));
            QTest::keyClicks(w, time);
            QTest::keyClick(w, Qt::Key_Tab);
        }
        settings.Fecha();
    }
    ProgramFolder::setOverride(QString());
    QCOMPARE(f.scalar("SELECT CONCAT_WS(' ', HD, ID, IA, HA) FROM titular").toString(),
             QStringLiteral("08:00 12:00 13:00 17:00"));

    // The record's default week: start, break, return and end of every day, eight hours each.
    a.PageControl1->setCurrentWidget(a.registro);
    QToolButton *padrao = nullptr;
    // The button is found by its text, since the test has no name for it.
    for (QToolButton *b : a.registro->findChildren<QToolButton *>())
        if (b->text() == QStringLiteral("Padrão"))
            padrao = b;
    QVERIFY(padrao);
    padrao->click();
    Dataset &d = a.record().dataset();
    // This employee has no days of rest entered, so all seven days are filled, Sunday and Saturday
    // included. Each day has 240 + 240 = 480 minutes, and 7 times 8 hours gives 56.
    for (int n = 1; n <= 7; ++n) {
        QCOMPARE(d.value(QString("HD%1").arg(n)).toString(), QStringLiteral("08:00"));
        QCOMPARE(d.value(QString("ID%1").arg(n)).toString(), QStringLiteral("12:00"));
        QCOMPARE(d.value(QString("IA%1").arg(n)).toString(), QStringLiteral("13:00"));
        QCOMPARE(d.value(QString("HA%1").arg(n)).toString(), QStringLiteral("17:00"));
        QCOMPARE(d.value(QString("Tempo%1").arg(n)).toInt(), 480);
    }
    QCOMPARE(d.value("HorasTrabalho").toInt(), 56);
    QCOMPARE(d.value("MinutosTrabalho").toInt(), 0);
}

// Works the lists with the mouse as a clerk would, so a list that closes too soon or is filled
// again while open shows up here. Seven lists are tried over the four data tabs, and all choices
// are saved with one post.
void TestRecord::lookupListsTakeAMouseChoice()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    QVERIFY(f.sql("INSERT INTO funcao (Funcao) VALUES ('ANALISTA'), ('MOTORISTA')"));
    QVERIFY(f.sql("INSERT INTO unidades (Unidade) VALUES ('FABRICA'), ('LOJA')"));
    QVERIFY(f.sql("INSERT INTO encarregado (Encarregado) VALUES ('JOAO'), ('PEDRO')"));
    QVERIFY(f.sql("INSERT INTO bancos (Banco, Agencia) VALUES ('BRADESCO', '0001'), ('ITAU', '0002')"));
    // The table may already hold these states, so each is added only if it is missing.
    for (const char *uf : {"MG", "SP"})
        QVERIFY(f.sql(QStringLiteral("INSERT INTO estados (UF) SELECT '%1' FROM DUAL "
                                     "WHERE NOT EXISTS (SELECT 1 FROM estados WHERE UF = '%1')").arg(uf)));
    EmployeeRecordArea &a = f.open();
    Dataset &d = a.record().dataset();
    // The field name serves three purposes: it finds the control, reads the dataset and, at the
    // end, names the column in the query.
    struct Pick {
        QWidget *tab;
        const char *field;
        const char *item;
    };
    const QList<Pick> picks{{a.registro, "cargo", "MOTORISTA"},   {a.registro, "CargoInicial", "ANALISTA"},
                            {a.admissionais, "lotacao", "LOJA"},  {a.admissionais, "Encarregado", "PEDRO"},
                            {a.documentos, "Banco", "ITAU"},      {a.documentos, "UFCtps", "SP"},
                            {a.pessoais, "Estado", "MG"}};
    for (const Pick &p : picks) {
        auto *c = p.tab->findChild<ChoiceCombo *>(p.field);
        QVERIFY2(c, p.field);
        // The control may lie several levels below the page, so the page is found by ancestry. The
        // scroll area is then moved until the list is in view, since a click needs a visible
        // target.
        for (int i = 0; i < a.PageControl1->count(); ++i)
            if (a.PageControl1->widget(i)->isAncestorOf(c))
                a.PageControl1->setCurrentIndex(i);
        if (auto *scroll = qobject_cast<QScrollArea *>(a.PageControl1->currentWidget()))
            scroll->ensureWidgetVisible(c);
        QTRY_VERIFY(c->isVisible());
        // As a clerk does it: click the field, wait, click the item in the open list.
        QVERIFY2(openList(c), p.field);
        QVERIFY2(clickListItem(c, QString::fromLatin1(p.item)), p.field);
        // Time for anything that might undo the choice after the list has closed. The text and the
        // dataset are compared only afterwards.
        QTest::qWait(50);
        QCOMPARE(c->currentText(), QString::fromLatin1(p.item));
        QCOMPARE(d.value(p.field).toString(), QString::fromLatin1(p.item));
    }
    QVERIFY2(a.record().post(), qPrintable(f.script.texts().join('|') + " " + d.lastError().message));
    const QString row = QStringLiteral(" FROM registro WHERE numero = '00000005' AND Empresa = 'Filial 01 Serviços Ltda'");
    for (const Pick &p : picks)
        QCOMPARE(f.scalar(QStringLiteral("SELECT ") + p.field + row).toString(), QString::fromLatin1(p.item));
}

// Text that cannot be read as a date, a time or an amount, or that holds a character the database
// lacks, must not vanish or be stored as something else. Each case checks the message, the text
// left in the field and the stored value.
void TestRecord::typingThatIsNoValueIsRefusedAndKept()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    Dataset &d = a.record().dataset();
    QLineEdit *nome = nameEdit(a);
    const QString row = QStringLiteral(" FROM registro WHERE numero = '00000005' AND Empresa = 'Filial 01 Serviços Ltda'");
    // Runs waiting events, moves the focus as the Tab key would, and runs the events that follow
    // from it.
    const auto leaveFor = [](QWidget *next) {
        QTest::qWait(0);
        next->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    };

    // A day that does not exist: told on leaving, kept in the field, and no post takes it.
    auto *nascimento = a.pessoais->findChild<DateEdit *>("dtnascimento");
    QVERIFY(nascimento);
    nascimento->setFocus();
    nascimento->setCursorPosition(0);
    // The eight digits are typed over the mask, which supplies the slashes.
    QTest::keyClicks(nascimento, "31022024");
    leaveFor(nome);
    QCOMPARE(f.script.texts(), QStringList{"Nascimento: \"31/02/2024\" não é uma data válida."});
    // The focus comes back by itself, but possibly a little later, hence the waiting form of the
    // check.
    QTRY_VERIFY(nascimento->hasFocus());
    QCOMPARE(nascimento->text(), QStringLiteral("31/02/2024"));
    f.script.clear();
    // The post must refuse the same text a second time. Otherwise pressing F2 in the field would
    // store the row without the date the clerk believes is there.
    QVERIFY(!a.record().post());
    QCOMPARE(f.script.texts(), QStringList{"Nascimento: \"31/02/2024\" não é uma data válida."});
    QVERIFY(d.isEditing());
    QCOMPARE(nascimento->text(), QStringLiteral("31/02/2024"));
    QVERIFY(f.scalar("SELECT dtnascimento" + row).isNull());
    nascimento->selectAll();
    // 2024 is a leap year, so 29/02 exists and is taken.
    QTest::keyClicks(nascimento, "29022024");
    f.script.clear();
    QVERIFY2(a.record().post(), qPrintable(f.script.texts().join('|')));
    QCOMPARE(f.scalar("SELECT dtnascimento" + row).toDate(), QDate(2024, 2, 29));

    // A clock time past the day: the same; the end of the day stays.
    a.PageControl1->setCurrentIndex(2);
    auto *entrada = a.registro->findChild<TimeEdit *>("HD2");
    auto *tolerancia = a.registro->findChild<TimeEdit *>("Tolerancia");
    QVERIFY(entrada && tolerancia);
    f.script.clear();
    entrada->setFocus();
    entrada->setCursorPosition(0);
    QTest::keyClicks(entrada, "2599");
    leaveFor(tolerancia);
    QCOMPARE(f.script.texts(), QStringList{"\"25:99\" não é um horário válido."});
    QTRY_VERIFY(entrada->hasFocus());
    f.script.clear();
    QVERIFY(!a.record().post());
    QCOMPARE(f.script.texts(), QStringList{"\"25:99\" não é um horário válido."});
    QCOMPARE(entrada->text(), QStringLiteral("25:99"));
    entrada->selectAll();
    // 24:00 is accepted as the end of a day and stored as typed, whereas 25:99 above is no time at
    // all.
    QTest::keyClicks(entrada, "2400");
    f.script.clear();
    QVERIFY2(a.record().post(), qPrintable(f.script.texts().join('|')));
    QCOMPARE(f.scalar("SELECT HD2" + row).toString(), QStringLiteral("24:00"));

    // An amount typed the Brazilian way is read whole; one with no single reading is refused.
    auto *inicial = a.registro->findChild<MoneyEdit *>("SalarioInicial");
    QVERIFY(inicial);
    inicial->setFocus();
    inicial->selectAll();
    // Here the point groups thousands and the comma marks the cents. The field shows the amount in
    // its own form afterwards, with the two signs the other way round.
    QTest::keyClicks(inicial, "2.150,50");
    leaveFor(tolerancia);
    QCOMPARE(inicial->text(), QStringLiteral("2,150.50"));
    QVERIFY2(a.record().post(), qPrintable(f.script.texts().join('|')));
    QCOMPARE(f.scalar("SELECT SalarioInicial" + row).toDouble(), 2150.5);
    inicial->setFocus();
    inicial->selectAll();
    // With two points and no comma the text may mean more than one amount, so it is refused. The
    // stored 2150.50 stays.
    QTest::keyClicks(inicial, "2.150.50");
    f.script.clear();
    QVERIFY(!a.record().post());
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY(f.script.shown[0].text.startsWith("\"2.150.50\""));
    QCOMPARE(inicial->text(), QStringLiteral("2.150.50"));
    QCOMPARE(f.scalar("SELECT SalarioInicial" + row).toDouble(), 2150.5);
    // Drops the refused amount, which would otherwise block the next post.
    d.cancel();

    // A character the database cannot store is refused naming the field as the clerk knows it.
    a.PageControl1->setCurrentIndex(0);
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, "ANA ");
    QKeyEvent han(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\u4e2d")); // as a keyboard sends it
    QApplication::sendEvent(nome, &han);
    QCOMPARE(nome->text(), QStringLiteral("ANA \u4e2d"));
    f.script.clear();
    QVERIFY(!a.record().post());
    QCOMPARE(f.script.shown.size(), 1);
    // The message uses the caption of the field and not the name of its column, which the clerk
    // has never seen.
    QVERIFY2(f.script.shown[0].text.contains("\"Nome\"") && !f.script.shown[0].text.contains("funcionario"),
             qPrintable(f.script.shown[0].text));
    d.cancel();
}

// A name longer than its field must show its beginning, which in a line edit depends on where the
// cursor stands. It is checked after moving to the employee and again after typing at the far end.
void TestRecord::namesReadFromTheirFirstCharacter()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    const QString longName = QStringLiteral("ANA MARIA APARECIDA DOS SANTOS DE OLIVEIRA FERREIRA CONCEICA");
    QCOMPARE(longName.size(), 60);
    QVERIFY(f.sql("UPDATE registro SET funcionario = '" + longName + "' WHERE numero = '00000007'"));
    EmployeeRecordArea &a = f.open();
    QLineEdit *nome = nameEdit(a);
    a.resize(800, 600);
    QApplication::processEvents();
    // The test proves something only if the name is wider than the field, so that comes first.
    QVERIFY2(nome->fontMetrics().horizontalAdvance(longName) > nome->width(), // it does not fit
             qPrintable(QString::number(nome->width())));
    // Steps forward until the employee is reached, with a limit so that a wrong list cannot make
    // it run on.
    for (int i = 0; i < 4 && a.record().numero() != QLatin1String("00000007"); ++i)
        a.record().move(1);
    QCOMPARE(nome->text(), longName);
    QCOMPARE(nome->cursorPosition(), 0);
    // Typed at its end and left: it reads from the start again.
    nome->setFocus();
    // Selects the last of the 60 characters, so the typed letter replaces it and the length stays
    // at 60.
    nome->setSelection(59, 1);
    QTest::keyClicks(nome, "S");
    QTest::qWait(0);
    a.pessoais->findChild<DateEdit *>("dtnascimento")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QCOMPARE(nome->text(), longName.left(59) + "S");
    QCOMPARE(a.record().dataset().value("funcionario").toString(), longName.left(59) + "S");
    // Leaving the field brings the cursor back to the front, although the typing ended at position
    // 60.
    QCOMPARE(nome->cursorPosition(), 0);
    a.record().dataset().cancel();
}

// Goes through the lists of the four data tabs and checks that each item can be stored whole, then
// that the named controls have a column. After that it saves a few real choices and looks at them
// again.
void TestRecord::everyListChoiceCanBePosted()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    QVERIFY(f.sql("UPDATE registro SET TipoHM = 'M' WHERE numero = '00000005' AND Empresa = 'Filial 01 Serviços Ltda'"));
    EmployeeRecordArea &a = f.open();
    Dataset &d = a.record().dataset();
    // A control without a column, or a column without a stated size, has no limit to break and
    // passes.
    const auto fits = [&d](const QString &field, const QString &stored) {
        const int i = d.fieldIndex(field);
        return i < 0 || d.fieldInfo(i).size == 0 || stored.size() <= d.fieldInfo(i).size;
    };
    // The panels over the tabs edit their own tables, not the employee row.
    const auto inPanel = [](QWidget *w, QWidget *tab) {
        for (QWidget *p = w; p && p != tab; p = p->parentWidget())
            if (qobject_cast<DetailTab *>(p))
                return true;
        return false;
    };
    // Every item of every fixed list of the four tabs fits its column, and is kept whole: the
    // program's own list is never cut to fit.
    for (QWidget *tab : QList<QWidget *>{a.pessoais, a.documentos, a.registro, a.admissionais}) {
        for (ChoiceCombo *c : tab->findChildren<ChoiceCombo *>())
            for (int i = 0; i < c->count(); ++i) {
                const QString stored = c->itemData(i).toString(), text = c->itemText(i);
                QVERIFY2(fits(c->objectName(), stored), qPrintable(c->objectName() + ": " + text));
                // Catches a value that was shortened to fit: four or more characters that merely
                // begin the text of their item. A short code such as "M" for "Mensalista" is
                // allowed, and so is a value equal to its text.
                QVERIFY2(stored.size() < 4 || stored == text || !text.startsWith(stored), qPrintable(c->objectName() + ": " + stored));
            }
        // The lists a typed field offers: each of its items is taken whole, by the field and its column.
        for (SuggestionCombo *c : tab->findChildren<SuggestionCombo *>())
            for (int i = 0; i < c->count(); ++i)
                QVERIFY2(fits(c->objectName(), c->itemText(i)) && (!c->lineEdit() || c->itemText(i).size() <= c->lineEdit()->maxLength()),
                         qPrintable(c->objectName() + ": " + c->itemText(i)));
        for (RadioChoice *r : tab->findChildren<RadioChoice *>()) {
            // Some groups are disabled until another answer allows them, and a disabled button
            // ignores click().
            r->setEnabled(true);
            for (QRadioButton *b : r->findChildren<QRadioButton *>()) {
                b->click();
                QVERIFY2(fits(r->objectName(), r->value().toString()), qPrintable(r->objectName() + ": " + b->text()));
            }
        }
    }
    // The clicks above changed the row many times over, so all of that is dropped before the real
    // choices.
    d.cancel();
    // Every named control of the four tabs is bound to a column of the employee row.
    for (QWidget *tab : QList<QWidget *>{a.pessoais, a.documentos, a.registro, a.admissionais})
        for (QWidget *w : tab->findChildren<QWidget *>()) {
            const bool control = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<RadioChoice *>(w) || qobject_cast<CheckSN *>(w);
            // Leaves out controls without a name, those Qt itself names with "qt_", one list that
            // belongs to no column, and whatever lies in a panel with a table of its own.
            if (!control || w->objectName().isEmpty() || w->objectName().startsWith("qt_")
                || w->objectName() == "DBLookupComboBox11" || inPanel(w, tab))
                continue;
            QVERIFY2(d.fieldIndex(w->objectName()) >= 0, qPrintable(tab->objectName() + ": " + w->objectName()));
        }

    // A stored code shows the text of its item; a choice stores the item's code.
    auto *tipo = a.registro->findChild<ChoiceCombo *>("TipoHM");
    QVERIFY(tipo);
    QCOMPARE(tipo->currentText(), QStringLiteral("Mensalista"));
    tipo->setCurrentIndex(tipo->findText("Horista"));
    emit tipo->activated(tipo->currentIndex());
    QVERIFY(d.isEditing());
    QCOMPARE(d.value("TipoHM").toString(), QStringLiteral("H"));

    // Chosen, posted and shown again as chosen.
    auto *estadoCivil = a.pessoais->findChild<ChoiceCombo *>("estadocivil");
    auto *pai = a.pessoais->findChild<ChoiceCombo *>("NacionalidadePai");
    QVERIFY(estadoCivil && pai);
    estadoCivil->setCurrentIndex(estadoCivil->findText("União estável"));
    emit estadoCivil->activated(estadoCivil->currentIndex());
    pai->setCurrentIndex(pai->findText("Outros latino-americanos"));
    emit pai->activated(pai->currentIndex());
    auto *nacionalidade = a.pessoais->findChild<SuggestionCombo *>("nacionalidade");
    QVERIFY(nacionalidade);
    // This field also accepts free text, but an item taken from its list must arrive just as
    // whole.
    nacionalidade->setCurrentIndex(nacionalidade->findText("Outros latino-americanos"));
    emit nacionalidade->activated(nacionalidade->currentIndex());
    QCOMPARE(nacionalidade->currentText(), QStringLiteral("Outros latino-americanos"));
    QVERIFY2(a.record().post(), qPrintable(f.script.texts().join('|') + " " + a.record().dataset().lastError().message));
    QVERIFY(f.script.shown.isEmpty());
    QCOMPARE(f.scalar("SELECT CONCAT_WS('|', estadocivil, NacionalidadePai, nacionalidade) FROM registro WHERE numero = '00000005' "
                      "AND Empresa = 'Filial 01 Serviços Ltda'").toString(),
             QStringLiteral("União estável|Outros latino-americanos|Outros latino-americanos"));
    // Moving away and back makes the controls read the row afresh, so the texts below come from
    // stored values and not from what was left on the screen.
    a.navigate(1);
    a.navigate(-1);
    QCOMPARE(estadoCivil->currentText(), QStringLiteral("União estável"));
    QCOMPARE(pai->currentText(), QStringLiteral("Outros latino-americanos"));
    QCOMPARE(tipo->currentText(), QStringLiteral("Horista"));
}

// A filter that matches nobody leaves the record without a row. Asking for edit mode then gives a
// message and changes nothing.
void TestRecord::editModeRefusedOnAnEmptyList()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    // Set before open(), because the first list is loaded with the filter found in the context.
    context().FiltroEmpresa = QStringLiteral("Padaria Pão Dourado Ltda");
    context().ModoFiltro = 4; // Padaria Pão Dourado Ltda has no dismissed employee
    EmployeeRecordArea &a = f.open();
    QVERIFY(a.record().dataset().isEmpty());
    a.editMode();
    QCOMPARE(f.script.texts(), QStringList{"Registro não pode ser editado!"});
    QVERIFY(!a.record().dataset().isEditing());
}

// The rules behind the fields are tested elsewhere by direct calls; here they must start from the
// controls themselves, by leaving a field, choosing an item or clicking a box. One post at the end
// shows what reaches the table.
void TestRecord::fieldExitsRunFromTheControls()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.sql("INSERT INTO funcao (Funcao, salario) VALUES ('Pedreiro', 2000)"));
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario, salario, PossuiDefi, Deficiencia, Calc3) VALUES "
                  "('00000001', 'Filial 01 Serviços Ltda', 'ANA', 900, 'S', 'Visual', 'S')"));
    EmployeeRecordArea &a = f.open();
    Dataset &d = a.record().dataset();
    const auto leave = [&a](QWidget *w) {
        // The focus goes to the employee's name, another control of the record.
        QTest::qWait(0);
        a.pessoais->findChild<QLineEdit *>("funcionario")->setFocus();
        QApplication::processEvents();
        Q_UNUSED(w)
    };
    a.PageControl1->setCurrentWidget(a.PageControl1->widget(2));

    // Leaving the admission date: registration date and contract dates.
    auto *admissao = a.registro->findChild<DateEdit *>("admissao");
    auto *considera = a.registro->findChild<CheckSN *>("ConsideraExp");
    auto *prazo = a.registro->findChild<ChoiceCombo *>("PrazoContrato");
    auto *prazo2 = a.registro->findChild<ChoiceCombo *>("PrazoContrato2");
    QVERIFY(admissao && considera && prazo && prazo2);
    // The contract length is chosen while there is no admission date, so the dates can only be
    // worked out once that date has been typed and left.
    prazo->setFocus();
    prazo->setCurrentIndex(prazo->findText("45"));
    emit prazo->activated(prazo->currentIndex());
    leave(prazo);
    admissao->setFocus();
    admissao->setCursorPosition(0);
    QTest::keyClicks(admissao, "01022024");
    leave(admissao);
    QCOMPARE(d.value("dataregistro").toDate(), QDate(2024, 2, 1));
    QCOMPARE(d.value("DataDe").toDate(), QDate(2024, 2, 1));
    // 45 days that include the first one: 01/02/2024 to 16/03/2024, with 29 days in that February.
    QCOMPARE(d.value("DataAte").toDate(), QDate(2024, 3, 16));
    // The extension list chosen: the end moves on.
    prazo2->setFocus();
    prazo2->setCurrentIndex(prazo2->findText("45"));
    emit prazo2->activated(prazo2->currentIndex());
    leave(prazo2);
    QCOMPARE(d.value("DataAte").toDate(), QDate(2024, 4, 30));
    // "Considera contrato experiência" ticked off clears both dates.
    considera->setChecked(true);
    considera->click();
    QCOMPARE(d.value("ConsideraExp").toString(), QStringLiteral("N"));
    QVERIFY(d.value("DataDe").isNull());
    QVERIFY(d.value("DataAte").isNull());

    // A registered function chosen in "Cargo atual": its salary and the salary in words.
    auto *cargo = a.registro->findChild<ChoiceCombo *>("cargo");
    QVERIFY(cargo);
    cargo->setFocus();
    QApplication::processEvents();
    QCOMPARE(d.value("salario").toDouble(), 900.0); // entering the list keeps the salary
    cargo->setCurrentIndex(cargo->findText("Pedreiro"));
    emit cargo->activated(cargo->currentIndex());
    QCOMPARE(d.value("salario").toDouble(), 2000.0);
    QVERIFY(!d.value("SalarioExtenso").toString().isEmpty());
    auto *salario = a.registro->findChild<MoneyEdit *>("salario");
    QVERIFY(salario && salario->isReadOnly());
    // The field is read-only but follows the function at once, in the display form for amounts.
    QCOMPARE(salario->text(), QStringLiteral("2,000.00"));

    // 00:00 left in an end time clears it and leaves the hour-bank flag alone.
    auto *ha3 = a.registro->findChild<TimeEdit *>("HA3");
    QVERIFY(ha3);
    ha3->setFocus();
    QTest::keyClicks(ha3, "0000");
    leave(ha3);
    QVERIFY(d.value("HA3").toString().isEmpty());
    // Only a start time has to do with this flag; clearing an end time leaves it as it was.
    QCOMPARE(d.value("Calc3").toString(), QStringLiteral("S"));

    // "Possui deficiência ?" answered "Não": the kind is cleared and cannot be chosen.
    a.PageControl1->setCurrentIndex(0);
    auto *possui = a.pessoais->findChild<RadioChoice *>("PossuiDefi");
    auto *qual = a.pessoais->findChild<RadioChoice *>("Deficiencia");
    QVERIFY(possui && qual);
    // The stored answer is "S", so the kind of disability can be chosen at first. The click on
    // "Não" has to disable it and also empty it, or the old kind would be saved next to an answer
    // that denies it.
    QVERIFY(qual->isEnabled());
    QRadioButton *nao = nullptr;
    for (QRadioButton *b : possui->findChildren<QRadioButton *>())
        if (b->text() == QStringLiteral("Não"))
            nao = b;
    QVERIFY(nao);
    nao->click();
    QVERIFY(!qual->isEnabled());
    QVERIFY(d.value("Deficiencia").isNull());
    QCOMPARE(d.value("PossuiDefi").toString(), QStringLiteral("N"));

    QVERIFY(a.record().post());
    // CONCAT_WS skips null values, so IFNULL puts a dash in their place and keeps the positions
    // fixed.
    QCOMPARE(f.scalar("SELECT CONCAT_WS('|', dataregistro, salario, PossuiDefi, IFNULL(Deficiencia, '-'), IFNULL(DataAte, '-')) "
                      "FROM registro WHERE numero = '00000001'")
                 .toString(),
             QStringLiteral("2024-02-01|2000|N|-|-"));
}

// A new row meets a key that is already stored. The program gives up the new row, moves to the
// employee who holds the key and reports the command as done, since nothing is left to save.
void TestRecord::f2OnADuplicateSaysItOnce()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    Dataset &d = a.record().dataset();
    // Closes the edit that open() started, so that only the new row is pending.
    QVERIFY(a.record().post());
    // A new row whose key another clerk has just taken.
    QVERIFY(d.append().ok());
    d.setValue("numero", "00000007");
    d.setValue("Empresa", "Filial 01 Serviços Ltda");
    d.setValue("funcionario", "OUTRA");
    DataModuleEmployeeRow row;
    QString why;
    QVERIFY(row.post(&why)); // F2: nothing is left pending, the command goes on
    QCOMPARE(f.script.texts(), QStringList{"Matrícula já cadastrada nesta empresa!"});
    // The typed name is gone and the record shows the holder of number 00000007.
    QCOMPARE(a.record().funcionario(), QStringLiteral("CARLA"));
}

// Leaving a field for a button that also saves asks for two posts in a row. If the server refuses,
// one message is enough, the command must not go on, and the typing must stay.
void TestRecord::refusalOnLeavingForAControlIsToldOnce()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    QVERIFY(f.sql("CREATE TRIGGER recusa BEFORE UPDATE ON registro FOR EACH ROW "
                  "IF NEW.funcionario = 'RECUSADO' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'; END IF"));
    EmployeeRecordArea &a = f.open();
    // A button of the main window that takes the focus and runs a command posting first, as the
    // menu's commands do.
    auto *button = new QPushButton(QStringLiteral("Busca"), &a);
    button->setFocusPolicy(Qt::StrongFocus);
    button->show();
    DataModuleEmployeeRow row;
    int opened = 0;
    // The action posts first and returns whether the command may continue, so the counter rises
    // only when a window would have opened.
    QObject::connect(button, &QPushButton::clicked, [&] {
        ShellEnv env{context(), row, &a, {}, {}};
        if (PreActions::posta()(env))
            ++opened;
    });
    auto *other = new QLineEdit(&a);
    other->show();
    QLineEdit *nome = nameEdit(a);
    // Messages are cleared after the typing, so the count that follows belongs to the exit alone.
    const auto typeRefused = [&] {
        nome->setFocus();
        nome->selectAll();
        QTest::keyClicks(nome, "RECUSADO");
        f.script.clear();
    };
    const auto keptInEdit = [&] {
        QVERIFY(a.record().dataset().isEditing());
        QCOMPARE(nome->text(), QStringLiteral("RECUSADO"));
        QCOMPARE(a.record().funcionario(), QStringLiteral("RECUSADO"));
        QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000005' AND Empresa = 'Filial 01 Serviços Ltda'").toString(),
                 QStringLiteral("ANA"));
    };

    // Clicking the button straight from the field: one message, no window, the typing kept.
    typeRefused();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    // The button does get the focus: the refusal does not pull the clerk back to the field, but
    // the row stays in edit.
    QVERIFY(button->hasFocus());
    QCOMPARE(f.script.texts().size(), 1);
    QVERIFY2(f.script.last().contains("recusado"), qPrintable(f.script.last()));
    QCOMPARE(opened, 0);
    keptInEdit();

    // Any other control: the leaving post is refused once.
    typeRefused();
    other->setFocus();
    QApplication::processEvents();
    QCOMPARE(f.script.texts().size(), 1);
    keptInEdit();
    // The clerk fixes the name: the next exit posts it.
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, "ANA CORRIGIDA");
    // The refusal before must not block a later save; with an accepted name the next exit stores
    // it in silence.
    f.script.clear();
    other->setFocus();
    QApplication::processEvents();
    QVERIFY(f.script.texts().isEmpty());
    QCOMPARE(f.scalar("SELECT funcionario FROM registro WHERE numero = '00000005' AND Empresa = 'Filial 01 Serviços Ltda'").toString(),
             QStringLiteral("ANA CORRIGIDA"));
}

// The list of companies on the admission tab is both a display and a command: it shows the
// employee's company, and a choice in it moves him. After a choice that has no effect it must go
// back, or it would show a company he does not belong to.
void TestRecord::companyListShowsTheEmployeesCompany()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Gama')"));
    EmployeeRecordArea &a = f.open();
    QComboBox *lista = a.admissionais->companyChange;
    // The clerk picks a company from the list's pop-up.
    const auto escolhe = [lista](const QString &nome) {
        lista->setFocus();
        lista->setCurrentIndex(lista->findText(nome));
        emit lista->textActivated(nome);
    };
    a.PageControl1->setCurrentIndex(a.PageControl1->indexOf(a.admissionais->parentWidget()->parentWidget()));
    QVERIFY(a.record().locate("00000005", "Filial 01 Serviços Ltda"));
    QCOMPARE(lista->currentText(), QStringLiteral("Filial 01 Serviços Ltda"));
    // After a navigator move the row is not in edit: choosing a company moves nothing, says
    // nothing, and the list goes back to the employee's company.
    a.navigate(1);
    QVERIFY(!a.record().dataset().isEditing());
    const QString empresa = a.record().empresa();
    QCOMPARE(lista->currentText(), empresa);
    f.script.clear();
    escolhe("Gama");
    QCOMPARE(lista->currentText(), empresa);
    QCOMPARE(a.record().empresa(), empresa);
    QVERIFY(f.script.texts().isEmpty());
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM registro WHERE Empresa = 'Gama'").toInt(), 0);
    // Another employee: the list follows.
    QVERIFY(a.record().locate("00000005", "Padaria Pão Dourado Ltda"));
    QCOMPARE(lista->currentText(), QStringLiteral("Padaria Pão Dourado Ltda"));
    // A refused move (Filial 01 Serviços Ltda already has 00000005) puts the old company back in the list too.
    escolhe("Filial 01 Serviços Ltda");
    QCOMPARE(f.script.last(), QStringLiteral("Matrícula já cadastrada nesta empresa!"));
    QCOMPARE(a.record().empresa(), QStringLiteral("Padaria Pão Dourado Ltda"));
    QCOMPARE(lista->currentText(), QStringLiteral("Padaria Pão Dourado Ltda"));
    // A move that goes through shows the new company.
    escolhe("Gama");
    QCOMPARE(f.script.last(), QStringLiteral("Alteração realizada com sucesso"));
    QCOMPARE(a.record().empresa(), QStringLiteral("Gama"));
    QCOMPARE(lista->currentText(), QStringLiteral("Gama"));
    // The navigator walks the server's order after a move, also one that puts the employee ahead
    // of the row before it.
    const auto shown = [&a] { return a.record().numero() + "|" + a.record().empresa(); };
    // With the same number the company decides the order, so the employee in Gama now follows the
    // one in the first company.
    QTest::mouseClick(a.anterior, Qt::LeftButton);
    QCOMPARE(shown(), QStringLiteral("00000005|Filial 01 Serviços Ltda"));
    QTest::mouseClick(a.proximo, Qt::LeftButton);
    QCOMPARE(shown(), QStringLiteral("00000005|Gama"));
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Abc')"));
    // The company was added after the list had been filled, so it is filled again before the
    // choice.
    a.admissionais->fillCompanies();
    // The employee was reached with the navigator, which leaves the row closed, and a move needs
    // it in edit.
    QVERIFY(a.record().edit());
    escolhe("Abc");
    QCOMPARE(f.script.last(), QStringLiteral("Alteração realizada com sucesso"));
    // "Abc" sorts ahead of the first company, so the moved employee now stands at the top: next
    // leads to the neighbour who used to be before him.
    QTest::mouseClick(a.proximo, Qt::LeftButton);
    QCOMPARE(shown(), QStringLiteral("00000005|Filial 01 Serviços Ltda"));
    QTest::mouseClick(a.anterior, Qt::LeftButton);
    QCOMPARE(shown(), QStringLiteral("00000005|Abc"));
    // Already on the first row, going back stays there.
    QTest::mouseClick(a.anterior, Qt::LeftButton);
    QCOMPARE(shown(), QStringLiteral("00000005|Abc"));
}

// The description is stored with markup, but rows from before hold plain text. Both must be shown
// properly, and the plain ones must not be rewritten just because another field of the row was
// saved.
void TestRecord::disabilityDescriptionIsRichText()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    // An older row whose description was stored without markup.
    QVERIFY(f.sql("UPDATE registro SET DescreDef = 'Perda auditiva\nlado esquerdo' WHERE numero = '00000005' AND Empresa = 'Padaria Pão Dourado Ltda'"));
    EmployeeRecordArea &a = f.open();
    auto *texto = a.pessoais->findChild<RichTextEdit *>("DescreDef");
    QVERIFY(texto);
    QVERIFY(a.record().locate("00000005", "Filial 01 Serviços Ltda"));
    // The editor sits in a panel, which is shown first so that it can take the focus.
    a.pessoais->painelDescricao->show();
    texto->setFocus();
    QTest::keyClicks(texto, "Visao monocular");
    QVERIFY(a.record().dataset().isEditing());
    QVERIFY(a.record().post());
    const QString stored =
        f.scalar("SELECT DescreDef FROM registro WHERE numero = '00000005' AND Empresa = 'Filial 01 Serviços Ltda'").toString();
    // The typed words must be inside text that Qt recognises as markup, which plain text would not
    // be.
    QVERIFY2(Qt::mightBeRichText(stored) && stored.contains("Visao monocular"), qPrintable(stored));
    // The plain text is shown line by line, and posting another change leaves it as stored.
    QVERIFY(a.record().locate("00000005", "Padaria Pão Dourado Ltda"));
    QCOMPARE(texto->toPlainText(), QStringLiteral("Perda auditiva\nlado esquerdo"));
    QLineEdit *nome = nameEdit(a);
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, "DAVI S.");
    QVERIFY(a.record().post());
    // Only the name was changed, so the old text is still there with its line break and without
    // any markup.
    QCOMPARE(f.scalar("SELECT DescreDef FROM registro WHERE numero = '00000005' AND Empresa = 'Padaria Pão Dourado Ltda'").toString(),
             QStringLiteral("Perda auditiva\nlado esquerdo"));
    // Back on the first employee, the stored markup is turned into the words alone, with no tags
    // on the screen.
    QVERIFY(a.record().locate("00000005", "Filial 01 Serviços Ltda"));
    QCOMPARE(texto->toPlainText(), QStringLiteral("Visao monocular"));
}

// As with any Q_OBJECT class declared in a source file, the moc output has to be included after
// the class.
QTEST_MAIN(TestRecord)
#include "tst_record.moc"
