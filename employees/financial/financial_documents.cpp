/*
 * Lays out the printed employee documents: the account statement, two receipts, three termination
 * terms and two notices. Each public function opens a sheet, places its texts and boxes from the
 * top down and hands the layout to build, which runs the report and passes the finished document
 * to the caller. Blocks shared by several documents are helpers that take a height and mostly
 * return the next free one, so their order of calls is the order on paper. Only the statement has
 * a data source with repeated rows; the other documents are one fixed band filled directly from
 * the heading and the record.
 */
#include "employees/financial/financial_documents.h"

#include "platform/base/clock.h"
#include "platform/format/formats.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/pages/fonts.h"

#include <QImage>
#include "platform/report/layout/catalogue.h"

namespace {
// These are the names the reports are built under, so a name changed here must change in its sheet
// call too. For the two receipts it is the second argument of sheet, since their PDF files are
// named differently.
const Report::Catalogued financialDocumentsPrinted{"AvisoI", "AvisoT", "Homologa", "Lancamentos", "Quitacao", "ReciboPagamento", "ReciboAdiantamento", "Rescisao"};
} // namespace

namespace FinancialDocuments {

namespace {

using Report::Align;
using Report::Font;

const QString DateFormat = QStringLiteral("dd/mm/yyyy");
// The receipts' own layout format, with its literal "$"; the termination documents write money with
// the regional currency symbol instead (Termination::moneyText).
const QString CurrencyFormat = QStringLiteral("$#,0.00;($#,0.00)");

// Only size and weight are set; whatever else a Font holds keeps its default, so a change of
// typeface does not belong in the single calls.
Font font(double size, bool bold = false)
{
    Font f;
    f.size = size;
    f.bold = bold;
    return f;
}

QString date(const QDate &d)
{
    return Format::date(d, DateFormat);
}

// A null or invalid value gives an empty text, so its box stays blank for filling in by hand,
// while a stored 0 is still printed as a percentage.
QString percent(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : Format::number(v.toDouble(), QStringLiteral("#,##0.00%"));
}

// The report is built into a local document and moved to the caller's only on success. After a
// failure `doc` therefore still holds what it held before, and `error` is left to what the run
// reported.
bool build(Report::Run &run, Report::Document *doc, QString *error)
{
    Report::Document built;
    if (!run.build(built, error))
        return false;
    *doc = std::move(built);
    return true;
}

// A form without a data source: its layout alone.
bool build(Report::Builder &b, Report::Document *doc, QString *error)
{
    // No source is set on this run, so the layout must already carry all its texts. The call then
    // goes to the overload that takes a Run.
    Report::Run run(b.layout());
    return build(run, doc, error);
}

// Without logo bytes no element is added and the area stays empty; the texts beside it have fixed
// positions and do not move. QImage::fromData recognises the picture format from the bytes and
// gives a null image when it cannot read them.
void logo(Report::BandBuilder &band, const QByteArray &data, const QRectF &rect)
{
    if (data.isEmpty())
        return;
    Report::Element &e = band.picture(QStringLiteral("Logo"), {}, rect);
    e.picture = QImage::fromData(data);
}

// A captioned box of the official forms: a small caption over the value. The boxes keep their
// size: a value longer than its box takes a smaller letter, in two lines under the caption.
void field(Report::BandBuilder &band, const QString &caption, const QString &value, const QRectF &r)
{
    band.box(r);
    band.label(caption, {r.x() + 1, r.y() + 0.5, r.width() - 2, 3}, font(6));
    // The value is measured at 8 points against the box less a margin of 1 on each side: a box 40
    // wide has room for 38. A wider value goes to 6 points with wrapping, from 3.3 to 8.9 below
    // the top, which still ends inside the forms' boxes of height 9.
    if (Report::Fonts::width(font(8), value) <= r.width() - 2) {
        band.label(value, {r.x() + 1, r.y() + 3.5, r.width() - 2, 4}, font(8));
        return;
    }
    band.label(value, {r.x() + 1, r.y() + 3.3, r.width() - 2, 5.6}, font(6)).wordWrap = true;
}

// Joins number, series and state as in 12345/001/SP. The slashes are written whatever the three
// parts hold, so an empty part leaves its place visible.
QString ctps(const EmployeeData &e)
{
    return e.cartTrabalho + QLatin1Char('/') + e.serieTrabalho + QLatin1Char('/') + e.ufCtps;
}

// The receipts' company and employee blocks; returns the next free height.
double receiptHead(Report::BandBuilder &band, const Heading &h, const QString &title, double y)
{
    // Heights are offsets from the `y` passed in: the company block takes 34 and the employee
    // block 28, so a receipt that starts at 0 gets 62 back. Both receipts place the rest of their
    // content from that result, and a row added here has to raise one of the two steps.
    band.label(title, {0, y, 190, 8}, font(16, true), Align::Center);
    logo(band, h.company.logo, {0, y + 10, 30, 20});
    // The company's name is taken from the employee's record, while the address, city, CNPJ and
    // logo come from the company's own data.
    band.label(h.employee.empresa, {35, y + 10, 155, 6}, font(11, true));
    band.label(h.company.endereco, {35, y + 16, 155, 5}, font(9));
    band.label(h.company.cidade, {35, y + 21, 100, 5}, font(9));
    band.label(QStringLiteral("CNPJ nº"), {35, y + 26, 15, 5}, font(9));
    band.label(h.company.cnpj, {50, y + 26, 60, 5}, font(9));
    y += 34;
    band.label(QStringLiteral("DADOS DO EMPREGADO"), {0, y, 190, 5}, font(9, true));
    // The frame runs from 5 to 25 below the heading and holds three rows of height 5, at 6, 11 and
    // 16. The returned height leaves a gap of 3 under it.
    band.box({0, y + 5, 190, 20});
    const EmployeeData &e = h.employee;
    band.label(QStringLiteral("Nome:"), {2, y + 6, 15, 5}, font(8, true));
    band.label(e.funcionario, {18, y + 6, 110, 5}, font(8));
    band.label(QStringLiteral("Matrícula:"), {130, y + 6, 18, 5}, font(8, true));
    band.label(e.numero, {150, y + 6, 38, 5}, font(8));
    band.label(QStringLiteral("Data Nasc.:"), {2, y + 11, 18, 5}, font(8, true));
    band.label(date(e.dtnascimento), {20, y + 11, 25, 5}, font(8));
    band.label(QStringLiteral("Função:"), {50, y + 11, 14, 5}, font(8, true));
    band.label(e.cargo, {65, y + 11, 60, 5}, font(8));
    band.label(QStringLiteral("Setor:"), {130, y + 11, 12, 5}, font(8, true));
    band.label(e.lotacao, {143, y + 11, 45, 5}, font(8));
    band.label(QStringLiteral("Telefone:"), {2, y + 16, 17, 5}, font(8, true));
    band.label(e.telefone, {20, y + 16, 35, 5}, font(8));
    band.label(QStringLiteral("CPF nº ") + e.cic, {60, y + 16, 60, 5}, font(8));
    band.label(QStringLiteral("RG nº ") + e.identidade, {125, y + 16, 63, 5}, font(8));
    return y + 28;
}

// The value in figures and in words from `y`, then the footnote and the signatures.
void receiptFoot(Report::BandBuilder &band, const Heading &h, const Receipt &r, double y)
{
    band.label(QStringLiteral("VALOR"), {0, y, 190, 5}, font(9, true));
    band.label(Format::number(r.valor, CurrencyFormat), {0, y + 5, 50, 6}, font(11, true));
    // The amount in words may need more than its 12 of height, so the memo is allowed to grow; the
    // figures to its left stay on one line. The footnote below grows in the same way, as its text
    // is free and of unknown length.
    band.memo({}, {52, y + 5, 138, 12}, font(9), Align::Left, r.extenso).grow = true;
    y += 22;
    band.memo({}, {0, y, 190, 12}, font(9), Align::Justify, r.rodape).grow = true;
    band.label(h.company.cidade + QStringLiteral(", ___/___/____"), {0, y + 16, 190, 5}, font(9), Align::Right);
    band.line({60, y + 32, 70, 0});
    band.label(h.employee.funcionario, {0, y + 33, 190, 5}, font(9), Align::Center);
    band.label(QStringLiteral("VISTOS:"), {0, y + 45, 30, 5}, font(8, true));
    const QStringList signatures{QStringLiteral("FINANCEIRO"), QStringLiteral("EMPREGADO"),
                                 QStringLiteral("RESPONSÁVEL - RH"), QStringLiteral("DIRETORIA")};
    // Four places 47 apart and 43 wide start at 2, 49, 96 and 143, and the last ends at 186,
    // inside the width of 190. A fifth caption would run past the edge unless both numbers are
    // reduced.
    for (int i = 0; i < signatures.size(); ++i) {
        band.line({2.0 + i * 47, y + 58, 43, 0});
        band.label(signatures[i], {2.0 + i * 47, y + 59, 43, 5}, font(7), Align::Center);
    }
}

// The form's title and the employer and worker blocks of the three terms; returns the next height.
double termHead(Report::BandBuilder &band, const Heading &h, const TerminationData &t, const QString &title,
                bool fullWorker)
{
    // `fullWorker` chooses between the long head of the termination form and the short one of the
    // homologation and quittance terms. The short head drops boxes 12 to 16, 21, 23 and 28, and
    // the others keep their printed numbers. Starting at the top of the band, the long head
    // returns 95 and the short one 86.
    const EmployeeData &e = h.employee;
    band.label(title, {0, 0, 190, 7}, font(11, true), Align::Center);
    double y = 9;
    band.label(fullWorker ? QStringLiteral("IDENTIFICAÇÃO DO EMPREGADOR") : QStringLiteral("EMPREGADOR"),
               {0, y, 190, 4}, font(7, true));
    y += 4;
    field(band, QStringLiteral("01 CNPJ/CEI"), h.company.cnpj, {0, y, 60, 9});
    field(band, QStringLiteral("02 RAZÃO SOCIAL"), h.company.nome, {60, y, 130, 9});
    y += 10;
    band.label(fullWorker ? QStringLiteral("IDENTIFICAÇÃO DO TRABALHADOR") : QStringLiteral("TRABALHADOR"),
               {0, y, 190, 4}, font(7, true));
    y += 4;
    field(band, QStringLiteral("10 PIS/PASEP"), e.pis, {0, y, 50, 9});
    field(band, QStringLiteral("11 NOME"), e.funcionario, {50, y, 140, 9});
    y += 9;
    if (fullWorker) {
        field(band, QStringLiteral("12 ENDEREÇO (logradouro, nº, andar, apartamento)"),
              e.endereco + QStringLiteral(", nº ") + e.numcasa + QStringLiteral(" - ") + e.complemento,
              {0, y, 130, 9});
        field(band, QStringLiteral("13 BAIRRO"), e.bairro, {130, y, 60, 9});
        y += 9;
        field(band, QStringLiteral("14 MUNICÍPIO"), e.cidade, {0, y, 80, 9});
        field(band, QStringLiteral("15 UF"), e.estado, {80, y, 20, 9});
        field(band, QStringLiteral("16 CEP"), e.cep, {100, y, 35, 9});
        field(band, QStringLiteral("17 CTPS (nº, série, UF)"), ctps(e), {135, y, 55, 9});
        y += 9;
    } else {
        // Without the address rows the work card has no row to share, so it gets one of its own, a
        // little wider than in the long head.
        field(band, QStringLiteral("17 CTPS (nº, série, UF)"), ctps(e), {0, y, 70, 9});
        y += 9;
    }
    field(band, QStringLiteral("18 CPF"), e.cic, {0, y, 50, 9});
    field(band, QStringLiteral("19 DATA DE NASCIMENTO"), date(e.dtnascimento), {50, y, 40, 9});
    field(band, QStringLiteral("20 NOME DA MÃE"), e.mae, {90, y, 100, 9});
    y += 10;
    band.label(fullWorker ? QStringLiteral("DADOS DO CONTRATO") : QStringLiteral("CONTRATO"), {0, y, 190, 4},
               font(7, true));
    y += 4;
    if (fullWorker) {
        field(band, QStringLiteral("21 TIPO DE CONTRATO"), t.tipo, {0, y, 95, 9});
        field(band, QStringLiteral("22 CAUSA DO AFASTAMENTO"), t.causa, {95, y, 95, 9});
        y += 9;
        // A null previous salary leaves the box blank instead of printing a zero amount. `y` is
        // not advanced here, because the four date boxes go on the same row, to the right of this
        // one.
        field(band, QStringLiteral("23 REMUNERAÇÃO MÊS ANT."),
              t.salantes.isNull() ? QString() : Termination::moneyText(Money::exact(t.salantes.toDouble())), {0, y, 40, 9});
    } else {
        field(band, QStringLiteral("22 CAUSA DO AFASTAMENTO"), t.causa, {0, y, 190, 9});
        y += 9;
    }
    // The long head keeps the first 40 of these two rows for boxes 23 and 28, which leaves four
    // date boxes of (190 - 40) / 4 = 37.5 each. In the short head they start at 0 and are 47.5
    // wide. The row below follows `x` too, so box 30 is 110 wide in one and 150 in the other.
    const double x = fullWorker ? 40 : 0;
    const double w = (190 - x) / 4;
    field(band, QStringLiteral("24 DATA DE ADMISSÃO"), date(e.admissao), {x, y, w, 9});
    field(band, QStringLiteral("25 DATA DO AVISO PRÉVIO"), date(e.avisoDe), {x + w, y, w, 9});
    field(band, QStringLiteral("26 DATA DE AFASTAMENTO"), date(t.dtafasta), {x + 2 * w, y, w, 9});
    field(band, QStringLiteral("27 CÓD. AFASTAMENTO"), t.codafasta, {x + 3 * w, y, w, 9});
    y += 9;
    if (fullWorker)
        field(band, QStringLiteral("28 PENSÃO ALIM. (%) (TRCT)"), percent(t.pensaotrct), {0, y, 40, 9});
    field(band, QStringLiteral("29 PENSÃO ALIM. (%) FGTS"), percent(t.pensaofgts), {x, y, 40, 9});
    field(band, QStringLiteral("30 CATEGORIA DO TRABALHADOR"), t.categoria, {x + 40, y, 190 - x - 40, 9});
    y += 9;
    return y;
}

// The two boxes are 9 high and the result adds 1 more as a gap. Union number and name share one
// box, so a long name is what makes field change to the small letter.
double unionBoxes(Report::BandBuilder &band, const TerminationData &t, double y)
{
    field(band, QStringLiteral("31 CÓDIGO SINDICAL"), t.codsindical, {0, y, 50, 9});
    field(band, QStringLiteral("32 CNPJ e NOME DA ENTIDADE SINDICAL LABORAL"),
          t.cnpjsind + QStringLiteral(" ") + t.sindicato, {50, y, 140, 9});
    return y + 10;
}

// Each string is one printed line and is not set to wrap, so the callers break their sentences
// themselves; an empty string makes a blank line. Five lines from 35 return 35 + 5 * 4.5 + 2 =
// 59.5.
double textLines(Report::BandBuilder &band, const QStringList &lines, double y)
{
    for (const QString &line : lines) {
        band.label(line, {0, y, 190, 4.5}, font(7.5));
        y += 4.5;
    }
    return y + 2;
}

// The second and third labels are one sentence cut in two, so a change of wording has to keep both
// halves joined. Nothing is returned because the forms that use this block end with it.
void notices(Report::BandBuilder &band, double y)
{
    band.label(QStringLiteral("A ASSISTÊNCIA NO ATO DA RESCISÃO CONTRATUAL É GRATUITA"), {0, y, 190, 4}, font(8, true),
               Align::Center);
    band.label(QStringLiteral("Pode o trabalhador iniciar ação judicial quanto aos seus direitos resultantes das "
                              "relações de trabalho até o limite de dois anos"),
               {0, y + 4, 190, 4}, font(7), Align::Center);
    band.label(QStringLiteral("após a extinção do contrato de trabalho (Inc. XXIX, art. 7º da Constituição "
                              "Federal/1988)"),
               {0, y + 8, 190, 4}, font(7), Align::Center);
}

// Places the line for town and date, then the boxes two to a row, numbered captions at their foot.
// Seven captions make four rows and return y + 7 + 4 * 14 + 2 = y + 65; four captions make two
// rows and return y + 37.
double signatureBoxes(Report::BandBuilder &band, const QStringList &captions, double y)
{
    band.label(QStringLiteral("_________________________, _____ de ________________ de _________"), {0, y, 190, 5},
               font(8), Align::Center);
    y += 7;
    for (int i = 0; i < captions.size(); ++i) {
        const double x = (i % 2) * 95;
        band.box({x, y, 95, 14});
        band.label(captions[i], {x + 1, y + 10, 93, 4}, font(6));
        // The height moves on after the right-hand box, or after the last box when it stands alone
        // on the left. Without the second condition an odd number of captions would return a
        // height inside the last row, and the notices would print over it.
        if (i % 2 == 1 || i + 1 == captions.size())
            y += 14;
    }
    return y + 2;
}

// Three entries to a printed line under captions "Rubrica"/"Valor" (or the debits' own).
double threeColumns(Report::BandBuilder &band, const QList<Termination::Entry> &entries, const QStringList &captions,
                    double y)
{
    // Most of a pair's width goes to the text: the longest standard lines fit at 6 points.
    for (int k = 0; k < 3; ++k) {
        // `captions` must hold six texts, a pair for each column. The columns are 63 apart: texts
        // start at 1, 64 and 127, values at 48, 111 and 174, the last ending at 188. Writing 63.0
        // keeps the positions floating point, as an int variable in a braced list of qreal would
        // be a narrowing conversion.
        band.label(captions[k * 2], {k * 63.0 + 1, y, 47, 4}, font(6.5, true));
        band.label(captions[k * 2 + 1], {k * 63.0 + 48, y, 14, 4}, font(6.5, true), Align::Right);
    }
    y += 4;
    for (const Termination::PrintedLine &line : Termination::threePerLine(entries)) {
        // A rubric longer than its column goes on in lines under it; the next printed line moves
        // down with it.
        for (int k = 0; k < 3; ++k) {
            // Both flags are set before the value's label is added, so the reference is no longer
            // used once the band takes another element. Keep that order when adding to this loop.
            Report::Element &text = band.label(line.text[k], {k * 63.0 + 1, y, 47, 4}, font(6));
            text.wordWrap = text.grow = true;
            band.label(line.value[k], {k * 63.0 + 48, y, 14, 4}, font(6), Align::Right);
        }
        // Only the planned height of one row is counted here, not the growth of a wrapped rubric.
        // Three printed lines return the starting height plus 4 for the captions and 12 for the
        // rows.
        y += 4;
    }
    return y;
}

// `title` names the PDF file; `name`, unless given, is the title.
Report::Builder sheet(const QString &title, const QString &name = {})
{
    // The builder takes the report name first and the title second, the reverse of this function's
    // own order. A call with one argument uses the same text for both.
    Report::Builder b(name.isEmpty() ? title : name, title);
    b.margins(10);
    return b;
}

} // namespace

// The employee, period, column titles and opening balance go in the page header, the entries in
// the detail band and the closing balance in the summary. `fromText` and `toText` are only
// printed: the entries were already chosen by EntryStatement::read, so the caller must pass the
// texts of the same two dates.
bool statement(const Heading &h, const EntryStatement::Statement &st, const QString &fromText, const QString &toText,
               Report::Document *doc, QString *error)
{
    Report::Builder b = sheet(QStringLiteral("Lancamentos"));
    auto header = b.pageHeader(42);
    logo(header, h.company.logo, {0, 0, 25, 16});
    header.label(h.employee.empresa, {28, 0, 130, 6}, font(11, true));
    header.label(QStringLiteral("EXTRATO DE CONTA "), {28, 7, 80, 6}, font(10, true));
    header.label(QStringLiteral("Período: ") + fromText + QStringLiteral(" a ") + toText, {28, 13, 100, 5}, font(9));
    header.system(Report::SystemValue::DateTime, {140, 0, 50, 4}, font(7), Align::Right);
    header.system(Report::SystemValue::PageOfPages, {140, 5, 50, 4}, font(7), Align::Right,
                  QStringLiteral("Página %1 de %2"));
    header.label(QStringLiteral("Empregado:"), {0, 19, 20, 5}, font(9, true));
    header.label(h.employee.funcionario, {21, 19, 90, 5}, font(9));
    header.label(h.employee.numero, {112, 19, 20, 5}, font(9));
    header.label(QStringLiteral("Empresa:"), {133, 19, 16, 5}, font(9, true));
    header.label(h.employee.empresa, {150, 19, 40, 5}, font(9));
    const QStringList titles{QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("CONTA"),
                             QStringLiteral("TIPO"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR"),
                             QStringLiteral("SALDO")};
    // Seven adjoining columns that add up to 190. The titles use them moved down by 26 and the
    // detail fields use them as they are, which keeps both aligned. Widening one means moving
    // those to its right and taking the space from another.
    const QList<QRectF> cols{{0, 0, 15, 4},  {15, 0, 10, 4},  {25, 0, 40, 4},  {65, 0, 8, 4},
                             {73, 0, 67, 4}, {140, 0, 25, 4}, {165, 0, 25, 4}};
    for (int i = 0; i < titles.size(); ++i)
        header.label(titles[i], cols[i].translated(0, 26), font(7, true), i >= 5 ? Align::Right : Align::Left);
    header.line({0, 31, 190, 0});
    header.label(QStringLiteral("Saldo anterior....................................."), {73, 33, 67, 5}, font(8));
    header.label(EntryStatement::balanceText(st.previous), {165, 33, 25, 5}, font(8), Align::Right);
    header.fitTexts();

    auto detail = b.detail(4.5);
    // `fields`, `formats`, `cols` and `titles` run in parallel, seven entries each, and the same
    // names become the columns of the data source below. A new column needs an entry at the same
    // position in all four, and from position 5 on the text is aligned to the right.
    const QStringList fields{QStringLiteral("Data"),      QStringLiteral("Hora"),  QStringLiteral("Conta"),
                             QStringLiteral("Tipo"),      QStringLiteral("Descricao"), QStringLiteral("Valor"),
                             QStringLiteral("Saldo")};
    // The balance has no format because it arrives as finished text from balanceText, rounded on
    // the exact value. The entry's own amount is a plain double and is formatted by the report.
    const QStringList formats{QStringLiteral("dd/mm/yy"), {}, {}, {}, {}, QStringLiteral("#,0.00;-#,0.00"), {}};
    for (int i = 0; i < fields.size(); ++i)
        detail.field(fields[i], cols[i], formats[i], font(7.5), i >= 5 ? Align::Right : Align::Left);
    detail.wrapTexts();
    auto summary = b.summary(8);
    summary.line({0, 1, 190, 0});
    summary.label(QStringLiteral("Saldo atual.........................................."), {73, 2, 67, 5}, font(8, true));
    summary.label(EntryStatement::balanceText(st.current), {165, 2, 25, 5}, font(8, true), Align::Right);

    auto rows = std::make_shared<Report::TableSource>(fields);
    // Values must follow the order of `fields`, since addRow receives them without names. The
    // line's `matricula` and `empresa` are not passed on: the header already names the employee
    // and company once for the whole statement.
    for (const EntryStatement::Line &l : st.lines)
        rows->addRow({l.data, l.hora, l.conta, l.tipo, l.descricao, l.valor, EntryStatement::balanceText(l.saldo)});
    Report::Run run(b.layout());
    run.setSource(rows);
    return build(run, doc, error);
}

// Everything stands in one band 260 high. The head returns 62, the description takes 38 and the
// foot starts at 100, which puts the signature captions at 181. The receipt number is placed on
// the same strip as the centred title, at its right end.
bool paymentReceipt(const Heading &h, const Receipt &r, Report::Document *doc, QString *error)
{
    Report::Builder b = sheet(QStringLiteral("Recibo"), QStringLiteral("ReciboPagamento"));
    auto band = b.title(260);
    double y = receiptHead(band, h, QStringLiteral("R E C I B O"), 0);
    band.label(QStringLiteral("Nº"), {150, 0, 10, 8}, font(11, true));
    band.label(r.numero.toString(), {160, 0, 30, 8}, font(11, true));
    band.label(QStringLiteral("DESCRIÇÃO"), {0, y, 190, 5}, font(9, true));
    // The description is given to a rich text element, unlike the advance receipt, which prints it
    // in a plain memo. It is not set to grow here, and 38 is reserved for its heading and its area
    // of 30.
    band.richText({}, {0, y + 5, 190, 30}, font(9)).text = r.descricao;
    y += 38;
    receiptFoot(band, h, r, y);
    band.fitTexts();
    return build(b, doc, error);
}

// Follows the payment receipt, with a row for date, base salary, hour and percentage between
// description and foot. The foot therefore starts at 62 + 27 + 13 = 102.
bool advanceReceipt(const Heading &h, const Receipt &r, Report::Document *doc, QString *error)
{
    Report::Builder b = sheet(QStringLiteral("ReciboAdianta"), QStringLiteral("ReciboAdiantamento"));
    auto band = b.title(260);
    double y = receiptHead(band, h, QStringLiteral("A D I A N T A M E N T O"), 0);
    // This is the day of printing, so a receipt printed again later carries the later day; the
    // date of the advance itself is `r.data` further down. With `y` at 62 the label stands at 26,
    // level with the CNPJ line of the head.
    band.label(h.company.cidade + QStringLiteral(", ") + Format::date(Clock::today(), QStringLiteral("dd/mmmm/yyyy")),
               {100, y - 36, 90, 5}, font(8), Align::Right);
    band.label(QStringLiteral("DESCRIÇÃO"), {0, y, 190, 5}, font(9, true));
    band.memo({}, {0, y + 5, 190, 20}, font(9), Align::Left, r.descricao).grow = true;
    y += 27;
    band.label(QStringLiteral("DATA"), {0, y, 40, 5}, font(8, true));
    band.label(date(r.data), {0, y + 5, 40, 5}, font(9));
    band.label(QStringLiteral("SALÁRIO-BASE"), {45, y, 45, 5}, font(8, true));
    band.label(Format::number(r.salario, CurrencyFormat), {45, y + 5, 45, 5}, font(9));
    band.label(QStringLiteral("HORA"), {95, y, 30, 5}, font(8, true));
    band.label(Format::time(r.hora, QStringLiteral("hh:mm")), {95, y + 5, 30, 5}, font(9));
    band.label(QStringLiteral("PERCENTUAL"), {130, y, 60, 5}, font(8, true));
    band.label(percent(r.percentual), {130, y + 5, 60, 5}, font(9));
    y += 13;
    receiptFoot(band, h, r, y);
    band.fitTexts();
    return build(b, doc, error);
}

// The credits and debits are tables of varying length, so each total is placed from the height
// threeColumns returns. After the long head and the union boxes `y` is 105 and the credit captions
// start at 114; each printed line then moves all that follows down by 4.
bool terminationForm(const Heading &h, const TerminationData &t, Report::Document *doc, QString *error)
{
    Report::Builder b = sheet(QStringLiteral("Rescisao"));
    auto band = b.title(270);
    double y = termHead(band, h, t, QStringLiteral("TERMO DE RESCISÃO DO CONTRATO DE TRABALHO"), true);
    y = unionBoxes(band, t, y);
    band.label(QStringLiteral("DISCRIMINAÇÃO DAS VERBAS RESCISÓRIAS"), {0, y, 190, 5}, font(8, true), Align::Center);
    y += 5;
    band.label(QStringLiteral("VERBAS RESCISÓRIAS"), {0, y, 190, 4}, font(7, true));
    y = threeColumns(band, t.lists.credits,
                     {QStringLiteral("Rubrica"), QStringLiteral("Valor"), QStringLiteral("Rubrica"),
                      QStringLiteral("Valor"), QStringLiteral("Rubrica"), QStringLiteral("Valor")},
                     y + 4);
    band.label(QStringLiteral("TOTAL BRUTO....................."), {100, y, 60, 4}, font(7, true));
    // The three totals come ready from `t.totals` and are not added up from the printed lists.
    // Whoever fills the record has to keep lists and totals in agreement, or the form will not add
    // up on paper.
    band.label(Termination::moneyText(t.totals.credits), {160, y, 30, 4}, font(7, true), Align::Right);
    y += 6;
    band.label(QStringLiteral("DEDUÇÕES"), {0, y, 190, 4}, font(7, true));
    y = threeColumns(band, t.lists.debits,
                     {QStringLiteral("Desconto"), QStringLiteral("Valor"), QStringLiteral("Desconto,"),
                      QStringLiteral("Valor"), QStringLiteral("Desconto"), QStringLiteral("Valor")},
                     y + 4);
    band.label(QStringLiteral("TOTAL DEDUÇÕES.................."), {100, y, 60, 4}, font(7, true));
    band.label(Termination::moneyText(t.totals.debits), {160, y, 30, 4}, font(7, true), Align::Right);
    band.label(QStringLiteral("VALOR LÍQUIDO......................"), {100, y + 4, 60, 4}, font(7, true));
    band.label(Termination::moneyText(t.totals.net()), {160, y + 4, 30, 4}, font(7, true), Align::Right);
    return build(b, doc, error);
}

// Uses the short head, so the union boxes end at 96 and the text starts at 98. The net amount goes
// into the text through the same moneyText as on the termination form, so both papers show the
// same figure. The signature boxes follow the text's height and move with its number of lines.
bool homologation(const Heading &h, const TerminationData &t, Report::Document *doc, QString *error)
{
    Report::Builder b = sheet(QStringLiteral("Homologa"));
    auto band = b.title(270);
    double y = termHead(band, h, t, QStringLiteral("TERMO DE HOMOLOGAÇÃO DE RESCISÃO DO CONTRATO DE TRABALHO"), false);
    y = unionBoxes(band, t, y);
    y = textLines(band, Termination::homologationText(Termination::moneyText(t.totals.net())), y + 2);
    y = signatureBoxes(band,
                       {QStringLiteral("150 Assinatura do Empregador ou Preeposto"),
                        QStringLiteral("151 Assinatura do Trabalhador"),
                        QStringLiteral("152 Assinatura do Responsável Legal do Trabalhador"),
                        QStringLiteral("153 Carimbo e Assinatura do Assistente"),
                        QStringLiteral("154 Nome do Órgão Homologador"), QStringLiteral("155 Ressalvas"),
                        QStringLiteral("156 Informações à CAIXA")},
                       y);
    notices(band, y);
    return build(b, doc, error);
}

// Built like the homologation term but without the union boxes, so the text starts 3 below the
// short head, at 89. Boxes 153 to 155 are left out, and the four that remain fill two whole rows.
bool quittance(const Heading &h, const TerminationData &t, Report::Document *doc, QString *error)
{
    Report::Builder b = sheet(QStringLiteral("Quitacao"));
    auto band = b.title(270);
    double y = termHead(band, h, t, QStringLiteral("TERMO DE QUITAÇÃO DE RESCISÃO DO CONTRATO DE TRABALHO"), false);
    y = textLines(band, Termination::quittanceText(Termination::moneyText(t.totals.net())), y + 3);
    y = signatureBoxes(band,
                       {QStringLiteral("150 Assinatura do Empregador ou Preeposto"),
                        QStringLiteral("151 Assinatura do Trabalhador"),
                        QStringLiteral("152 Assinatura do Responsável Legal do Trabalhador"),
                        QStringLiteral("156 Informações à CAIXA")},
                       y);
    notices(band, y);
    return build(b, doc, error);
}

// Needs only the heading: the one variable date is `avisoDe`, from which the services are
// dispensed with. The letter has five lines from 35, the blank one included, so the rest is placed
// from 59.5 and the closing remark ends at 139.5, well inside the band of 200.
bool noticePaid(const Heading &h, Report::Document *doc, QString *error)
{
    const EmployeeData &e = h.employee;
    Report::Builder b = sheet(QStringLiteral("AvisoI"));
    auto band = b.title(200);
    band.label(QStringLiteral("AVISO PRÉVIO INDENIZADO"), {0, 0, 190, 8}, font(14, true), Align::Center);
    band.label(QStringLiteral("Ao Empregado(a):"), {0, 15, 30, 5}, font(10));
    band.label(e.funcionario, {31, 15, 159, 5}, font(10, true));
    band.label(QStringLiteral("CTPS n• ") + e.cartTrabalho + QStringLiteral(" série ") + e.serieTrabalho
                   + QStringLiteral("- UF:") + e.ufCtps,
               {0, 21, 190, 5}, font(10));
    double y = textLines(band,
                         {QStringLiteral("Neste ato comunicamos nossa iniciativa de rescindir seu contrato de trabalho, "
                                         "para o que lhe damos o presente"),
                          QStringLiteral("AVISO PRÉVIO que será indenizado pelo valor correspondente, nos moldes do "
                                         "art. 487 $ 1º da CONSOLIDAÇÃO DAS "),
                          QStringLiteral("LEIS DO TRABALHO."), QString(),
                          QStringLiteral("Informamos, outrossim, que seus serviços serão dispensados a partir de ")
                              + date(e.avisoDe)},
                         35);
    band.label(QStringLiteral("______________________________,___/_____/_______"), {0, y + 10, 190, 5}, font(10));
    band.label(h.company.nome, {0, y + 30, 190, 5}, font(10, true));
    band.label(QStringLiteral("Ciente em ___/____/_______"), {0, y + 45, 190, 5}, font(10));
    band.label(e.funcionario, {0, y + 60, 190, 5}, font(10));
    band.label(QStringLiteral("Observação: Para homologação das verbas rescisórias  a data, horário e local  a "
                              "combinar."),
               {0, y + 75, 190, 5}, font(9));
    return build(b, doc, error);
}

bool noticeWorked(const Heading &h, Report::Document *doc, QString *error)
{
    const EmployeeData &e = h.employee;
    Report::Builder b = sheet(QStringLiteral("AvisoT"));
    auto band = b.title(270);
    band.label(QStringLiteral("1ª Via da Empresa - 2ª Via do Empregado"), {0, 0, 190, 5}, font(8), Align::Center);
    // The same letter is printed twice on the sheet, for the company and for the employee, the
    // second 135 lower. The first copy starts at 7, its nine text lines bring `y` to 66.5 and its
    // last caption ends at 96.5, clear of the second copy's start at 142. Lines added to the
    // letter use up that gap in both copies.
    for (int copy = 0; copy < 2; ++copy) {
        double y = 7 + copy * 135;
        band.label(QStringLiteral("AVISO PRÉVIO TRABALHADO"), {0, y, 190, 7}, font(12, true), Align::Center);
        band.label(QStringLiteral("EMPREGADO"), {0, y + 9, 25, 5}, font(8, true));
        // A long name goes on in a second line; the letter moves down under it.
        Report::Element &name = band.label(e.funcionario, {26, y + 9, 110, 5}, font(9));
        name.wordWrap = name.grow = true;
        band.label(QStringLiteral("REGISTRO"), {140, y + 9, 20, 5}, font(8, true));
        band.label(e.numero, {161, y + 9, 29, 5}, font(9));
        y = textLines(band,
                      {QStringLiteral("Vimos comunicar a V.Sa. que por motivo de ordem administrativa, seus serviços "
                                      "serão dispensados a partir de ")
                           + date(e.avisoDe),
                       QString(),
                       QStringLiteral("Tal comunicação é feita em cumprimento ao disposto no artigo 487 da "
                                      "CONSOLIDAÇÃO DAS LEIS DO TRABALHO,"),
                       QStringLiteral("informando que durante estes dias de AVISO PRÉVIO, V.Sa. terá seu horário de "
                                      "trabalho reduzido de: "),
                       QStringLiteral("    [  ] 2 (duas) horas diárias"), QStringLiteral("    [  ] 7 (sete) dias"),
                       QStringLiteral("sem prejuízo de seus vencimentos, de acordo com o que estabelece o artigo 488 "
                                      "da CLT. "),
                       QString(),
                       QStringLiteral("Solicitamos confirmar o recebimento da presente, mediante seu CIENTE na cópia "
                                      "junta.")},
                      y + 17);
        band.label(QStringLiteral("___________________________, ____ de _______________ de _______________"),
                   {0, y + 4, 190, 5}, font(9));
        band.line({0, y + 24, 80, 0});
        band.label(QStringLiteral("ASSINATURA DO EMPREGADO - CIENTE"), {0, y + 25, 80, 5}, font(8));
        band.label(QStringLiteral("Atenciosamento,"), {110, y + 12, 80, 5}, font(9));
        // The company's name may wrap and grow downwards like the employee's above, as it has only
        // 80 of width beside the signature line.
        Report::Element &company = band.label(h.company.nome, {110, y + 25, 80, 5}, font(9, true));
        company.wordWrap = company.grow = true;
    }
    return build(b, doc, error);
}

} // namespace FinancialDocuments
