/*
 * Drives the financial tab of the employee record against a real database: entries, advances,
 * receipts, termination and notices, and then the statistics bar. Each test makes its own
 * RecordFixture, seeds the tables, and only then calls open(), so the window starts on the seeded
 * rows. From there a test either calls the tab's methods directly or sends focus, keys and clicks
 * to the widgets. Results are read from three places: the dataset for what is being typed, SQL for
 * what was stored, and f.script for the messages shown. Printed documents are caught by Shown
 * instead of reaching the preview.
 */
#include "core/data/table_rules.h"
#include "employees/record/employee_record.h"
#include "employees/record/financial/financeiro_advances.h"
#include "employees/record/financial/financeiro_entries.h"
#include "employees/record/financial/financeiro_receipt_panel.h"
#include "employees/record/financial/financeiro_receipts.h"
#include "employees/record/financial/financeiro_termination.h"
#include "employees/record/financial/tab_financeiro.h"
#include "employees/record/panels/statistics_bar.h"
#include "employees/record/tabs/detail_tab.h"
#include "employees/scanning/scan_window.h"
#include "platform/dataset/dataset.h"
#include "platform/report/output/preview.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/editors/time_edit.h"
#include "tests/employees/record_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The inserts are chained with &&, so the first one that fails stops the rest and the caller's
// QVERIFY reports it. Passing false leaves out only the row in empresas; the employee still names
// 'Alfa' as his company.
bool seed(RecordFixture &f, bool withCompany = true)
{
    return (!withCompany || f.sql("INSERT INTO empresas (NomeEmpresa, CidadeEmpresa) VALUES ('Alfa', 'Campinas')"))
        && f.sql("INSERT INTO titular (Empresa, TextoRecibo) VALUES ('Matriz', 'Rodapé antigo')")
        && f.sql("INSERT INTO registro (numero, Empresa, funcionario, salario, CargaMes, dtnascimento, admissao) "
                 "VALUES ('00000001', 'Alfa', 'ANA', 1000.29, 220, '1990-03-10', '2020-03-10')");
}

// Call it after f.open(): the tab is looked up among the children of the area, and the pointer is
// dereferenced as found.
FinanceiroTab &financeiro(RecordFixture &f)
{
    auto *tab = f.area->findChild<FinanceiroTab *>();
    return *tab;
}

// A scanner with one device that always gives a small page.
struct PageScanner : Scanner {
    QList<ScannerDevice> devices(QString *) override { return {{"fake:0", "Fake"}}; }
    ScanResult scan(const QString &) override
    {
        QImage page(40, 30, QImage::Format_RGB32);
        page.fill(Qt::white);
        return {page, {}};
    }
};

// The documents the preview would have shown.
struct Shown {
    // One entry for each document, holding its pieces of text, so the size of the list tells how
    // many times something was printed.
    QList<QStringList> texts;
    Shown()
    {
        // The handler is shared by the whole program and keeps a pointer to this object, so a
        // Shown has to exist before the print it is to catch.
        Report::Preview::setHandler([this](const Report::Document &doc, Report::Preview::Mode) { texts << doc.texts(); });
    }
    // Takes the handler away together with the object; a later preview would otherwise write into
    // a list that is gone.
    ~Shown() { Report::Preview::setHandler({}); }
};

} // namespace

class TestFinancialTab : public QObject {
    Q_OBJECT
private slots:
    void entriesDefaultsAndExits();
    void balanceReadsAsMoney();
    void advanceExitsCutValueAndPercent();
    void instalmentPanel();
    void statementPrintsOrSaysWhyNot();
    void scannedDocumentOfAnEntry();
    void receiptNeedsTheCompanyAndStoresTheFooter();
    void rubricsCalculatorAndDeletion();
    void terminationRowStartedByTyping();
    void terminationRowStartedMeanwhileByAnotherClerk();
    void terminationFormOfAnEmployeeWithoutRubrics();
    // Qt Test pairs this with the slot of the same name without "_data", and runs that slot once
    // for each row added here.
    void noticeLettersPrintWhatWasTyped_data();
    void noticeLettersPrintWhatWasTyped();
    void duplicateRubricKeepsTheTyping();
    void rubricTypeFollowsTheNextEmployee();
    void statisticsBarFollowsTheFilter();
};

namespace {

// Starting point of the tests that work the termination tab with real keys and clicks. The outer
// page is chosen first, then the tab inside it.
TerminationTab &showTermination(RecordFixture &f)
{
    FinanceiroTab &fin = financeiro(f);
    f.area->PageControl1->setCurrentWidget(&fin);
    fin.pages->setCurrentWidget(fin.termination);
    return *fin.termination;
}

// Compares the whole caption and gives the first button that has it, or null. Callers pass the
// result straight to mouseClick(), so the caption has to be on a button under the given widget.
QPushButton *captioned(QWidget *in, const QString &caption)
{
    for (QPushButton *b : in->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

} // namespace

void TestFinancialTab::entriesDefaultsAndExits()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    EntriesTab &t = *financeiro(f).entries;
    t.attach();
    // A new entry is filled in before anything is typed: number and company come from the open
    // employee, date and hour from the clock.
    t.newEntry();
    Dataset &d = *t.dataset();
    QCOMPARE(d.state(), Dataset::State::Insert);
    QCOMPARE(d.value("Matricula").toString(), QStringLiteral("00000001"));
    QCOMPARE(d.value("Empresa").toString(), QStringLiteral("Alfa"));
    QCOMPARE(d.value("Data").toDate(), QDate(2025, 3, 10));
    QCOMPARE(d.value("Hora").toString(), QStringLiteral("09:30"));
    // Emptied, both come back when left.
    d.setValue("Hora", QVariant());
    d.setValue("Data", QVariant());
    // The clock is moved to another day and hour before the fields are left, so the values that
    // come back can only be the present time and not the ones the entry started with.
    Clock::setFixed(QDateTime(QDate(2025, 3, 11), QTime(14, 5)));
    t.fillEmptyDateAndHour();
    QCOMPARE(d.value("Hora").toString(), QStringLiteral("14:05"));
    QCOMPARE(d.value("Data").toDate(), QDate(2025, 3, 11));
    QVERIFY(t.post());
    // CONCAT gives NULL as soon as one part is NULL, so this one comparison also proves that none
    // of the four columns was left empty.
    QCOMPARE(f.scalar("SELECT CONCAT(Matricula, Empresa, Data, Hora) FROM lancamentos").toString(),
             QStringLiteral("00000001Alfa2025-03-1114:05"));

    // The entry's document: picked, opened, cleared.
    QTemporaryDir folder;
    const QString file = folder.filePath("recibo.pdf");
    // Opening for writing is enough to create the empty file; it is closed again when the
    // temporary QFile goes.
    QFile(file).open(QIODevice::WriteOnly);
    f.script.chooseFile(file);
    t.pickDocument();
    // The row had been stored, and picking a document opens it for editing again. The path is only
    // in the dataset until post().
    QCOMPARE(d.state(), Dataset::State::Edit);
    QCOMPARE(d.value("CaminhoDocumento").toString(), file);
    QVERIFY(t.post());
    // "Visualiza" hands the file to the desktop; one that has gone is told.
    QFile::remove(file);
    f.script.clear();
    t.viewDocument();
    QCOMPARE(f.script.last(), QStringLiteral("The specified file was not found."));
    t.clearDocument();
    QVERIFY(t.post());
    // Clearing leaves NULL in the column, not an empty text.
    QVERIFY(f.scalar("SELECT CaminhoDocumento FROM lancamentos").isNull());
}

void TestFinancialTab::balanceReadsAsMoney()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    // The account's Tipo decides the sign, as both entries hold a positive Valor: 1,235,616.24
    // under 'C' less 200.00 under 'D' gives 1,235,416.24.
    QVERIFY(f.sql("INSERT INTO conta (Descricao, Tipo) VALUES ('Prêmio', 'C'), ('Vale', 'D')"));
    QVERIFY(f.sql("INSERT INTO lancamentos (Matricula, Empresa, Data, Hora, Conta, Descricao, Valor) VALUES "
                  "('00000001', 'Alfa', '2025-03-01', '09:00', 'Prêmio', 'Prêmio', 1235616.24), "
                  "('00000001', 'Alfa', '2025-03-02', '09:00', 'Vale', 'Vale', 200)"));
    f.open();
    EntriesTab &t = *financeiro(f).entries;
    t.attach();
    auto *saldo = qobject_cast<QLineEdit *>(t.editor("Saldo"));
    QVERIFY(saldo);
    // The text of the editor is compared, not its number, so the thousands separators and the two
    // decimals are part of the check.
    QCOMPARE(saldo->text(), QStringLiteral("1,235,416.24"));
}

void TestFinancialTab::advanceExitsCutValueAndPercent()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    AdvancesTab &t = *financeiro(f).advances;
    t.attach();
    t.newAdvance();
    Dataset &d = *t.dataset();
    QCOMPARE(d.value("Salario").toDouble(), 1000.29);
    QCOMPARE(d.value("Hora").toTime(), QTime(9, 30));
    auto *percentual = qobject_cast<MoneyEdit *>(t.editor("Percentual"));
    auto *valor = qobject_cast<MoneyEdit *>(t.editor("Valor"));
    auto *salario = qobject_cast<MoneyEdit *>(t.editor("Salario"));
    percentual->setValue(33.33);
    // setValue() only fills the editor. The step that a clerk sets off by leaving the field is
    // called here by hand, and the same goes for percentFromValue().
    t.valueFromPercent();
    QCOMPARE(d.value("Valor").toDouble(), 333.4); // 333.39665.. cut to 333.396, paid to the cent
    valor->setValue(500);
    // 500 / 1000.29 is 49.98550..%. Rounding to three decimals would give 49.986, so the expected
    // 49.985 tells cutting from rounding.
    t.percentFromValue();
    QCOMPARE(d.value("Percentual").toDouble(), 49.985); // 49.98550.. cut
    // No salary: no percentage of it, the fields stay as they were.
    salario->setValue(0);
    // The 700 stays in the editor: with a salary of 0 there is nothing to divide by, the method
    // leaves early, and the dataset keeps the 500 and 49.985 of the step before.
    valor->setValue(700);
    t.percentFromValue();
    QCOMPARE(d.value("Percentual").toDouble(), 49.985);
    QCOMPARE(d.value("Valor").toDouble(), 500.0);
}

void TestFinancialTab::instalmentPanel()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    AdvancesTab &t = *financeiro(f).advances;
    t.attach();
    t.showInstalments();
    t.start()->setText("10/03/2025");
    t.hour()->setText("09:30");
    t.total()->setValue(1000);
    t.count()->setText("3");
    t.text()->setPlainText("antes");
    t.updateInstalment();
    // 1000 / 3 is cut to three decimals for the panel; the rows stored further down hold 333.33.
    QCOMPARE(t.instalment()->value().toDouble(), 333.333);
    // The text is written anew as a whole, so the "antes" typed before is gone.
    QCOMPARE(t.text()->toPlainText(),
             QStringLiteral("Parcelamento de R$ 1,000.00 em 3 parcelas de R$ 333.333 iniciando em 10/03/2025"));
    // A count of 0 leaves the value and the text.
    t.count()->setText("0");
    // The guard keeps 1000 from being divided by 0, and what the panel showed for 3 instalments
    // stays.
    t.updateInstalment();
    QCOMPARE(t.instalment()->value().toDouble(), 333.333);
    QVERIFY(t.text()->toPlainText().startsWith("Parcelamento"));
    // A bad date writes nothing.
    t.count()->setText("3");
    // February has no 31st, so the text has the form of a date without being one. Nothing may be
    // stored in this case, not even the first instalment.
    t.start()->setText("31/02/2025");
    t.registerInstalments();
    QCOMPARE(f.script.last(), QStringLiteral("Data inválida!"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM adiantamentos").toInt(), 0);
    t.start()->setText("10/03/2025");
    t.registerInstalments();
    // Filtering on the value checks the number of rows and the amount of each in one query.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM adiantamentos WHERE Valor = 333.33").toInt(), 3);
    QVERIFY(t.instalmentPanel()->isHidden());
    // The grid is given time to catch up, as its rows may arrive only after events have run.
    QTRY_COMPARE(t.grid()->model()->rowCount(), 3);
}

void TestFinancialTab::statementPrintsOrSaysWhyNot()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    QVERIFY(f.sql("INSERT INTO conta (Descricao, Tipo) VALUES ('Vale', 'D')"));
    QVERIFY(f.sql("INSERT INTO lancamentos (Matricula, Empresa, Data, Hora, Conta, Descricao, Valor) VALUES "
                  "('00000001', 'Alfa', '2025-03-05', '10:00', 'Vale', 'vale de março', 50)"));
    f.open();
    EntriesTab &t = *financeiro(f).entries;
    Shown shown;
    t.showStatementPanel();
    // The panel opens with both dates empty, and the refusal comes before a document is made: the
    // list of shown documents stays at 0.
    QVERIFY(!t.printStatement()); // no period typed
    QCOMPARE(f.script.last(), QStringLiteral("Data inválida!"));
    QCOMPARE(shown.texts.size(), 0);
    t.fromDate()->setText("01/03/2025");
    t.toDate()->setText("31/03/2025");
    QVERIFY(t.printStatement());
    QCOMPARE(shown.texts.size(), 1);
    QVERIFY(shown.texts[0].contains("vale de março"));
    // The entry is stored as 50; the minus sign comes from its account, which is of type 'D'.
    QVERIFY(shown.texts[0].contains("-50.00"));
    // A statement that was printed closes the panel. The refused one below leaves it open, so that
    // the dates can be corrected.
    QVERIFY(t.statementPanel()->isHidden());
    // A period ending before it starts is refused at the press, once, and prints nothing.
    // The record's page holding the financial tab (it scrolls), then the entries.
    for (QWidget *page = &financeiro(f); page; page = page->parentWidget())
        if (f.area->PageControl1->indexOf(page) >= 0)
            f.area->PageControl1->setCurrentWidget(page);
    // Both levels of pages have to be in front, as the button must be visible to take the focus
    // and the key.
    financeiro(f).pages->setCurrentWidget(&t);
    t.showStatementPanel();
    t.fromDate()->setText("31/03/2025");
    t.toDate()->setText("01/03/2025");
    f.script.clear();
    QPushButton *print = nullptr;
    for (QPushButton *b : t.statementPanel()->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Imprimir"))
            print = b;
    QVERIFY(print && print->isVisible());
    // The clerk tabs from the end date onto the button and presses it.
    print->setFocus(Qt::TabFocusReason);
    QTest::keyClick(print, Qt::Key_Space);
    // Moving the focus and pressing the button are two chances to complain about the same period;
    // a count of 1 fails if both of them do.
    QTRY_COMPARE(f.script.texts().size(), 1);
    // Named by the caption over the two dates.
    QCOMPARE(f.script.last(), QStringLiteral("O período \"PERÍODO\" termina (01/03/2025) antes de começar (31/03/2025). Corrija o período."));
    // Still the one document from the good period above.
    QCOMPARE(shown.texts.size(), 1);
    QVERIFY(t.statementPanel()->isVisible());
    t.toDate()->setText("31/03/2025");
    // A query that fails prints nothing and says why.
    QVERIFY(f.sql("DROP TABLE conta"));
    // With the table gone the query can't run, although the period is valid again. This part stays
    // at the end because the earlier steps need conta.
    t.showStatementPanel();
    QVERIFY(!t.printStatement());
    QCOMPARE(shown.texts.size(), 1);
    QVERIFY(f.script.last().startsWith("Não foi possível gerar o relatório: "));
}

void TestFinancialTab::scannedDocumentOfAnEntry()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    QTemporaryDir folder;
    // The folder has to be in the employee's row before open(), since the scanned file is saved
    // there.
    QVERIFY(f.sql(QString("UPDATE registro SET PastaDocumentos = '%1'").arg(folder.path())));
    QVERIFY(f.sql("INSERT INTO lancamentos (Registro, Matricula, Empresa, Data, Descricao) VALUES "
                  "(7, '00000001', 'Alfa', '2025-03-05', 'vale')"));
    PageScanner scanner;
    // The program is given a pointer to a local object, which has to be taken back before the test
    // returns.
    Scanners::setCurrent(&scanner);
    f.open();
    EntriesTab &t = *financeiro(f).entries;
    t.attach();
    // Closed without saving: the entry stays as it was.
    whenShown<TForm124>([](TForm124 *w) { w->reject(); });
    t.scanDocument();
    QVERIFY(f.scalar("SELECT CaminhoDocumento FROM lancamentos").isNull());
    // The window's answers are arranged before scanDocument() opens it: one page is taken from the
    // scanner and then saved.
    whenShown<TForm124>([](TForm124 *w) {
        w->obterImagem();
        w->salvar();
    });
    t.scanDocument();
    Scanners::setCurrent(nullptr);
    // The file name joins the employee's number 00000001 and the entry's Registro 7 after "Lanc_",
    // which gives Lanc_000000017.jpg.
    const QString expected = QDir::toNativeSeparators(folder.filePath("Lanc_000000017.jpg"));
    // The test calls no post() here: saving in the scan window is enough for the path to reach the
    // database.
    QCOMPARE(f.scalar("SELECT CaminhoDocumento FROM lancamentos").toString(), expected);
    QVERIFY(QFile::exists(expected));
    // The path is also left in the shared context, in the same native form as in the table.
    QCOMPARE(context().ArquivoDigitalizado, expected);
}

void TestFinancialTab::receiptNeedsTheCompanyAndStoresTheFooter()
{
    RecordFixture f;
    REQUIRE_DB(f);
    // Seeded without the company on purpose, so that the first try finds none.
    QVERIFY(seed(f, false));
    QVERIFY(f.sql("INSERT INTO recibos (Matricula, Empresa, Data, Valor, Descricao) VALUES "
                  "('00000001', 'Alfa', '2025-03-10', 1250.5, 'Reembolso')"));
    f.open();
    ReceiptsTab &t = *financeiro(f).receipts;
    t.attach();
    Shown shown;
    // No company: no panel, no message.
    t.showPanel();
    QVERIFY(t.panel()->isHidden());
    QVERIFY(f.script.shown.isEmpty());
    // Added while the record is open. The panel appears on the next try, so the company is looked
    // up at each showPanel() and not just once at opening.
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa, CidadeEmpresa) VALUES ('Alfa', 'Campinas')"));
    t.showPanel();
    QVERIFY(!t.panel()->isHidden());
    QCOMPARE(t.panel()->footer()->toPlainText(), QStringLiteral("Rodapé antigo"));
    t.panel()->footer()->setPlainText("Recebi a quantia acima.");
    QVERIFY(t.panel()->printReceipt());
    // Printing stores the footer by itself, before the panel is closed.
    QCOMPARE(f.scalar("SELECT TextoRecibo FROM titular").toString(), QStringLiteral("Recebi a quantia acima."));
    QCOMPARE(shown.texts.size(), 1);
    QVERIFY(shown.texts[0].contains("UM MIL E DUZENTOS E CINQUENTA REAIS E CINQUENTA CENTAVOS"));
    QVERIFY(shown.texts[0].contains("Recebi a quantia acima."));
    // Closing the panel stores the footer too.
    t.showPanel();
    t.panel()->footer()->setPlainText("Outro texto");
    t.panel()->closePanel();
    QCOMPARE(f.scalar("SELECT TextoRecibo FROM titular").toString(), QStringLiteral("Outro texto"));

    // Another clerk changes the footer while it is shown here: this clerk is told, the panel stays
    // with his text, and closing again writes it over the other's.
    t.showPanel();
    t.panel()->footer()->setPlainText("Recebi, dou quitação.");
    // Written straight to the table after the panel has read the old footer, which is how a second
    // clerk's save looks from here.
    QVERIFY(f.sql("UPDATE titular SET TextoRecibo = 'Texto do outro escriturário'"));
    f.script.clear();
    t.panel()->closePanel();
    QCOMPARE(f.script.shown.size(), 1);
    QVERIFY(!t.panel()->isHidden());
    QCOMPARE(f.scalar("SELECT TextoRecibo FROM titular").toString(), QStringLiteral("Texto do outro escriturário"));
    // Nothing is typed between the two calls. The first one told the clerk and wrote nothing; the
    // second takes that as known and stores his text.
    t.panel()->closePanel();
    QVERIFY(t.panel()->isHidden());
    QCOMPARE(f.scalar("SELECT TextoRecibo FROM titular").toString(), QStringLiteral("Recebi, dou quitação."));

    // Without the head office's row the footer starts it.
    QVERIFY(f.sql("DELETE FROM titular"));
    // With titular empty there is no row to update, so closing has to insert one. The query below
    // checks that it is exactly one.
    t.showPanel();
    t.panel()->footer()->setPlainText("Recebi a quantia acima.");
    t.panel()->closePanel();
    QCOMPARE(f.scalar("SELECT CONCAT(COUNT(*), ' ', MIN(TextoRecibo)) FROM titular").toString(),
             QStringLiteral("1 Recebi a quantia acima."));
    // The one message is still that of the conflict above; starting the row is done silently.
    QCOMPARE(f.script.shown.size(), 1);
}

void TestFinancialTab::rubricsCalculatorAndDeletion()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    // salcontribui of the termination row is what a new rubric takes as its salbase, so the row
    // has to exist before open().
    QVERIFY(f.sql("INSERT INTO rescisao (Matricula, Empresa, salcontribui) VALUES ('00000001', 'Alfa', 3000)"));
    f.open();
    TerminationTab &t = *financeiro(f).termination;
    t.rubrics()->attach();
    t.newRubric();
    Dataset &d = *t.rubrics()->dataset();
    QCOMPARE(d.value("salbase").toDouble(), 3000.0);
    QCOMPARE(d.value("tipo").toString(), QStringLiteral("C"));
    d.setValue("Rubrica", "50 Saldo de Salário");
    qobject_cast<QLineEdit *>(t.rubrics()->editor("dias"))->setText("10");
    qobject_cast<MoneyEdit *>(t.rubrics()->editor("percentual"))->setValue(50);
    // 50% of 3000 gives 1500. The 10 days typed above take no part in this result.
    t.calculate();
    QCOMPARE(d.value("valor").toDouble(), 1500.0);
    qobject_cast<QLineEdit *>(t.rubrics()->editor("meses"))->setText("15");
    // More than a year's months are brought down to 12, so the 15 typed becomes 12 in the dataset.
    t.monthsLeft();
    QCOMPARE(d.value("meses").toInt(), 12);
    QVERIFY(t.rubrics()->post());
    QCOMPARE(f.scalar("SELECT valor FROM rubricas").toDouble(), 1500.0);
    // The answer is set before the question is asked. A "no" has to leave the row in place, and
    // the same call after a "yes" removes it.
    f.script.no();
    t.deleteRubric();
    QCOMPARE(f.script.last(), QStringLiteral("Deseja apagar realmente a rubrica \"50 Saldo de Salário\" ?"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM rubricas").toInt(), 1);
    f.script.yes();
    t.deleteRubric();
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM rubricas").toInt(), 0);
}

void TestFinancialTab::terminationRowStartedByTyping()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    TerminationTab &t = *financeiro(f).termination;
    // Entered and left without typing: no row.
    QVERIFY(t.ensureTerminationRow());
    // The row prepared by ensureTerminationRow() is dropped when nothing was typed into it, so
    // merely visiting the tab stores nothing.
    QVERIFY(f.area->record().post());
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM rescisao").toInt(), 0);
    QVERIFY(t.ensureTerminationRow());
    auto *codigo = t.findChild<QLineEdit *>("rescisao_codafasta");
    QVERIFY(codigo);
    codigo->setText("K");
    // In Qt setText() does not send textEdited, which is kept for the user's own typing, so the
    // signal is sent by hand. The row counts as typed into from here on.
    emit codigo->textEdited("K");
    QVERIFY(f.area->record().post());
    // Only the code was typed; number and company were put in when the row was started.
    QCOMPARE(f.scalar("SELECT CONCAT(Matricula, Empresa, codafasta) FROM rescisao").toString(),
             QStringLiteral("00000001AlfaK"));
}

// Another clerk stores the employee's termination row while this one types into a row he
// started: the employee keeps one row, and this clerk's typing goes over the other's once seen.
void TestFinancialTab::terminationRowStartedMeanwhileByAnotherClerk()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    TerminationTab &t = *financeiro(f).termination;
    QVERIFY(t.ensureTerminationRow());
    auto *codigo = t.findChild<QLineEdit *>("rescisao_codafasta");
    QVERIFY(codigo);
    codigo->setText("K");
    emit codigo->textEdited("K");
    // The other clerk's row comes after this one was started and before it is saved. It differs in
    // codafasta, 'J' against 'K', and has a causa that this clerk never touched.
    QVERIFY(f.sql("INSERT INTO rescisao (Matricula, Empresa, causa, codafasta) VALUES "
                  "('00000001', 'Alfa', 'Pedido de demissão pelo empregado', 'J')"));
    // The first save has to fail: going through would either give the employee a second row or
    // hide the other's data from this clerk.
    QVERIFY(!f.area->record().post());
    QCOMPARE(f.script.texts(), QStringList{"Outro usuário gravou estes dados enquanto você digitava. O que você digitou "
                                           "está agora sobre o que ele gravou: confira e grave de novo."});
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM rescisao").toInt(), 1);
    QCOMPARE(codigo->text(), QString("K"));
    QVERIFY(f.area->record().post());
    // The second save merges field by field: causa is kept from the other clerk, while codafasta
    // has the K typed here. The leading 1 is the number of rows.
    QCOMPARE(f.scalar("SELECT CONCAT_WS('|', COUNT(*), MIN(causa), MIN(codafasta)) FROM rescisao").toString(),
             QStringLiteral("1|Pedido de demissão pelo empregado|K"));
}

void TestFinancialTab::terminationFormOfAnEmployeeWithoutRubrics()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    TerminationTab &t = *financeiro(f).termination;
    Shown shown;
    QVERIFY(t.printDocument(TerminationTab::Document::Rescisao));
    QCOMPARE(shown.texts.size(), 1);
    // The same 31 dashes as in the test of the form alone, reached this time through the tab and
    // the empty rubrics table.
    QCOMPARE(shown.texts[0].count("-"), 31);
    QVERIFY(t.printDocument(TerminationTab::Document::Homologacao));
    QVERIFY(t.printDocument(TerminationTab::Document::AvisoTrabalhado));
    QCOMPARE(shown.texts.last().count("AVISO PRÉVIO TRABALHADO"), 2);
    // A sum that fails prints nothing.
    QVERIFY(f.sql("DROP TABLE rubricas"));
    // The quittance needs the sum of the rubrics, so it is refused when the table can't be read;
    // the three documents printed before remain the only ones.
    QVERIFY(!t.printDocument(TerminationTab::Document::Quitacao));
    QCOMPARE(shown.texts.size(), 3);
    QVERIFY(f.script.last().startsWith("Não foi possível gerar o relatório: "));
}

void TestFinancialTab::noticeLettersPrintWhatWasTyped_data()
{
    // Both letters go through the same steps, each with its own fixture, and differ only in the
    // button pressed.
    QTest::addColumn<QString>("button");
    QTest::newRow("paid notice") << "Aviso Indenizado";
    QTest::newRow("worked notice") << "Aviso Trabalhado";
}

// The notice dates typed and not yet saved are in the letter; a refused employee row prints
// nothing and says why.
void TestFinancialTab::noticeLettersPrintWhatWasTyped()
{
    QFETCH(QString, button);
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    TerminationTab &t = showTermination(f);
    auto *avisoDe = t.findChild<DateEdit *>("AvisoDe");
    QVERIFY(avisoDe);
    avisoDe->setFocus();
    QTRY_VERIFY(avisoDe->hasFocus());
    avisoDe->selectAll();
    // Only the digits are typed, over the selected old content; the editor puts in the separators,
    // and the letter shows 05/03/2025.
    QTest::keyClicks(avisoDe, "05032025");
    Shown shown;
    QTest::mouseClick(captioned(&t, button), Qt::LeftButton);
    QCOMPARE(f.script.texts(), QStringList());
    QCOMPARE(shown.texts.size(), 1);
    QVERIFY2(shown.texts[0].join('\n').contains("a partir de 05/03/2025"), qPrintable(shown.texts[0].join('\n')));
    // Pressing the button stored the employee's row first, without a separate save. That is why a
    // refusal of the row, forced below, also stops the letter.
    QCOMPARE(f.scalar("SELECT DATE_FORMAT(AvisoDe, '%d/%m/%Y') FROM registro").toString(), QStringLiteral("05/03/2025"));

    // The hook is added to the registered table and not to this window, and a text returned from
    // it refuses the row with that text as the reason.
    TableRegistry::table(QStringLiteral("TblRegistro"))
        .beforePost.add(QStringLiteral("teste.recusa"), [](Dataset &) { return QStringLiteral("Recusado pelo teste"); });
    avisoDe->setFocus();
    avisoDe->selectAll();
    QTest::keyClicks(avisoDe, "07032025");
    // A click within a double click's time of the last print is taken as its second half.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(captioned(&t, button), Qt::LeftButton);
    // Taken out by its name before the checks, because a failing check leaves the function at once
    // and the hook would then refuse rows in the tests that follow.
    TableRegistry::table(QStringLiteral("TblRegistro")).beforePost.remove(QStringLiteral("teste.recusa"));
    // Only the first letter was printed: 07/03/2025 was typed but could not be stored.
    QCOMPARE(shown.texts.size(), 1);
    QVERIFY2(f.script.texts().join('|').contains("Recusado pelo teste"), qPrintable(f.script.texts().join('|')));
}

// "Rubrica para o empregado já cadastrada!": the rubric being typed stays, for the clerk to
// choose another name.
void TestFinancialTab::duplicateRubricKeepsTheTyping()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    // The combo box offers the rubrics listed here, while the employee already has the first of
    // them in rubricas. Choosing it again is what makes the duplicate.
    QVERIFY(f.sql("INSERT INTO cadrubricas (rubrica) VALUES ('50 Saldo de Salário'), ('51 Comissões')"));
    QVERIFY(f.sql("INSERT INTO rubricas (Matricula, Empresa, Rubrica, tipo, valor) VALUES "
                  "('00000001', 'Alfa', '50 Saldo de Salário', 'C', 100)"));
    f.open();
    TerminationTab &t = showTermination(f);
    DetailTab &r = *t.rubrics();
    QTest::mouseClick(captioned(&r, "Nova"), Qt::LeftButton);
    Dataset &d = *r.dataset();
    QCOMPARE(d.state(), Dataset::State::Insert);
    auto *rubrica = qobject_cast<QComboBox *>(r.editor("Rubrica"));
    QVERIFY(rubrica);
    rubrica->setFocus();
    QTRY_VERIFY(rubrica->hasFocus());
    // Typing the first digits is enough to select the whole name.
    QTest::keyClicks(rubrica, "50");
    QCOMPARE(rubrica->currentText(), QStringLiteral("50 Saldo de Salário"));
    auto *dias = qobject_cast<QLineEdit *>(r.editor("dias"));
    dias->setFocus();
    QTest::keyClicks(dias, "12");
    QTest::mouseClick(captioned(&r, "Grava"), Qt::LeftButton);
    QCOMPARE(f.script.texts(), QStringList{"Rubrica para o empregado já cadastrada!"});
    // The refused row is still a new one, and its 12 days are intact both in the dataset and in
    // the editor.
    QCOMPARE(d.state(), Dataset::State::Insert);
    QCOMPARE(d.value("dias").toInt(), 12);
    QCOMPARE(dias->text(), QStringLiteral("12"));
    // Another rubric, and the row is stored with what was typed.
    f.script.clear();
    rubrica->setFocus();
    // Keys that follow each other quickly count as one search. Without the pause the box could
    // look for "5051" instead of starting again at "51".
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(rubrica, "51");
    QCOMPARE(rubrica->currentText(), QStringLiteral("51 Comissões"));
    QTest::mouseClick(captioned(&r, "Grava"), Qt::LeftButton);
    QCOMPARE(f.script.texts(), QStringList{});
    // The 12 days were typed under the refused rubric and not typed again, so finding them here
    // shows that they outlived the refusal.
    QCOMPARE(f.scalar("SELECT CONCAT(Rubrica, ' ', dias) FROM rubricas WHERE Rubrica LIKE '51%'").toString(),
             QStringLiteral("51 Comissões 12"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM rubricas").toInt(), 2);
}

// The credit/debit choice shows the rubric of the employee moved to, once the window is back to
// its events (the rubrics are re-read then, not at each notice of the move).
void TestFinancialTab::rubricTypeFollowsTheNextEmployee()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000002', 'Alfa', 'BIA')"));
    // One rubric for each employee and of opposite types, so that the choice has to change with
    // every move.
    QVERIFY(f.sql("INSERT INTO rubricas (Matricula, Empresa, Rubrica, tipo, valor) VALUES "
                  "('00000001', 'Alfa', '50 Saldo de Salário', 'C', 100), ('00000002', 'Alfa', '51 Comissões', 'D', 20)"));
    f.open();
    TerminationTab &t = showTermination(f);
    auto *credito = t.findChild<QRadioButton *>("TipoCredito");
    auto *debito = t.findChild<QRadioButton *>("TipoDebito");
    QVERIFY(credito && debito);
    QTRY_VERIFY(credito->isChecked());
    QTest::mouseClick(f.area->proximo, Qt::LeftButton);
    QCOMPARE(f.area->record().numero(), QStringLiteral("00000002"));
    // The record has already moved by now, but the choice follows later, so it is waited for and
    // not compared at once.
    QTRY_VERIFY(debito->isChecked());
    QVERIFY(!credito->isChecked());
    QTest::mouseClick(f.area->anterior, Qt::LeftButton);
    QTRY_VERIFY(credito->isChecked());
    QVERIFY(!debito->isChecked());
}

void TestFinancialTab::statisticsBarFollowsTheFilter()
{
    RecordFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    // This second employee has a leaving date, which sets him apart from the seeded one in the
    // counts.
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario, salario, DtDesligamento) VALUES "
                  "('00000002', 'Alfa', 'BIA', 3000, '2025-01-01')"));
    f.open();
    StatisticsBar bar;
    bar.setCurrentIndex(0);
    bar.VerPaineis();
    QStringList totals;
    for (QLabel *l : bar.values(0))
        totals << l->text();
    // Two employees in all, the last figure, and the three before it add up to that: 1 + 0 + 1.
    QCOMPARE(totals, (QStringList{"1", "0", "1", "2"}));
    // Set before the header is clicked, since the panel is worked out on that click. Under this
    // filter one of the two employees of 'Alfa' is counted.
    context().ModoFiltro = 4;
    bar.setCurrentIndex(9); // a click on "Empresa"
    QCOMPARE(bar.title(9)->text(), QStringLiteral("EMPRESA"));
    QCOMPARE(bar.list(9)->rowCount(), 1);
    QCOMPARE(bar.list(9)->item(0, 1)->text(), QStringLiteral("1"));
    // Showing the statistics must not leave its sums in titular: both columns are still NULL in
    // the single row.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM titular WHERE SomaId IS NULL AND QtdSal IS NULL").toInt(), 1);

    // In the main window's left column: choosing the page "Estatística" recomputes the open header.
    QWidget window;
    auto *tabs = new QTabWidget(&window);
    tabs->setObjectName("TabSet1");
    auto *page = new QWidget;
    page->setObjectName("Estatistica");
    new QVBoxLayout(page);
    tabs->addTab(new QWidget, "Menu");
    tabs->addTab(page, "Estatística");
    StatisticsBar *installed = StatisticsBar::installInto(&window);
    // The bar has to hang on the page itself and not on the window passed in.
    QVERIFY(installed && installed->parent() == page);
    // The second call finds the bar in place and gives null.
    QVERIFY(!StatisticsBar::installInto(&window)); // once
    context().ModoFiltro = 1;
    installed->setCurrentIndex(0);
    // Inserted after the header was opened, so that the 3 expected below can come only from a new
    // count.
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario) VALUES ('00000003', 'Alfa', 'CAIO')"));
    // Index 1 is the page "Estatística", added after "Menu". The signal is sent directly in place
    // of a mouse click on the tab.
    emit tabs->tabBarClicked(1);
    QCOMPARE(installed->values(0).last()->text(), QStringLiteral("3"));
}

QTEST_MAIN(TestFinancialTab)
#include "tst_financial_tab.moc"
