/*
 * Lays out the employee listing, the carrier listing and the receipt, turns computed voucher lines
 * into rows for them, prints the receipts one employee at a time and writes the lines to
 * spreadsheets. Layouts and rows meet by column name, so a field placed on a page needs a column
 * of that name in the matching row source. Days and amounts are taken from the result stored in
 * the line, which keeps paper, screen and spreadsheet on the same figures. The texts of a receipt
 * that are not columns are filled by element name for each run.
 */
#include "reports/vouchers/voucher_reports.h"

#include "core/helpers/valor_extenso.h"
#include "core/output/document_formats.h"
#include "core/output/listing_layout.h"
#include "core/output/spreadsheet_writer.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/output/pdf_printer.h"
#include "platform/report/output/preview.h"
#include "platform/widgets/checks/period_check.h"

#include <QHash>

#include <functional>
#include <optional>
#include <tuple>
#include <QImage>
#include "platform/report/layout/catalogue.h"

namespace {
// These are the names the three layouts below pass to their Builder, so renaming a layout means
// changing it here as well.
const Report::Catalogued voucherReportsPrinted{"ListaConce", "ReciboVales", "RelatorioVales"};
} // namespace

namespace Vouchers {

namespace {

using namespace Report;

const Font small{QStringLiteral("Arial"), 7};
const Font smallBold{QStringLiteral("Arial"), 7, true};
const Font caption{QStringLiteral("Arial"), 6};
const Font value10{QStringLiteral("Arial"), 10};

// n("Vale", 3) gives "Vale3". Layouts and employeeRows both build their numbered names here, which
// keeps the two in step.
QString n(const char *name, int i) { return QLatin1String(name) + QString::number(i); }

// With the absences switched off the value is null and not 0, so a report can tell "not counted"
// from "no absences".
QVariant faltasValue(const Result &r) { return r.faltas ? QVariant(*r.faltas) : QVariant(); }

// The period under the title: its dates as the window shows them.
void periodLegend(Builder &b)
{
    // The element is looked up by name in the page header, so addListingHeader has to run first;
    // without an element of that name nothing changes.
    for (Element &e : b.layout().pageHeader.elements)
        if (e.name == QLatin1String("Legenda")) {
            // The first source fills %1 with the start of the period and the second fills %2 with
            // its end.
            e.pattern = QStringLiteral("Período: %1 a %2");
            e.sources = {QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("date:dd/mm/yyyy")};
        }
}

// The counts and amounts the voucher calculation works out (voucher_calculation.h): days and
// absences counted from the schedule, fares times days.
void deriveVoucherFigures(Builder &b)
{
    for (const char *days : {"Dias", "Faltas", "Soma"})
        b.derive(QLatin1String(days), {QStringLiteral("count:escala")});
    b.derive(QStringLiteral("totaltransp"),
             {QStringLiteral("sum:registro.vale1|registro.vale2|registro.vale3|registro.vale4|registro.vale5|registro.vale6")});
}

} // namespace

// One group level, the company, with a detail band of 12 that holds three lines of 4: the
// employee's number, name and counts on the left, and his six routes in two blocks beside them.
Report::Layout employeeListingLayout()
{
    Builder b(QStringLiteral("RelatorioVales"), QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS - VALE TRANSPORTE"));
    deriveVoucherFigures(b);
    b.landscape();
    addListingHeader(b, QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS - VALE TRANSPORTE"), true);
    periodLegend(b);
    // Read after landscape(), because the total column and the rules are measured from the width
    // of the turned page.
    const double w = b.layout().page.bodyWidth();
    // Columns: employee, days, home to work (route, carrier, fare), work to home, total.
    const double days = 72, go = 94, back = 180, total = w - 24;
    // The widths add up to 78, so the outward block runs from 94 to 172 and the return block from
    // 180 to 258. Widening one of them moves the return block's end towards the total column at w
    // - 24.
    const double route = 28, carrier = 36, fare = 14;
    b.group(QStringLiteral("Empresa"), {QStringLiteral("Empresa")}, true);
    b.repeatHeader();
    BandBuilder gh = b.groupHeader(0, 17);
    gh.label(QStringLiteral("Empresa:"), {0, 1, 14, 4}, smallBold);
    gh.field(QStringLiteral("Empresa"), {14, 1, 150, 4}, {}, smallBold);
    gh.label(QStringLiteral("EMPREGADO"), {0, 6, 60, 3.5}, smallBold);
    gh.label(QStringLiteral("TT DIAS"), {days, 6, 18, 3.5}, smallBold, Align::Right);
    gh.label(QStringLiteral("FALTAS"), {days, 9.5, 18, 3.5}, smallBold, Align::Right);
    gh.label(QStringLiteral("QTD"), {days, 13, 18, 3.5}, smallBold, Align::Right);
    for (const auto &[x, text] : {std::pair{go, "RESIDÊNCIA / TRABALHO"}, std::pair{back, "TRABALHO / RESIDÊNCIA"}}) {
        // The captions hold accented letters in narrow literals, so they are decoded as UTF-8; as
        // Latin-1 each accented letter would come out as two characters.
        gh.label(QString::fromUtf8(text), {x, 6, route + carrier + fare, 3.5}, smallBold, Align::Center);
        gh.label(QStringLiteral("Trajeto"), {x, 10, route, 3.5}, smallBold);
        gh.label(QStringLiteral("Empresa"), {x + route, 10, carrier, 3.5}, smallBold);
        gh.label(QStringLiteral("Valor"), {x + route + carrier, 10, fare, 3.5}, smallBold, Align::Right);
    }
    gh.label(QStringLiteral("TOTAIS"), {total, 6, 24, 3.5}, smallBold, Align::Right);
    gh.line({0, 16.5, w, 0});

    BandBuilder d = b.detail(12);
    d.field(QStringLiteral("Numero"), {0, 0, 60, 3.5}, {}, small);
    // Long names and routes go on in lines under them; the line grows.
    const auto wrapping = [](Element &e) { e.wordWrap = e.grow = true; };
    wrapping(d.field(QStringLiteral("Funcionario"), {0, 4, 70, 3.5}, {}, small));
    d.field(QStringLiteral("Dias"), {days, 0, 18, 3.5}, Formats::Whole, small, Align::Right);
    d.field(QStringLiteral("Faltas"), {days, 4, 18, 3.5}, Formats::Whole, small, Align::Right);
    d.field(QStringLiteral("Soma"), {days, 8, 18, 3.5}, Formats::Whole, small, Align::Right);
    for (int line = 0; line < 3; ++line) {
        // Outward and return routes share a line: routes 1 and 4 on the first, 2 and 5 on the
        // second, 3 and 6 on the third.
        for (const auto &[x, r] : {std::pair{go, line + 1}, std::pair{back, line + 4}}) {
            // One unit less than the column leaves a gap, so a full route text does not touch the
            // carrier beside it.
            wrapping(d.field(n("Trajeto", r), {x, line * 4.0, route - 1, 3.5}, {}, small));
            wrapping(d.field(n("Empresa", r), {x + route, line * 4.0, carrier - 1, 3.5}, {}, small));
            d.field(n("Vale", r), {x + route + carrier, line * 4.0, fare, 3.5}, Formats::Money, small, Align::Right);
        }
    }
    d.field(QStringLiteral("totaltransp"), {total, 4, 24, 3.5}, Formats::Money, smallBold, Align::Right);
    d.line({0, 11.8, w, 0}, 0.1);

    BandBuilder gf = b.groupFooter(0, 6);
    gf.label(QStringLiteral("Total da empresa........."), {0, 1, 60, 4}, smallBold);
    // Level 0 adds up the company group, while -1 in the summary band adds up the whole report.
    // The days totalled are the paid ones, Soma, placed under the same column as the three counts.
    gf.sum(QStringLiteral("Soma"), 0, {days, 1, 18, 4}, Formats::Whole, smallBold);
    gf.sum(QStringLiteral("totaltransp"), 0, {total, 1, 24, 4}, Formats::Money, smallBold);
    BandBuilder s = b.summary(7);
    s.line({0, 0.5, w, 0});
    s.label(QStringLiteral("Total do relatório.........."), {0, 2, 60, 4}, smallBold);
    s.sum(QStringLiteral("Soma"), -1, {days, 2, 18, 4}, Formats::Whole, smallBold);
    s.sum(QStringLiteral("totaltransp"), -1, {total, 2, 24, 4}, Formats::Money, smallBold);
    return b.layout();
}

// A single column table drives the captions, the detail fields and the totals, so moving or
// resizing a column there keeps all three aligned.
Report::Layout carrierListingLayout()
{
    Builder b(QStringLiteral("ListaConce"), QStringLiteral("RELAÇÃO DE VALE TRANSPORTE POR CONCESSIONÁRIA"));
    deriveVoucherFigures(b);
    addListingHeader(b, QStringLiteral("RELAÇÃO DE VALE TRANSPORTE POR CONCESSIONÁRIA"), true);
    periodLegend(b);
    const double w = b.layout().page.bodyWidth();
    // `field` must be a column of carrierRows. `format` is null for text columns and otherwise
    // points to one of the shared format constants.
    struct Col {
        const char *caption;
        const char *field;
        double x, width;
        const QString *format;
        Align align;
    };
    const Col cols[] = {
        {"MATRÍCULA", "Matricula", 0, 18, nullptr, Align::Left},
        {"NOME", "Funcionario", 19, 62, nullptr, Align::Left},
        {"TRAJETO", "Trajeto", 82, 32, nullptr, Align::Left},
        {"Dias", "Dias", 115, 12, &Formats::Whole, Align::Right},
        {"Faltas", "Faltas", 128, 12, &Formats::Whole, Align::Right},
        {"Qtd", "Soma", 141, 12, &Formats::Whole, Align::Right},
        {"VL UNIT", "Vale", 154, 18, &Formats::Money, Align::Right},
        {"TOTAL", "totaltransp", w - 24, 24, &Formats::Money, Align::Right},
    };
    b.group(QStringLiteral("Empresa"), {QStringLiteral("Empresa")}, true);
    // The company is part of the carrier group's key. If one company ends with carrier X and the
    // next begins with X, the carrier alone would not change and the two would run into one group.
    b.group(QStringLiteral("Concessionaria"), {QStringLiteral("Empresa"), QStringLiteral("Concessionaria")}, true);
    BandBuilder ge = b.groupHeader(0, 6);
    ge.label(QStringLiteral("Empresa:"), {0, 1, 14, 4}, smallBold);
    ge.field(QStringLiteral("Empresa"), {14, 1, 150, 4}, {}, smallBold);
    b.repeatHeader();
    BandBuilder gc = b.groupHeader(1, 10);
    gc.label(QStringLiteral("Concessionária"), {0, 0.5, 20, 4}, smallBold);
    gc.field(QStringLiteral("Concessionaria"), {21, 0.5, 120, 4}, {}, smallBold);
    for (const Col &c : cols)
        gc.label(QString::fromUtf8(c.caption), {c.x, 5, c.width, 3.5}, smallBold, c.align);
    gc.line({0, 9.5, w, 0});
    BandBuilder d = b.detail(4);
    for (const Col &c : cols) {
        Element &e = d.field(QLatin1String(c.field), {c.x, 0.2, c.width, 3.5}, c.format ? *c.format : QString(), small, c.align);
        // An employee with several routes under one carrier takes several rows; his number and
        // name are printed once for them.
        e.suppressRepeated = QLatin1String(c.field) == QLatin1String("Matricula") || QLatin1String(c.field) == QLatin1String("Funcionario");
        // A long name or route goes on in further lines of its row.
        e.wordWrap = e.grow = QLatin1String(c.field) == QLatin1String("Funcionario") || QLatin1String(c.field) == QLatin1String("Trajeto");
    }
    // Used for both footers, with the level choosing the group to add up. The unit fare is left
    // out, as a sum of unit prices has no use. The format is dereferenced here without a test, so
    // a column added to this condition needs a format in the table.
    const auto totals = [&](BandBuilder band, int level, const QString &text) {
        band.line({0, 0.3, w, 0}, 0.1);
        band.label(text, {0, 1, 80, 4}, smallBold);
        for (const Col &c : cols) {
            const QString f = QLatin1String(c.field);
            if (f == QLatin1String("Dias") || f == QLatin1String("Faltas") || f == QLatin1String("Soma") || f == QLatin1String("totaltransp"))
                band.sum(f, level, {c.x, 1, c.width, 4}, *c.format, smallBold);
        }
    };
    // Level 1 is the carrier group inside level 0, the company group, matching the order of the
    // two group() calls.
    totals(b.groupFooter(1, 6), 1, QStringLiteral("Total da concessionária.................."));
    totals(b.groupFooter(0, 7), 0, QStringLiteral("Total da empresa.................."));
    return b.layout();
}

// Everything sits at fixed places in a band of 118 inside a form of 122, so a new element has to
// find room within that height. The loop that makes texts shrink runs last, since it reaches only
// elements already in the band.
Report::Layout receiptLayout()
{
    Builder b(QStringLiteral("ReciboVales"), QStringLiteral("Recibo de Vale Transporte"));
    deriveVoucherFigures(b);
    b.margins(16.35, 6.35, 6.35, 6.35);
    b.form(2, 122);
    const double w = b.layout().page.bodyWidth();
    BandBuilder p = b.detail(118);
    p.picture(QStringLiteral("Logo"), QString(), {0, 0, 18, 16});
    // Texts set for each receipt (the employee's own company, the period, the words).
    const auto text = [&](const QString &name, const QString &source, const QRectF &r, const Font &f) {
        // The pattern is empty because the whole text comes from the run. printReceipts fills
        // these elements by name, so the names must match there.
        p.filled(name, {}, {source}, r, f);
    };
    text(QStringLiteral("NomeEmpresa"), QStringLiteral("registro.Empresa"), {21, 0, w - 21, 5}, Font{QStringLiteral("Arial"), 10, true});
    text(QStringLiteral("Endereco"), QStringLiteral("empresas.EnderecoEmpresa"), {21, 5.5, w - 21, 4}, Font{QStringLiteral("Arial"), 8});
    p.label(QStringLiteral("CNPJ nº"), {21, 10, 12, 4}, Font{QStringLiteral("Arial"), 8});
    text(QStringLiteral("CNPJ"), QStringLiteral("empresas.CNPJEmpresa"), {33, 10, 60, 4}, Font{QStringLiteral("Arial"), 8});
    // The caption takes 3 units and the value 5 below it, 8 in all. The rows at 20 and 30
    // therefore end at 28 and 38, inside the box that runs from 19 to 41.
    const auto captioned = [&](const QString &text, const QString &field, double x, double y, double width,
                               const QString &format = {}, Align align = Align::Left) {
        p.label(text, {x, y, width, 3}, caption, align);
        p.field(field, {x, y + 3, width, 5}, format, value10, align);
    };
    p.box({0, 19, w, 22});
    captioned(QStringLiteral("MATRÍCULA"), QStringLiteral("Numero"), 2, 20, 25);
    captioned(QStringLiteral("NOME"), QStringLiteral("Funcionario"), 30, 20, 120);
    captioned(QStringLiteral("DT ADMISSÃO"), QStringLiteral("admissao"), 155, 20, 30, Formats::Date);
    p.label(QStringLiteral("PERÍODO"), {2, 30, 70, 3}, caption);
    p.filled(QStringLiteral("Periodo"), QStringLiteral("%1 a %2"), {QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("date:dd/mm/yyyy")},
             {2, 33, 70, 5}, value10);
    captioned(QStringLiteral("Nº DIAS"), QStringLiteral("Dias"), 80, 30, 25, Formats::Whole, Align::Right);
    captioned(QStringLiteral("FALTAS"), QStringLiteral("Faltas"), 110, 30, 25, Formats::Whole, Align::Right);
    captioned(QStringLiteral("DIAS CONCESSÃO"), QStringLiteral("Soma"), 140, 30, 30, Formats::Whole, Align::Right);
    const Font heading{QStringLiteral("Arial"), 10, true};
    // Each entry gives the top of a block, its heading and its first route: routes 1 to 3 in the
    // upper block, 4 to 6 in the lower one.
    for (const auto &[y, text, firstRoute] :
         {std::tuple{43.0, "Residência Empresa", 1}, std::tuple{65.0, "Empresa Residência", 4}}) {
        p.label(QString::fromUtf8(text), {0, y, 80, 5}, heading);
        p.label(QStringLiteral("CONCESSIONÁRIA"), {0, y + 5, 70, 3}, caption);
        p.label(QStringLiteral("TRAJETO/LINHA"), {75, y + 5, 70, 3}, caption);
        p.label(QStringLiteral("VALOR UNIT"), {150, y + 5, 30, 3}, caption, Align::Right);
        for (int i = 0; i < 3; ++i) {
            // For the upper block the lines start at 51.5, 55.7 and 59.9, and the last ends at
            // 63.9, just above the second heading at 65. The lower block ends at 85.9, above the
            // total at 89.
            const double line = y + 8.5 + i * 4.2;
            p.field(n("Empresa", firstRoute + i), {0, line, 73, 4}, {}, Font{QStringLiteral("Arial"), 9});
            p.field(n("Trajeto", firstRoute + i), {75, line, 73, 4}, {}, Font{QStringLiteral("Arial"), 9});
            p.field(n("Vale", firstRoute + i), {150, line, 30, 4}, Formats::Money, Font{QStringLiteral("Arial"), 9}, Align::Right);
        }
    }
    p.label(QStringLiteral("TOTAL........................................."), {0, 89, 120, 5}, Font{QStringLiteral("Arial"), 11});
    p.field(QStringLiteral("totaltransp"), {130, 89, 50, 5}, Formats::Money, Font{QStringLiteral("Arial"), 11, true}, Align::Right);
    p.label(QStringLiteral("VALOR POR EXTENSO"), {0, 95, 60, 3}, caption);
    // The sum of the fares in words, as long as a fare's largest amount.
    Element &words = p.memo(QString(), {0, 98, w, 9}, value10);
    // memo() takes no name, so it is set here; printReceipts finds the element by it to put in the
    // amount in words.
    words.name = QStringLiteral("Extenso");
    words.sources = {QStringLiteral("words:registro.vale1")};
    p.label(QStringLiteral("Data: ___/____/_____"), {0, 110, 60, 5}, value10);
    p.line({95, 113, w - 95, 0});
    p.label(QStringLiteral("ASSINATURA"), {95, 113.5, w - 95, 3}, caption, Align::Center);
    // Two receipts share the sheet, so no box grows: a long name, carrier or route prints smaller.
    for (Element &e : p.band().elements)
        e.fit = e.type == ElementType::Label || e.type == ElementType::Field || e.type == ElementType::Memo;
    return b.layout();
}

// Values are added by position, so the order of `fields` and the order of `v` have to change
// together: 3 texts, 18 route columns and 8 further columns, 29 in all.
std::shared_ptr<Report::TableSource> employeeRows(const QVector<EmployeeLine> &lines, bool onlyWithAmount)
{
    QStringList fields = {QStringLiteral("Numero"), QStringLiteral("Funcionario"), QStringLiteral("Empresa")};
    // The columns run by kind, first the six routes, then the six carriers, then the six fares.
    // "Empresa" without a number is the employee's own company, while Empresa1 to Empresa6 are
    // carriers.
    for (const char *name : {"Trajeto", "Empresa", "Vale"})
        for (int i = 1; i <= 6; ++i)
            fields << n(name, i);
    fields << QStringLiteral("admissao") << QStringLiteral("dtdesligamento") << QStringLiteral("Dias")
           << QStringLiteral("Faltas") << QStringLiteral("Soma") << QStringLiteral("residehpee")
           << QStringLiteral("hpeereside") << QStringLiteral("totaltransp");
    auto rows = std::make_shared<TableSource>(fields);
    for (const EmployeeLine &line : lines) {
        const Employee &e = line.employee;
        const Result &r = line.result;
        // Tests the rounded amount of the result, so an employee whose absences use up all his
        // days is left out even though he has fares.
        if (onlyWithAmount && r.totaltransp.sign() == 0)
            continue;
        QVariantList v = {e.numero, e.funcionario, e.empresa};
        for (int i = 0; i < 6; ++i)
            v << e.trajeto[i];
        for (int i = 0; i < 6; ++i)
            v << e.concessionaria[i];
        // A route not used prints no fare.
        for (int i = 0; i < 6; ++i)
            v << (e.vale[i] == 0 && e.trajeto[i].isEmpty() && e.concessionaria[i].isEmpty() ? QVariant() : QVariant(e.vale[i]));
        // Exact amounts become doubles only here, after all multiplying and rounding is done.
        v << e.days.admission << e.days.dismissal << r.dias << faltasValue(r) << r.soma << r.residehpee.toDouble()
          << r.hpeereside.toDouble() << r.totaltransp.toDouble();
        rows->addRow(v);
    }
    return rows;
}

// One row for each carrier line, with the values in the order of the column names above them.
// "Vale" is the summed fare of the line, and there are no outward and return amounts as in
// employeeRows.
std::shared_ptr<Report::TableSource> carrierRows(const QVector<CarrierLine> &lines, bool onlyWithAmount)
{
    auto rows = std::make_shared<TableSource>(QStringList{
        QStringLiteral("Empresa"), QStringLiteral("Concessionaria"), QStringLiteral("Matricula"), QStringLiteral("Funcionario"),
        QStringLiteral("Trajeto"), QStringLiteral("Vale"), QStringLiteral("admissao"), QStringLiteral("DtDesligamento"),
        QStringLiteral("Dias"), QStringLiteral("Faltas"), QStringLiteral("Soma"), QStringLiteral("totaltransp")});
    for (const CarrierLine &c : lines) {
        if (onlyWithAmount && c.result.totaltransp.sign() == 0)
            continue;
        rows->addRow({c.empresa, c.concessionaria, c.matricula, c.funcionario, c.trajeto, c.vale, c.admissao, c.dtdesligamento,
                      c.result.dias, faltasValue(c.result), c.result.soma, c.result.totaltransp.toDouble()});
    }
    return rows;
}

QString amountInWords(const Money::Exact &amount)
{
    // The currency names in singular and plural and the value are all set before Extenso() is
    // asked for the text.
    TValorExtenso words;
    words.setMoedaSingular(QStringLiteral("real"));
    words.setMoedaPlural(QStringLiteral("reais"));
    words.setValor(amount.toDouble());
    return words.Extenso().toUpper();
}

namespace {

// What a receipt prints about the employee's company besides its name. A default block, with empty
// texts and a null image, stands for a company that was not found.
struct CompanyBlock {
    QString endereco, cnpj;
    QImage logo;
};

// Reads all companies once, so a series of receipts needs no query per employee. `error` must
// point to a string here, as it is written without a test.
bool readCompanies(QHash<QString, CompanyBlock> *companies, QString *error)
{
    Statement q(QStringLiteral("select NomeEmpresa, EnderecoEmpresa, CNPJEmpresa, Logo from empresas"));
    if (DbError e = q.exec(); !e.ok()) {
        *error = errorText(e);
        return false;
    }
    // The key is the name trimmed and in upper case, the same form printReceipts looks up. Of two
    // rows with an equal key the one read last stays, and bytes that hold no image give a null
    // logo.
    while (q.next())
        companies->insert(q.value(0).toString().trimmed().toUpper(),
                          {q.value(1).toString(), q.value(2).toString(), QImage::fromData(q.value(3).toByteArray())});
    return true;
}

} // namespace

// Returns how many receipts came out, which may be fewer than the lines when the clerk stops or an
// output fails; 0 also follows a failed read of the companies, after its warning. `period` has to
// hold two texts, start and end, for the receipt's "%1 a %2".
int printReceipts(const QVector<EmployeeLine> &lines, const QStringList &period, OutputKind kind, QWidget *parent)
{
    QHash<QString, CompanyBlock> companies;
    QString error;
    if (!readCompanies(&companies, &error)) {
        Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: ") + error, parent);
        return 0;
    }
    const Report::Layout layout = receiptLayout();
    // PDFs of one run are written one by one and their folder opened once at the end.
    std::optional<PdfPrinter::Batch> batch;
    // The batch exists for PDF output alone and lives until the function returns, so it spans
    // every receipt of the loop.
    if (kind == OutputKind::Pdf)
        batch.emplace();
    int printed = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const EmployeeLine &line = lines[i];
        // The filter on amounts is off, so each line passed in gets a receipt, even one that comes
        // to 0; a caller who wants those left out has to drop them beforehand.
        auto row = employeeRows({line}, false);
        Report::Run run(layout);
        run.setSource(row);
        // A company missing from the table gives an empty block, and the receipt still prints with
        // blank address and CNPJ.
        const CompanyBlock company = companies.value(line.employee.empresa.trimmed().toUpper());
        // The name is taken from the employee and not from the company table, so it appears even
        // when no company row matched.
        run.fill(QStringLiteral("NomeEmpresa"), {line.employee.empresa});
        run.fill(QStringLiteral("Endereco"), {company.endereco});
        run.fill(QStringLiteral("CNPJ"), {company.cnpj});
        run.setPicture(QStringLiteral("Logo"), company.logo);
        run.fill(QStringLiteral("Periodo"), period);
        run.fill(QStringLiteral("Extenso"), {amountInWords(line.result.totaltransp)});
        if (kind == OutputKind::Screen) {
            // One preview after another: the clerk may stop the series at any of them.
            Report::Document doc;
            if (!ReportOutput::build(run, doc, parent))
                break;
            // Counted before the preview is shown, so the receipt at which the clerk stops is
            // included: stopping at the third of ten returns 3.
            ++printed;
            if (!Report::Preview::showInSeries(doc, i + 1, int(lines.size()), parent))
                break;
            continue;
        }
        // A receipt that fails on another output is just not counted and the loop goes on to the
        // next one; for PDF the series ends.
        if (ReportOutput::print(run, kind, parent))
            ++printed;
        else if (kind == OutputKind::Pdf)
            break; // the reason was shown; the next ones would fail alike
    }
    return printed;
}

namespace {

// Writes the part both exports share: titles in rows 1 to 3, an empty row 4 and the headers in row
// 5. Row 6 is left untouched and `fill` is expected to start at row 7. It returns 0 or -1, so the
// callers count their own rows.
int exportRows(const QStringList &headers, const std::function<void(SpreadsheetWriter &)> &fill, QWidget *parent, QString *path)
{
    SpreadsheetWriter writer(QStringLiteral("Registros de Vale Transporte"), parent);
    if (!writer.ok())
        return -1;
    // The result of the query is ignored on purpose: if it brings nothing, the variant stays null,
    // the first title is empty and the export goes on.
    QVariant headOffice;
    (void)Statement::scalar(QStringLiteral("select Empresa from titular order by IdTitular limit 1"), {}, &headOffice);
    writer.cell(1, 1, headOffice.toString());
    writer.cell(2, 1, QStringLiteral("Recursos Humanos"));
    writer.cell(3, 1, QStringLiteral("Registros de Vale Transporte"));
    writer.cell(4, 1, QString());
    for (int c = 0; c < headers.size(); ++c)
        writer.cell(5, c + 1, headers[c]);
    fill(writer);
    // The export counts as failed when finishing the sheet fails, even though the rows were
    // already handed to the writer.
    if (!writer.finish(path))
        return -1;
    return 0;
}

// Gives an empty variant for a missing date, so the cell receives no value instead of an invalid
// date.
QVariant dateCell(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

// Returns the number of employees written, or -1 when the sheet could not be opened or finished,
// so 0 means a finished sheet without employee rows. A row has 7 fixed columns and 3 for each of
// the 6 routes, 25 in all.
int exportEmployees(const QVector<EmployeeLine> &lines, bool onlyWithAmount, QWidget *parent, QString *path)
{
    QStringList headers = {QStringLiteral("Empresa"), QStringLiteral("Matrícula"), QStringLiteral("Empregado"),
                           QStringLiteral("Dt Admissão"), QStringLiteral("Dias"), QStringLiteral("Faltas"), QStringLiteral("Soma")};
    // Here the columns run route by route, with route text, carrier and fare side by side, unlike
    // the rows of employeeRows, which run by kind.
    for (int i = 1; i <= 6; ++i)
        headers << n("Trajeto ", i) << n("Empresa ", i) << n("Valor ", i);
    int written = 0;
    const int ok = exportRows(headers, [&](SpreadsheetWriter &w) {
        // Starts below the headers in row 5 and the free row 6. It advances only for lines
        // written, so skipped employees leave no gaps.
        int row = 7;
        for (const EmployeeLine &line : lines) {
            const Employee &e = line.employee;
            const Result &r = line.result;
            if (onlyWithAmount && r.totaltransp.sign() == 0)
                continue;
            // With the absences switched off the sheet shows 0, where the reports receive a null.
            const QVariantList v = {e.empresa, e.numero, e.funcionario, dateCell(e.days.admission), r.dias, r.faltas.value_or(0), r.soma};
            for (int c = 0; c < v.size(); ++c)
                w.cell(row, c + 1, v[c]);
            for (int i = 0; i < 6; ++i) {
                // The route columns follow the 7 fixed ones: route 1 takes columns 8 to 10 and
                // route 6 takes 23 to 25. A fixed column added above would shift all three
                // offsets.
                w.cell(row, 8 + 3 * i, e.trajeto[i]);
                w.cell(row, 9 + 3 * i, e.concessionaria[i]);
                w.cell(row, 10 + 3 * i, e.vale[i]);
            }
            ++row;
            ++written;
        }
    }, parent, path);
    return ok < 0 ? -1 : written;
}

// Writes one row per carrier line, so an employee with several carriers or routes takes several
// rows, each with his days repeated and its own fare and total. The count returned is of lines and
// not of people; -1 means the sheet failed.
int exportCarriers(const QVector<CarrierLine> &lines, bool onlyWithAmount, QWidget *parent, QString *path)
{
    const QStringList headers = {QStringLiteral("Empresa"), QStringLiteral("Matrícula"), QStringLiteral("Empregado"),
                                 QStringLiteral("Dt Admissão"), QStringLiteral("Concessionária"), QStringLiteral("Trajeto"),
                                 QStringLiteral("Dias"), QStringLiteral("Faltas"), QStringLiteral("Soma"),
                                 QStringLiteral("Vl Unit"), QStringLiteral("Total")};
    int written = 0;
    const int ok = exportRows(headers, [&](SpreadsheetWriter &w) {
        int row = 7;
        for (const CarrierLine &c : lines) {
            if (onlyWithAmount && c.result.totaltransp.sign() == 0)
                continue;
            // The 11 values follow the order of the headers, and the column number comes from the
            // position in this list.
            const QVariantList v = {c.empresa, c.matricula, c.funcionario, dateCell(c.admissao), c.concessionaria, c.trajeto,
                                    c.result.dias, c.result.faltas.value_or(0), c.result.soma, c.vale,
                                    c.result.totaltransp.toDouble()};
            for (int col = 0; col < v.size(); ++col)
                w.cell(row, col + 1, v[col]);
            ++row;
            ++written;
        }
    }, parent, path);
    return ok < 0 ? -1 : written;
}

// The base period is checked only once the period itself has passed, so the user is not refused
// twice in one go. A null `baseFrom` skips that check, for a run that needs no base period; when
// it is given, `baseTo` must be given too.
bool datesGiven(DateEdit *from, DateEdit *to, DateEdit *baseFrom, DateEdit *baseTo, QWidget *parent)
{
    return periodGiven(from, to, parent)
        && (!baseFrom || periodGiven(baseFrom, baseTo, parent, QStringLiteral("Informe o período base!")));
}

} // namespace Vouchers
