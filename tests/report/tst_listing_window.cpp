/*
 * Runs a listing window from its filters to its finished output and reads that output back.
 * paymentsListing() gives the configuration and seed() the table behind it; each test makes its
 * own window, sets filters on it, then prints or exports. init() sends the PDFs to a temporary
 * folder and records in m_opened the files the desktop was asked to open, while ScriptedDialogs
 * collects the messages, so a test can check both what came out and what was said. PDFs are read
 * back as text and workbooks cell by cell. The tests of the statement and of the computed columns
 * need neither a window nor a database.
 */
#include "tests/report/output_seams.h"
#include "tests/report/pdf_text.h"
#include "tests/report/spreadsheet_cells.h"

#include "core/context/working_context.h"
#include "core/listing/listing_window.h"
#include "core/listing/row_columns.h"
#include "core/output/document_formats.h"
#include "core/wait/wait_window.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/desktop.h"
#include "platform/printing/printers.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/report/output/pdf_printer.h"
#include "platform/report/output/preview.h"
#include "platform/widgets/editors/date_edit.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include "platform/report/layout/catalogue.h"

namespace {
// The layouts printed here, which print only once catalogued.
const Report::Catalogued testLayouts{"TFormTeste"};
} // namespace

namespace {

// A listing shaped like the grouped benchmark listing: payments by company, unit and employee,
// with the sums of each level, a period, the status of the employee and a choice of order.
ListingConfig paymentsListing()
{
    // The column names below must be those of the table that seed() creates, because they go into
    // the statement as they stand.
    ListingConfig c;
    c.className = QStringLiteral("TFormTeste");
    c.caption = QStringLiteral("Relação de listapagamentos");
    c.title = QStringLiteral("RELAÇÃO DE PAGAMENTOS");
    c.landscape = true;
    c.filters.company = true;
    c.filters.sector = true;
    // The placeholder in the condition and the name on the next line must be the same word: the
    // chosen sector is bound under that name.
    c.filters.sectorCondition = QStringLiteral("(Unidade = :vUnidade)");
    c.filters.sectorParam = QStringLiteral("vUnidade");
    c.filters.status = true;
    c.filters.period = true;
    c.filters.periodColumn = QStringLiteral("Data");
    // Has no "where" and no "order by", since the filters and the order are appended to it.
    // DtDesligamento is not selected, yet the status filter can still use it because it is a
    // column of the table.
    c.baseSelect = QStringLiteral("select Empresa, Unidade, Numero, Funcionario, Data, Descricao, Valor from listapagamentos");
    // The position in this list is the number of the order: 0 sorts by date, 1 by value and then
    // by date.
    c.orders = {{QStringLiteral("Data"), {QStringLiteral("Data")}},
                {QStringLiteral("Valor"), {QStringLiteral("Valor"), QStringLiteral("Data")}}};
    // Outermost group first. The statement sorts by these three columns before the chosen order,
    // so the rows of one group come together and each group is printed once with its totals.
    c.groups = {{QStringLiteral("Empresa"), QStringLiteral("Empresa:"), {}, QStringLiteral("Total da empresa")},
                {QStringLiteral("Unidade"), QStringLiteral("Unidade:"), {}, QStringLiteral("Total da unidade"), true},
                {QStringLiteral("Numero"),
                 QStringLiteral("Empregado:"),
                 {{QStringLiteral("Numero"), {}, 18}, {QStringLiteral("Funcionario"), {}, 90}},
                 QStringLiteral("Total do empregado")}};
    c.columns = {{QStringLiteral("Data"), QStringLiteral("Data"), 25, Formats::Date},
                 {QStringLiteral("Descricao"), QStringLiteral("Descrição"), 100},
                 {QStringLiteral("Valor"), QStringLiteral("Valor"), 30, Formats::Money, Report::Align::Right, true}};
    // Rows are counted, not different numbers: ANA has one number on two rows, and her total is
    // expected to say "Registros: 2".
    c.countField = QStringLiteral("Numero");
    // The workbook has its own columns and captions: it leaves out the unit and the description
    // and calls the number "Matrícula".
    c.exportColumns = {{QStringLiteral("Empresa"), QStringLiteral("Empresa")},
                       {QStringLiteral("Numero"), QStringLiteral("Matrícula")},
                       {QStringLiteral("Funcionario"), QStringLiteral("Nome")},
                       {QStringLiteral("Data"), QStringLiteral("Data")},
                       {QStringLiteral("Valor"), QStringLiteral("Valor")}};
    return c;
}

// Creates and fills the tables, stopping at the first statement that fails. Of the seven payments
// six fall in March 2026: five of active employees and DANIEL's, who has a dismissal date. ANA's
// payment of April is there to be filtered out. Number 00000001 belongs to ANA in Alfa and to EVA
// in Beta, so the number alone does not tell two employees apart.
bool seed(TestDatabase &db)
{
    return db.exec("INSERT INTO titular (Empresa) VALUES ('Matriz São Paulo')")
        && db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa'), ('Beta')")
        && db.exec("CREATE TABLE listapagamentos (id INT AUTO_INCREMENT PRIMARY KEY, Empresa VARCHAR(50), Unidade VARCHAR(50), "
                   "Numero VARCHAR(8), Funcionario VARCHAR(60), Data DATE, Descricao VARCHAR(60), Valor DOUBLE, "
                   "DtDesligamento DATE) DEFAULT CHARSET=latin1")
        && db.exec("INSERT INTO listapagamentos (Empresa, Unidade, Numero, Funcionario, Data, Descricao, Valor, DtDesligamento) VALUES "
                   "('Alfa', 'Obra', '00000001', 'ANA', '2026-03-02', 'Salário', 1000.50, NULL),"
                   "('Alfa', 'Obra', '00000001', 'ANA', '2026-03-20', 'Adiantamento', 200, NULL),"
                   "('Alfa', 'Obra', '00000002', 'BRUNO', '2026-03-05', 'Salário', 900, NULL),"
                   "('Alfa', 'Escritório', '00000003', 'CARLA', '2026-03-06', 'Salário', 1500.25, NULL),"
                   "('Alfa', 'Escritório', '00000004', 'DANIEL', '2026-03-06', 'Salário', 700, '2026-03-31'),"
                   "('Alfa', 'Obra', '00000001', 'ANA', '2026-04-02', 'Fora do período', 999, NULL),"
                   "('Beta', 'Loja', '00000001', 'EVA', '2026-03-10', 'Salário', 1200, NULL)");
}

// The listing window with March 2026 as its period and both statuses.
void chooseMarch(ListingWindow &w)
{
    // Sets only the two ends of the period. A test that wants both statuses clicks button 2 of the
    // status choice itself; without that the listing prints the active employees.
    w.fromDate()->setDate(QDate(2026, 3, 1));
    w.toDate()->setDate(QDate(2026, 3, 31));
}

} // namespace

// Qt Test finds the private slots by name: init() and cleanup() run around every test, and around
// every row of a test with data, which it takes from the slot of the same name ending in _data.
class TestListingWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void groupedListingToPdfAndBack();
    void filtersAndOrderFromFixedLists_data();
    void filtersAndOrderFromFixedLists();
    void spreadsheetReadBack();
    void pdfButtonFollowsThePrinterFoundAtShow();
    void failureIsSaidAndNothingPrints();
    void lostConnectionIsSaidInPortuguese();
    void checkAndEmptyResultStopTheOutput();
    void longRunShowsItsProgress();
    void computedColumnsExtendEveryRow();

private:
    // One folder for all the tests of the run, deleted with its files when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    // The desktop handler set in init() keeps a pointer to this list, so it has to live as long as
    // that handler does. It grows with each file opened during a test and is emptied before the
    // next.
    QStringList m_opened;
};

void TestListingWindow::init()
{
    captureOutput(QDateTime(QDate(2026, 4, 9), QTime(9, 30)), m_dir.filePath(QStringLiteral("Documentos")), &m_opened);
    resetContext();
    // Must follow resetContext(), and the name must come before the index, which is looked up from
    // it. An index below zero would leave "Gera PDF" disabled and the tests that click it would
    // get no file.
    context().ImpressoraPDF = Printers::LegacyPdfName;
    context().IndiceImpressoraPDF = Printers::indexOf(context().ImpressoraPDF);
}

void TestListingWindow::cleanup()
{
    // Runs after a failed test too, so a fixed clock or a preview handler that refers to a
    // finished test's variables does not reach the next one.
    releaseOutput();
}

// Prints the same window three ways: all companies to PDF, the same to the preview, then one
// company to PDF. The filters stay set between the steps, so the last PDF still covers March and
// both statuses.
void TestListingWindow::groupedListingToPdfAndBack()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    ScriptedDialogs script;
    ListingWindow w(paymentsListing());
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Relação de listapagamentos"));
    QCOMPARE(w.companyList()->currentText(), QStringLiteral("Todas as empresas"));
    QCOMPARE(w.sectorList()->currentText(), QStringLiteral("Todos os setores"));
    QVERIFY(w.button("Gera PDF")->isEnabled());
    chooseMarch(w);
    w.statusChoice()->button(2)->click(); // "Ambos"

    w.button("Gera PDF")->click();
    // No message came up, so the output ran without an error or a question.
    QCOMPARE(script.texts(), QStringList{});
    QCOMPARE(m_opened.size(), 1);
    const QStringList lines = squeezedLines(pdfText(m_opened.first()));
    // Expected texts are sought both as whole lines and inside the joined text, because a heading
    // may share its line with something else on the page.
    const QString all = lines.join('\n');
    // The totals follow from seed(). ANA: 1000.50 + 200 = 1200.50. Unit Obra adds BRUNO's 900 for
    // 2100.50. Alfa adds Escritório's 1500.25 + 700 for 4300.75 on five rows. Beta's 1200 brings
    // the whole to 5500.75 on six.
    for (const QString &expected :
         {QStringLiteral("Matriz São Paulo"), QStringLiteral("RELAÇÃO DE PAGAMENTOS"),
          QStringLiteral("Período: 01/03/2026 a 31/03/2026 - ATIVOS E INATIVOS"), QStringLiteral("Página 1 de 1"),
          QStringLiteral("Empresa: Alfa"), QStringLiteral("Data Descrição Valor"), QStringLiteral("Unidade: Escritório"),
          QStringLiteral("Empregado: 00000001 ANA"), QStringLiteral("02/03/2026 Salário 1,000.50"),
          QStringLiteral("Total do empregado Registros: 2 1,200.50"), QStringLiteral("Total da unidade Registros: 3 2,100.50"),
          QStringLiteral("Total da empresa Registros: 5 4,300.75"), QStringLiteral("Empresa: Beta"),
          QStringLiteral("Total geral Registros: 6 5,500.75")})
        QVERIFY2(lines.contains(expected) || all.contains(expected), qPrintable(expected + "\n---\n" + all));
    QVERIFY(!all.contains(QStringLiteral("Fora do período")));
    // Units in the order of their names, inside their company.
    QVERIFY(all.indexOf(QStringLiteral("Unidade: Escritório")) < all.indexOf(QStringLiteral("Unidade: Obra")));
    // indexOf gives -1 for a text that is not found. If "Unidade: Obra" were missing, the check
    // above would fail, and "Empresa: Beta" is among the texts already found, so these two
    // comparisons cannot pass on an absent text.
    QVERIFY(all.indexOf(QStringLiteral("Unidade: Obra")) < all.indexOf(QStringLiteral("Empresa: Beta")));

    // The company's header: "Empresa:" and the name in bold 9 pt, the column captions in 7 pt.
    const Report::Band &companyHeader = w.layout().groups[0].header;
    // Fields are entered under their field name and fixed texts under the text itself, so the
    // caption "Empresa:" and the field "Empresa" have separate entries. Two elements with the same
    // key would leave only the later one.
    QMap<QString, Report::Font> fonts;
    for (const Report::Element &e : companyHeader.elements)
        fonts.insert(e.type == Report::ElementType::Field ? e.field : e.text, e.font);
    QCOMPARE(fonts.value(QStringLiteral("Empresa:")), (Report::Font{QStringLiteral("Arial"), 9, true}));
    QCOMPARE(fonts.value(QStringLiteral("Empresa")), (Report::Font{QStringLiteral("Arial"), 9, true}));
    for (const QString &caption : {QStringLiteral("Data"), QStringLiteral("Descrição"), QStringLiteral("Valor")})
        QCOMPARE(fonts.value(caption), (Report::Font{QStringLiteral("Arial"), 7}));

    // "Imprimir" shows the same document in the preview.
    QStringList previewed;
    Report::Preview::setHandler([&](const Report::Document &doc, Report::Preview::Mode) { previewed = doc.texts(); });
    w.button("Imprimir")->click();
    QVERIFY(!previewed.isEmpty());
    // Each text of the preview must occur in the PDF read before. It is simplified first because
    // the PDF's lines were squeezed in the same way.
    for (const QString &t : previewed)
        QVERIFY2(all.contains(t.simplified()), qPrintable(t));

    // One company chosen: its name heads the page, the others' rows are gone.
    w.companyList()->setEditText(QStringLiteral("Beta"));
    w.button("Gera PDF")->click();
    // The list still holds the first PDF; the preview added nothing to it.
    QCOMPARE(m_opened.size(), 2);
    const QString beta = squeezedLines(pdfText(m_opened.last())).join('\n');
    // With all companies the page is headed by the name in "titular"; with one chosen it must
    // begin with that company's name.
    QVERIFY2(beta.startsWith(QStringLiteral("Beta")), qPrintable(beta));
    QVERIFY(!beta.contains(QStringLiteral("Alfa")));
    QVERIFY(beta.contains(QStringLiteral("Total geral Registros: 1 1,200.00")));
}

void TestListingWindow::filtersAndOrderFromFixedLists_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("sector");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QVariantMap>("binds");
    // The two dates are bound in every case, under the names used in the condition below. Both
    // ends belong to the period, and the cast compares whole days even if the column held a time.
    const QVariantMap period{{"vDat", QDate(2026, 3, 1)}, {"vDet", QDate(2026, 3, 31)}};
    const QString dates = QStringLiteral("(cast(Data as date) >= :vDat) and (cast(Data as date) <= :vDet)");
    // The entries for all companies and all sectors add neither a condition nor a bound value, so
    // only the status and the period remain.
    QTest::newRow("all, active, by date")
        << "Todas as empresas" << "Todos os setores" << 0 << 0
        << " where (DtDesligamento is null) and " + dates + " order by Empresa, Unidade, Numero, Data" << period;
    QVariantMap one = period;
    // The quote and the second statement in this name must arrive unchanged as a bound value,
    // while the SQL shows only the placeholder.
    one.insert("vEmpresa", "Alfa'); drop table listapagamentos; --");
    one.insert("vUnidade", "Obra");
    QTest::newRow("typed company and sector stay values; order by value")
        << "Alfa'); drop table listapagamentos; --" << "Obra" << 1 << 1
        << " where (Empresa = :vEmpresa) and (Unidade = :vUnidade) and (DtDesligamento is not null) and " + dates
               + " order by Empresa, Unidade, Numero, Valor, Data"
        << one;
    QTest::newRow("an order outside the list sorts by the groups")
        << "Todas" << "Todos" << 2 << 7 << " where " + dates + " order by Empresa, Unidade, Numero" << period;
}

void TestListingWindow::filtersAndOrderFromFixedLists()
{
    QFETCH(QString, company);
    QFETCH(QString, sector);
    QFETCH(int, status);
    QFETCH(int, order);
    QFETCH(QString, tail);
    QFETCH(QVariantMap, binds);
    ListingChoice choice;
    choice.company = company;
    choice.sector = sector;
    choice.status = ListingQuery::Status(status);
    choice.from = QDate(2026, 3, 1);
    choice.to = QDate(2026, 3, 31);
    choice.order = order;
    const ListingConfig config = paymentsListing();
    // The statement is made from the configuration and the choice alone, so these cases run
    // without a connection.
    const ListingQuery q = listingStatement(config, choice);
    QCOMPARE(q.sql(), config.baseSelect + tail);
    QCOMPARE(q.binds(), binds);
}

void TestListingWindow::spreadsheetReadBack()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    ScriptedDialogs script;
    ListingWindow w(paymentsListing());
    w.show();
    chooseMarch(w);
    // The status is left as the window opens, on active employees. With Alfa, Obra and March three
    // rows remain: two of ANA's and one of BRUNO's.
    w.companyList()->setEditText(QStringLiteral("Alfa"));
    w.sectorList()->setEditText(QStringLiteral("Obra"));
    w.orderChoice()->button(1)->click(); // by value
    QVERIFY(w.button("Exporta Planilha"));
    QString path;
    QVERIFY(w.exportSpreadsheet(&path));
    QCOMPARE(m_opened, QStringList{path});
    // Four lines of heading, the captions in row 5 and the data from row 6. ANA's 200 comes before
    // her 1000.50 because the order is by value, but BRUNO's 900 stays last because the employee
    // sorts before the value. openpyxl reads a whole number as int, hence "int:200" beside
    // "float:1000.5".
    QCOMPARE(readCells(path),
             (QStringList{"sheet:Plan1", "A1 str:Matriz São Paulo", "A2 str:Recursos Humanos", "A3 str:RELAÇÃO DE PAGAMENTOS",
                          "A4 str:Período: 01/03/2026 a 31/03/2026 - ATIVOS", "A5 str:Empresa", "B5 str:Matrícula",
                          "C5 str:Nome", "D5 str:Data", "E5 str:Valor", "A6 str:Alfa", "B6 str:00000001", "C6 str:ANA",
                          "D6 datetime:2026-03-20 00:00:00", "E6 int:200", "A7 str:Alfa", "B7 str:00000001", "C7 str:ANA",
                          "D7 datetime:2026-03-02 00:00:00", "E7 float:1000.5", "A8 str:Alfa", "B8 str:00000002",
                          "C8 str:BRUNO", "D8 datetime:2026-03-05 00:00:00", "E8 int:900"}));
}

void TestListingWindow::pdfButtonFollowsThePrinterFoundAtShow()
{
    TestDatabase db;
    REQUIRE_DB(db);
    // Set before the window is made, so it starts without a PDF printer.
    context().IndiceImpressoraPDF = -1;
    ListingWindow w(paymentsListing());
    QVERIFY(!w.button("Gera PDF")->isEnabled());
    w.show();
    QVERIFY(!w.button("Gera PDF")->isEnabled());
    // Found later, while the window is open: the window keeps what it saw.
    context().IndiceImpressoraPDF = Printers::indexOf(context().ImpressoraPDF);
    // Makes sure that the printer is now found; otherwise the last check on the button would pass
    // merely because the index was still negative.
    QVERIFY(context().IndiceImpressoraPDF >= 0);
    w.hide();
    w.show();
    QVERIFY(!w.button("Gera PDF")->isEnabled());
    // A listing without an export has no export button.
    ListingConfig plain = paymentsListing();
    plain.exportColumns.clear();
    ListingWindow p(plain);
    // button() gives null for a caption that the window does not have.
    QVERIFY(!p.button("Exporta Planilha"));
}

void TestListingWindow::failureIsSaidAndNothingPrints()
{
    TestDatabase db;
    REQUIRE_DB(db);
    ScriptedDialogs script;
    // No table "listapagamentos" in this database: the rows cannot be read.
    ListingWindow w(paymentsListing());
    w.show();
    // print() returns false and gives one message, which must begin with the common sentence and
    // name the table that was not found.
    QVERIFY(!w.print(OutputKind::Pdf));
    QCOMPARE(script.texts().size(), 1);
    QVERIFY2(script.last().startsWith(QStringLiteral("Não foi possível gerar o relatório: ")), qPrintable(script.last()));
    QVERIFY(script.last().contains(QStringLiteral("listapagamentos")));
    QVERIFY(m_opened.isEmpty());
    // Emptied so that the check after the export reads the export's own message and not the one
    // left by print().
    script.clear();
    QVERIFY(!w.exportSpreadsheet());
    QVERIFY(script.last().startsWith(QStringLiteral("Não foi possível gerar o relatório: ")));
    QVERIFY(m_opened.isEmpty());
}

void TestListingWindow::lostConnectionIsSaidInPortuguese()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    ScriptedDialogs script;
    ListingWindow w(paymentsListing());
    w.show();
    // The click below is sent as a mouse event, so the window has to be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The server drops the program's connection (a restart, a network cut, an administrator).
    const QString id = db.scalar("SELECT CONNECTION_ID()").toString();
    QString why;
    // A second connection does the killing. The number of the first was read above, while it was
    // still alive, because it can no longer be asked afterwards.
    QSqlDatabase server = TestDatabase::serverConnection(&why);
    QVERIFY2(server.isOpen(), qPrintable(why));
    QVERIFY(QSqlQuery(server).exec("KILL " + id));
    server.close();
    QTest::mouseClick(w.button("Imprimir"), Qt::LeftButton);
    QCOMPARE(script.texts(),
             QStringList{"Não foi possível gerar o relatório: A conexão com o banco de dados foi perdida."});
    QVERIFY(m_opened.isEmpty());
    // The test's own database is dropped through the main connection: open it again.
    QSqlDatabase main = db.db();
    // Prepared statements end with the server session that made them. They are dropped before the
    // connection is opened again under the same name, so that none of the old session is used on
    // the new one.
    Statement::forgetPrepared(main.connectionName());
    main.close();
    QVERIFY(main.open());
}

void TestListingWindow::checkAndEmptyResultStopTheOutput()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    ScriptedDialogs script;
    ListingConfig config = paymentsListing();
    // Runs before the output and can stop it by returning false, after giving its own message.
    // Here it lets the output go on only when a single company is chosen.
    config.check = [](ListingWindow &w) {
        if (!AllEntry::allCompanies(w.choice().company))
            return true;
        Dialogs::information(QStringLiteral("Informe a empresa!"), &w);
        return false;
    };
    config.emptyMessage = QStringLiteral("Nenhum registro para o filtro");
    ListingWindow w(config);
    w.show();
    chooseMarch(w);
    QVERIFY(!w.print(OutputKind::Pdf));
    QVERIFY(!w.exportSpreadsheet());
    // The message appears twice because print() and exportSpreadsheet() each ran the check.
    QCOMPARE(script.texts(), (QStringList{"Informe a empresa!", "Informe a empresa!"}));
    script.clear();
    // "Gama" passes the check, as it is not the entry for all companies, but no row has it; the
    // output then stops with the message for an empty result.
    w.companyList()->setEditText(QStringLiteral("Gama"));
    QVERIFY(!w.print(OutputKind::Pdf));
    QCOMPARE(script.texts(), QStringList{"Nenhum registro para o filtro"});
    QVERIFY(m_opened.isEmpty());
    script.clear();
    w.companyList()->setEditText(QStringLiteral("Beta"));
    QVERIFY(w.print(OutputKind::Pdf));
    QCOMPARE(script.texts(), QStringList{});
    // Only the last print opened a file; the attempts that were stopped left nothing to open.
    QCOMPARE(m_opened.size(), 1);
}

void TestListingWindow::longRunShowsItsProgress()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    ScriptedDialogs script;
    ListingConfig config = paymentsListing();
    // Exactly the number of rows the first run gives, so that run shows that the limit itself
    // already brings up the wait window.
    config.waitFromRows = 6;
    QList<int> seen; // the wait window's progress when the summary prints
    QString message;
    // Called with the run before it prints, which is the time to attach a function to its
    // "Sumario" band. By the time the summary prints, all the rows have been counted.
    config.beforePrint = [&](ListingWindow &, Report::Run &run) {
        run.beforePrint(QStringLiteral("Sumario"), [&](Report::BandContext &) {
            TfrmAtualizando *wait = TfrmAtualizando::current();
            // Without a visible wait window nothing is recorded. That is why an empty `seen` in
            // the second run means that no window was up.
            if (!wait || !wait->isVisible() || !wait->ProgressBar1->isVisible())
                return;
            message = wait->mensagem();
            seen << wait->ProgressBar1->value() << wait->ProgressBar1->maximum();
        });
    };
    ListingWindow w(config);
    w.show();
    chooseMarch(w);
    w.statusChoice()->button(2)->click();
    QVERIFY(w.print(OutputKind::Pdf));
    QCOMPARE(message, QStringLiteral("Aguarde, gerando o relatório..."));
    // Value and maximum are both 6: the bar has reached its end at the summary, and the summary
    // was seen once.
    QCOMPARE(seen, (QList<int>{6, 6}));
    // The wait window must be gone as soon as the output is finished.
    QVERIFY(!TfrmAtualizando::current());
    // Below the threshold no wait window comes up.
    seen.clear();
    w.statusChoice()->button(0)->click(); // five active rows
    QVERIFY(w.print(OutputKind::Pdf));
    QCOMPARE(seen, QList<int>{});
}

// Rows read with or without room for their computed columns come out the same: each row keeps
// its own values, a name is found whatever its case (the first of two equal names), an unknown
// name reads null, and a computation giving too few or too many values is padded or cut.
void TestListingWindow::computedColumnsExtendEveryRow()
{
    // Two columns are added, so the cases are no spare room, exactly enough and more than enough.
    for (const int room : {0, 2, 5}) {
        Report::TableSource rows({QStringLiteral("Numero"), QStringLiteral("Valor"), QStringLiteral("valor")});
        rows.addRow({QStringLiteral("1"), 10, 99});
        rows.addRow({QStringLiteral("2"), 20, 99});
        rows.addRow({QStringLiteral("3"), QVariant(), 99});
        QString why;
        const auto read = Report::TableSource::copyOf(rows, &why, room);
        QVERIFY(read);
        Report::TableSource &roomy = *read;
        RowColumns::add(roomy, {QStringLiteral("Dobro"), QStringLiteral("Nada")}, [](const RowColumns::Row &row) {
            const QVariant v = row(QStringLiteral("VALOR"));
            // The third row has no value and returns an empty list, which must be filled up with a
            // null for each of the two new columns.
            if (!v.isValid())
                return QVariantList{};
            // Three values for two columns: the double, a null from the unknown name, and a third
            // that must be dropped.
            return QVariantList{v.toInt() * 2, row(QStringLiteral("Inexistente")), QStringLiteral("a mais")};
        });
        // Spare room must not show: with room for five there are still only the two new names
        // after the three old ones.
        QCOMPARE(roomy.fields(), (QStringList{QStringLiteral("Numero"), QStringLiteral("Valor"), QStringLiteral("valor"),
                                              QStringLiteral("Dobro"), QStringLiteral("Nada")}));
        QCOMPARE(roomy.rowCount(), 3);
        // "VALOR" finds the first of the two columns, 10 and not 99, so the double is 20.
        QCOMPARE(roomy.rows()[0], (QVariantList{QStringLiteral("1"), 10, 99, 20, QVariant()}));
        QCOMPARE(roomy.rows()[1], (QVariantList{QStringLiteral("2"), 20, 99, 40, QVariant()}));
        QCOMPARE(roomy.rows()[2], (QVariantList{QStringLiteral("3"), QVariant(), 99, QVariant(), QVariant()}));
    }
}

// Supplies main() with an application object, which the windows need. The include after it brings
// in the meta-object code of the test class, required because Q_OBJECT stands in a .cpp file.
QTEST_MAIN(TestListingWindow)
#include "tst_listing_window.moc"
