/*
 * Exercises the report engine from layout to finished pages. A test describes a layout with
 * Builder, hands it to a Run, mostly with a row source (a table in memory, a text file or a
 * database query), and build() turns them into a Document whose pages hold positioned items. The
 * checks read those items directly, or write the document as a PDF or pictures and read that back.
 * Many expected page breaks follow from the sheet: A4 is 297 mm high with margins of 6.35 mm by
 * default, which leaves 284.3 mm for bands. The clock is fixed before a test and reset after it,
 * and one temporary folder is shared by the tests that write files.
 */
#include "tests/report/pdf_text.h"

#include "core/output/document_formats.h"
#include "core/output/listing_layout.h"
#include "core/output/report_output.h"
#include "platform/base/clock.h"
#include "platform/format/formats.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/layout/layout_io.h"
#include "platform/report/output/preview.h"
#include "platform/report/pages/fonts.h"
#include "platform/report/pages/render.h"
#include "platform/report/report.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QBuffer>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QImageReader>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include "platform/report/layout/catalogue.h"

namespace {
// The layouts printed here, which print only once catalogued.
const Report::Catalogued testLayouts{"Cartao", "Etiqueta", "Relato", "Relatorio", "aviso", "borda", "cabecalho", "caixas", "comodato", "continua", "contrato", "corte", "cresce", "declarado", "dias", "encaminhamento", "familias", "ficha", "ganchos", "guia", "junto", "linhas", "mestre", "papel", "pe", "periodo", "porEmpresa", "previa", "recibo", "regua", "rotulos", "sobre", "soma", "sozinho", "termo", "tipos", "titulo"};
} // namespace

using namespace Report;

// Qt Test runs the slots in the order declared here, with init() and cleanup() around each. A slot
// ending in _data fills the table for the slot of the same name, which then runs once per row. A
// test that builds a layout under a new name has to add that name to testLayouts as well.
class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void formats_data();
    void formats();
    void groupedListingPrintsSumsAndPageCount();
    void groupOnNewPageAndKeptTogether();
    void justifiedAndGrowingText();
    void labelsFillColumnsFirst();
    void hooksChangeTextsAndSuppressRows();
    void pagesBecomeNumberedPictures();
    void savedLayoutPrintsTheSame();
    void failingQueryPrintsNothing();
    void subReportsTextFilesAndForms();
    void richTextPicturesAndRepeatedValues();
    void hooksRefillSubReportsAndMoveElements();
    void titleBandChainsGroupedSubReports();
    void subReportPrintsWhereItStandsInItsBand();
    void fontsAndPaper();
    void previewWindow();
    void pageCheckFindsCutsAndOverlaps();
    void pageCheckFindsBarePagesAndTextOffThePaper();
    void sumsAddTheAmountsAsTheirLinesPrintThem();
    void continuedTablesRepeatTheirCaptions();
    void headersKeepTheirFirstRow();
    void paragraphsBreakAcrossPages();
    void captionsWrapBetweenWords();
    void textsFitTheirBoxes_data();
    void textsFitTheirBoxes();
    void fittedFieldsMeasureEachRow();

private:
    static Layout employeeListing();
    static void fillEmployees(TestDatabase &db, int perCompany);
    // Folder for the files the tests write, removed together with the test object. It outlives the
    // single test, so a second file of the same name replaces the first: documentText() writes
    // doc.pdf here unless it is given another name.
    QTemporaryDir m_dir;
};

// Fixes the clock at 9 March 2026, 14:05:07.250, so that printed dates can be compared as plain
// text; the "09/03/2026 14:05" expected in groupedListingPrintsSumsAndPageCount comes from here.
// For a data-driven test it runs before each row.
void TestReportEngine::init()
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7, 250)));
}

// Qt Test calls this even when a check in the test has failed, so a test need not undo these two
// settings itself. The preview handler matters most: failingQueryPrintsNothing installs a lambda
// that refers to a local counter, and that counter is gone once the function returns.
void TestReportEngine::cleanup()
{
    Clock::reset();
    Preview::setHandler({});
}

// A row holds a value, a pattern and the text the two must give. Patterns may have sections split
// by semicolons, for positive, negative and zero. Within a section 0 is a digit that must print
// and # one that may be missing. Some values arrive as text, and a number, date or time in that
// form has to be recognised before it can be formatted.
void TestReportEngine::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("money") << QVariant(1234567.891) << Formats::Money << "1,234,567.89";
    QTest::newRow("money negative") << QVariant(-1234.5) << Formats::Money << "-1,234.50";
    // The digit after the cents is a 5, and it rounds away from zero on both sides: 2.345 to 2.35
    // here and -2.345 to -2.35 in the next row. The total expected in
    // sumsAddTheAmountsAsTheirLinesPrintThem rests on the same rounding.
    QTest::newRow("money half away from zero") << QVariant(2.345) << Formats::Money << "2.35";
    QTest::newRow("money negative half") << QVariant(-2.345) << Formats::Money << "-2.35";
    // The sign is judged on the rounded amount: -0.001 becomes zero at two decimals and so prints
    // without a minus.
    QTest::newRow("money tiny negative is zero") << QVariant(-0.001) << Formats::Money << "0.00";
    QTest::newRow("currency") << QVariant(1500.0) << Formats::Currency << "$1,500.00";
    QTest::newRow("currency negative") << QVariant(-12.3) << Formats::Currency << "($12.30)";
    QTest::newRow("percent") << QVariant(12.5) << Formats::Percent << "12.50%";
    QTest::newRow("percent spaced") << QVariant(7.0) << Formats::PercentSpaced << "7.00 %";
    QTest::newRow("whole") << QVariant(1234567) << Formats::Whole << "1,234,567";
    QTest::newRow("whole negative") << QVariant(-1000) << Formats::Whole << "-1,000";
    QTest::newRow("three decimals") << QVariant(1234.5678) << Formats::ThreeDecimals << "1,234.568";
    // Zero falls in the third section, whose plain letters print as they stand instead of a
    // number.
    QTest::newRow("zero section") << QVariant(0.0) << "#,0.00;-#,0.00;zero" << "zero";
    // Digits marked # are left out when they are not needed, so one half gets neither a leading
    // zero nor a second decimal.
    QTest::newRow("optional digits") << QVariant(0.5) << "#.##" << ".5";
    QTest::newRow("date") << QVariant(QDate(2026, 1, 5)) << Formats::Date << "05/01/2026";
    QTest::newRow("short date") << QVariant(QDate(2026, 1, 5)) << Formats::ShortDate << "05/01/26";
    QTest::newRow("long date") << QVariant(QDate(2026, 3, 9)) << Formats::LongDate << "09 / Março / 2026";
    QTest::newRow("day and month names") << QVariant(QDate(2026, 3, 7)) << QStringLiteral("ddd dddd mmm") << "Sab Sábado Mar";
    QTest::newRow("day and month") << QVariant(QDate(2026, 12, 31)) << Formats::DayMonth << "31/12";
    QTest::newRow("h:nn") << QVariant(QTime(8, 5)) << Formats::Time << "8:05";
    // Here mm follows the hours and stands for minutes, while mmm and mmmm in the rows around it
    // name the month. A pattern reader that always took m for the month would fail on this row.
    QTest::newRow("HH:mm means minutes") << QVariant(QTime(18, 7)) << "HH:mm" << "18:07";
    QTest::newRow("dd/mmmm/yyyy") << QVariant(QDate(2026, 2, 1)) << "dd/mmmm/yyyy" << "01/Fevereiro/2026";
    // A null that still has its type, like a NULL column, must leave the cell blank and not print
    // 0.00.
    QTest::newRow("null prints nothing") << QVariant(QMetaType(QMetaType::Double)) << Formats::Money << "";
    QTest::newRow("decimal text") << QVariant(QStringLiteral("1500.5")) << Formats::Money << "1,500.50";
    QTest::newRow("time column as text") << QVariant(QStringLiteral("08:15:00")) << "HH:mm" << "08:15";
    QTest::newRow("date as text") << QVariant(QStringLiteral("2026-01-05")) << Formats::Date << "05/01/2026";
    // Text that cannot be read as a date passes through unchanged, so a date column may also hold
    // words.
    QTest::newRow("other text stays") << QVariant(QStringLiteral("sem data")) << Formats::Date << "sem data";
}

void TestReportEngine::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(Format::value(value, pattern), expected);
}

// Builds the grouped listing that three tests share: a header and a footer per company around the
// detail rows, then a summary for the whole report. The second argument of count() and sum() is
// the group they run over, 0 for the company and -1 for the report. New detail fields belong after
// the existing ones, because savedLayoutPrintsTheSame reaches the employee's name as
// detail.elements[1].
Layout TestReportEngine::employeeListing()
{
    Builder b(QStringLiteral("Relatorio"), QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS"));
    b.landscape();
    // This header brings the named texts NomeEmpresa and Legenda, which a run fills with
    // setText(), and the date and page lines that groupedListingPrintsSumsAndPageCount looks for.
    // None of the labels added below has a name of its own.
    addListingHeader(b, QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS"), true);
    const Font bold9{QStringLiteral("Arial"), 9, true};
    const Font small{QStringLiteral("Arial"), 7};
    b.group(QStringLiteral("Empresa"), {QStringLiteral("Empresa")});
    auto header = b.groupHeader(0, 10);
    header.label(QStringLiteral("Empresa:"), {0, 1, 20, 5}, bold9);
    header.field(QStringLiteral("Empresa"), {20, 1, 120, 5}, {}, bold9);
    header.label(QStringLiteral("Matrícula"), {0, 6, 20, 4}, small);
    header.label(QStringLiteral("Funcionário"), {22, 6, 80, 4}, small);
    header.label(QStringLiteral("Salário"), {150, 6, 30, 4}, small, Align::Right);
    auto detail = b.detail(4.5);
    detail.field(QStringLiteral("Numero"), {0, 0, 20, 4});
    detail.field(QStringLiteral("Funcionario"), {22, 0, 120, 4});
    detail.field(QStringLiteral("Salario"), {150, 0, 30, 4}, Formats::Money, {}, Align::Right);
    auto footer = b.groupFooter(0, 6);
    footer.label(QStringLiteral("Nº de funcionários da empresa"), {0, 1, 60, 4}, bold9);
    footer.count(QStringLiteral("Funcionario"), 0, {62, 1, 20, 4}, bold9);
    footer.sum(QStringLiteral("Salario"), 0, {150, 1, 30, 4}, Formats::Money, bold9);
    auto summary = b.summary(6);
    summary.label(QStringLiteral("Nº de funcionários do Grupo"), {0, 1, 60, 4}, bold9);
    summary.count(QStringLiteral("Funcionario"), -1, {62, 1, 20, 4}, bold9);
    summary.sum(QStringLiteral("Salario"), -1, {150, 1, 30, 4}, Formats::Money, bold9);
    return b.layout();
}

// Creates the table lista with perCompany rows for each of two companies. Employee i earns 1000 +
// i/2, so totals can be worked out by hand: two employees give 1000.50 + 1001.00 = 2001.50. A
// failing QVERIFY in here leaves this helper alone; Qt Test marks the test as failed, but the
// calling test carries on.
void TestReportEngine::fillEmployees(TestDatabase &db, int perCompany)
{
    QVERIFY(db.exec("CREATE TABLE lista (Empresa VARCHAR(50), Numero VARCHAR(8), Funcionario VARCHAR(60), "
                    "Salario DOUBLE, Observa TEXT) DEFAULT CHARSET=latin1"));
    QSqlQuery q(db.db());
    QVERIFY(q.prepare("INSERT INTO lista VALUES (?, ?, ?, ?, ?)"));
    const QStringList companies{QStringLiteral("Alfa Comércio"), QStringLiteral("Beta Serviços")};
    for (const QString &company : companies)
        for (int i = 1; i <= perCompany; ++i) {
            q.addBindValue(company);
            // Padding to eight digits makes the text column sort like numbers: 00000002 comes
            // before 00000010, whereas an unpadded 10 would sort ahead of 2.
            q.addBindValue(QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("Empregado %1 de %2").arg(i).arg(company.left(4)));
            q.addBindValue(1000.0 + i * 0.5);
            q.addBindValue(QStringLiteral("nota"));
            QVERIFY(q.exec());
        }
}

// Takes the listing all the way from an SQL query to text read back from the PDF. The query orders
// by Empresa so that a company's rows arrive together and form one group, and by Numero within it.
void TestReportEngine::groupedListingPrintsSumsAndPageCount()
{
    TestDatabase db(TestDatabase::Content::Empty);
    REQUIRE_DB(db);
    fillEmployees(db, 30);
    Run run(employeeListing());
    run.setSource(std::make_shared<SqlSource>(db.db(), "select * from lista order by Empresa, Numero"));
    run.setText(QStringLiteral("NomeEmpresa"), QStringLiteral("Matriz Tavolim"));
    run.setText(QStringLiteral("Legenda"), QStringLiteral("ATIVOS"));
    Document doc;
    QString error;
    QVERIFY2(run.build(doc, &error), qPrintable(error));
    QVERIFY(doc.pageCount() >= 2);
    const QString text = documentText(doc, m_dir);
    const QStringList lines = squeezedLines(text);
    QVERIFY(text.contains(QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS")));
    QVERIFY(text.contains(QStringLiteral("Matriz Tavolim")));
    QVERIFY(text.contains(QStringLiteral("09/03/2026 14:05")));
    // The total number of pages stands on page 1 too, although it is known only after the last
    // page has been laid out. A count filled in too early would fail this loop.
    for (int p = 1; p <= doc.pageCount(); ++p)
        QVERIFY2(text.contains(QStringLiteral("Página %1 de %2").arg(p).arg(doc.pageCount())), qPrintable(text));
    // 30 salaries of 1000 + i/2: 30,232.50 each company, 60,465.00 in all.
    QVERIFY(lines.contains(QStringLiteral("Nº de funcionários da empresa 30 30,232.50")));
    // Both companies earn the same, so the line must come exactly twice. If the sum were not reset
    // between groups, the second footer would show 60,465.00.
    QCOMPARE(lines.count(QStringLiteral("Nº de funcionários da empresa 30 30,232.50")), 2);
    QVERIFY(lines.contains(QStringLiteral("Nº de funcionários do Grupo 60 60,465.00")));
    QVERIFY(lines.contains(QStringLiteral("Empresa: Beta Serviços")));
    // Employee 30 earns 1000 + 15. With the spacing squeezed, the three columns can be compared as
    // one line.
    QVERIFY(lines.contains(QStringLiteral("00000030 Empregado 30 de Beta 1,015.00")));
}

// Covers the ways a group can claim a page of its own. The last two arguments of group() are tried
// one at a time: the third keeps a group together, the fourth starts each group on a new page.
void TestReportEngine::groupOnNewPageAndKeptTogether()
{
    // One company per page when the group asks for it.
    TableSource rows({QStringLiteral("Empresa"), QStringLiteral("Nome")});
    for (const char *c : {"A", "B", "C"})
        for (int i = 0; i < 3; ++i)
            rows.addRow({QString::fromLatin1(c), QStringLiteral("n%1%2").arg(QLatin1String(c)).arg(i)});
    Builder b(QStringLiteral("porEmpresa"));
    b.group(QStringLiteral("Empresa"), {QStringLiteral("Empresa")}, false, true);
    b.groupHeader(0, 6).field(QStringLiteral("Empresa"), {0, 0, 50, 5});
    b.detail(5).field(QStringLiteral("Nome"), {10, 0, 50, 5});
    Run run(b.layout());
    run.setSource(std::make_shared<TableSource>(rows));
    Document doc;
    QVERIFY(run.build(doc));
    QCOMPARE(doc.pageCount(), 3);
    // A, B and C take a page apiece, and the group header comes first on it, so page 3 opens with
    // C.
    QCOMPARE(doc.pages[2].items.first().text, QStringLiteral("C"));

    // A group that does not fit at the foot of a page moves whole to the next page.
    TableSource many({QStringLiteral("Empresa"), QStringLiteral("Nome")});
    // Company A takes 6 + 40 x 5 = 206 mm and B takes 6 + 20 x 5 = 106 mm. Together they need 312
    // mm where a page has 284.3, so B moves, although its header and 14 of its rows would still
    // have fitted.
    for (int i = 0; i < 40; ++i)
        many.addRow({QStringLiteral("A"), QStringLiteral("a%1").arg(i)});
    for (int i = 0; i < 20; ++i)
        many.addRow({QStringLiteral("B"), QStringLiteral("b%1").arg(i)});
    Builder k(QStringLiteral("junto"));
    k.group(QStringLiteral("Empresa"), {QStringLiteral("Empresa")}, true);
    k.groupHeader(0, 6).field(QStringLiteral("Empresa"), {0, 0, 50, 5});
    k.detail(5).field(QStringLiteral("Nome"), {10, 0, 50, 5});
    Run kept(k.layout());
    kept.setSource(std::make_shared<TableSource>(many));
    QVERIFY(kept.build(doc));
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(doc.pages[1].items.first().text, QStringLiteral("B"));
    QCOMPARE(doc.pages[1].items.last().text, QStringLiteral("b19"));

    // A group longer than a page gains nothing from a fresh page: it starts where it is.
    TableSource longer({QStringLiteral("Empresa"), QStringLiteral("Nome")});
    // A takes 31 mm here and B needs 406 mm, more than an empty page holds. B's header therefore
    // follows A on page 1, where 284.3 - 31 - 6 = 247.3 mm are left for 49 rows, b0 to b48.
    for (int i = 0; i < 5; ++i)
        longer.addRow({QStringLiteral("A"), QStringLiteral("a%1").arg(i)});
    for (int i = 0; i < 80; ++i)
        longer.addRow({QStringLiteral("B"), QStringLiteral("b%1").arg(i)});
    Run spread(k.layout());
    spread.setSource(std::make_shared<TableSource>(longer));
    QVERIFY(spread.build(doc));
    QCOMPARE(doc.pageCount(), 2);
    // Items 0 to 5 are A's header and its five rows, which makes item 6 the header of B.
    QCOMPARE(doc.pages[0].items[6].text, QStringLiteral("B"));
    QCOMPARE(doc.pages[0].items.last().text, QStringLiteral("b48"));
    QCOMPARE(doc.pages[1].items.first().text, QStringLiteral("b49"));
}

// Follows a growing text from a paragraph of a few lines to a clause of several pages. A memo
// becomes one item per printed line, so lines can be compared with the source text and their
// places with the page. No source is set for these runs, and the detail band then prints once.
void TestReportEngine::justifiedAndGrowingText()
{
    const QString text = QStringLiteral(
        "Assumo total responsabilidade por extravio ou danos verificados após a retirada do item acima citado. "
        "Neste caso, providenciarei o reparo ou a reposição do item no prazo máximo de cinco dias, conforme "
        "combinado com o departamento de pessoal da empresa.");
    Builder b(QStringLiteral("termo"));
    auto d = b.detail(10);
    // A memo grows unless told otherwise, so the 5 mm given here is where its height starts and
    // not a limit. The clipped run further down switches that off.
    d.memo(QString(), {0, 0, 90, 5}, Font{QStringLiteral("Arial"), 10}, Align::Justify, text);
    d.label(QStringLiteral("FIM DO TERMO"), {0, 6, 60, 5});
    b.summary(6).label(QStringLiteral("ASSINATURA"), {0, 0, 60, 5});
    Run run(b.layout());
    Document doc;
    QVERIFY(run.build(doc));
    // documentText() also leaves the PDF in m_dir as doc.pdf. The right edges measured below are
    // read from that file, so this call has to come before them.
    const QStringList lines = documentText(doc, m_dir).split(QLatin1Char('\n'));
    QStringList paragraph;
    for (const QString &l : lines)
        if (!l.trimmed().isEmpty() && !l.contains(QLatin1String("FIM")) && !l.contains(QLatin1String("ASSINATURA")))
            paragraph << l;
    QVERIFY2(paragraph.size() >= 3, qPrintable(paragraph.join('\n')));
    // Every word arrives, in order.
    QCOMPARE(squeezedLines(paragraph.join(' ')).join(' ').simplified(), text);
    // Justified: every line but the last ends at the same right edge; the last one stops short.
    const QList<double> edges = pdfLineRightEdges(m_dir.filePath("doc.pdf")).values();
    // Index of the paragraph's last line. Edges before it must agree with edge 0, while the edge
    // at this index must fall clearly short, since the last line of a justified paragraph is not
    // stretched.
    const int last = int(paragraph.size()) - 1;
    QVERIFY(edges.size() >= last + 3); // the text lines, then FIM DO TERMO and ASSINATURA
    for (int i = 1; i < last; ++i)
        QVERIFY2(qAbs(edges[i] - edges[0]) < 0.5, qPrintable(QString::number(edges[i] - edges[0])));
    QVERIFY(edges[last] < edges[0] - 10);
    // The band grew: the summary comes after the whole text, not over it.
    double textBottom = 0, summaryTop = 0;
    for (const Item &item : doc.pages[0].items) {
        // An item carries one printed line, and a line of the paragraph is a piece of text, so
        // contains() picks it out. The check for an empty string is needed because contains() is
        // true for one, and an item without text would pass.
        if (text.contains(item.text) && !item.text.isEmpty())
            textBottom = std::max(textBottom, item.rect.bottom());
        if (item.text == QLatin1String("ASSINATURA"))
            summaryTop = item.rect.top();
    }
    QVERIFY(summaryTop >= textBottom);
    // A clipped memo keeps to its height.
    b.layout().detail.elements[0].grow = false;
    // The same builder serves again with one flag changed. layout() hands out the builder's own
    // layout, so the change made above reaches this run.
    Run clipped(b.layout());
    QVERIFY(clipped.build(doc));
    int textLines = 0;
    for (const Item &item : doc.pages[0].items)
        if (item.kind == Item::Kind::Text && text.contains(item.text))
            ++textLines;
    QCOMPARE(textLines, 1);

    // A clause longer than a page (framed) runs on over the next pages: every line prints, inside
    // the body of its page, in order, and what follows comes after it.
    QStringList clause;
    for (int i = 1; i <= 150; ++i)
        clause << QStringLiteral("Linha %1 da cláusula").arg(i);
    Builder c(QStringLiteral("contrato"));
    c.pageFooter(8).system(SystemValue::PageOfPages, {0, 2, 60, 4});
    auto body = c.detail(10);
    body.label(QStringLiteral("CLÁUSULA 1"), {0, 0, 60, 5});
    // The declared box has room for about one line while 150 have to print, and the frame must not
    // turn the text into one block: it still has to break between two lines at the foot of a page.
    Element &long_ = body.memo(QString(), {0, 5, 150, 5}, Font{QStringLiteral("Arial"), 10}, Align::Justify,
                               clause.join(QLatin1Char('\n')));
    long_.frame = true;
    c.summary(6).label(QStringLiteral("De acordo:"), {0, 0, 60, 5});
    Run contract(c.layout());
    QVERIFY(contract.build(doc));
    QVERIFY(doc.pageCount() >= 3);
    QStringList printed;
    // Lowest point a body line may reach: 297 mm less the 6.35 mm margin and the 8 mm page footer,
    // which is 282.65 mm. The footer's own text starts with Página and is skipped below, as it
    // stands under that limit.
    const double bottom = 297 - 6.35 - 8;
    for (const Page &page : doc.pages)
        for (const Item &item : page.items) {
            if (item.text.startsWith(QStringLiteral("Página")))
                continue;
            QVERIFY2(item.rect.bottom() <= bottom + 0.01, qPrintable(item.text + " " + QString::number(item.rect.bottom())));
            if (item.kind == Item::Kind::Text)
                printed << item.text;
        }
    // Comparing whole lists proves three things at once: no line is lost at a page break, none
    // prints twice, and the closing text follows the last of them.
    QCOMPARE(printed, QStringList{QStringLiteral("CLÁUSULA 1")} + clause + QStringList{QStringLiteral("De acordo:")});
    QCOMPARE(doc.pages.last().items.last().text, QStringLiteral("Página %1 de %1").arg(doc.pageCount()));
}

// Labels run down one column before the next one starts, and a sheet may begin partly used. The
// columns start at 3, 71 and 139 mm and are 68 mm wide, so they adjoin without a gap.
void TestReportEngine::labelsFillColumnsFirst()
{
    Builder b(QStringLiteral("Etiqueta"));
    b.margins(3).labels({3, 71, 139}, 68);
    auto label = b.detail(26);
    label.field(QStringLiteral("Nome"), {1, 1, 66, 5}, {}, Font{QStringLiteral("Arial"), 9});
    label.box({0, 0, 68, 25});
    auto table = std::make_shared<TableSource>(QStringList{QStringLiteral("Nome")});
    for (int i = 1; i <= 40; ++i)
        table->addRow({QStringLiteral("Etiqueta %1").arg(i, 2, 10, QLatin1Char('0'))});
    Run run(b.layout());
    run.setSource(table);
    // Two places count as used, which shifts the labels: column 1 holds 01 to 09 under the two
    // blanks, column 2 holds 10 to 20 and column 3 holds 21 to 31. Labels 32 to 40 go to column 1
    // of the second sheet.
    run.setBlankLabels(2);
    Document doc;
    QVERIFY(run.build(doc));
    // 11 labels of 26 mm a column on 291 mm, 33 a sheet: two blanks, then 31 on the first sheet.
    QCOMPARE(doc.pageCount(), 2);
    const QStringList lines = squeezedLines(documentText(doc, m_dir));
    QVERIFY2(lines.contains(QStringLiteral("Etiqueta 10 Etiqueta 21")), qPrintable(lines.join('\n')));
    QVERIFY(lines.contains(QStringLiteral("Etiqueta 01 Etiqueta 10 Etiqueta 21")) == false);
    // First sheet, first row: blank, then column 2 starts with label 10 and column 3 with 21.
    QVERIFY(lines.contains(QStringLiteral("Etiqueta 09 Etiqueta 20 Etiqueta 31")));
    QVERIFY(lines.contains(QStringLiteral("Etiqueta 32 Etiqueta 43")) == false);
    QVERIFY(lines.contains(QStringLiteral("Etiqueta 32")));
    int first = -1;
    for (const Item &item : doc.pages[0].items)
        if (item.text == QLatin1String("Etiqueta 01"))
            first = qRound(item.rect.top());
    // Label 01 stands in the third place. The 3 mm margin, two places of 26 mm and 1 mm inside the
    // label give 56 mm.
    QCOMPARE(first, 3 + 2 * 26 + 1);

    // A label grows with a long text, its frame with it, and the next label moves down.
    Builder g(QStringLiteral("Cartao"));
    g.margins(3).labels({3, 71, 139}, 68);
    auto card = g.detail(26);
    card.memo(QStringLiteral("Horario"), {1, 1, 66, 4}, Font{QStringLiteral("Arial"), 8});
    // stretch lets the frame grow with its band. Without it the frame would stay 25 mm high while
    // the text ran out below it.
    card.box({0, 0, 68, 25}).stretch = true;
    auto hours = std::make_shared<TableSource>(QStringList{QStringLiteral("Horario")});
    hours->addRow({QStringLiteral("Segunda a sexta\n08:00 às 12:00\n13:00 às 17:00\nSábado\n08:00 às 12:00\nDomingo folga\n"
                                  "Feriados conforme escala\nIntervalo de uma hora\n")});
    hours->addRow({QStringLiteral("Curto")});
    Run grown(g.layout());
    grown.setSource(hours);
    QVERIFY(grown.build(doc));
    QRectF box;
    double second = 0;
    for (const Item &item : doc.pages[0].items) {
        // Keeps the first frame found, which belongs to the long card; the short card's frame
        // comes later among the items and must not replace it.
        if (item.kind == Item::Kind::Rect && box.isNull())
            box = item.rect;
        if (item.text == QLatin1String("Curto"))
            second = item.rect.top();
    }
    QVERIFY2(box.height() > 27, qPrintable(QString::number(box.height())));
    QVERIFY(second > box.bottom());
}

// A hook is tied to a band by name, Detalhe for the detail and Sumario for the summary, and runs
// before that band prints. It sees the values of the row, may set the text of an element that has
// a name, and may drop the band altogether.
void TestReportEngine::hooksChangeTextsAndSuppressRows()
{
    Builder b(QStringLiteral("ganchos"));
    auto d = b.detail(5);
    d.field(QStringLiteral("Nome"), {0, 0, 40, 5});
    // Empty in the layout; the name is what setText() in the hook looks up.
    d.label(QString(), {45, 0, 40, 5}).name = QStringLiteral("Situacao");
    d.checkBox(QStringLiteral("Feito"), {90, 0, 4, 4});
    d.checkBox(QStringLiteral("Exame"), {96, 0, 4, 4}); // ticked when the date is set
    b.summary(5).label(QString(), {0, 0, 80, 5}).name = QStringLiteral("Total");
    auto table = std::make_shared<TableSource>(QStringList{QStringLiteral("Nome"), QStringLiteral("Demitido"),
                                                           QStringLiteral("Feito"), QStringLiteral("Valor"),
                                                           QStringLiteral("Exame")});
    // A null that is still typed as a date, as an empty DATE column would give. The box bound to
    // it has to stay unticked.
    const QVariant noDate(QMetaType::fromType<QDate>());
    table->addRow({QStringLiteral("Ana"), QStringLiteral("N"), QStringLiteral("S"), 10, QDate(2026, 3, 2)});
    table->addRow({QStringLiteral("Bruno"), QStringLiteral("S"), QStringLiteral("N"), 20, noDate});
    table->addRow({QStringLiteral("Carla"), QStringLiteral("N"), QStringLiteral("N"), 30, QDateTime(QDate(2026, 1, 5), QTime(9, 0))});
    table->addRow({QStringLiteral("Oculto"), QStringLiteral("X"), QStringLiteral("N"), 1000, noDate});
    Run run(b.layout());
    run.setSource(table);
    run.beforePrint(QStringLiteral("Detalhe"), [](BandContext &c) {
        if (c.value(QStringLiteral("Demitido")) == QLatin1String("X")) {
            // A suppressed row drops out of the sums as well as off the page, which the average in
            // the summary relies on. The return skips Situacao, which has nowhere to print for
            // this row.
            c.suppress();
            return;
        }
        c.setText(QStringLiteral("Situacao"), c.value(QStringLiteral("Demitido")) == QLatin1String("S")
                                                  ? QStringLiteral("DEMITIDO")
                                                  : QStringLiteral("ATIVO"));
    });
    run.beforePrint(QStringLiteral("Sumario"), [](BandContext &c) {
        // (10 + 20 + 30) / 3 gives 20. If the suppressed row still counted, the result would be
        // 1060 / 4 = 265.
        c.setText(QStringLiteral("Total"), QStringLiteral("Média %1").arg(c.sum("Valor") / c.count()));
    });
    Document doc;
    QVERIFY(run.build(doc));
    const QStringList lines = squeezedLines(documentText(doc, m_dir));
    QVERIFY(lines.contains(QStringLiteral("Ana ATIVO")));
    QVERIFY(lines.contains(QStringLiteral("Bruno DEMITIDO")));
    QVERIFY(lines.contains(QStringLiteral("Carla ATIVO")));
    QVERIFY(!lines.join(' ').contains(QLatin1String("Oculto")));
    QVERIFY(lines.contains(QStringLiteral("Média 20")));
    QVector<bool> ticks;
    for (const Item &item : doc.pages[0].items)
        if (item.kind == Item::Kind::Check)
            ticks << item.checked;
    // Two boxes per printed row, in row order: Ana has S and a date, Bruno N and no date, Carla N
    // and a date with a time. S ticks a text box, and a date ticks its box by being there. The
    // suppressed row adds none.
    QCOMPARE(ticks, (QVector<bool>{true, true, false, false, false, true}));
}

// Saves a document as one picture per page. The first file takes the base name as it is and the
// later ones get _2 and _3, so the picture of a one-page report carries no number.
void TestReportEngine::pagesBecomeNumberedPictures()
{
    Builder b(QStringLiteral("ficha"));
    b.detail(100).field(QStringLiteral("Nome"), {0, 0, 80, 8}, {}, Font{QStringLiteral("Arial"), 14});
    // As a form the layout gives each row a page of its own. Without this call two bands of 100 mm
    // would fit on one sheet and three names would not make three pages.
    b.form();
    auto table = std::make_shared<TableSource>(QStringList{QStringLiteral("Nome")});
    for (const char *n : {"Primeira", "Segunda", "Terceira"})
        table->addRow({QString::fromLatin1(n)});
    Run run(b.layout());
    run.setSource(table);
    Document doc;
    QVERIFY(run.build(doc));
    QCOMPARE(doc.pageCount(), 3);
    for (const QString &ext : QStringList{QStringLiteral("jpg"), QStringLiteral("png")}) {
        QString error;
        const QString base = m_dir.filePath(QStringLiteral("ficha"));
        const QStringList files = savePageImages(doc, base, ext, &error, 72);
        QCOMPARE(files, (QStringList{base + "." + ext, base + "_2." + ext, base + "_3." + ext}));
        for (const QString &f : files) {
            QImageReader reader(f);
            // Qt calls the format jpeg even though the file ends in jpg. At 72 dots per inch a
            // pixel equals a point, so the size checked next is that of A4: 210 / 25.4 x 72 = 595
            // across and 842 down.
            QCOMPARE(reader.format(), ext == QLatin1String("jpg") ? QByteArray("jpeg") : QByteArray("png"));
            QCOMPARE(reader.size(), QSize(595, 842));
        }
    }
    // The pictures carry the page: the first one has dark pixels where the name is.
    const QImage first(m_dir.filePath("ficha.png"));
    // The pixels scanned lie over the name field. Its corner is at 6.35 mm, which is pixel 18 at
    // 72 dpi, and its 8 mm of height are about 23 pixels. A blank page has no dark pixel there.
    int dark = 0;
    for (int y = 15; y < 40; ++y)
        for (int x = 15; x < 200; ++x)
            if (qGray(first.pixel(x, y)) < 128)
                ++dark;
    QVERIFY(dark > 50);
}

// Writes a layout to JSON, reads it back and compares twice: as JSON, and as the text both layouts
// print from the same rows. The second comparison is needed because a property that toJson() left
// out would be missing on both sides of the first.
void TestReportEngine::savedLayoutPrintsTheSame()
{
    Layout layout = employeeListing();
    // The sub-report and the fit flag below give the file more to carry. No element of the layout
    // places this sub-report, so it adds nothing to the pages.
    layout.subreports.push_back(SubReport{QStringLiteral("filhos"), QStringLiteral("filhos"), {}, {}, {}, {}, {}, {}});
    layout.detail.elements[1].fit = true;
    const QString path = m_dir.filePath(QStringLiteral("relatorio.json"));
    QString error;
    QVERIFY2(LayoutFile::save(layout, path, &error), qPrintable(error));
    Layout loaded;
    QVERIFY2(LayoutFile::load(path, loaded, &error), qPrintable(error));
    QCOMPARE(LayoutFile::toJson(loaded), LayoutFile::toJson(layout));

    auto rows = std::make_shared<TableSource>(QStringList{QStringLiteral("Empresa"), QStringLiteral("Numero"),
                                                          QStringLiteral("Funcionario"), QStringLiteral("Salario")});
    for (int i = 0; i < 50; ++i)
        rows->addRow({i < 25 ? QStringLiteral("Alfa") : QStringLiteral("Beta"), QString::number(i), QStringLiteral("Nome %1").arg(i), 10.25 * i});
    Document a, b;
    Run first(layout), second(loaded);
    // Both runs read the same source one after the other, so a build has to begin at its first row
    // whatever an earlier run has read.
    first.setSource(rows);
    second.setSource(rows);
    QVERIFY(first.build(a));
    QVERIFY(second.build(b));
    QCOMPARE(documentText(b, m_dir, "b"), documentText(a, m_dir, "a"));
    // 10.25 x (0 + 1 + ... + 49) = 10.25 x 1225 = 12,556.25, the total of the salaries. It keeps
    // the comparison above from passing on two documents that are equal but empty.
    QVERIFY(a.texts().contains(QStringLiteral("12,556.25")));

    Layout broken;
    // A name given as a number is refused with a message and not converted to text.
    QVERIFY(!LayoutFile::fromJson("{\"name\": 1}", broken, &error));
    QVERIFY(!error.isEmpty());
}

// Shows that a failing statement stops the whole print, in the main query and in a sub-report
// alike. ReportOutput tells the user in one dialog and opens no preview, while build() hands the
// reason back to its caller.
void TestReportEngine::failingQueryPrintsNothing()
{
    TestDatabase db(TestDatabase::Content::Empty);
    REQUIRE_DB(db);
    ScriptedDialogs script;
    int previews = 0;
    // Takes the place of the preview window, so the test can count previews without one opening.
    Preview::setHandler([&](const Document &, Preview::Mode) { ++previews; });
    Run run(employeeListing());
    run.setSource(std::make_shared<SqlSource>(db.db(), "select * from tabela_que_nao_existe"));
    QVERIFY(!ReportOutput::print(run, OutputKind::Screen));
    QCOMPARE(previews, 0);
    QCOMPARE(script.shown.size(), 1);
    QVERIFY2(script.last().startsWith(QStringLiteral("Não foi possível gerar o relatório: ")), qPrintable(script.last()));
    QVERIFY(script.last().contains(QLatin1String("tabela_que_nao_existe")));

    // The same run on a table that exists reaches the preview.
    fillEmployees(db, 2);
    Run ok(employeeListing());
    // The map supplies :vEmpresa by name. In the sub-report further down the map stays empty, and
    // the list of names tells the source which fields of the master row to bind.
    ok.setSource(std::make_shared<SqlSource>(db.db(), "select * from lista where Empresa = :vEmpresa",
                                             QVariantMap{{"vEmpresa", QStringLiteral("Alfa Comércio")}}));
    QVERIFY(ReportOutput::print(ok, OutputKind::Screen));
    QCOMPARE(previews, 1);

    // A sub-report's statement takes its parameters from the master row.
    Builder b(QStringLiteral("mestre"));
    b.subReport(QStringLiteral("nomes"), QStringLiteral("nomes"));
    b.subReportDetail(QStringLiteral("nomes"), 5).field(QStringLiteral("Funcionario"), {5, 0, 80, 5});
    auto d = b.detail(5);
    d.field(QStringLiteral("Empresa"), {0, 0, 80, 5});
    // Declared without height, the sub-report takes the room its rows need, starting under the
    // company's name at 5 mm.
    d.subReport(QStringLiteral("nomes"), {0, 5, 80, 0});
    Run master(b.layout());
    master.setSource(std::make_shared<SqlSource>(db.db(), "select distinct Empresa from lista order by Empresa"));
    master.setSource(QStringLiteral("nomes"),
                     std::make_shared<SqlSource>(db.db(), "select Funcionario from lista where Empresa = :Empresa order by Numero",
                                                 QVariantMap{}, QStringList{QStringLiteral("Empresa")}));
    Document doc;
    QVERIFY(master.build(doc));
    QCOMPARE(doc.texts(), (QStringList{"Alfa Comércio", "Empregado 1 de Alfa", "Empregado 2 de Alfa", "Beta Serviços",
                                       "Empregado 1 de Beta", "Empregado 2 de Beta"}));
    // A sub-report whose statement fails stops the print with the reason.
    master.setSource(QStringLiteral("nomes"), std::make_shared<SqlSource>(db.db(), "select * from nada_aqui"));
    QString error;
    QVERIFY(!master.build(doc, &error));
    QVERIFY(error.contains(QLatin1String("nada_aqui")));
    // doc still held the pages of the successful build above. A failed build has to empty it, or a
    // caller could go on with pages that belong to other data.
    QCOMPARE(doc.pageCount(), 0);
}

// Takes sub-reports through three uses: rows linked to the lines of a text file, a block that sums
// its own rows, and a list inside a form that prints in two copies.
void TestReportEngine::subReportsTextFilesAndForms()
{
    // Days from a comma-separated text file, each with its children listed under it.
    const QString file = m_dir.filePath(QStringLiteral("Seq140501.txt"));
    {
        // The braces around this block destroy f before the run opens the file, which writes out
        // what is still in its buffer and closes it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
        // The literal is split after \xa7 because the letter a that follows is a hex digit and
        // would be read as part of the escape. The blank line in the data must be skipped and not
        // print as a day without a name.
        f.write("Segunda,02/03/2026\nTer\xc3\xa7" "a,03/03/2026\n\nQuarta,04/03/2026\n");
    }
    auto children = std::make_shared<TableSource>(QStringList{QStringLiteral("Data"), QStringLiteral("Item")});
    children->addRow({QStringLiteral("02/03/2026"), QStringLiteral("entrada")});
    children->addRow({QStringLiteral("02/03/2026"), QStringLiteral("saída")});
    children->addRow({QStringLiteral("04/03/2026"), QStringLiteral("folga")});
    // The first list names fields of the master row, the second those of this source; here both
    // are called Data. 03/03/2026 has no matching row, so nothing prints between its line and the
    // next day.
    children->setLink({QStringLiteral("Data")}, {QStringLiteral("Data")});
    Builder b(QStringLiteral("dias"));
    b.subReport(QStringLiteral("itens"), QStringLiteral("itens"), {QStringLiteral("Data")}, {QStringLiteral("Data")});
    b.subReportDetail(QStringLiteral("itens"), 5).field(QStringLiteral("Item"), {0, 0, 40, 5});
    auto d = b.detail(5);
    d.field(QStringLiteral("Dia"), {0, 0, 30, 5});
    d.field(QStringLiteral("Data"), {30, 0, 30, 5});
    d.subReport(QStringLiteral("itens"), {20, 5, 60, 0});
    Run run(b.layout());
    run.setSource(std::make_shared<TextFileSource>(file, QStringList{QStringLiteral("Dia"), QStringLiteral("Data")}));
    run.setSource(QStringLiteral("itens"), children);
    Document doc;
    QVERIFY(run.build(doc));
    QCOMPARE(doc.texts(), (QStringList{"Segunda", "02/03/2026", "entrada", "saída", "Terça", "03/03/2026", "Quarta",
                                       "04/03/2026", "folga"}));

    // A sub-report sums its own rows (the pay receipt's other discounts).
    auto discounts = std::make_shared<TableSource>(QStringList{QStringLiteral("rubrica"), QStringLiteral("valor")});
    discounts->addRow({QStringLiteral("Farmácia"), 35.5});
    discounts->addRow({QStringLiteral("Sindicato"), 12.25});
    auto receipt = std::make_shared<TableSource>(QStringList{QStringLiteral("Nome"), QStringLiteral("valor")});
    receipt->addRow({QStringLiteral("Ana"), 5000.0});
    Builder r(QStringLiteral("recibo"));
    r.subReport(QStringLiteral("descontos"), QStringLiteral("descontos"));
    r.subReportHeader(QStringLiteral("descontos"), 5).label(QStringLiteral("OUTROS DESCONTOS"), {0, 0, 60, 5});
    auto line = r.subReportDetail(QStringLiteral("descontos"), 5);
    line.field(QStringLiteral("rubrica"), {0, 0, 40, 5});
    line.field(QStringLiteral("valor"), {40, 0, 20, 5}, Formats::Money, {}, Align::Right);
    auto total = r.subReportFooter(QStringLiteral("descontos"), 5);
    total.label(QStringLiteral("TOTAL OUTROS DESCONTOS"), {0, 0, 40, 5});
    // Both sources have a field called valor, and -1 asks for a whole report in both places. This
    // sum covers the sub-report's rows, 35.50 + 12.25 = 47.75, while the one in the summary covers
    // the master rows, 5,000.00.
    total.sum(QStringLiteral("valor"), -1, {40, 0, 20, 5}, Formats::Money);
    auto body = r.detail(5);
    body.field(QStringLiteral("Nome"), {0, 0, 40, 5});
    body.subReport(QStringLiteral("descontos"), {0, 5, 60, 0});
    r.summary(5).sum(QStringLiteral("valor"), -1, {40, 0, 20, 5}, Formats::Money);
    Run receipts(r.layout());
    receipts.setSource(receipt);
    // This source has no link, so its rows do not depend on the master row. That is enough here,
    // where there is a single receipt.
    receipts.setSource(QStringLiteral("descontos"), discounts);
    QVERIFY(receipts.build(doc));
    QCOMPARE(doc.texts(), (QStringList{"Ana", "OUTROS DESCONTOS", "Farmácia", "35.50", "Sindicato", "12.25",
                                       "TOTAL OUTROS DESCONTOS", "47.75", "5,000.00"}));

    // A one-page form printed twice on the sheet, the second copy lower down.
    Builder f(QStringLiteral("aviso"));
    // Two copies, the second 140 mm below the first. The band is 130 mm high, so the pair ends at
    // 270 mm and stays within the 284.3 mm of one sheet.
    f.form(2, 140);
    f.detail(130).label(QStringLiteral("AVISO PRÉVIO TRABALHADO"), {0, 0, 100, 6});
    // Calling detail() again without a height goes on with the band opened above. The label is
    // empty in the layout, and the hook fills it by its name.
    f.detail().label(QString(), {100, 0, 40, 6}).name = QStringLiteral("Via");
    Run form(f.layout());
    // The copies may differ: the hook runs before each one.
    form.beforePrint(QStringLiteral("Detalhe"), [](BandContext &c) {
        c.setText(QStringLiteral("Via"), c.copyNumber() == 0 ? QStringLiteral("1ª via - Agência")
                                                             : QStringLiteral("2ª via - Empregador"));
    });
    QVERIFY(form.build(doc));
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.texts(), (QStringList{"AVISO PRÉVIO TRABALHADO", "1ª via - Agência", "AVISO PRÉVIO TRABALHADO",
                                       "2ª via - Empregador"}));
    QCOMPARE(doc.pages[0].items[2].rect.top() - doc.pages[0].items[0].rect.top(), 140.0);

    // A form with a list (one line per course): the whole list stays on the form's page, and each
    // copy carries it.
    auto courses = std::make_shared<TableSource>(QStringList{QStringLiteral("Curso")});
    for (const char *c : {"NR-10", "NR-35", "Primeiros socorros"})
        courses->addRow({QString::fromUtf8(c)});
    Builder m(QStringLiteral("encaminhamento"));
    m.form(2, 140);
    m.subReport(QStringLiteral("cursos"), QStringLiteral("cursos"));
    m.subReportDetail(QStringLiteral("cursos"), 5).field(QStringLiteral("Curso"), {0, 0, 60, 5});
    auto memo = m.detail(130);
    memo.label(QStringLiteral("TREINAMENTOS NECESSÁRIOS"), {0, 0, 100, 6});
    memo.subReport(QStringLiteral("cursos"), {10, 10, 60, 0});
    memo.label(QStringLiteral("Recebido em:"), {0, 100, 60, 6});
    Run withList(m.layout());
    withList.setSource(QStringLiteral("cursos"), courses);
    QVERIFY(withList.build(doc));
    QCOMPARE(doc.pageCount(), 1);
    // Sorting by the top edge reads the sheet from top to bottom, whatever order the items were
    // added in. This works because no two items here share a top; a second one at the same height
    // would replace the first.
    QMap<double, QString> byTop;
    for (const Item &item : doc.pages[0].items)
        byTop[item.rect.top()] = item.text;
    QCOMPARE(byTop.values(), (QStringList{"TREINAMENTOS NECESSÁRIOS", "NR-10", "NR-35", "Primeiros socorros", "Recebido em:",
                                          "TREINAMENTOS NECESSÁRIOS", "NR-10", "NR-35", "Primeiros socorros",
                                          "Recebido em:"}));
    QCOMPARE(byTop.keys().at(8), 6.35 + 140 + 10 + 2 * 5); // the second copy's last course
}

// Covers fields that are not plain text, and a value that prints only where it changes. The last
// part looks at a pixel of the painted page, to show that a picture is drawn where the layout puts
// it.
void TestReportEngine::richTextPicturesAndRepeatedValues()
{
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    auto rows = std::make_shared<TableSource>(QStringList{QStringLiteral("Setor"), QStringLiteral("Nome"),
                                                          QStringLiteral("Foto"), QStringLiteral("Descricao")});
    rows->addRow({QStringLiteral("Produção"), QStringLiteral("Ana"), png, QStringLiteral("<b>Entrega</b> de <i>uniforme</i> completo")});
    // Empty picture data adds no image item, which the count of one below confirms, and the empty
    // rich text leaves nothing on the line beside the name.
    rows->addRow({QStringLiteral("Produção"), QStringLiteral("Bruno"), QByteArray(), QString()});
    rows->addRow({QStringLiteral("Vendas"), QStringLiteral("Carla"), QByteArray(), QString()});
    Builder b(QStringLiteral("tipos"));
    auto d = b.detail(6);
    // Compared with the row before: Bruno has the same sector as Ana and gets a blank, while
    // Carla's is a new value and prints.
    d.field(QStringLiteral("Setor"), {0, 0, 30, 5}).suppressRepeated = true;
    d.field(QStringLiteral("Nome"), {32, 0, 30, 5});
    d.picture(QStringLiteral("Foto"), QStringLiteral("Foto"), {64, 0, 10, 5});
    d.richText(QStringLiteral("Descricao"), {76, 0, 60, 5});
    Run run(b.layout());
    run.setSource(rows);
    Document doc;
    QVERIFY(run.build(doc));
    const QStringList lines = squeezedLines(documentText(doc, m_dir));
    QVERIFY2(lines.contains(QStringLiteral("Produção Ana Entrega de uniforme completo")), qPrintable(lines.join('\n')));
    QVERIFY(lines.contains(QStringLiteral("Bruno"))); // the repeated sector is left blank
    QVERIFY(lines.contains(QStringLiteral("Vendas Carla")));
    int pictures = 0;
    for (const Item &item : doc.pages[0].items)
        if (item.kind == Item::Kind::Image) {
            ++pictures;
            QCOMPARE(item.image.pixelColor(1, 1), QColor(Qt::red));
        }
    QCOMPARE(pictures, 1);
    // A rich text longer than a page runs on over the next, cut between its lines: every line
    // prints once, and nothing below the page's foot.
    QString html;
    // Numbered paragraphs, so that one lost or repeated at a page break can be told by its number.
    for (int i = 1; i <= 140; ++i)
        html += QStringLiteral("<p><b>Item %1</b> entregue em perfeito estado</p>").arg(i);
    Builder r(QStringLiteral("comodato"));
    r.detail(5).richText(QStringLiteral("Texto"), {0, 0, 150, 5}).grow = true;
    auto agreement = std::make_shared<TableSource>(QStringList{QStringLiteral("Texto")});
    agreement->addRow({html});
    Run long_(r.layout());
    long_.setSource(agreement);
    Document pages;
    QVERIFY(long_.build(pages));
    QVERIFY(pages.pageCount() >= 2);
    for (const Page &page : pages.pages)
        for (const Item &item : page.items)
            QVERIFY(item.rect.bottom() <= 297 - 6.35 + 0.01);
    const QString all = documentText(pages, m_dir, QStringLiteral("comodato"));
    // The word after the number is part of the search, as "Item 1" alone would also be found in
    // "Item 10" and "Item 100".
    for (int i = 1; i <= 140; ++i)
        QVERIFY2(all.count(QStringLiteral("Item %1 entregue").arg(i)) == 1, qPrintable(QString::number(i)));
    // The part on the second page has to be real text that can be read back. value(1) gives an
    // empty string if there is no second page, and the check then fails.
    QVERIFY(pdfText(m_dir.filePath("comodato.pdf")).split('\f').value(1).contains(QLatin1String("entregue")));

    // The picture is painted where it stands on the page.
    const QImage page = pageImage(doc, 0, 72);
    // Centre of the picture in pixels. Its box runs from 64 to 74 mm across and from 0 to 5 mm
    // down inside the margins, so the centre is at 75.35 by 8.85 mm, which at 72 dpi is pixel 214,
    // 25.
    const QPoint centre(qRound((6.35 + 69) / 25.4 * 72), qRound((6.35 + 2.5) / 25.4 * 72));
    QCOMPARE(page.pixelColor(centre), QColor(Qt::red));
}

// A hook may give a sub-report its rows and an element its place, one master row at a time. The
// run itself sets no source for exames; what prints under a row is the source its hook has made.
void TestReportEngine::hooksRefillSubReportsAndMoveElements()
{
    Builder b(QStringLiteral("guia"));
    b.subReport(QStringLiteral("exames"), QStringLiteral("exames"));
    auto sub = b.subReportDetail(QStringLiteral("exames"), 5);
    sub.checkBox(QStringLiteral("Marcado"), {0, 0, 4, 4});
    sub.field(QStringLiteral("Exame"), {6, 0, 50, 5});
    auto d = b.detail(12);
    d.field(QStringLiteral("Nome"), {0, 0, 60, 5});
    d.label(QStringLiteral("Linha móvel"), {0, 6, 60, 5}).name = QStringLiteral("Movel");
    d.subReport(QStringLiteral("exames"), {10, 12, 80, 0});
    auto rows = std::make_shared<TableSource>(QStringList{QStringLiteral("Nome"), QStringLiteral("Desce")});
    rows->addRow({QStringLiteral("Ana"), 0});
    rows->addRow({QStringLiteral("Bruno"), 1});
    Run run(b.layout());
    run.setSource(rows);
    run.beforePrint(QStringLiteral("Detalhe"), [](BandContext &c) {
        auto exams = std::make_shared<TableSource>(QStringList{QStringLiteral("Exame"), QStringLiteral("Marcado")});
        exams->addRow({QStringLiteral("Audiometria de ") + c.value("Nome").toString(), QStringLiteral("S")});
        // Bruno gets a second exam and Ana does not, so rows shown under the wrong person would
        // change the list of texts.
        if (c.value("Desce").toInt())
            exams->addRow({QStringLiteral("Hemograma"), QStringLiteral("N")});
        c.setSource(QStringLiteral("exames"), exams);
        // Coordinates are millimetres inside the band, as in the builder. With the 6.35 mm margin,
        // 0 prints at 6.35 for Ana and 70 prints at 76.35 for Bruno.
        c.setGeometry(QStringLiteral("Movel"), QRectF(c.value("Desce").toInt() ? 70 : 0, 6, 60, 5));
    });
    Document doc;
    QVERIFY(run.build(doc));
    QCOMPARE(doc.texts(), (QStringList{"Ana", "Linha móvel", "Audiometria de Ana", "Bruno", "Linha móvel",
                                       "Audiometria de Bruno", "Hemograma"}));
    QVector<double> movable;
    for (const Item &item : doc.pages[0].items)
        if (item.text == QStringLiteral("Linha móvel"))
            movable << item.rect.left();
    QCOMPARE(movable, (QVector<double>{6.35, 76.35}));
}

// Puts long sub-reports into a title band, which then has to run over several pages. Two related
// cases follow: a group kept together with the rows of its sub-report, and a title band with a
// text longer than a page.
void TestReportEngine::titleBandChainsGroupedSubReports()
{
    // Admitted and dismissed employees as two sub-reports chained in the title band, each grouped
    // by company (kept together) with the company's salary total, running on across pages.
    const QStringList columns{QStringLiteral("Empresa"), QStringLiteral("Numero"), QStringLiteral("Salario")};
    auto admitted = std::make_shared<TableSource>(columns);
    // Amounts are equal within a section, so totals follow from the row counts: 40 and 30 rows of
    // 100.00 give 4,000.00 and 3,000.00, and 12 and 18 rows of 10.50 give 126.00 and 189.00. Alfa
    // stands in both sections, which would reveal a total carried over from one to the other.
    for (int i = 1; i <= 70; ++i)
        admitted->addRow({i <= 40 ? QStringLiteral("Alfa") : QStringLiteral("Beta"), QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')), 100.0});
    auto dismissed = std::make_shared<TableSource>(columns);
    for (int i = 1; i <= 30; ++i)
        dismissed->addRow({i <= 12 ? QStringLiteral("Alfa") : QStringLiteral("Gama"), QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0')), 10.5});
    auto head = std::make_shared<TableSource>(QStringList{QStringLiteral("Periodo"), QStringLiteral("Nacionalidade")});
    head->addRow({QStringLiteral("Período: 01/01/2026 a 31/03/2026"), QStringLiteral("PORTUGUESA")});

    Builder b(QStringLiteral("Relato"), QStringLiteral("RELAÇÃO DE ADMITIDOS E DEMITIDOS"));
    b.pageHeader(8).field(QStringLiteral("Periodo"), {0, 0, 100, 5});
    b.pageFooter(5).system(SystemValue::PageOfPages, {0, 0, 60, 5});
    for (const QString &section : {QStringLiteral("admitidos"), QStringLiteral("demitidos")}) {
        b.subReport(section, section);
        b.subReportHeader(section, 8).label(QStringLiteral("RELAÇÃO DE ") + section.toUpper(), {0, 1, 100, 6});
        // The last argument keeps a company together. Page header and footer leave 271.3 mm, of
        // which the section's title and Alfa take 8 + 6 + 200 + 6 = 220 mm. Beta needs 162 mm and
        // so starts the next page.
        b.subReportGroup(section, QStringLiteral("Empresa"), {QStringLiteral("Empresa")}, true);
        b.subReportGroupHeader(section, 0, 6).field(QStringLiteral("Empresa"), {0, 0, 80, 5});
        auto total = b.subReportGroupFooter(section, 0, 6);
        total.label(QStringLiteral("Total.........."), {0, 0, 40, 5});
        total.sum(QStringLiteral("Salario"), 0, {40, 0, 30, 5}, Formats::Money);
        b.subReportDetail(section, 5).field(QStringLiteral("Numero"), {10, 0, 30, 5});
    }
    // A block of the master row, shown only for foreigners.
    b.subReport(QStringLiteral("estrangeiro"), QString());
    b.subReportDetail(QStringLiteral("estrangeiro"), 6).field(QStringLiteral("Nacionalidade"), {0, 0, 60, 5});
    auto title = b.title();
    // The tops of 0, 10 and 20 mm put the three in order but do not fix where they print. The
    // first alone is longer than a page, and the next has to begin where it ends.
    title.subReport(QStringLiteral("admitidos"), {0, 0, 100, 0});
    title.subReport(QStringLiteral("demitidos"), {0, 10, 100, 0});
    title.subReport(QStringLiteral("estrangeiro"), {0, 20, 100, 0});

    Layout saved;
    QString error;
    // The loop below runs once with the builder's layout and once with this copy read back from
    // JSON, so the groups inside a sub-report have to survive the trip and print the same.
    QVERIFY2(LayoutFile::fromJson(LayoutFile::toJson(b.layout()), saved, &error), qPrintable(error));
    QCOMPARE(saved.subreports.first().groups.size(), 1);
    for (const Layout &layout : {b.layout(), saved}) {
        Run run(layout);
        run.setSource(head);
        run.setSource(QStringLiteral("admitidos"), admitted);
        run.setSource(QStringLiteral("demitidos"), dismissed);
        Document doc;
        QVERIFY(run.build(doc));
        QVERIFY(doc.pageCount() >= 2);
        // Nothing runs off a page: every item stays above the page footer.
        for (const Page &page : doc.pages)
            for (const Item &item : page.items)
                QVERIFY2(item.rect.bottom() <= 297 - 6.35 + 0.01, qPrintable(item.text));
        const QString text = documentText(doc, m_dir);
        const QStringList lines = squeezedLines(text);
        // The first page's header prints with the row, as the others do.
        QCOMPARE(text.count(QStringLiteral("Período: 01/01/2026 a 31/03/2026")), doc.pageCount());
        QVERIFY2(text.contains(QStringLiteral("Página %1 de %1").arg(doc.pageCount())), qPrintable(text));
        const QStringList texts = doc.texts();
        for (int i = 1; i <= 70; ++i)
            QVERIFY(texts.contains(QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0'))));
        for (int i = 1; i <= 30; ++i)
            QVERIFY(texts.contains(QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0'))));
        // Each section's companies with their own totals, reset at each company and each section.
        QCOMPARE(lines.count(QStringLiteral("Total.......... 4,000.00")), 1);
        QCOMPARE(lines.count(QStringLiteral("Total.......... 3,000.00")), 1);
        QCOMPARE(lines.count(QStringLiteral("Total.......... 126.00")), 1);
        QCOMPARE(lines.count(QStringLiteral("Total.......... 189.00")), 1);
        const int admittedAt = texts.indexOf(QStringLiteral("RELAÇÃO DE ADMITIDOS"));
        const int dismissedAt = texts.indexOf(QStringLiteral("RELAÇÃO DE DEMITIDOS"));
        // A070 is the last of the admitted, so the dismissed section may begin only after it.
        QVERIFY(admittedAt >= 0 && dismissedAt > texts.indexOf(QStringLiteral("A070")));
        QVERIFY(texts.indexOf(QStringLiteral("Gama")) > dismissedAt);
        QCOMPARE(texts.at(texts.size() - 2), QStringLiteral("PORTUGUESA")); // then the page footer
        // A company group kept together that does not fit under the one before starts a page.
        for (const Page &page : doc.pages)
            for (int i = 0; i < page.items.size(); ++i)
                if (page.items[i].text == QStringLiteral("Beta"))
                    QCOMPARE(i, 1); // right under the page header
    }

    // A company kept together takes its employees' sub-report rows along to the next page.
    auto staff = std::make_shared<TableSource>(QStringList{QStringLiteral("Empresa"), QStringLiteral("Nome")});
    staff->addRow({QStringLiteral("Alfa"), QStringLiteral("Ana")});
    staff->addRow({QStringLiteral("Beta"), QStringLiteral("Bruno")});
    auto kids = std::make_shared<TableSource>(QStringList{QStringLiteral("Pai"), QStringLiteral("Filho")});
    // With the company's header, Ana and her 45 children take 6 + 5 + 225 = 236 mm, and Bruno's
    // company takes 61 mm. Measured without its sub-report rows Beta would need just 11 mm and
    // would stay on page 1, so the rows have to be counted before the group is placed.
    for (int i = 1; i <= 45; ++i)
        kids->addRow({QStringLiteral("Ana"), QStringLiteral("Filho %1 de Ana").arg(i)});
    for (int i = 1; i <= 10; ++i)
        kids->addRow({QStringLiteral("Bruno"), QStringLiteral("Filho %1 de Bruno").arg(i)});
    kids->setLink({QStringLiteral("Nome")}, {QStringLiteral("Pai")});
    Builder k(QStringLiteral("familias"));
    k.group(QStringLiteral("Empresa"), {QStringLiteral("Empresa")}, true);
    k.groupHeader(0, 6).field(QStringLiteral("Empresa"), {0, 0, 80, 5});
    k.subReport(QStringLiteral("filhos"), QStringLiteral("filhos"), {QStringLiteral("Nome")}, {QStringLiteral("Pai")});
    k.subReportDetail(QStringLiteral("filhos"), 5).field(QStringLiteral("Filho"), {0, 0, 80, 5});
    auto person = k.detail(5);
    person.field(QStringLiteral("Nome"), {0, 0, 80, 5});
    person.subReport(QStringLiteral("filhos"), {10, 5, 80, 0});
    Run families(k.layout());
    families.setSource(staff);
    families.setSource(QStringLiteral("filhos"), kids);
    Document kept;
    QVERIFY(families.build(kept));
    QCOMPARE(kept.pageCount(), 2);
    QStringList second;
    for (const Item &item : kept.pages[1].items)
        second << item.text;
    // The company, the employee and ten children make twelve items, so nothing of Beta was left on
    // page 1.
    QCOMPARE(second.size(), 12);
    QCOMPARE(second.mid(0, 3), (QStringList{"Beta", "Bruno", "Filho 1 de Bruno"}));
    QCOMPARE(second.last(), QStringLiteral("Filho 10 de Bruno"));

    // A contract's opening text in the title band, longer than a page, runs on over the next.
    QStringList paragraphs;
    for (int i = 1; i <= 120; ++i)
        paragraphs << QStringLiteral("Parágrafo %1 do texto de abertura do acordo.").arg(i);
    Builder c(QStringLiteral("contrato"));
    // The text stands in the title band, so all 120 paragraphs have to print, over as many pages
    // as they need, before the first detail row does.
    c.title().memo(QString(), {20, 0, 150, 5}, {}, Align::Justify, paragraphs.join('\n')).grow = true;
    c.detail(5).field(QStringLiteral("Clausula"), {0, 0, 150, 5});
    auto clauses = std::make_shared<TableSource>(QStringList{QStringLiteral("Clausula")});
    clauses->addRow({QStringLiteral("CLÁUSULA PRIMEIRA")});
    Run contract(c.layout());
    contract.setSource(clauses);
    Document doc;
    QVERIFY(contract.build(doc));
    QVERIFY(doc.pageCount() >= 2);
    for (const Page &page : doc.pages)
        for (const Item &item : page.items)
            QVERIFY2(item.rect.bottom() <= 297 - 6.35 + 0.01, qPrintable(item.text));
    QCOMPARE(doc.texts().first(), paragraphs.first());
    QCOMPARE(doc.texts().mid(doc.texts().size() - 2), (QStringList{paragraphs.last(), "CLÁUSULA PRIMEIRA"}));
}

// Places a sub-report in the middle of a band, with one text beside it and one below. What stands
// below moves down by as much as the list grows, what stands beside it stays level with the list's
// first row, and the frame follows the band.
void TestReportEngine::subReportPrintsWhereItStandsInItsBand()
{
    // A pay receipt's rubrics between the employee's name and the signature line, a text beside
    // them: the signature moves down as the list grows, also when the list runs on to a page.
    auto rubrics = std::make_shared<TableSource>(QStringList{QStringLiteral("Nome"), QStringLiteral("Rubrica"), QStringLiteral("Valor")});
    for (int i = 1; i <= 2; ++i)
        rubrics->addRow({QStringLiteral("Ana"), QStringLiteral("Rubrica %1 de Ana").arg(i), 10.0 * i});
    // Bruno's 70 rows take 350 mm, more than a page, so his list is bound to break. Ana's two rows
    // take 10 mm and show the case without a break.
    for (int i = 1; i <= 70; ++i)
        rubrics->addRow({QStringLiteral("Bruno"), QStringLiteral("Rubrica %1 de Bruno").arg(i), 1.5});
    rubrics->setLink({QStringLiteral("Nome")}, {QStringLiteral("Nome")});
    auto people = std::make_shared<TableSource>(QStringList{QStringLiteral("Nome")});
    people->addRow({QStringLiteral("Ana")});
    people->addRow({QStringLiteral("Bruno")});
    Builder b(QStringLiteral("recibo"));
    b.subReport(QStringLiteral("rubricas"), QStringLiteral("rubricas"), {QStringLiteral("Nome")}, {QStringLiteral("Nome")});
    auto line = b.subReportDetail(QStringLiteral("rubricas"), 5);
    line.field(QStringLiteral("Rubrica"), {0, 0, 60, 5});
    line.field(QStringLiteral("Valor"), {60, 0, 30, 5}, Formats::Money, {}, Align::Right);
    auto d = b.detail(20);
    d.field(QStringLiteral("Nome"), {0, 0, 60, 5});
    // The list is placed at 6 mm and the signature at 12 mm. Those 6 mm between them are kept
    // however long the list becomes.
    d.subReport(QStringLiteral("rubricas"), {10, 6, 90, 0});
    d.label(QStringLiteral("Líquido a receber"), {120, 6, 50, 5});
    d.label(QStringLiteral("Assinatura do empregado"), {0, 12, 60, 5});
    d.box({0, 0, 180, 20}).stretch = true;

    Layout saved;
    QString error;
    QVERIFY2(LayoutFile::fromJson(LayoutFile::toJson(b.layout()), saved, &error), qPrintable(error));
    QString first;
    for (const Layout &layout : {b.layout(), saved}) {
        Run run(layout);
        run.setSource(people);
        run.setSource(QStringLiteral("rubricas"), rubrics);
        Document doc;
        QVERIFY(run.build(doc));
        QCOMPARE(doc.pageCount(), 2);
        const QString text = documentText(doc, m_dir);
        // The first pass, with the builder's own layout, sets the reference; the second compares
        // the reloaded layout with it.
        if (first.isEmpty())
            first = text;
        QCOMPARE(text, first); // the saved layout prints the same
        const QStringList pages = text.split(QLatin1Char('\f'));
        QStringList one = squeezedLines(pages.value(0));
        QStringList two = squeezedLines(pages.value(1));
        // Without the blank lines, what follows a name can be found by counting on from its index.
        one.removeAll(QString());
        two.removeAll(QString());
        // Above the list, the list with the text beside its first line, then the text under it.
        const int ana = int(one.indexOf(QStringLiteral("Ana")));
        QVERIFY2(ana >= 0, qPrintable(text));
        QCOMPARE(one.mid(ana + 1, 3), (QStringList{"Rubrica 1 de Ana 10.00 Líquido a receber", "Rubrica 2 de Ana 20.00",
                                                  "Assinatura do empregado"}));
        const int bruno = int(one.indexOf(QStringLiteral("Bruno")));
        // Ana's name, her two rubrics and the signature are four lines, so Bruno comes after index
        // ana + 3.
        QVERIFY(bruno > ana + 3);
        QCOMPARE(one.value(bruno + 1), QStringLiteral("Rubrica 1 de Bruno 1.50 Líquido a receber"));
        QCOMPARE(one.count(QStringLiteral("Assinatura do empregado")), 1); // Bruno's waits for his list
        // The list runs on to the next page; the signature follows its last line there.
        const int last = int(two.indexOf(QStringLiteral("Rubrica 70 de Bruno 1.50")));
        QVERIFY2(last >= 0, qPrintable(pages.value(1)));
        QVERIFY(two.indexOf(QStringLiteral("Rubrica 1 de Bruno 1.50 Líquido a receber")) < 0);
        QCOMPARE(two.mid(last + 1), QStringList{QStringLiteral("Assinatura do empregado")});
        // Moved down by how much the list grew: 6 mm under its top on the page, plus its rows.
        QVector<double> signature, list;
        for (const Page &page : doc.pages)
            for (const Item &item : page.items) {
                if (item.text == QStringLiteral("Assinatura do empregado"))
                    signature << item.rect.top();
                if (item.text == QStringLiteral("Rubrica 1 de Ana") || item.text == QStringLiteral("Rubrica 70 de Bruno"))
                    list << item.rect.top();
            }
        QCOMPARE(signature.size(), 2);
        // In numbers, Ana's list begins at 6.35 + 6 = 12.35 mm and her signature stands at 6.35 +
        // 12 + 10 = 28.35 mm. Bruno's signature is measured from his last row, 5 mm for the row
        // and 6 mm for the gap, because after a page break the top of his band is no longer on the
        // same page.
        QVERIFY(qAbs(list[0] - (6.35 + 6)) < 0.01);
        QVERIFY(qAbs(signature[0] - (6.35 + 12 + 2 * 5)) < 0.01);
        QVERIFY(qAbs(signature[1] - (list[1] + 5 + 6)) < 0.01);
        // The band grew with the list: the next employee starts under the first one's band, and
        // the frame around the band reaches its foot (as laid out when the list runs on).
        QVector<QRectF> frames;
        for (const Item &item : doc.pages[0].items) {
            if (item.text == QStringLiteral("Bruno"))
                QVERIFY(qAbs(item.rect.top() - (6.35 + 20 + 2 * 5)) < 0.01);
            if (item.kind == Item::Kind::Rect)
                frames << item.rect;
        }
        // One frame per employee. Ana's is 20 mm plus 10 mm of list. Bruno's begins under it at
        // 36.35 mm and keeps its 20 mm although his list goes on to page 2.
        QCOMPARE(frames.size(), 2);
        QVERIFY(qAbs(frames[0].height() - 30) < 0.01);
        QVERIFY(qAbs(frames[1].top() - (6.35 + 30)) < 0.01 && qAbs(frames[1].height() - 20) < 0.01);
    }

    // Each employee kept together: the one whose list does not fit under the one before moves to
    // the next page whole, his name above his list and his signature under it.
    auto longer = std::make_shared<TableSource>(QStringList{QStringLiteral("Nome"), QStringLiteral("Rubrica"), QStringLiteral("Valor")});
    // Ana's band comes to 20 + 45 x 5 = 245 mm and Bruno's to 20 + 50 = 70 mm. The 315 mm do not
    // fit into 284.3, so Bruno has to move.
    for (int i = 1; i <= 45; ++i)
        longer->addRow({QStringLiteral("Ana"), QStringLiteral("Rubrica %1 de Ana").arg(i), 1.0});
    for (int i = 1; i <= 10; ++i)
        longer->addRow({QStringLiteral("Bruno"), QStringLiteral("Rubrica %1 de Bruno").arg(i), 1.0});
    longer->setLink({QStringLiteral("Nome")}, {QStringLiteral("Nome")});
    // A group with neither header nor footer, added just to keep a person's band and list
    // together. It changes the builder that the loop above takes its layout from, so it has to
    // stay below that loop.
    b.group(QStringLiteral("Pessoa"), {QStringLiteral("Nome")}, true);
    Run kept(b.layout());
    kept.setSource(people);
    kept.setSource(QStringLiteral("rubricas"), longer);
    Document doc;
    QVERIFY(kept.build(doc));
    QCOMPARE(doc.pageCount(), 2);
    QStringList second;
    // The amounts are the texts with a point in them and the frame has no text, so this filter
    // leaves names and captions. The text beside the list comes before the rows among the items,
    // although on paper it shares a line with the first of them.
    for (const Item &item : doc.pages[1].items)
        if (!item.text.isEmpty() && !item.text.contains(QLatin1Char('.')))
            second << item.text;
    QStringList expected{QStringLiteral("Bruno"), QStringLiteral("Líquido a receber")};
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("Rubrica %1 de Bruno").arg(i);
    expected << QStringLiteral("Assinatura do empregado");
    QCOMPARE(second, expected);
    QCOMPARE(doc.pages[1].items.first().rect.top(), 6.35);
    const QString text = documentText(doc, m_dir, QStringLiteral("kept"));
    QStringList page2 = squeezedLines(text.split(QLatin1Char('\f')).value(1));
    page2.removeAll(QString());
    QCOMPARE(page2.first(), QStringLiteral("Bruno"));
    QCOMPARE(page2.last(), QStringLiteral("Assinatura do empregado"));
}

// Pins down which installed font a layout's font name leads to, and how large the paper in a PDF
// comes out. The sizes are read back with pdfinfo, so that program has to be on the machine that
// runs this test.
void TestReportEngine::fontsAndPaper()
{
    // The layouts' Windows faces land on the metric-compatible faces installed with the program.
    QCOMPARE(QFontInfo(Fonts::toQFont(Font{QStringLiteral("Arial"), 10})).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(Fonts::toQFont(Font{QStringLiteral("Courier New"), 10})).family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(QFontInfo(Fonts::toQFont(Font{QStringLiteral("Tahoma"), 8})).family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(QFontInfo(Fonts::toQFont(Font{QStringLiteral("MS Sans Serif"), 8})).family(), QStringLiteral("DejaVu Sans"));
    // Arial 10: "Tavolim" is 7169/2048 em in Liberation Sans, 35 pt, the same on every machine.
    QVERIFY(qAbs(Fonts::width(Font{QStringLiteral("Arial"), 10}, QStringLiteral("Tavolim")) - 12.35) < 0.15);

    // Sizes are in points, 72 to the inch. Letter is 8.5 by 11 inches, hence 612 x 792, and Legal
    // is 14 inches long, hence 1008. Landscape swaps the sides of A4, which is 595 x 842 upright.
    for (auto [paper, landscape, expected] : {std::tuple{Paper::Letter, false, QStringLiteral("612 x 792 pts")},
                                              std::tuple{Paper::Legal, false, QStringLiteral("612 x 1008 pts")},
                                              std::tuple{Paper::A4, true, QStringLiteral("842 x 595 pts")}}) {
        Builder b(QStringLiteral("papel"));
        b.paper(paper);
        if (landscape)
            b.landscape();
        b.detail(5).label(QStringLiteral("x"), {0, 0, 10, 5});
        Run run(b.layout());
        Document doc;
        QVERIFY(run.build(doc));
        const QString path = m_dir.filePath(QStringLiteral("papel.pdf"));
        QVERIFY(writePdf(doc, path, nullptr));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {path});
        // pdfinfo runs on its own beside the test; without this wait its output would be read
        // before it had been written.
        info.waitForFinished();
        QVERIFY2(QString::fromUtf8(info.readAllStandardOutput()).contains(expected), qPrintable(expected));
    }
}

// Opens the preview on a one-page document and cancels a print from it. The dialog is created
// directly and not through the handler other tests install, so the real window is what gets
// tested.
void TestReportEngine::previewWindow()
{
    Builder b(QStringLiteral("previa"), QStringLiteral("Relação"));
    b.detail(5).label(QStringLiteral("linha"), {0, 0, 30, 5});
    Run run(b.layout());
    Document doc;
    QVERIFY(run.build(doc));
    PreviewDialog dialog(doc);
    QVERIFY(dialog.windowState() & Qt::WindowMaximized);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Relação"));
    QPushButton *print = nullptr;
    // The button is found by its caption, so a change of that text shows up here as a missing
    // button.
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        if (button->text() == QLatin1String("Imprimir"))
            print = button;
    QVERIFY(print);
    bool showsPage = false;
    // Either sign will do: a label that holds the picture of a page, or the page counter.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        showsPage |= !label->pixmap().isNull() || label->text() == QStringLiteral("Página 1 de 1");
    QVERIFY(showsPage);
    // The print setup is asked through the dialogs of the program, which a script answers: cancelled,
    // nothing is printed and nothing more is said.
    ScriptedDialogs script;
    // The refusal has to be queued before the click, because the click asks for the print setup at
    // once.
    script.no();
    dialog.show();
    QTest::mouseClick(print, Qt::LeftButton);
    // One dialog was shown and none came up without an answer ready, so cancelling ended the
    // matter there.
    QCOMPARE(script.shown.size(), 1);
    QVERIFY(script.unanswered.isEmpty());
}

// Pairs layouts that have a known fault with close neighbours that have none, so pageFaults() is
// tested both for what it must report and for what it must let pass.
void TestReportEngine::pageCheckFindsCutsAndOverlaps()
{
    const QString longName = QStringLiteral("MARIA DA CONCEIÇÃO ÂNGELO DE ASSUNÇÃO BRÁS");
    // Turns a layout into the list of its faults in words. Comparing the whole list makes an
    // unexpected extra fault fail the test too.
    const auto faultsOf = [](const Layout &layout) {
        Run run(layout);
        Document doc;
        run.build(doc);
        QStringList out;
        for (const PageFault &f : pageFaults(doc))
            out << f.describe();
        return out;
    };
    // Cut at the side of its box, cut at its foot, meant to be cut, grown whole.
    Builder cut(QStringLiteral("corte"));
    cut.detail(20).label(longName, {0, 0, 30, 4});
    QCOMPARE(faultsOf(cut.layout()), QStringList{QStringLiteral("page 1: cut \"%1\"").arg(longName)});
    // The name wraps within 30 mm, but with growth switched off the 4 mm of height hold just part
    // of it. The loss is at the foot this time and not at the side.
    Builder foot(QStringLiteral("pe"));
    foot.detail(20).memo(QString(), {0, 0, 30, 4}, {}, Align::Left, longName).grow = false;
    QCOMPARE(faultsOf(foot.layout()).size(), 1);
    Builder meant(QStringLiteral("declarado"));
    // The same text in the same box as in the first case. Declaring the cut is all that keeps it
    // from being reported.
    meant.detail(20).label(longName, {0, 0, 30, 4}).cut = true;
    QCOMPARE(faultsOf(meant.layout()), QStringList{});
    Builder grown(QStringLiteral("cresce"));
    grown.detail(20).memo(QString(), {0, 0, 30, 4}, {}, Align::Left, longName);
    QCOMPARE(faultsOf(grown.layout()), QStringList{});

    // Two texts over each other, a rule through a text; side by side and under a rule is fine.
    Builder over(QStringLiteral("sobre"));
    auto band = over.detail(30);
    band.label(QStringLiteral("PERÍODO AQUISITIVO"), {0, 0, 60, 4});
    band.label(QStringLiteral("REF"), {15, 0, 20, 4});
    band.label(QStringLiteral("Nome:"), {0, 10, 10, 4});
    // Half a millimetre separates the boxes of Nome: and ANA, and that is enough for them not to
    // count as overlapping.
    band.label(QStringLiteral("ANA"), {10.5, 10, 20, 4});
    band.line({0, 21.5, 60, 0});
    band.label(QStringLiteral("RELAÇÃO DE CARGOS"), {0, 20, 60, 4});
    band.line({0, 25, 60, 0});
    // Two faults out of seven elements. The line at 21.5 mm runs through a text placed from 20 to
    // 24 mm, while the one at 25 mm lies below it and goes unreported.
    QCOMPARE(faultsOf(over.layout()), (QStringList{QStringLiteral("page 1: \"PERÍODO AQUISITIVO\" overlaps \"REF\""),
                                                   QStringLiteral("page 1: a line crosses \"RELAÇÃO DE CARGOS\"")}));

    // A band holds its rule: the next band starts under it.
    Builder rule(QStringLiteral("regua"));
    auto head = rule.pageHeader(4);
    head.label(QStringLiteral("NOME"), {0, 0, 30, 4});
    // The line stands at 5.5 mm in a band declared 4 mm high, so the band has to grow to hold it.
    // If the detail row began at 4 mm, its text box from 4 to 8 mm would have this line running
    // through it.
    head.line({0, 5.5, 60, 0});
    rule.detail(4).label(QStringLiteral("ANA"), {0, 0, 30, 4});
    QCOMPARE(faultsOf(rule.layout()), QStringList{});
}

// Tests faults that concern the page as a whole: text past the paper's edge, a page with nothing
// but a heading, a listing without rows. The parts share doc, and the later builds begin with a
// fresh one so that no page is left over from the part before.
void TestReportEngine::pageCheckFindsBarePagesAndTextOffThePaper()
{
    // Takes a finished document and not a layout, so that a page can be added by hand before the
    // check runs.
    const auto faultsOf = [](const Document &doc) {
        QStringList out;
        for (const PageFault &f : pageFaults(doc))
            out << f.describe();
        return out;
    };
    // A title pushed past the right edge prints its first letters only.
    Builder edge(QStringLiteral("borda"));
    // With the margin the title starts at 201.35 mm, which leaves 8.65 mm of a sheet 210 mm wide,
    // far too little for three words in bold 12 pt.
    edge.detail(10).label(QStringLiteral("FOLHA DE PONTO"), {195, 0, 60, 5}, {QStringLiteral("Arial"), 12, true});
    Document doc;
    QVERIFY(Run(edge.layout()).build(doc));
    QCOMPARE(faultsOf(doc), QStringList{QStringLiteral("page 1: \"FOLHA DE PONTO\" runs over the paper's edge")});

    // Rows filling the first page: a section's title over no rows goes to the second alone, under
    // the page header every page repeats; a sheet with nothing on it at all is empty too.
    Builder alone(QStringLiteral("sozinho"));
    alone.pageHeader(8).label(QStringLiteral("RELAÇÃO DE ADMITIDOS E DEMITIDOS"), {0, 0, 120, 5});
    alone.detail(5).field(QStringLiteral("Nome"), {0, 0, 60, 5});
    alone.subReport(QStringLiteral("afastados"), QStringLiteral("afastados"));
    alone.subReportHeader(QStringLiteral("afastados"), 8).label(QStringLiteral("RELAÇÃO DE AFASTADOS"), {0, 2, 120, 5});
    alone.subReportDetail(QStringLiteral("afastados"), 5).field(QStringLiteral("Nome"), {0, 0, 60, 5});
    // A summary without height, there just to place the sub-report after the last row.
    alone.summary(0).subReport(QStringLiteral("afastados"), {0, 0, 100, 0});
    auto rows = std::make_shared<TableSource>(QStringList{QStringLiteral("Nome")});
    // Page header and 55 rows fill 8 + 275 = 283 mm of the 284.3, so the section's heading of 8 mm
    // cannot stay on page 1.
    for (int i = 0; i < 55; ++i)
        rows->addRow({QStringLiteral("Ana %1").arg(i)});
    const auto build = [&](bool headerWithoutRows) {
        // The flag is set on a copy of the layout, so alone stays as declared and one call does
        // not influence the next.
        Layout layout = alone.layout();
        layout.subreports[0].headerWithoutRows = headerWithoutRows;
        Run run(layout);
        run.setSource(rows);
        // A source with the expected column but no rows: the section exists and is empty.
        run.setSource(QStringLiteral("afastados"), std::make_shared<TableSource>(QStringList{QStringLiteral("Nome")}));
        doc = Document();
        return run.build(doc);
    };
    // Left to itself the engine prints no title over an empty section.
    QVERIFY(build(false));
    QCOMPARE(doc.pageCount(), 1);
    QVERIFY(!doc.texts().contains(QStringLiteral("RELAÇÃO DE AFASTADOS")));
    QCOMPARE(faultsOf(doc), QStringList());
    // A layout that wants it anyway gets it, and the check sees it alone.
    QVERIFY(build(true));
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(faultsOf(doc), QStringList{QStringLiteral("page 2: nothing on it but the heading \"RELAÇÃO DE AFASTADOS\"")});
    // Added by hand to see how a page without a single item is reported. Its fault comes last,
    // after the one for page 2.
    doc.pages.push_back(Page());
    QCOMPARE(faultsOf(doc).last(), QStringLiteral("page 3: nothing on it but its header and footer"));

    // A listing whose period found nothing prints its header over no rows; a form laid out in its
    // header alone, with no rows to list, is whole.
    Builder listing(QStringLiteral("periodo"));
    listing.pageHeader(10).label(QStringLiteral("Período: // a //"), {0, 0, 120, 5});
    listing.detail(5).field(QStringLiteral("Nome"), {0, 0, 60, 5});
    Builder form(QStringLiteral("ficha"));
    form.pageHeader(10).label(QStringLiteral("FICHA DE ENTREGA"), {0, 0, 120, 5});
    // Without rows the listing must be reported and the form must not; with one row both are in
    // order. What sets them apart is the detail band, which listing has and form lacks.
    for (const int count : {0, 1}) {
        auto names = std::make_shared<TableSource>(QStringList{QStringLiteral("Nome")});
        if (count)
            names->addRow({QStringLiteral("Ana")});
        for (Builder *b : {&listing, &form}) {
            Run run(b->layout());
            run.setSource(names);
            doc = Document();
            QVERIFY(run.build(doc));
            const QStringList expected = b == &listing && count == 0
                ? QStringList{QStringLiteral("page 1: a listing without a single row under its heading")}
                : QStringList{};
            QCOMPARE(faultsOf(doc), expected);
        }
    }
}

// Guards the rule that a reader who adds up the printed lines arrives at the printed total. An
// amount is rounded by the pattern of its detail field before it is added.
void TestReportEngine::sumsAddTheAmountsAsTheirLinesPrintThem()
{
    // Stored with three or four decimals, each line prints its amount to the cent: the total is
    // the sum of those, per group and over the report, whatever the decimals of the values stored.
    const QString money = QStringLiteral("#,0.00;-#,0.00");
    auto rows = std::make_shared<TableSource>(QStringList{QStringLiteral("Empresa"), QStringLiteral("Valor")});
    // Chosen so that the two ways of adding differ. Rounded first, the lines come to 10.38; the
    // stored values add up to 10.3749, which would print as 10.37.
    for (const double v : {0.125, 0.125, 0.125, 10.0049, -0.005})
        rows->addRow({QStringLiteral("Padaria Pão Dourado Ltda"), v});
    Builder b(QStringLiteral("soma"));
    b.group(QStringLiteral("Empresa"), {QStringLiteral("Empresa")});
    b.detail(5).field(QStringLiteral("Valor"), {0, 0, 30, 5}, money);
    b.groupFooter(0, 5).sum(QStringLiteral("Valor"), 0, {0, 0, 30, 5}, money);
    // Three decimals on purpose: this total has to read 10.380. That shows that the detail's
    // pattern decides the rounding, and the sum's own pattern only how the result looks.
    b.summary(5).sum(QStringLiteral("Valor"), -1, {40, 0, 30, 5}, QStringLiteral("#,0.000"));
    Run run(b.layout());
    run.setSource(rows);
    Document doc;
    QVERIFY(run.build(doc));
    // 0,13 + 0,13 + 0,13 + 10,00 - 0,01
    const QStringList texts = doc.texts();
    // Five detail lines come first, so the group's total and the report's total are texts 5 and 6.
    QCOMPARE(texts.mid(5), (QStringList{Format::number(10.38, money), Format::number(10.38, QStringLiteral("#,0.000"))}));
}

// With repeatHeader() a group that goes on over a page break prints its header again at the top of
// the new page. The counts below tell such repeats from the header a group begins with.
void TestReportEngine::continuedTablesRepeatTheirCaptions()
{
    TableSource rows({QStringLiteral("Empresa"), QStringLiteral("Nome")});
    // A full page holds the page header, the captions and 53 rows: 8 + 10 + 265 = 283 mm. Alfa's
    // 120 rows therefore fall into 53, 53 and 14, and Beta begins on page 3, which still opens
    // with Alfa's captions.
    for (int i = 0; i < 130; ++i)
        rows.addRow({i < 120 ? QStringLiteral("Alfa") : QStringLiteral("Beta"), QStringLiteral("n%1").arg(i)});
    Builder b(QStringLiteral("continua"));
    b.pageHeader(8).label(QStringLiteral("RELAÇÃO"), {0, 0, 50, 5});
    b.group(QStringLiteral("Empresa"), {QStringLiteral("Empresa")});
    b.repeatHeader();
    auto head = b.groupHeader(0, 10);
    head.field(QStringLiteral("Empresa"), {0, 0, 50, 5});
    head.label(QStringLiteral("NOME"), {0, 5, 50, 4});
    b.detail(5).field(QStringLiteral("Nome"), {0, 0, 50, 5});
    b.summary(5).label(QStringLiteral("FIM"), {0, 0, 50, 5});
    Run run(b.layout());
    run.setSource(std::make_shared<TableSource>(rows));
    Document doc;
    QVERIFY(run.build(doc));
    QCOMPARE(doc.pageCount(), 3);
    // Every page that goes on with a company's rows opens with its captions, right under the page
    // header; Beta's own header prints once, where it begins.
    for (const Page &page : doc.pages) {
        QCOMPARE(page.items[0].text, QStringLiteral("RELAÇÃO"));
        QCOMPARE(page.items[1].text, QStringLiteral("Alfa"));
        QCOMPARE(page.items[2].text, QStringLiteral("NOME"));
        QCOMPARE(page.items[2].rect.top(), page.items[1].rect.top() + 5);
    }
    QStringList texts = doc.texts();
    // Alfa's captions open three pages and Beta brings its own, so NOME prints four times.
    QCOMPARE(texts.count(QStringLiteral("NOME")), 4);
    QCOMPARE(texts.count(QStringLiteral("Beta")), 1);
    // Rows follow the repeated captions without a gap or an overlap.
    QCOMPARE(doc.pages[1].items[3].text, QStringLiteral("n%1").arg(doc.pages[0].items.size() - 3));
    QVERIFY(pageFaults(doc).isEmpty());
}

// Tries one rule in two places, a group and a sub-report. Each time the room left on page 1 would
// take the heading, but not the heading and a row.
void TestReportEngine::headersKeepTheirFirstRow()
{
    // A group's header, or a sub-report's title, that would end a page goes to the next with its
    // first row.
    const int fill = 53; // rows of 5 mm: 11.3 mm left under them, room for the header, not for a row too
    TableSource rows({QStringLiteral("Empresa"), QStringLiteral("Nome")});
    for (int i = 0; i < fill; ++i)
        rows.addRow({QStringLiteral("Alfa"), QStringLiteral("a%1").arg(i)});
    rows.addRow({QStringLiteral("Beta"), QStringLiteral("b0")});
    Builder b(QStringLiteral("cabecalho"));
    b.group(QStringLiteral("Empresa"), {QStringLiteral("Empresa")});
    b.groupHeader(0, 8).field(QStringLiteral("Empresa"), {0, 0, 50, 5});
    b.detail(5).field(QStringLiteral("Nome"), {0, 0, 50, 5});
    Run run(b.layout());
    run.setSource(std::make_shared<TableSource>(rows));
    Document doc;
    QVERIFY(run.build(doc));
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(doc.pages[1].items.first().text, QStringLiteral("Beta"));

    Builder s(QStringLiteral("titulo"));
    s.detail(5).field(QStringLiteral("Nome"), {0, 0, 50, 5});
    // The sub-report is placed here before the next line declares it. The name cargos joins the
    // two, so the order of these calls does not matter.
    s.summary(1).subReport(QStringLiteral("cargos"), {0, 0, 100, 1});
    s.subReport(QStringLiteral("cargos"), QStringLiteral("cargos"));
    s.subReportHeader(QStringLiteral("cargos"), 6).label(QStringLiteral("RELAÇÃO DE CARGOS"), {0, 0, 60, 5});
    s.subReportDetail(QStringLiteral("cargos"), 5).field(QStringLiteral("cargo"), {0, 0, 60, 5});
    TableSource names({QStringLiteral("Nome")});
    // The 55 rows leave 284.3 - 275 = 9.3 mm. The title of 6 mm would fit there, but title and
    // first row need 11 mm, so both go to page 2.
    for (int i = 0; i < 55; ++i)
        names.addRow({QStringLiteral("n%1").arg(i)});
    TableSource jobs({QStringLiteral("cargo")});
    jobs.addRow({QStringLiteral("Pedreiro")});
    Run titled(s.layout());
    titled.setSource(std::make_shared<TableSource>(names));
    titled.setSource(QStringLiteral("cargos"), std::make_shared<TableSource>(jobs));
    QVERIFY(titled.build(doc));
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(doc.pages[1].items.first().text, QStringLiteral("RELAÇÃO DE CARGOS"));
}

// Prints the same two clauses with and without breakable and compares how much of the long one is
// on page 1. The page count is two either way, so the items on the first page are what tells the
// cases apart.
void TestReportEngine::paragraphsBreakAcrossPages()
{
    QString clause;
    // Forty sentences make one paragraph, too long for the room left on page 1 but short enough
    // for a page of its own.
    for (int i = 0; i < 40; ++i)
        clause += QStringLiteral("O empregado cumprirá a jornada combinada e as normas internas da empresa. ");
    TableSource rows({QStringLiteral("Texto")});
    rows.addRow({QStringLiteral("Primeira cláusula, curta.")});
    rows.addRow({clause});
    for (bool breakable : {false, true}) {
        Builder b(QStringLiteral("contrato"));
        auto d = b.detail(6);
        // breakable belongs to the band and not to the memo in it. It lets the band start in the
        // room that is left, where it would otherwise move to the next page whole.
        d.band().breakable = breakable;
        d.memo(QStringLiteral("Texto"), {0, 0, 180, 5}, Font{QStringLiteral("Arial"), 10}, Align::Justify);
        // Room left on the first page: the short clause and a page's worth less 200 mm.
        b.title(200).label(QStringLiteral("CONTRATO"), {0, 0, 60, 5});
        Run run(b.layout());
        run.setSource(std::make_shared<TableSource>(rows));
        Document doc;
        QVERIFY(run.build(doc));
        QCOMPARE(doc.pageCount(), 2);
        // Moved whole, the long clause leaves the first page after the short one; broken like a
        // word processor's paragraph, it fills the first page and goes on at the top of the next.
        const int onFirst = int(doc.pages[0].items.size());
        if (breakable) {
            QVERIFY2(onFirst > 10, qPrintable(QString::number(onFirst)));
            // The body ends at 290.65 mm, so a last line that reaches past 270 mm shows that the
            // room was used and the text did not stop early.
            QVERIFY(doc.pages[0].items.last().rect.bottom() > 270);
            QVERIFY(doc.pages[1].items.size() >= 2);
            QVERIFY(doc.pages[1].items.first().rect.top() < 10);
        } else {
            // The two items are the title and the short clause.
            QCOMPARE(onFirst, 2);
        }
    }
}

// Order of remedies for a caption in a narrow cell: wrap between words, then print smaller if a
// single word is too wide, and break inside a word only when that would make the letter too small.
// Cell widths are shares of measured text widths, so the cases do not depend on fixed millimetres.
void TestReportEngine::captionsWrapBetweenWords()
{
    const Font small{QStringLiteral("Arial"), 6};
    // Lines and the font size each caption prints in.
    const auto printed = [](const QString &caption, double width, const Font &font) {
        Builder b(QStringLiteral("rotulos"));
        Element &e = b.detail(10).label(caption, {0, 0, width, 2.8}, font);
        // The box of 2.8 mm has room for one line of 6 pt, so a caption that wraps relies on grow
        // for its other lines.
        e.wordWrap = e.grow = true;
        Run run(b.layout());
        Document doc;
        run.build(doc);
        QStringList lines;
        double size = 0;
        for (const Item &item : doc.pages.value(0).items)
            if (item.kind == Item::Kind::Text) {
                // Every line whole inside its cell.
                lines << (item.cut ? QStringLiteral("CUT ") : QString()) + item.text;
                // Ends up as the size of the last line, which stands for the whole caption, as its
                // lines share one size.
                size = doc.fonts[item.font].size;
            }
        return qMakePair(lines, size);
    };
    // Full width of the word, the measure for the cells below. A cell of 0.9 asks for about 5.4
    // pt, which is accepted, while one of 0.5 would ask for 3 pt, which is not.
    const double word = Fonts::width(small, QStringLiteral("ADIANTADO"));
    // Words that fit go to the next line whole, at the caption's size.
    auto p = printed(QStringLiteral("Gratificação assiduidade"), Fonts::width(small, QStringLiteral("assiduidade")) + 0.5, small);
    QCOMPARE(p.first, (QStringList{QStringLiteral("Gratificação"), QStringLiteral("assiduidade")}));
    QCOMPARE(p.second, 6.0);
    // A word a little wider than its cell prints smaller, whole, on one line.
    p = printed(QStringLiteral("ADIANTADO"), word * 0.9, small);
    QCOMPARE(p.first, QStringList{QStringLiteral("ADIANTADO")});
    QVERIFY2(p.second < 6 && p.second >= 5, qPrintable(QString::number(p.second)));
    QVERIFY(Fonts::width(Font{small.family, p.second}, QStringLiteral("ADIANTADO")) <= word * 0.9);
    // ...and so do the other words of its caption, which still wrap between them.
    p = printed(QStringLiteral("VALE ADIANTADO MÊS"), word * 0.9, small);
    QCOMPARE(p.first, (QStringList{QStringLiteral("VALE"), QStringLiteral("ADIANTADO"), QStringLiteral("MÊS")}));
    QVERIFY(p.second < 6);
    // A word that does not fit even at the least size breaks inside the cell, at the caption's size.
    p = printed(QStringLiteral("ADIANTADO"), word * 0.5, small);
    QVERIFY2(p.first.size() >= 2, qPrintable(p.first.join('/')));
    QCOMPARE(p.first.join(QString()), QStringLiteral("ADIANTADO"));
    QCOMPARE(p.second, 6.0);
    // A large caption keeps most of its size: it does not shrink below three quarters.
    const Font title{QStringLiteral("Arial"), 12, true};
    // Fitting the word into 0.7 of its width would take 8.4 pt, and three quarters of 12 pt is 9,
    // so the title keeps its size and breaks.
    p = printed(QStringLiteral("DEMONSTRATIVO"), Fonts::width(title, QStringLiteral("DEMONSTRATIVO")) * 0.7, title);
    QVERIFY(p.first.size() >= 2);
    QCOMPARE(p.second, 12.0);
}

// Rows go from a text that fits to one that cannot. The text is set in 8 pt, so the figures
// convert directly: a width share of 0.85 calls for 6.8 pt on one line, and a height of 1.2 lines
// holds one line of that letter.
void TestReportEngine::textsFitTheirBoxes_data()
{
    // The box: its width a share of the text's width at its own letter, its height a number of
    // lines at that letter.
    QTest::addColumn<bool>("label");
    QTest::addColumn<double>("widthShare");
    QTest::addColumn<double>("linesHigh");
    QTest::addColumn<bool>("declaredCut");
    // What prints: how many lines, in which letter ("own", "smaller", "legible", "least"), cut or whole.
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<bool>("cut");
    QTest::newRow("fits as is") << false << 1.05 << 1.2 << false << 1 << "own" << false;
    QTest::newRow("fits smaller") << false << 0.85 << 1.2 << false << 1 << "smaller" << false;
    QTest::newRow("label fits smaller") << true << 0.85 << 1.2 << false << 1 << "smaller" << false;
    QTest::newRow("needs two lines") << false << 0.65 << 2.05 << false << 2 << "own" << false;
    // Two lines within the height of 1.9 allow at most 8 x 1.9 / 2 = 7.6 pt. The row above has
    // room for both lines at the full 8 pt.
    QTest::newRow("two lines, smaller") << false << 0.65 << 1.9 << false << 2 << "smaller" << false;
    // Even at the least letter, 5 pt, the text needs 5 / 8 = 0.625 of its full width, and the
    // height then holds 1.2 x 8 / 5 = 1.92 lines, so just one. A box of 0.3 has to cut it.
    QTest::newRow("cannot fit") << false << 0.3 << 1.2 << false << 1 << "least" << true;
    QTest::newRow("cannot fit, cut declared") << true << 0.3 << 1.2 << true << 1 << "least" << true;
    // A box with room for two lines of 6 pt keeps its letter there: what does not fit is cut.
    QTest::newRow("cannot fit, room for legible lines") << false << 0.3 << 1.6 << false << 2 << "legible" << true;
    // A height of 1.6 lines holds 2.13 lines of 6 pt. Two lines of 0.3 carry 0.6 of the full
    // width, against 0.75 needed at 6 pt and 0.625 at 5 pt, so a smaller letter would be harder to
    // read and still not save the text.
    QTest::newRow("cannot fit, legible lines, cut declared") << true << 0.3 << 1.6 << true << 2 << "legible" << true;
}

// Prints one name in a box sized from the row's shares and judges the lines that come out: how
// many, in which letter, inside the box, marked as cut or not. Small captions above and below the
// box show whether anything moved.
void TestReportEngine::textsFitTheirBoxes()
{
    QFETCH(bool, label);
    QFETCH(double, widthShare);
    QFETCH(double, linesHigh);
    QFETCH(bool, declaredCut);
    QFETCH(int, lines);
    QFETCH(QString, letter);
    QFETCH(bool, cut);
    const QString name = QStringLiteral("MARIA DA CONCEIÇÃO ÂNGELO DE ASSUNÇÃO BRÁS");
    const Font own{QStringLiteral("Arial"), 8};
    const QRectF box(10, 2, Fonts::width(own, name) * widthShare, Fonts::lineHeight(own) * linesHigh);
    Builder b(QStringLiteral("caixas"));
    // The 2 mm under the box belong to the lower caption, 0.5 mm of gap and 1.5 mm of height, so
    // the band is just high enough for what it holds.
    auto detail = b.detail(box.bottom() + 2);
    // The same name comes either from the layout, as a label, or from the row, as a field. Both
    // have to be fitted by the same rules.
    Element &e = label ? detail.label(name, box, own) : detail.field(QStringLiteral("Nome"), box, {}, own);
    e.fit = true;
    e.cut = declaredCut;
    // What comes under the box stays where the layout puts it.
    detail.label(QStringLiteral("Nome"), {10, 0, 30, 1.5}, Font{own.family, 4});
    detail.label(QStringLiteral("Admissão"), {10, box.bottom() + 0.5, 30, 1.5}, Font{own.family, 4});
    Run run(b.layout());
    auto rows = std::make_shared<TableSource>(QStringList{QStringLiteral("Nome")});
    rows->addRow({name});
    run.setSource(rows);
    Document doc;
    QVERIFY(run.build(doc));

    QVERIFY(!doc.pages.isEmpty());
    // Points into the items of doc, so doc must not be built again or changed while these pointers
    // are in use.
    QVector<const Item *> texts;
    const Item *over = nullptr, *under = nullptr;
    for (const Item &item : doc.pages.first().items) {
        if (item.kind != Item::Kind::Text)
            continue;
        if (item.text == QStringLiteral("Nome"))
            over = &item;
        else if (item.text == QStringLiteral("Admissão"))
            under = &item;
        else
            texts << &item;
    }
    QVERIFY(over && under && !texts.isEmpty());
    // The upper caption stands at the top of the band, so its place on the page gives the offset
    // of the band. Adding the 2 mm of box.top() gives the top of the box.
    const double top = over->rect.top() + box.top();
    // The box does not grow: its lines stay inside it and what is under it does not move.
    QCOMPARE(under->rect.top() - top, box.height() + 0.5);
    QStringList printed;
    double size = 0;
    bool anyCut = false;
    for (const Item *item : texts) {
        printed << item->text;
        size = doc.fonts[item->font].size;
        anyCut |= item->cut;
        QVERIFY2(item->rect.top() >= top - 0.01 && item->rect.bottom() <= top + box.height() + 0.01, qPrintable(item->text));
        // An uncut line has to fit by width as well, measured in the letter it was printed in. A
        // line marked as cut is exempt.
        if (!item->cut)
            QVERIFY2(Fonts::width(doc.fonts[item->font], item->text) <= box.width(), qPrintable(item->text));
    }
    QCOMPARE(printed.size(), lines);
    // A cut the layout declares is meant: the line carries no mark and the page check lets it pass.
    const bool reported = cut && !declaredCut;
    QCOMPARE(anyCut, reported);
    // The captions over and under the box are 4 pt on purpose; of the box's own text the check
    // reports a cut it was not told of, and a letter under 6 pt.
    QStringList faults;
    for (const PageFault &f : pageFaults(doc))
        if (f.text != QStringLiteral("Nome") && f.text != QStringLiteral("Admissão"))
            faults << f.describe();
    // Works in both directions: it fails when a cut goes unreported and when a cut is reported
    // without reason. The next check does the same for letters under 6 pt, which here means the
    // rows printed at 5 pt.
    QCOMPARE(faults.filter(QStringLiteral("cut \"")).isEmpty(), !reported);
    QCOMPARE(faults.filter(QStringLiteral("under 6 pt")).isEmpty(), size >= 6);
    // Lines break between words, so joining them with a space gives the name back. A cut text may
    // lack its end and is not compared.
    if (!cut)
        QCOMPARE(printed.join(QLatin1Char(' ')), name);
    if (letter == QLatin1String("own"))
        QCOMPARE(size, 8.0);
    else if (letter == QLatin1String("least"))
        QCOMPARE(size, 5.0); // the least letter, which lines may go down to where one line is all there is room for
    else if (letter == QLatin1String("legible"))
        QCOMPARE(size, 6.0);
    else
        QVERIFY2(size >= 6 && size < 8, qPrintable(QString::number(size)));
}

// Prints a fitted column with short and long names in turn. The size found for one row must not
// carry over to the next.
void TestReportEngine::fittedFieldsMeasureEachRow()
{
    // A row's long name prints smaller; the short names of the rows after it in their own letter.
    const Font own{QStringLiteral("Arial"), 8};
    const QString longName = QStringLiteral("MARIA DA CONCEIÇÃO ÂNGELO DE ASSUNÇÃO BRÁS");
    Builder b(QStringLiteral("linhas"));
    // At 0.9 of its full width the long name needs about 7.2 pt. That stays above 6 pt, so the
    // page check at the end has nothing to report.
    b.detail(5).field(QStringLiteral("Nome"), {0, 0, Fonts::width(own, longName) * 0.9, 4}, {}, own).fit = true;
    Run run(b.layout());
    auto rows = std::make_shared<TableSource>(QStringList{QStringLiteral("Nome")});
    // The long name comes twice, each time after a short one, so its size can also be compared
    // between two rows.
    for (const QString &n : {QStringLiteral("ANA"), longName, QStringLiteral("JOSÉ"), longName})
        rows->addRow({n});
    run.setSource(rows);
    Document doc;
    QVERIFY(run.build(doc));
    QList<double> sizes;
    for (const Item &item : doc.pages.value(0).items)
        if (item.kind == Item::Kind::Text)
            sizes << doc.fonts[item.font].size;
    QCOMPARE(sizes.size(), 4);
    QCOMPARE(sizes[0], 8.0);
    QVERIFY(sizes[1] < 8);
    QCOMPARE(sizes[2], 8.0);
    QCOMPARE(sizes[3], sizes[1]);
    QVERIFY(pageFaults(doc).isEmpty());
}

QTEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
