/*
 * Describes the vacation receipt's page and gathers the one row printed on it. layout() places
 * captions and field names on the page, and source() builds a row whose columns carry those same
 * names, so a field added to the page also needs a column there. The pay amounts arrive already
 * calculated in the vacation row; the work done here is rounding the net and spelling it.
 * liquidoImpresso() feeds both the printed net and its words, which keeps the figure and the text
 * equal.
 */
#include "events/vacations/vacation_receipt.h"

#include "core/helpers/valor_extenso.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/money/money.h"
#include "platform/report/layout/builder.h"
#include "platform/report/layout/catalogue.h"

namespace {
// A static object, constructed before main() runs, under the same name that layout() gives its
// builder.
const Report::Catalogued vacationReceiptPrinted{"ReciboFerias"};
} // namespace

namespace VacationReceipt {

namespace {

// The part after the semicolon formats negative values: an amount below zero prints in
// parentheses, while a rate below zero prints with a minus sign.
const QString Amount = QStringLiteral("$#,0.00;($#,0.00)");
const QString Rate = QStringLiteral("#,0.00;-#,0.00");
const QString Date = QStringLiteral("dd/mm/yyyy");
const Report::Font Plain{QStringLiteral("Arial"), 8};
const Report::Font Bold{QStringLiteral("Arial"), 8, true};
const Report::Font Title{QStringLiteral("Arial"), 12, true};

// Each name is read from the vacation dataset and is also the column name the layout prints from.
// source() uses this list once for the headings and once for the values, so the two stay in step
// whatever its order.
const QStringList VacationFields = {
    "Matricula", "Empresa", "RelatoDe", "RelatoAte", "DataDe", "DataAte", "DiasAbono", "NumDep", "VlRemunera",
    "Cosntitu", "AbonoPecuniario", "TercoAbPec", "VlMediaExtra", "AdNoturno", "Periculosidade", "Adiantamentos", "DSR",
    "Insalubridade", "Premios", "AjudaCusto", "AbonoHabitual", "Adiantamento13", "TotalProventos", "DescAdiantados",
    "AliqINSS", "InssFerias", "AliqINSSOutros", "INSSOutros", "AliqIRRF", "DescontoIR", "Descontos", "TotalDescontos",
    "BaseINSSFerias", "BaseINSSOutros", "DescontoDep", "BaseIRPF", "Observa"};
// Read from the employee's dataset into the same row as the vacation's fields, straight after
// them.
const QStringList EmployeeFields = {"funcionario",      "CartTrabalho", "SerieTrabalho",    "UFCtps",
                                    "emissaocarteira",  "identidade",   "orgaoexpcarteira", "DtEmitRG"};

// Dot leaders from `x` to `x + w`: as many as the box holds, the rest cut at its edge.
void leaders(Report::BandBuilder &band, double x, double y, double w, const QString &caption = {})
{
    band.label(caption + QLatin1Char(' ') + QString(80, QLatin1Char('.')), {x, y, w, 4}, Plain).cut = true;
}

// A caption followed by dot leaders and its value, in one of the two columns; a rate, when the
// line has one, stands between the leaders and the value.
void line(Report::BandBuilder &band, double x, double y, const QString &caption, const QString &field,
          const QString &rateField = {})
{
    // Both forms end their left part at x + 61. In the deductions column, where x is 102, the
    // leaders stop at 143, the rate takes 144 to 160, the percent sign 160 to 163, and the value
    // starts at 164.
    if (!rateField.isEmpty()) {
        leaders(band, x, y, 41, caption);
        band.field(rateField, {x + 42, y, 16, 4}, Rate, Plain, Report::Align::Right);
        band.label(QStringLiteral("%"), {x + 58, y, 3, 4}, Plain);
    } else {
        leaders(band, x, y, 61, caption);
    }
    // The value's place doesn't depend on the rate, so the amounts stay aligned down the column.
    // The two lines that layout() builds by hand repeat this offset and width.
    band.field(field, {x + 62, y, 30, 4}, Amount, Plain, Report::Align::Right);
}

} // namespace

double liquidoImpresso(double vlLiquido)
{
    // Rounds the exact decimal value, not the binary double: 10.125 gives 10.13 and -10.125 gives
    // -10.13.
    try {
        return Money::exact(vlLiquido).rounded(2, Money::Rounding::HalfAwayFromZero).toDouble();
    } catch (const Money::Error &) {
        // A value the money module refuses prints as zero instead of stopping the receipt, and
        // extenso() then spells zero too.
        return 0;
    }
}

QString extenso(double vlLiquido)
{
    // The net is rounded before it is spelled, so 10.125 is worded as 10.13, the figure printed
    // above the words.
    return TValorExtenso::spellNet(liquidoImpresso(vlLiquido), QStringLiteral("real"), QStringLiteral("reais")).toUpper();
}

// Lays the page from top to bottom with a running height, splits into two columns for earnings and
// deductions, and joins them again for the net, the words and the signature. Positions are fixed
// when the layout is built, before any row is known; text that may need more room is marked to
// grow.
Report::Layout layout()
{
    Report::Builder b(QStringLiteral("ReciboFerias"), QStringLiteral("RECIBO DE PAGAMENTO DE FÉRIAS"));
    b.form();
    // The vacation's amounts the pay rule works out, each from the pay and its additions; the
    // net printed and in words.
    const QString pay = QStringLiteral("sum:ferias.VlRemunera|ferias.VlMediaExtra|ferias.AdNoturno|ferias.Periculosidade|"
                                       "ferias.Insalubridade|ferias.Premios|ferias.AjudaCusto|ferias.AbonoHabitual|ferias.DSR");
    // All but LiquidoImpresso come from VacationFields; source() adds that one itself.
    for (const char *amount : {"Cosntitu", "AbonoPecuniario", "TercoAbPec", "TotalProventos", "InssFerias", "INSSOutros",
                               "DescontoIR", "TotalDescontos", "BaseINSSFerias", "BaseINSSOutros", "DescontoDep", "BaseIRPF",
                               "LiquidoImpresso"})
        b.derive(QLatin1String(amount), {pay});
    b.derive(QStringLiteral("Extenso"), {QStringLiteral("words:ferias.VlRemunera")});
    // The rates the pay rule takes from the contribution and tax tables; the days sold and the
    // dependants as the vacation holds them.
    for (const char *rate : {"AliqINSS", "AliqINSSOutros"})
        b.derive(QLatin1String(rate), {QStringLiteral("tabelainss.Aliquota")});
    b.derive(QStringLiteral("AliqIRRF"), {QStringLiteral("tabelairrf.Aliquota")});
    b.derive(QStringLiteral("DiasAbono"), {QStringLiteral("ferias.DiasAbono")});
    b.derive(QStringLiteral("NumDep"), {QStringLiteral("ferias.NumDep")});
    // With the present lines the lowest element, the caption under the fingerprint box, ends at
    // 220.5, which leaves the rest of the band for names that grow.
    Report::BandBuilder p = b.detail(280);
    p.picture(QStringLiteral("Logo"), QStringLiteral("Logo"), {0, 0, 30, 18});
    p.label(QStringLiteral("RECIBO DE PAGAMENTO DE FÉRIAS"), {35, 4, 162, 8}, Title, Report::Align::Center);
    // The top of the line being laid. The lambdas below read it by reference, so it may move only
    // after everything on a line has been placed.
    double y = 22;
    // The value starts right where its 22-wide caption ends: for x = 130 and w = 45 the caption
    // takes 130 to 152 and the value 152 to 197, the right edge of the page's content.
    const auto pair = [&](const QString &caption, const QString &field, double x, double w, const QString &format = {}) {
        p.label(caption, {x, y, 22, 4}, Bold);
        p.field(field, {x + 22, y, w, 4}, format, Plain);
    };
    pair(QStringLiteral("Empregador"), QStringLiteral("Empresa"), 0, 100);
    pair(QStringLiteral("CNPJ"), QStringLiteral("CNPJEmpresa"), 130, 45);
    y += 5;
    // The statement after this one changes the last element of the band, which is this pair's
    // value because pair() adds the caption first. Nothing may be added between the two, so the
    // Matrícula pair comes later although it shares the line.
    pair(QStringLiteral("Segurado"), QStringLiteral("funcionario"), 0, 100);
    // A long name goes on in a second line; the lines under it move down.
    p.band().elements.last().wordWrap = p.band().elements.last().grow = true;
    pair(QStringLiteral("Matrícula"), QStringLiteral("Matricula"), 130, 45);
    y += 5;
    // The work card's number and series, and the identity's number, as long as their columns.
    const auto caption = [&](const QString &text, double x, double w) { p.label(text, {x, y, w, 4}, Bold); };
    // A width of 42 ends the value at 64, just short of the next caption at 66; the identity line
    // below keeps the same limit.
    pair(QStringLiteral("C.T.P.S."), QStringLiteral("CartTrabalho"), 0, 42);
    caption(QStringLiteral("Série"), 66, 12);
    p.field(QStringLiteral("SerieTrabalho"), {78, y, 24, 4}, {}, Plain);
    caption(QStringLiteral("UF"), 104, 6);
    p.field(QStringLiteral("UFCtps"), {110, y, 8, 4}, {}, Plain);
    pair(QStringLiteral("Emissão"), QStringLiteral("emissaocarteira"), 130, 25, Date);
    y += 5;
    pair(QStringLiteral("Identidade"), QStringLiteral("identidade"), 0, 42);
    caption(QStringLiteral("Órgão expedidor"), 66, 25);
    p.field(QStringLiteral("orgaoexpcarteira"), {91, y, 25, 4}, {}, Plain);
    pair(QStringLiteral("Emissão"), QStringLiteral("DtEmitRG"), 130, 25, Date);
    y += 8;
    p.label(QStringLiteral("Período aquisitivo: "), {0, y, 30, 4}, Bold);
    p.field(QStringLiteral("RelatoDe"), {30, y, 18, 4}, Date, Plain);
    p.label(QStringLiteral("a"), {49, y, 3, 4}, Plain);
    p.field(QStringLiteral("RelatoAte"), {53, y, 18, 4}, Date, Plain);
    p.label(QStringLiteral("Período da concessão: "), {100, y, 35, 4}, Bold);
    p.field(QStringLiteral("DataDe"), {135, y, 18, 4}, Date, Plain);
    p.label(QStringLiteral("a"), {154, y, 3, 4}, Plain);
    p.field(QStringLiteral("DataAte"), {158, y, 18, 4}, Date, Plain);
    y += 8;
    p.label(QStringLiteral("DISCRIMINAÇÃO"), {0, y, 197, 5}, Bold, Report::Align::Center);
    y += 6;
    p.label(QStringLiteral("Proventos"), {0, y, 92, 4}, Bold);
    p.label(QStringLiteral("Descontos"), {102, y, 92, 4}, Bold);
    y += 5;
    // Both columns start from this height, 64 with the present header lines.
    const double top = y;
    // Printed in this order, one line each. The second text is a column name of source(), so it
    // must match VacationFields exactly.
    const QList<QPair<QString, QString>> proventos = {
        {"Valor da remuneração", "VlRemunera"},
        {"1/3 Constitucional (art.7º Inciso XVII)", "Cosntitu"},
        {"Abono Pecuniário", "AbonoPecuniario"},
        {"1/3 Abono Pecuniário", "TercoAbPec"},
        {"Média de horas extras", "VlMediaExtra"},
        {"Adicional noturno", "AdNoturno"},
        {"Adic. Periculosidade", "Periculosidade"},
        {"Adiantamentos", "Adiantamentos"},
        {"Descanso Semanal Remunerado", "DSR"},
        {"Adic. Insalubridade", "Insalubridade"},
        {"Prêmio", "Premios"},
        {"Ajuda de Custo", "AjudaCusto"},
        {"Abono", "AbonoHabitual"},
        {"Adiantamento 13º salário", "Adiantamento13"},
        {"Total de proventos", "TotalProventos"},
    };
    for (const auto &[caption, field] : proventos) {
        if (field == QLatin1String("AbonoPecuniario")) {
            // The days sold stand between the caption and the leaders.
            p.label(caption, {0, y, 29, 4}, Plain);
            // The days take 30 to 38, the word after them 39 to 46 and the leaders 46 to 61, so
            // the amount still starts at 62 as in line().
            p.field(QStringLiteral("DiasAbono"), {30, y, 8, 4}, {}, Plain, Report::Align::Right);
            p.label(QStringLiteral("dias"), {39, y, 7, 4}, Plain);
            leaders(p, 46, y, 15);
            p.field(field, {62, y, 30, 4}, Amount, Plain, Report::Align::Right);
        } else {
            line(p, 0, y, caption, field);
        }
        y += 4.5;
    }
    // The right column keeps a height of its own, because it has fewer lines than the left one.
    double yd = top;
    // Caption, value and rate field; an empty third text makes line() run the leaders over the
    // rate's place.
    const QList<std::array<QString, 3>> descontos = {
        {"Adiantamentos", "DescAdiantados", ""},     {"INSS s/ férias", "InssFerias", "AliqINSS"},
        {"INSS outros", "INSSOutros", "AliqINSSOutros"}, {"Desconto IRPF", "DescontoIR", "AliqIRRF"},
        {"Outros descontos", "Descontos", ""},       {"Total de descontos", "TotalDescontos", ""},
    };
    for (const auto &d : descontos) {
        line(p, 102, yd, d[0], d[1], d[2]);
        yd += 4.5;
    }
    yd += 4;
    p.label(QStringLiteral("Base para INSS/IRPF"), {102, yd, 92, 4}, Bold);
    yd += 5;
    line(p, 102, yd, QStringLiteral("Base INSS (férias)"), QStringLiteral("BaseINSSFerias"));
    yd += 4.5;
    line(p, 102, yd, QStringLiteral("Base INSS (outros)"), QStringLiteral("BaseINSSOutros"));
    yd += 4.5;
    // The number of dependants stands between the caption and the leaders.
    p.label(QStringLiteral("Desconto dependentes -"), {102, yd, 37, 4}, Plain);
    p.field(QStringLiteral("NumDep"), {139, yd, 7, 4}, {}, Plain, Report::Align::Right);
    leaders(p, 147, yd, 16);
    // 164 is the column's 102 plus the 62 used by line(), so this amount stands under the others.
    p.field(QStringLiteral("DescontoDep"), {164, yd, 30, 4}, Amount, Plain, Report::Align::Right);
    yd += 4.5;
    line(p, 102, yd, QStringLiteral("Base IRPF"), QStringLiteral("BaseIRPF"));
    // Continues below the longer column. Fifteen earnings end at 64 + 15 × 4.5 = 131.5 and the
    // last base line starts at 113.5, so the net is placed at 137.5.
    y = std::max(y, yd) + 6;
    p.label(QStringLiteral("VALOR LÍQUIDO"), {102, y, 50, 5}, Title);
    // Prints the rounded net, not VlLiquido, so that it matches the words in Extenso.
    p.field(QStringLiteral("LiquidoImpresso"), {152, y, 40, 5}, Amount, Title, Report::Align::Right);
    y += 8;
    p.label(QStringLiteral("Observações:"), {0, y, 30, 4}, Bold);
    p.memo(QStringLiteral("Observa"), {30, y, 167, 10}, Plain);
    y += 12;
    p.label(QStringLiteral("Valor por extenso"), {0, y, 30, 4}, Bold);
    p.memo(QStringLiteral("Extenso"), {30, y, 167, 10}, Plain);
    y += 14;
    // Fixed text: the field name is empty and the wording itself is passed instead.
    p.memo(QString(), {0, y, 197, 14}, Plain, Report::Align::Justify,
           QStringLiteral("Recebi da empresa acima qualificada, a importância líquida descrita acima, referente a "
                          "concessão de férias, de acordo com o art. 145 da CLT, observado o art. 130 do mesmo "
                          "dispositivo legal, pelo qual dou plena e irrevogável quitação."));
    y += 20;
    p.label(QStringLiteral("Local ____________________________  Data ____/_____/_______"), {0, y, 110, 5}, Plain);
    // The box reaches from 6 above to 24 below this line's top, to the right of the signature
    // line, which ends at 110. Its caption goes 1 below its bottom edge.
    p.box({160, y - 6, 35, 30});
    p.label(QStringLiteral("Impressão digital"), {160, y + 25, 35, 4}, Plain, Report::Align::Center);
    y += 18;
    p.line({0, y, 110, 0});
    // A long name wraps and grows downwards under the signature line. The flags are set through
    // the returned reference before anything else is added to the band.
    Report::Element &signature = p.field(QStringLiteral("funcionario"), {0, y + 1, 110, 4}, {}, Plain, Report::Align::Center);
    signature.wordWrap = signature.grow = true;
    return b.layout();
}

// Values are matched to columns by position: vacation, employee, company, then the printed net and
// its words. A column added to the names needs its value added at the same place in the row.
std::shared_ptr<Report::TableSource> source(const Dataset &ferias, const Dataset &registro)
{
    QStringList fields = VacationFields + EmployeeFields;
    fields << QStringLiteral("CNPJEmpresa") << QStringLiteral("Logo") << QStringLiteral("LiquidoImpresso")
           << QStringLiteral("Extenso");
    QVariantList row;
    for (const QString &f : VacationFields)
        row << ferias.value(f);
    for (const QString &f : EmployeeFields)
        row << registro.value(f);
    // The company is found by the name kept in the vacation row, not through the employee's
    // record.
    Statement company(QStringLiteral("select CNPJEmpresa, Logo from empresas where NomeEmpresa = :vEmpresa"));
    company.bind(QStringLiteral("vEmpresa"), ferias.value(QStringLiteral("Empresa")));
    // A failed query and a name without a match end alike: both columns are still added, but null,
    // so the later values keep their positions.
    const bool found = company.exec().ok() && company.next();
    row << (found ? company.value(0) : QVariant()) << (found ? company.value(1) : QVariant());
    // An empty net reads as 0. VlLiquido itself is not a column of the row; only the two values
    // made from it are.
    const double net = ferias.value(QStringLiteral("VlLiquido")).toDouble();
    row << liquidoImpresso(net) << extenso(net);
    auto source = std::make_shared<Report::TableSource>(fields);
    source->addRow(row);
    return source;
}

} // namespace VacationReceipt
