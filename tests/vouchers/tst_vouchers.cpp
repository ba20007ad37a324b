/*
 * Drives the voucher windows and their loader against a seeded database and reads back what they
 * produce: PDF text, spreadsheet cells, previews and messages. Most tests follow one path: seed
 * the database, open the window, set April 2024 through april(), press a button or call the output
 * method, and compare the text found with the seeded employees. The expected numbers are tied
 * together across tests, such as ANA's 20 days at 8.80 making 176.00, so a change in the seed data
 * affects several of them.
 */
#include "tests/report/spreadsheet_cells.h"
#include "tests/vouchers/vouchers_fixture.h"

#include "reports/vouchers/receipt_window.h"
#include "reports/vouchers/voucher_loader.h"
#include "reports/vouchers/voucher_reports.h"
#include "reports/vouchers/voucher_window.h"

#include "core/commands/command_registry.h"
#include "platform/widgets/editors/date_edit.h"
#include "tests/support/scripted_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QTest>

namespace {

// The window on April 2024, mode 2 (schedule days), absences of March.
void april(TForm47 &w, int mode = 2)
{
    w.DateEdit1->setDate(QDate(2024, 4, 1));
    w.DateEdit2->setDate(QDate(2024, 4, 30));
    w.VerDias();
    w.RadioGroup3->button(mode)->click();
}

// Returns the text of the PDF opened by this click, or a null string when none was opened.
// Comparing the count before and after keeps an earlier listing from being read again.
QString listing(TForm47 &w, OutputCase &out)
{
    const int before = int(out.opened.size());
    w.button(QStringLiteral("Gera PDF"))->click();
    if (out.opened.size() == before)
        return QString();
    return squeezedLines(pdfText(out.opened.last())).join(QLatin1Char('\n'));
}

} // namespace

// Each test seeds a database of its own, so one may insert rows or drop a table without disturbing
// the next.
class TestVouchers : public QObject {
    Q_OBJECT
private slots:
    void runReadsWithFixedStatements();
    void perEmployeeListing();
    void perCarrierListing();
    void exportReadBack();
    void receipts();
    void singleReceipt();
    void registered();
};

// Checks the loader without a window: the number of statements does not grow with the employees,
// and the results are right for two modes and for a failed read.
void TestVouchers::runReadsWithFixedStatements()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedVouchers(db));
    Vouchers::Settings s;
    s.start = QDate(2024, 4, 1);
    s.end = QDate(2024, 4, 30);
    s.mode = Vouchers::DayMode::Worked;
    s.baseStart = QDate(2024, 3, 1);
    s.baseEnd = QDate(2024, 3, 31);
    Vouchers::EmployeeRun run;
    QString error;
    QVERIFY2(Vouchers::loadEmployeeLines(s, {}, &run, &error), qPrintable(error));
    // Three statements serve all four employees. A loader that queried once per employee would
    // exceed this.
    QCOMPARE(run.statements, 3);
    QStringList got;
    // Each line becomes "company name days/absences/net total", so one comparison covers content
    // and order. DANI has 1 day and 2 absences, and her net days stop at 0.
    for (const auto &l : run.lines)
        got << QStringLiteral("%1 %2 %3/%4/%5 %6")
                   .arg(l.employee.empresa, l.employee.funcionario)
                   .arg(l.result.dias)
                   .arg(l.result.faltas.value_or(-1))
                   .arg(l.result.soma)
                   .arg(l.result.totaltransp.text(1, 3));
    QCOMPARE(got, QStringList({"Filial 01 Serviços Ltda ANA 20/0/20 176.000", "Filial 01 Serviços Ltda BRUNO 3/0/3 24.000", "Filial 01 Serviços Ltda DANI 1/2/0 0.000",
                               "Padaria Pão Dourado Ltda GABI 0/0/0 0.000"}));

    // Mode 0 reads the timetable from the same employee statement: no schedule statement without
    // absences. GABI works Monday only ("" and "00:00" are days off): one Monday left after the
    // holiday of 15/04 in the second half of April.
    db.exec("INSERT INTO feriados (DiaMes) VALUES ('15/04'), ('21/04')");
    // Of the two holidays just inserted, 21/04/2024 is a Sunday and costs GABI nothing; 15/04 is
    // one of her Mondays.
    s.mode = Vouchers::DayMode::Timetable;
    s.absences = false;
    s.start = QDate(2024, 4, 15);
    // The selection is limited to one company, and the same run object is used again: its lines
    // and statement count must describe this call alone.
    QVERIFY(Vouchers::loadEmployeeLines(s, {QStringLiteral("Padaria Pão Dourado Ltda"), {}, Vouchers::Order::Nome}, &run, &error));
    QCOMPARE(run.statements, 2);
    QCOMPARE(run.lines.size(), 1);
    QCOMPARE(run.lines[0].result.dias, 2); // 15, 22 and 29/04 are Mondays; 15/04 a holiday

    // A failing statement stops the run: no line is computed from what was not read.
    db.exec("DROP TABLE escala");
    // Absences are read from the schedule table that was just dropped, so switching them on makes
    // the read fail.
    s.absences = true;
    QVERIFY(!Vouchers::loadEmployeeLines(s, {}, &run, &error));
    QVERIFY(!error.isEmpty());
    // run still held GABI's line from the call before, so this also shows that a failed load
    // clears old results.
    QVERIFY(run.lines.isEmpty());
}

// Covers the listing by employee: what the window fills in by itself, the filter on quantity, the
// order by name and the choice of one company.
void TestVouchers::perEmployeeListing()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedVouchers(db));
    OutputCase out;
    TForm47 w;
    w.show();
    april(w);
    // Filled by VerDias in april(), not typed: the 31 days before 01/04/2024.
    QCOMPARE(w.DateEdit3->date(), QDate(2024, 3, 1));
    QCOMPARE(w.DateEdit4->date(), QDate(2024, 3, 31));
    // The carrier choice is off in this listing; perCarrierListing shows it enabled once the other
    // kind is selected.
    QVERIFY(!w.ComboBox3->isEnabled());
    QVERIFY(!w.CheckBox9->isEnabled());

    QString text = listing(w, out);
    QVERIFY2(text.contains(QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS - VALE TRANSPORTE")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Matriz Central")));
    QVERIFY(text.contains(QStringLiteral("Período: 01/04/2024 a 30/04/2024")));
    QVERIFY(text.contains(QStringLiteral("176.00")));
    QVERIFY(text.contains(QStringLiteral("24.00")));
    // Ticked "Imprimir somente com quantidade": no line of 0, no company left without lines.
    QVERIFY(!text.contains(QStringLiteral("DANI")));
    QVERIFY(!text.contains(QStringLiteral("GABI")));
    QVERIFY(!text.contains(QStringLiteral("CARLA")));
    QVERIFY(!text.contains(QStringLiteral("EDU")));
    // ANA's 20 and BRUNO's 3 days make 23, and 176.00 + 24.00 make 200.00. The report total is the
    // same because only one company still has lines.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Total da empresa\\.+ 23 200\\.00"))), qPrintable(text));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Total do relatório\\.+ 23 200\\.00"))));

    // Without the filter the lines with 0 net days come back, and with DANI and GABI also the
    // second company.
    w.CheckBox2->setChecked(false);
    w.RadioGroup1->button(1)->click(); // by name
    text = listing(w, out);
    QVERIFY(text.contains(QStringLiteral("DANI")));
    QVERIFY(text.contains(QStringLiteral("GABI")));
    QVERIFY(text.indexOf(QStringLiteral("ANA")) < text.indexOf(QStringLiteral("BRUNO")));
    // The name order applies within a company: DANI belongs to the first company and GABI to the
    // second.
    QVERIFY(text.indexOf(QStringLiteral("DANI")) < text.indexOf(QStringLiteral("GABI")));

    // One company: its own name heads the listing.
    w.ComboBox1->setCurrentText(QStringLiteral("Padaria Pão Dourado Ltda"));
    text = listing(w, out);
    QVERIFY(text.contains(QStringLiteral("GABI")));
    QVERIFY(!text.contains(QStringLiteral("ANA")));
    QVERIFY(!text.contains(QStringLiteral("Matriz Central")));
}

// Covers the listing by carrier, where an employee has one line for each carrier used and the
// fares of that carrier are added up.
void TestVouchers::perCarrierListing()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedVouchers(db));
    OutputCase out;
    TForm47 w;
    w.show();
    april(w);
    w.RadioGroup2->button(1)->click();
    QVERIFY(w.ComboBox3->isEnabled());
    QCOMPARE(w.ComboBox3->itemText(0), QStringLiteral("Todas as concessionárias"));

    QString text = listing(w, out);
    QVERIFY2(text.contains(QStringLiteral("RELAÇÃO DE VALE TRANSPORTE POR CONCESSIONÁRIA")), qPrintable(text));
    // ANA's two routes "Viação Sol" "101" are one line with the fares summed.
    QVERIFY2(text.contains(QStringLiteral("00000001 ANA 101 20 0 20 8.80 176.00")), qPrintable(text));
    // BRUNO under both carriers, his long route name whole.
    QVERIFY(text.contains(QStringLiteral("00000002 BRUNO Linha Longa Centro 3 0 3 5.00 15.00")));
    QVERIFY(text.contains(QStringLiteral("00000002 BRUNO 200 3 0 3 3.00 9.00")));
    // Only BRUNO's line is in this total, 3 x 3.00 = 9.00: DANI uses the same carrier but has 0
    // net days and is filtered out.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Total da concessionária\\.+ 3 0 3 9\\.00"))));
    // Days are added per line, so BRUNO's 3 count under both carriers: 20 + 3 + 3 = 26, against 23
    // in the listing by employee. The money agrees in both: 176 + 15 + 9 = 200.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Total da empresa\\.+ 26 0 26 200\\.00"))), qPrintable(text));

    // A chosen carrier takes its users with all their routes.
    w.ComboBox3->setCurrentText(QStringLiteral("Expresso Lua"));
    w.CheckBox2->setChecked(false);
    text = listing(w, out);
    QVERIFY(!text.contains(QStringLiteral("ANA")));
    // This route belongs to the other carrier; it appears because BRUNO also uses the chosen one.
    QVERIFY(text.contains(QStringLiteral("Linha Longa Centro")));
    QVERIFY(text.contains(QStringLiteral("00000004 DANI 300 1 2 0 3.50 0.00")));
}

// Reads the written spreadsheet cell by cell, as "address type:value", so that numbers and dates
// must be stored as such and not as text.
void TestVouchers::exportReadBack()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedVouchers(db));
    OutputCase out;
    TForm47 w;
    w.show();
    april(w);
    QString path;
    // The return value is the number of data rows: ANA and BRUNO, the two with net days.
    QCOMPARE(w.exportSpreadsheet(&path), 2);
    QStringList cells = readCells(path);
    QVERIFY(cells.contains(QStringLiteral("A1 str:Matriz Central")));
    QVERIFY(cells.contains(QStringLiteral("A2 str:Recursos Humanos")));
    QVERIFY(cells.contains(QStringLiteral("A3 str:Registros de Vale Transporte")));
    QVERIFY(cells.contains(QStringLiteral("Y5 str:Valor 6")));
    // Y is the last column, row 6 stays empty between headings and data, and the data starts at
    // row 7.
    QVERIFY(!cells.filter(QRegularExpression(QStringLiteral("^Z5 "))).size());
    QVERIFY(cells.filter(QRegularExpression(QStringLiteral("^[A-Z]6 "))).isEmpty());
    QVERIFY(cells.contains(QStringLiteral("B7 str:00000001")));
    QVERIFY(cells.contains(QStringLiteral("D7 datetime:2020-01-10 00:00:00")));
    QVERIFY(cells.contains(QStringLiteral("E7 int:20")));
    QVERIFY(cells.contains(QStringLiteral("F7 int:0")));
    QVERIFY(cells.contains(QStringLiteral("J7 float:4.4")));
    QVERIFY(cells.contains(QStringLiteral("C8 str:BRUNO")));
    // Two rows fill 7 and 8, so nothing may follow in row 9.
    QVERIFY(cells.filter(QRegularExpression(QStringLiteral("^[A-Z]9 "))).isEmpty());

    w.CheckBox2->setChecked(false);
    w.RadioGroup2->button(1)->click();
    QCOMPARE(w.exportSpreadsheet(&path), 5); // ANA, BRUNO twice, DANI, GABI
    cells = readCells(path);
    QVERIFY(cells.contains(QStringLiteral("J5 str:Vl Unit")));
    QVERIFY(cells.contains(QStringLiteral("K5 str:Total")));
    // By company, carrier and number: BRUNO and DANI under "Expresso Lua", then ANA.
    QVERIFY2(cells.contains(QStringLiteral("E7 str:Expresso Lua")), qPrintable(cells.join('|')));
    QVERIFY(cells.contains(QStringLiteral("H8 int:2"))); // DANI's absences
    QVERIFY(cells.contains(QStringLiteral("J8 float:3.5")));
    QVERIFY(cells.contains(QStringLiteral("C9 str:ANA")));
    QVERIFY(cells.contains(QStringLiteral("J9 float:8.8")));
    // 20 x 8.80 is a whole amount and is read back as an integer, while the unit fare beside it is
    // a float.
    QVERIFY(cells.contains(QStringLiteral("K9 int:176")));
    QVERIFY(cells.filter(QRegularExpression(QStringLiteral("^L"))).isEmpty());
}

// Prints the receipts of one company in three ways: through a preview handler, in the real preview
// dialogs, and to PDF files.
void TestVouchers::receipts()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedVouchers(db));
    OutputCase out;
    TForm47 w;
    w.show();
    april(w);
    w.ComboBox1->setCurrentText(QStringLiteral("Filial 01 Serviços Ltda"));
    w.button(QStringLiteral("Recibos"))->click();
    QVERIFY(w.PanelRecibo->isVisible());

    int previews = 0;
    // The handler takes the place of the preview dialog, so the click runs through without
    // waiting. It captures a local by reference and is removed before the dialogs are tried.
    Report::Preview::setHandler([&](const Report::Document &doc, Report::Preview::Mode) {
        ++previews;
        QCOMPARE(doc.pages.size(), 1);
    });
    w.button(QStringLiteral("Imprimir"), true)->click();
    QCOMPARE(previews, 3); // every listed employee, also at 0

    // In the real preview "Fecha" goes on to the next receipt and Esc stops the series there.
    Report::Preview::setHandler({});
    QStringList titles;
    // A QPointer becomes null when its dialog is deleted, so a later dialog created at the same
    // address is not taken for the one already answered.
    QPointer<QWidget> last;
    // The preview is modal and click() does not return while it is open, so the answers must come
    // from a timer. This polls every 20 ms until a dialog appears that was not yet answered,
    // presses "Fecha" on the first and Esc on the second, and then stops. It captures itself by
    // reference and so must outlive its timers.
    std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<Report::PreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog == last) {
            QTimer::singleShot(20, answer);
            return;
        }
        last = dialog;
        titles << dialog->windowTitle();
        if (titles.size() == 1) {
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Fecha"))
                    QTest::mouseClick(b, Qt::LeftButton);
            QTimer::singleShot(20, answer);
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    };
    QTimer::singleShot(20, answer);
    w.button(QStringLiteral("Imprimir"), true)->click();
    // Three receipts were due; the third was never shown because Esc ended the series.
    QCOMPARE(titles.size(), 2);
    QVERIFY2(titles[0].endsWith(QStringLiteral("(1 de 3)")), qPrintable(titles[0]));
    QVERIFY2(titles[1].endsWith(QStringLiteral("(2 de 3)")), qPrintable(titles[1]));

    // Writes one file per employee in the order of the listing, so files[0] is ANA and files[2] is
    // DANI.
    QCOMPARE(w.printReceipts(OutputKind::Pdf), 3);
    const QStringList files = out.pdfs();
    QCOMPARE(files.size(), 3);
    const QString ana = squeezedLines(pdfText(files[0])).join('\n');
    // Each receipt carries two copies on one page, hence the counts of 2 here and the single form
    // feed below.
    QVERIFY2(ana.count(QStringLiteral("CENTO E SETENTA E SEIS REAIS")) == 2, qPrintable(ana));
    QCOMPARE(ana.count(QStringLiteral("Rua das Flores, 10")), 2);
    QCOMPARE(ana.count(QStringLiteral("CNPJ nº 11.111.111/0001-11")), 2);
    QCOMPARE(ana.count(QStringLiteral("01/04/2024 a 30/04/2024 20 0 20")), 2);
    QVERIFY(ana.contains(QStringLiteral("Residência Empresa")));
    QVERIFY(ana.contains(QStringLiteral("ASSINATURA")));
    QCOMPARE(pdfText(files[0]).count(QLatin1Char('\f')), 1);
    const QString dani = squeezedLines(pdfText(files[2])).join('\n');
    QVERIFY(dani.contains(QStringLiteral("DANI")));
    QCOMPARE(dani.count(QStringLiteral("01/04/2024 a 30/04/2024 1 2 0")), 2);
}

// The receipt window takes its employee from the shared context, which must be set before the
// window is created for the name to show.
void TestVouchers::singleReceipt()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedVouchers(db));
    OutputCase out;
    ScriptedDialogs dialogs;
    context().MatriculaAtual = QStringLiteral("00000001");
    context().EmpresaAtual = QStringLiteral("Filial 01 Serviços Ltda");
    TForm73 w;
    w.show();
    QCOMPARE(w.DBText2->text(), QStringLiteral("ANA"));
    w.DateEdit1->setDate(QDate(2024, 4, 1));
    w.DateEdit2->setDate(QDate(2024, 4, 30));
    // The base period stays empty until a check box is clicked: with the absences taken off, no
    // receipt is printed from it (every absent day would be paid).
    QVERIFY(w.DateEdit3->isBlank());
    QVERIFY(!w.print(OutputKind::Pdf));
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Informe o período base!")});
    QVERIFY(out.pdfs().isEmpty());
    // The first click fills the base period; the second puts the box back as it was and leaves the
    // dates in place, so the receipt can be printed.
    w.CheckBox1->click();
    QCOMPARE(w.DateEdit3->date(), QDate(2024, 3, 1));
    QCOMPARE(w.DateEdit4->date(), QDate(2024, 3, 31));
    w.CheckBox1->click();
    QVERIFY(w.print(OutputKind::Pdf));
    QCOMPARE(out.pdfs().size(), 1);
    // Her timetable has Monday to Friday: 22 days of April 2024, both routes at 4.40.
    QString text = squeezedLines(pdfText(out.pdfs().last())).join('\n');
    QCOMPARE(text.count(QStringLiteral("01/04/2024 a 30/04/2024 22 0 22")), 2);
    // 22 days x 8.80 = 193.60, once on each of the two copies.
    QCOMPARE(text.count(QStringLiteral("193.60")), 2);
    QVERIFY2(text.contains(QStringLiteral("CENTO E NOVENTA E TRES REAIS E SESSENTA CENTAVOS")), qPrintable(text));

    w.CheckBox9->click();
    QCOMPARE(w.DateEdit3->date(), QDate(2024, 3, 1));
    QCOMPARE(w.XNumEdit4->text(), QStringLiteral("22"));

    // No fare: nothing to sign, and it says so.
    context().MatriculaAtual = QStringLiteral("00000005");
    // The employee is changed while the window is open, so print() has to use the current context
    // and not the one it was opened with. The PDF count stays at 1.
    QVERIFY(!w.print(OutputKind::Pdf));
    QCOMPARE(dialogs.last(), QStringLiteral("Nenhum registro para o filtro"));
    QCOMPARE(out.pdfs().size(), 1);
}

// Openers are looked up by class name, so renaming either window class must be matched in the
// registration.
void TestVouchers::registered()
{
    Vouchers::registraJanelas();
    QVERIFY(Commands::hasOpener(QStringLiteral("TForm47")));
    QVERIFY(Commands::hasOpener(QStringLiteral("TForm73")));
}

// The tests show widgets and dialogs, so they need the full application object that QTEST_MAIN
// creates.
QTEST_MAIN(TestVouchers)
#include "tst_vouchers.moc"
