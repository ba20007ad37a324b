/*
 * Checks the road from a listing's filters to what the user receives: SQL and binds, filter lists,
 * report header, printer lookup, PDF files, preview, page pictures and workbooks. init() fixes the
 * clock and collects the paths of opened files in m_opened, so a test can compare dated file names
 * and see what would have opened. Reports are described with a Builder, run into a Document and
 * then read back as text, while workbooks are read back cell by cell. The tests share one
 * temporary folder, the program-wide context and m_opened, so a test that needs an empty list in
 * midcourse clears it itself.
 */
#include "tests/report/output_seams.h"
#include "tests/report/pdf_text.h"
#include "tests/report/spreadsheet_cells.h"

#include "core/context/working_context.h"
#include "core/output/dataset_exporter.h"
#include "core/output/dataset_source.h"
#include "core/output/filter_lists.h"
#include "core/output/header_source.h"
#include "core/output/listing_filter.h"
#include "core/output/listing_layout.h"
#include "core/output/page_images.h"
#include "core/output/report_output.h"
#include "core/output/spreadsheet_writer.h"
#include "platform/base/clock.h"
#include "platform/dataset/dataset.h"
#include "platform/desktop/desktop.h"
#include "platform/printing/printers.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/output/pdf_printer.h"
#include "platform/report/output/preview.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include "platform/report/layout/catalogue.h"

namespace {
// The layouts printed here, which print only once catalogued.
const Report::Catalogued testLayouts{"aviso", "etiquetas", "ficha", "lista"};
} // namespace

// Qt Test calls init() before and cleanup() after every test function and every data row, on one
// object. The members therefore outlive a single test, and whatever a test writes below m_dir is
// still there for the next one unless something removes it.
class TestReportOutput : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listingFilter_data();
    void listingFilter();
    void listingFilterRunsOnTheDatabase();
    void filterListsOfferAllFirstOrLast();
    void headerComesFromHeadOfficeOrCompany();
    void pdfPrinterLookup_data();
    void pdfPrinterLookup();
    void builtinPdfPrinterNeverOverwrites();
    void screenAndPdfPrintTheSame();
    void pagePicturesOfAForm();
    void spreadsheetCellsKeepTheirTypes();
    void datasetExporterSkipsMemoAndBlob();
    void datasetsPrintAndExport();

private:
    // Lives as long as the test object and is deleted with it, so the files need no cleaning up
    // one by one.
    QTemporaryDir m_dir;
    // captureOutput() gets the address of this list and fills it during the test, so it must be a
    // member and not a local of init().
    QStringList m_opened;
};

void TestReportOutput::init()
{
    // The fixed moment reappears in expected values: 09/03/2026 in the listing header and
    // "2026-03-09 09-30-00-125" in PDF names. The 125 milliseconds are there so that a name
    // without them would fail.
    captureOutput(QDateTime(QDate(2026, 3, 9), QTime(9, 30, 0, 125)), m_dir.filePath(QStringLiteral("Documentos")),
                  &m_opened);
    // Some tests store a PDF printer name and index in the shared context; without the reset,
    // "Impressora Fantasma" could still be set when the next one starts.
    resetContext();
}

void TestReportOutput::cleanup()
{
    releaseOutput();
}

// Status is the number later cast to ListingQuery::Status: 0 keeps rows without DtDesligamento, 1
// those that have it, 2 adds no condition. The sql column is compared letter by letter,
// parentheses and spaces included.
void TestReportOutput::listingFilter_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("sector");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("binds");
    const QString base = QStringLiteral("Select Numero, Funcionario From registro");
    QTest::newRow("all, active, all sectors")
        << "Todas as empresas" << 0 << "Todos os setores" << base + " where (DtDesligamento is null) Order By Empresa,Numero"
        << QVariantMap{};
    // With company and status both silent there is no earlier condition to join, so the sector
    // must open the clause with "where" instead of "and". The next row has the same sector in
    // third place, where it follows "and".
    QTest::newRow("all, both, one sector: the sector alone takes where")
        << "Todas as empresas" << 2 << "Produção" << base + " where lotacao = :lotacao Order By Empresa,Numero"
        << QVariantMap{{"lotacao", "Produção"}};
    QTest::newRow("one company, inactive, one sector")
        << "Alfa Ltda" << 1 << "Produção"
        << base + " where (Empresa = :vEmpresa) and (DtDesligamento is not null) and lotacao = :lotacao Order By Empresa,Numero"
        << QVariantMap{{"vEmpresa", "Alfa Ltda"}, {"lotacao", "Produção"}};
    QTest::newRow("a company named Todas... means all") << "Todas Comércio" << 2 << "Todos" << base + " Order By Empresa,Numero"
                                                       << QVariantMap{};
    QTest::newRow("the prefix rule is case-sensitive")
        << "todas as empresas" << 2 << "TODOS os setores"
        << base + " where (Empresa = :vEmpresa) and lotacao = :lotacao Order By Empresa,Numero"
        << QVariantMap{{"vEmpresa", "todas as empresas"}, {"lotacao", "TODOS os setores"}};
    // The text reaches the statement only through the placeholder :vEmpresa, so its quote and
    // semicolon end nothing. The SQL stays the same as for any other company, and the bind holds
    // the name unchanged.
    QTest::newRow("quotes stay values")
        << "O'Brien'); drop table registro; --" << 2 << "Todos os setores"
        << base + " where (Empresa = :vEmpresa) Order By Empresa,Numero"
        << QVariantMap{{"vEmpresa", "O'Brien'); drop table registro; --"}};
}

void TestReportOutput::listingFilter()
{
    QFETCH(QString, company);
    QFETCH(int, status);
    QFETCH(QString, sector);
    QFETCH(QString, sql);
    QFETCH(QVariantMap, binds);
    ListingQuery q(QStringLiteral("Select Numero, Funcionario From registro"));
    // The order clause comes with a leading space here and without one in
    // listingFilterRunsOnTheDatabase(), yet both expected statements have a single space before
    // it. Callers may pass either form.
    q.company(company).status(ListingQuery::Status(status)).sector(sector).orderBy(QStringLiteral(" Order By Empresa,Numero"));
    QCOMPARE(q.sql(), sql);
    QCOMPARE(q.binds(), binds);
}

void TestReportOutput::listingFilterRunsOnTheDatabase()
{
    TestDatabase db(TestDatabase::Content::Empty);
    REQUIRE_DB(db);
    QVERIFY(db.exec("CREATE TABLE ferias (Matricula VARCHAR(8), Empresa VARCHAR(50), RelatoAte DATETIME) DEFAULT CHARSET=latin1"));
    // Each row tests one edge of February for Alfa: 1 is the day before, 2 falls on the first day
    // at 10:00, 3 on the last day at 23:59, 4 is inside the period but of Beta, and 5 is the day
    // after. Only 2 and 3 may come back.
    QVERIFY(db.exec("INSERT INTO ferias VALUES ('00000001','Alfa','2026-01-31 00:00:00'), ('00000002','Alfa','2026-02-01 10:00:00'),"
                    " ('00000003','Alfa','2026-02-28 23:59:00'), ('00000004','Beta','2026-02-10 00:00:00'),"
                    " ('00000005','Alfa','2026-03-01 00:00:00')"));
    ListingQuery q(QStringLiteral("select Matricula from ferias"));
    // The cast to date is what keeps row 3: compared as a full time, 2026-02-28 23:59 would lie
    // after a bound of 2026-02-28 00:00. The last two arguments name the binds; left out, as in
    // the loop below, the names are vDat and vDet.
    q.company(QStringLiteral("Alfa"))
        .period(QStringLiteral("ferias.RelatoAte"), QDate(2026, 2, 1), QDate(2026, 2, 28), QStringLiteral("Dat"), QStringLiteral("Det"))
        .orderBy(QStringLiteral("order by Matricula"));
    QCOMPARE(q.sql(), QStringLiteral("select Matricula from ferias where (Empresa = :vEmpresa) and "
                                     "(cast(ferias.RelatoAte as date) >= :Dat) and (cast(ferias.RelatoAte as date) <= :Det) "
                                     "order by Matricula"));
    QSqlQuery query(db.db());
    QVERIFY(q.exec(query));
    QStringList found;
    while (query.next())
        found << query.value(0).toString();
    QCOMPARE(found, (QStringList{"00000002", "00000003"})); // both bounds included, times ignored
    // A date edit left blank is an empty bound: no rows, rather than every row.
    for (const auto &[from, to] : {std::pair{QDate(), QDate(2026, 2, 28)}, std::pair{QDate(2026, 2, 1), QDate()}}) {
        // Both conditions stay in the statement whichever bound is missing. The query must still
        // run without error, so a blank date gives an empty result and not a failure.
        ListingQuery blank(QStringLiteral("select Matricula from ferias"));
        blank.period(QStringLiteral("ferias.RelatoAte"), from, to);
        QCOMPARE(blank.sql(), QStringLiteral("select Matricula from ferias where (cast(ferias.RelatoAte as date) >= :vDat) "
                                             "and (cast(ferias.RelatoAte as date) <= :vDet)"));
        QVERIFY(blank.exec(query));
        QVERIFY(!query.next());
    }

    // A failing statement is said, with the database's reason.
    ScriptedDialogs script;
    // ScriptedDialogs has to exist before open() is called, because it records the message a user
    // would otherwise have to dismiss. open() both returns false and reports the failure, so a
    // caller need not add a message of its own.
    ListingQuery bad(QStringLiteral("select Matricula from tabela_inexistente"));
    QVERIFY(!bad.open(query));
    QVERIFY(script.last().startsWith(QStringLiteral("Não foi possível gerar o relatório: ")));
    QVERIFY(script.last().contains(QLatin1String("tabela_inexistente")));
    QCOMPARE(statusCaption(ListingQuery::Status::Both), QStringLiteral("ATIVOS E INATIVOS"));
    QCOMPARE(periodCaption("01/02/2026", "28/02/2026"), QStringLiteral("Período: 01/02/2026 a 28/02/2026"));
}

void TestReportOutput::filterListsOfferAllFirstOrLast()
{
    TestDatabase db;
    REQUIRE_DB(db);
    // The names go in out of alphabetical order, so finding Alfa at index 1 and Produção at index
    // 0 shows that the lists are sorted and not shown as inserted.
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Beta'), ('Alfa')"));
    QVERIFY(db.exec("INSERT INTO unidades (Unidade) VALUES ('Vendas'), ('Produção')"));
    QComboBox companies, sectors;
    fillCompanyList(&companies);
    fillSectorList(&sectors, AllEntryAt::Last);
    // The count is the two companies plus the entry for all. For sectors that entry sits last, at
    // index 2, and is still the selected one, so the selection cannot simply be the first item.
    QCOMPARE(companies.currentText(), QStringLiteral("Todas as empresas"));
    QCOMPARE(companies.count(), 3);
    QCOMPARE(companies.itemText(1), QStringLiteral("Alfa"));
    QCOMPARE(sectors.currentText(), QStringLiteral("Todos os setores"));
    QCOMPARE(sectors.itemText(0), QStringLiteral("Produção"));
    QCOMPARE(sectors.itemText(2), QStringLiteral("Todos os setores"));
    QVERIFY(companies.isEditable());
    // Refilled when the window is shown again: no doubled entries.
    fillCompanyList(&companies);
    QCOMPARE(companies.count(), 3);
}

void TestReportOutput::headerComesFromHeadOfficeOrCompany()
{
    TestDatabase db;
    REQUIRE_DB(db);
    // A plain red square, encoded as PNG in memory, is easy to recognise later: any pixel inside
    // it must still be red once the report has placed it.
    QImage logo(20, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    QSqlQuery q(db.db());
    // The picture is binary and goes in as a bound value; pasted into the statement text, its zero
    // bytes and quotes would break it.
    QVERIFY(q.prepare("INSERT INTO titular (Empresa, Logo) VALUES ('Matriz São Paulo', :logo)"));
    q.bindValue(":logo", png);
    QVERIFY(q.exec());
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial Campinas')"));

    // Three cases are told apart: the entry for all companies takes name and logo from titular, a
    // registered company takes its own name and here has no logo, and a name found in no table is
    // used as typed. The last one can happen because the company list is editable.
    const ReportHeader all = headerFor(QStringLiteral("Todas as empresas"));
    QCOMPARE(all.name, QStringLiteral("Matriz São Paulo"));
    QCOMPARE(all.logo, png);
    QCOMPARE(headerFor(QStringLiteral("Filial Campinas")).name, QStringLiteral("Filial Campinas"));
    QVERIFY(headerFor(QStringLiteral("Filial Campinas")).logo.isEmpty());
    QCOMPARE(headerFor(QStringLiteral("Digitada à mão")).name, QStringLiteral("Digitada à mão"));

    Report::Builder b(QStringLiteral("lista"), QStringLiteral("RELAÇÃO"));
    addListingHeader(b, QStringLiteral("RELAÇÃO DE FÉRIAS"));
    Report::Run run(b.layout());
    // Name, logo and caption are set on the run before build(), which turns them into page items;
    // set afterwards they would not be in this document.
    applyHeader(run, all);
    run.setText(QStringLiteral("Legenda"), periodCaption("01/01/2026", "31/01/2026"));
    Report::Document doc;
    QVERIFY(run.build(doc));
    const QString text = documentText(doc, m_dir);
    QVERIFY2(text.contains(QStringLiteral("Matriz São Paulo")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("RELAÇÃO DE FÉRIAS")));
    QVERIFY(text.contains(QLatin1String("09/03/2026")));
    QVERIFY(text.contains(QStringLiteral("Página 1 de 1")));
    QVERIFY(text.contains(QStringLiteral("Período: 01/01/2026 a 31/01/2026")));
    bool painted = false;
    // Text extraction cannot show whether the logo was printed, so the page items are searched for
    // a picture. The kind is tested first, and the pixel is read only from items that are images.
    // One page is enough, since the text above says "Página 1 de 1".
    for (const Report::Item &item : doc.pages[0].items)
        painted |= item.kind == Report::Item::Kind::Image && item.image.pixelColor(5, 5) == QColor(Qt::red);
    QVERIFY(painted);
}

// The index is what a caller stores in the context: 0 is the built-in PDF printer and -1 means not
// found. An empty name must give -1 too, so that an unset printer does not turn into the first
// one.
void TestReportOutput::pdfPrinterLookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("the old default name is the built-in printer") << "PDFCreator" << 0;
    QTest::newRow("empty matches no printer") << "" << -1;
    QTest::newRow("the built-in printer by name") << "Tavolim PDF" << 0;
    QTest::newRow("names are exact") << "tavolim pdf" << -1;
    QTest::newRow("not installed") << "Impressora Fantasma" << -1;
}

void TestReportOutput::pdfPrinterLookup()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QCOMPARE(Printers::indexOf(name), index);
    QCOMPARE(Printers::isBuiltinPdf(name), index == 0);
    // Name and index are stored as a pair, as the program's settings hold them. Every row gives
    // either 0 or -1, which is why index == 0 can stand for the built-in printer and index >= 0
    // for one that is available.
    context().ImpressoraPDF = name;
    context().IndiceImpressoraPDF = Printers::indexOf(name);
    QCOMPARE(ReportOutput::pdfAvailable(), index >= 0);
}

void TestReportOutput::builtinPdfPrinterNeverOverwrites()
{
    Report::Builder b(QStringLiteral("aviso"), QStringLiteral("Aviso de férias"));
    b.detail(10).label(QStringLiteral("Texto do aviso"), {0, 0, 80, 6});
    Report::Run run(b.layout());
    Report::Document doc;
    QVERIFY(run.build(doc));
    QString error;
    // Same title, same millisecond: the counter keeps the files apart.
    const QString first = Report::PdfPrinter::print(doc, &error);
    const QString second = Report::PdfPrinter::print(doc, &error);
    QVERIFY2(!first.isEmpty() && !second.isEmpty(), qPrintable(error));
    QVERIFY(first != second);
    QVERIFY(QFileInfo(first).fileName().startsWith(QStringLiteral("Aviso de férias 2026-03-09 09-30-00-125 ")));
    QCOMPARE(m_opened, (QStringList{first, second}));
    QVERIFY(pdfText(first).contains(QLatin1String("Texto do aviso")));

    // A run of many documents opens nothing until it ends, then the folder once.
    m_opened.clear();
    QStringList files;
    {
        // The batch ends with this scope. The check inside therefore sees an empty list, and the
        // one after the brace sees the folder as its single entry.
        Report::PdfPrinter::Batch batch;
        for (int i = 0; i < 3; ++i)
            files << Report::PdfPrinter::print(doc, &error);
        QVERIFY(m_opened.isEmpty());
    }
    QCOMPARE(m_opened, QStringList{Report::PdfPrinter::folder()});
    // Two single prints plus three from the batch make five files. The folder is shared, so
    // another PDF printed there by an earlier test would change this count.
    QCOMPARE(QDir(Report::PdfPrinter::folder()).entryList({"*.pdf"}).size(), 5);
    QCOMPARE(QSet<QString>(files.begin(), files.end()).size(), 3);
}

void TestReportOutput::screenAndPdfPrintTheSame()
{
    context().ImpressoraPDF = QStringLiteral("PDFCreator");
    context().IndiceImpressoraPDF = Printers::indexOf(context().ImpressoraPDF);
    QVERIFY(ReportOutput::pdfAvailable());
    Report::Builder b(QStringLiteral("lista"), QStringLiteral("Relação simples"));
    addListingHeader(b, QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS"));
    b.detail(5).field(QStringLiteral("Nome"), {0, 0, 80, 5});
    // 120 rows of height 5 need 600 in all, which fills more than two pages. The check for "Página
    // 3 de 3" further down depends on this number, so change them together.
    auto rows = std::make_shared<Report::TableSource>(QStringList{QStringLiteral("Nome")});
    for (int i = 0; i < 120; ++i)
        rows->addRow({QStringLiteral("Pessoa %1").arg(i)});
    QStringList previewed;
    // The handler takes the place of the preview window and keeps the texts it would have shown,
    // to be looked for in the PDF afterwards.
    Report::Preview::setHandler([&](const Report::Document &doc, Report::Preview::Mode) { previewed = doc.texts(); });
    Report::Run run(b.layout());
    run.setSource(rows);
    // The rows are read under the hourglass, and the pointer comes back before the preview.
    QVector<int> pointer;
    // The callback runs for the detail bands, but only the first call stores something: the
    // cursor's shape, or -1 if no override cursor is set. The PDF print of the same run finds the
    // list filled and leaves it alone.
    run.beforePrint(QStringLiteral("Detalhe"), [&](Report::BandContext &) {
        if (pointer.isEmpty())
            pointer << (QGuiApplication::overrideCursor() ? int(QGuiApplication::overrideCursor()->shape()) : -1);
    });
    QVERIFY(ReportOutput::print(run, OutputKind::Screen));
    QCOMPARE(pointer, QVector<int>{int(Qt::WaitCursor)});
    QVERIFY(!QGuiApplication::overrideCursor());
    // The same run is printed a second time, so it has to read its rows again from the start; a
    // source left at its end would give a PDF without the people seen in the preview.
    QVERIFY(ReportOutput::print(run, OutputKind::Pdf));
    QCOMPARE(m_opened.size(), 1);
    const QString text = pdfText(m_opened.first());
    QVERIFY(!previewed.isEmpty());
    for (const QString &t : previewed)
        QVERIFY2(text.contains(t), qPrintable(t));
    QVERIFY(text.contains(QStringLiteral("Página 3 de 3")));

    // The PDF printer named in the head office is gone: said, nothing written.
    ScriptedDialogs script;
    // Only the name changes; the index in the context still says 0 from above. Printing must be
    // refused all the same, so it cannot rely on the stored index alone.
    context().ImpressoraPDF = QStringLiteral("Impressora Fantasma");
    QVERIFY(!ReportOutput::print(run, OutputKind::Pdf));
    QCOMPARE(script.last(), QStringLiteral("A impressora \"Impressora Fantasma\" não está instalada."));
}

void TestReportOutput::pagePicturesOfAForm()
{
    Report::Builder b(QStringLiteral("ficha"));
    // As a form, the report puts each row on a page of its own, although two details of height 50
    // would fit on one. That is where the two pictures below come from.
    b.form();
    b.detail(50).field(QStringLiteral("Nome"), {0, 0, 80, 8});
    auto rows = std::make_shared<Report::TableSource>(QStringList{QStringLiteral("Nome")});
    rows->addRow({QStringLiteral("Frente")});
    rows->addRow({QStringLiteral("Verso")});
    Report::Run run(b.layout());
    run.setSource(rows);
    Report::Document doc;
    QVERIFY(run.build(doc));
    const QString base = m_dir.filePath(QStringLiteral("ficha_registro"));
    // The number selects the format: 1 writes JPEG and 0 BMP, while 7 is unknown and writes
    // nothing. The first page keeps the given name and the second gets "_2" before the extension,
    // which is added if missing and not doubled if present.
    QCOMPARE(SalvaImagem(doc, base + ".jpg", 1), (QStringList{base + ".jpg", base + "_2.jpg"}));
    QCOMPARE(SalvaImagem(doc, base, 0), (QStringList{base + ".bmp", base + "_2.bmp"}));
    // A4 is 210 by 297 mm: 210 / 25.4 * 96 = 793.7 and 297 / 25.4 * 96 = 1122.5, rounded to whole
    // pixels.
    QCOMPARE(QImage(base + "_2.bmp").size(), QSize(794, 1123)); // A4 at 96 dpi
    QVERIFY(SalvaImagem(doc, base, 7).isEmpty());
    QString error;
    QVERIFY(SalvaImagem(doc, m_dir.filePath("nao/existe/ficha"), 1, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

void TestReportOutput::spreadsheetCellsKeepTheirTypes()
{
    ScriptedDialogs script;
    SpreadsheetWriter writer(QStringLiteral("Planilha para bancos"));
    QVERIFY(writer.ok());
    // Arguments are row, column and value, both counted from 1, so (4, 2) is B4. Row 3 is left out
    // on purpose of the data and must not appear in the cells read back.
    writer.cell(1, 1, QStringLiteral("Matriz São Paulo"));
    writer.cell(2, 1, QStringLiteral("Recursos Humanos"));
    writer.cell(4, 1, QStringLiteral("Matrícula"));
    writer.cell(4, 2, QStringLiteral("Valor"));
    // Passed as text, the number keeps its leading zeros; as a numeric cell it would read back as
    // 12. The values after it check that a date, a whole number and a true/false value each keep a
    // type of their own, and that an empty value leaves F5 without a cell.
    writer.cell(5, 1, QStringLiteral("00000012"));
    writer.cell(5, 2, 1234.56);
    writer.cell(5, 3, QDate(2026, 3, 9));
    writer.cell(5, 4, 7);
    writer.cell(5, 5, true);
    writer.cell(5, 6, QVariant()); // nothing
    QString path;
    QVERIFY(writer.finish(&path));
    QVERIFY(script.shown.isEmpty());
    QCOMPARE(m_opened, QStringList{path});
    QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral("Planilha para bancos-")), qPrintable(path));
    {
        // A title becomes part of a file name, so the colon and the slash are each replaced by an
        // underscore; a slash left in would be taken for a folder.
        SpreadsheetWriter accents(QStringLiteral("Relação: vale/transporte"));
        QString named;
        QVERIFY(accents.finish(&named));
        QVERIFY2(QFileInfo(named).fileName().startsWith(QStringLiteral("Relação_ vale_transporte-")), qPrintable(named));
        m_opened.clear();
    }
    QCOMPARE(readCells(path), (QStringList{"sheet:Plan1", "A1 str:Matriz São Paulo", "A2 str:Recursos Humanos",
                                           "A4 str:Matrícula", "B4 str:Valor", "A5 str:00000012", "B5 float:1234.56",
                                           "C5 datetime:2026-03-09 00:00:00", "D5 int:7", "E5 bool:True"}));

    // The temporary folder cannot be written: before the first cell the workbook cannot be
    // created; after the cells it cannot be saved. Each time the user is told and nothing opens.
    const QByteArray tmp = qgetenv("TMPDIR");
    // Created while the temporary folder still works, so that only its saving can fail later. The
    // writer called none is created after the change and fails at once.
    SpreadsheetWriter filled(QStringLiteral("Planilha para bancos"));
    QVERIFY(filled.ok());
    filled.cell(1, 1, QStringLiteral("Matriz"));
    // A plain file in place of the folder (a missing folder would send Qt to "/").
    const QString notAFolder = m_dir.filePath(QStringLiteral("arquivo"));
    {
        QFile f(notAFolder);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    qputenv("TMPDIR", notAFolder.toLocal8Bit());
    script.clear();
    m_opened.clear();
    {
        SpreadsheetWriter none(QStringLiteral("Planilha para bancos"));
        QVERIFY(!none.ok());
        QVERIFY(!none.finish());
    }
    // The result is kept and checked only after TMPDIR is back, because a failed QVERIFY returns
    // from the function immediately and later tests would inherit the unusable folder.
    const bool saved = filled.finish();
    qputenv("TMPDIR", tmp);
    QVERIFY(!saved);
    // The first message comes from the writer that could not be created, the second from the one
    // that could not be saved. There are exactly two, so finish() on a writer that already failed
    // does not tell the user again.
    QCOMPARE(script.texts(), (QStringList{"Não foi possível exportar para a planilha com MS Excel.",
                                          "Problema na criação da planilha"}));
    QCOMPARE(script.shown.last().kind, Dialogs::Kind::Warning);
    QVERIFY(m_opened.isEmpty());

    // Written, but no program on this desktop opens it: the user learns where the file is.
    script.clear();
    // Without a handler the opening goes on to the desktop itself, and a PATH holding just an
    // empty folder leaves it no program to find.
    Desktop::setOpenHandler({});
    QTemporaryDir noPrograms;
    const QByteArray pathVar = qgetenv("PATH");
    // qgetenv() returns an empty array both for an unset and for an empty variable, so whether it
    // was set is remembered separately and restored exactly.
    const bool hadNoOpen = qEnvironmentVariableIsSet("TAVOLIM_NO_OPEN");
    const QByteArray noOpen = qgetenv("TAVOLIM_NO_OPEN");
    qunsetenv("TAVOLIM_NO_OPEN");
    qputenv("PATH", noPrograms.path().toLocal8Bit());
    QString written;
    // Starts as true, so the later check can pass only if finish() really returned false. That
    // false means "not opened" here: the file exists and its path was still handed back.
    bool opened = true;
    {
        SpreadsheetWriter unopened(QStringLiteral("Planilha para bancos"));
        unopened.cell(1, 1, QStringLiteral("Matriz"));
        opened = unopened.finish(&written);
    }
    qputenv("PATH", pathVar);
    if (hadNoOpen)
        qputenv("TAVOLIM_NO_OPEN", noOpen);
    QVERIFY(!opened);
    QVERIFY(QFile::exists(written));
    QCOMPARE(script.shown.size(), 1);
    QCOMPARE(script.shown[0].kind, Dialogs::Kind::Information);
    QVERIFY2(script.shown[0].text.contains(written) && script.shown[0].text.startsWith("A planilha foi gravada em"),
             qPrintable(script.shown[0].text));
    QFile::remove(written);
}

void TestReportOutput::datasetExporterSkipsMemoAndBlob()
{
    TestDatabase db(TestDatabase::Content::Empty);
    REQUIRE_DB(db);
    // Observa and Foto stand before Hora, so skipping them must also close the gap: Hora is the
    // eighth column of the table but lands in F, the sixth of the sheet.
    QVERIFY(db.exec("CREATE TABLE lista (Numero VARCHAR(8), Funcionario VARCHAR(60), Admissao DATE, Salario DOUBLE, "
                    "Filhos INT, Observa TEXT, Foto LONGBLOB, Hora TIME) DEFAULT CHARSET=latin1"));
    QVERIFY(db.exec("INSERT INTO lista VALUES ('00000001','José Antônio','2020-05-04',2500.5,2,'memo',x'00ff','08:15:00'),"
                    " ('00000002','Maria',NULL,1800,0,NULL,NULL,NULL)"));
    QSqlQuery q(db.db());
    QVERIFY(q.exec("select * from lista order by Numero"));
    QString path;
    QVERIFY(exportDataset(q, QStringLiteral("QLista"), &path));
    // A NULL writes no cell, which is why C3 and F3 are absent. 1800 reads back as int although
    // Salario is DOUBLE, since a whole number is stored without decimals; 2500.5 stays a float.
    QCOMPARE(readCells(path), (QStringList{"sheet:QLista", "A1 str:Numero", "B1 str:Funcionario", "C1 str:Admissao",
                                           "D1 str:Salario", "E1 str:Filhos", "F1 str:Hora", "A2 str:00000001",
                                           "B2 str:José Antônio", "C2 datetime:2020-05-04 00:00:00", "D2 float:2500.5",
                                           "E2 int:2", "F2 time:08:15:00", "A3 str:00000002", "B3 str:Maria",
                                           "D3 int:1800", "E3 int:0"}));
    // A query that is not open exports nothing and says nothing.
    ScriptedDialogs script;
    QSqlQuery closed(db.db());
    QVERIFY(!exportDataset(closed, QStringLiteral("QLista")));
    QVERIFY(script.shown.isEmpty());
}

void TestReportOutput::datasetsPrintAndExport()
{
    TestDatabase db(TestDatabase::Content::Empty);
    REQUIRE_DB(db);
    QVERIFY(db.exec("CREATE TABLE etiquetas (Incremento INT AUTO_INCREMENT PRIMARY KEY, Linha1 VARCHAR(53), "
                    "Observa TEXT) DEFAULT CHARSET=latin1"));
    QVERIFY(db.exec("INSERT INTO etiquetas (Linha1, Observa) VALUES ('Primeira', 'a'), ('Segunda', 'b'), ('Terceira', 'c')"));
    Dataset labels;
    labels.setTable(QStringLiteral("etiquetas"));
    QVERIFY(labels.setOrder(QStringLiteral("Incremento")).ok());
    QVERIFY(labels.open().ok());
    // Rows count from 0, so this is "Segunda". Standing in the middle shows two things at once: a
    // full print starts from the first row anyway, and a print of the current row takes neither
    // the first nor the last.
    QVERIFY(labels.setRow(1));

    Report::Builder b(QStringLiteral("etiquetas"));
    b.detail(5).field(QStringLiteral("Linha1"), {0, 0, 60, 5});
    Report::Document doc;
    Report::Run all(b.layout());
    all.setSource(std::make_shared<DatasetSource>(labels));
    QVERIFY(all.build(doc));
    QCOMPARE(doc.texts(), (QStringList{"Primeira", "Segunda", "Terceira"}));
    Report::Run current(b.layout());
    current.setSource(std::make_shared<DatasetSource>(labels, DatasetSource::Rows::Current));
    // The document is used again, and it must hold "Segunda" alone: build() replaces the earlier
    // pages instead of adding to them.
    QVERIFY(current.build(doc));
    QCOMPARE(doc.texts(), QStringList{"Segunda"});
    QCOMPARE(labels.row(), 1); // printing does not move the window's row

    QString path;
    // The export also covers all three rows, whatever the current one, and leaves out the TEXT
    // column Observa as it does for a query.
    QVERIFY(exportDataset(labels, QStringLiteral("TblEtiquetas"), &path));
    QCOMPARE(readCells(path), (QStringList{"sheet:TblEtiquetas", "A1 str:Incremento", "B1 str:Linha1", "A2 int:1",
                                           "B2 str:Primeira", "A3 int:2", "B3 str:Segunda", "A4 int:3", "B4 str:Terceira"}));
}

QTEST_MAIN(TestReportOutput)
#include "tst_report_output.moc"
