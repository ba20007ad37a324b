/*
 * Turns one payroll row and its already computed totals into a printable receipt. The month's
 * discounts are read from the database first, because the page gets its extra discounts section
 * only when there are some. The layout is then drawn with the row's values written in as finished
 * text, so that section is the one part fed by a data source when the report runs. Building a
 * document and showing the preview share this path and differ only in where the result goes. The
 * totals are printed as passed in, so the caller must compute them from the same row beforehand.
 */
#include "attendance/payroll/payroll_receipt.h"

#include "core/helpers/valor_extenso.h"
#include "core/output/report_output.h"
#include "platform/dataset/statements/statement.h"
#include "platform/format/formats.h"
#include "platform/money/money.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/layout/catalogue.h"

namespace {
// Carries the same name that layout() gives its builder, so a rename has to touch both.
const Report::Catalogued payrollReceiptPrinted{"Recibo"};
} // namespace

using namespace Payroll;

namespace PayrollReceipt {

namespace {

// The part after the semicolon formats negative values: -12.5 gets a minus sign in Amount, but
// parentheses and a currency sign in Total.
const QString Amount = QStringLiteral("#,0.00;-#,0.00");
const QString Total = QStringLiteral("$#,0.00;($#,0.00)");
// Each half has its values 70 to the right of its captions. The left values end at 96, before the
// right half starts at 100, and the right ones at 196, inside the page width of 197.
constexpr double Left = 0, LeftValue = 70, Right = 100, RightValue = 170, ValueWidth = 26;

QString amount(double v) { return Format::number(v, Amount); }
QString date(const QDate &d) { return Format::date(d, QStringLiteral("dd/mm/yyyy")); }

// A rubric's caption: its name filled with dots to 53 characters.
QString dotted(const QString &name)
{
    // A 20-character name gets 33 dots. The lower bound of 0 keeps the count from going negative,
    // so a name longer than 53 characters passes through whole.
    return name + QString(std::max<qsizetype>(0, 53 - name.size()), QLatin1Char('.'));
}

} // namespace

QString netInWords(double liquido)
{
    return TValorExtenso::spellNet(liquido, QStringLiteral("real"), QStringLiteral("reais")).toLower()
        + QString(43, QLatin1Char('*'));
}

DbError readOtherDiscounts(const Row &row, QVector<OtherDiscount> *out)
{
    // Cleared before the query, so a failed read leaves an empty list and not the entries of an
    // earlier call. makeRun() relies on this when it ignores the error.
    out->clear();
    Statement q(QStringLiteral("SELECT rubrica, valor FROM despesasmes WHERE Matricula = :numero AND Empresa = :empresa "
                               "AND mes = :mes ORDER BY rubrica"));
    q.bind(QStringLiteral("numero"), row.text(Col::Matricula))
        .bind(QStringLiteral("empresa"), row.text(Col::Empresa))
        .bind(QStringLiteral("mes"), row.text(Col::Mes));
    if (DbError e = q.exec(); !e.ok())
        return e;
    // A null amount stays null and does not become a zero. Rounding each entry matters for the
    // section's sum: two entries of 10.004 print as 10.00 and add to 20.00, where the raw values
    // would add to 20.01.
    while (q.next())
        // Printed and added to the cent, as the row's total of discounts adds them.
        out->append({q.value(0).toString(), q.value(1).isNull() ? q.value(1) : QVariant(Money::cents(q.value(1).toDouble()))});
    return {};
}

// The receipt's page with its rubric lines (`TForm69.ReciboPreviewFormCreate`).
Report::Layout layout(const Row &row, const Totals &t, const Settings &settings, const QVector<OtherDiscount> &others)
{
    Report::Builder b(QStringLiteral("Recibo"), QStringLiteral("RECIBO DE PAGAMENTO"));
    const Report::Font small{QStringLiteral("Arial"), 7};
    const Report::Font text{QStringLiteral("Arial"), 8};
    const Report::Font heading{QStringLiteral("Arial"), 11, true};
    const Report::Font value{QStringLiteral("Arial"), 8, true};

    auto head = b.detail(146.6);
    head.name(QStringLiteral("Cabecalho"));
    head.label(QStringLiteral("RECIBO DE PAGAMENTO"), {0, 0.8, 197, 6}, {QStringLiteral("Arial"), 14, true},
               Report::Align::Center);
    // Stacks a small caption over its value. The value ends 7.5 below y, so the row at 7.9
    // finishes at 15.4, clear of the next one at 16.1.
    auto pair = [&](const QString &caption, const QString &val, double x, double y, double w) {
        head.label(caption, {x, y, w, 3.5}, small);
        head.label(val, {x, y + 3.5, w, 4}, value);
    };
    pair(QStringLiteral("MÊS"), row.text(Col::Mes), 0, 7.9, 20);
    pair(QStringLiteral("PERÍODO DE REFERÊNCIA"),
         date(row.date(Col::DataDe)) + QStringLiteral(" A ") + date(row.date(Col::DataAte)), 22, 7.9, 45);
    pair(QStringLiteral("EMPRESA"), row.text(Col::Empresa), 70, 7.9, 85);
    pair(QStringLiteral("CNPJ"), row.text(Col::cnpjempresa), 157, 7.9, 40);
    pair(QStringLiteral("MATRÍCULA"), row.text(Col::Matricula), 0, 16.1, 20);
    pair(QStringLiteral("NOME"), row.text(Col::Nome), 22, 16.1, 130);
    pair(QStringLiteral("DATA ADMISSÃO"), date(row.date(Col::Admissao)), 157, 16.1, 40);
    head.label(QStringLiteral("DEMONSTRATIVO DE PAGAMENTO"), {0, 25.1, 197, 5}, heading, Report::Align::Center);
    head.line({0, 31, 197, 0});
    head.label(QStringLiteral("PAGAMENTOS"), {Left, 32.8, 90, 5}, heading);
    head.label(QStringLiteral("DESCONTOS"), {Right, 33.9, 90, 5}, heading);

    // The default caption width of 70 equals the distance from caption to value in both halves, so
    // a caption stops where its amount begins.
    auto line = [&](double x, double valueX, double y, const QString &caption, const QString &val, double captionWidth = 70) {
        head.label(caption, {x, y, captionWidth, 4}, text);
        head.label(val, {valueX, y, ValueWidth, 4}, text, Report::Align::Right);
    };
    // The days shown are net of absences, but the amount is not: absences are deducted on the
    // right through DescontoFA. With a monthly salary of 3000, a 30-day month, no period dates and
    // 2 absences, this reads 28 of 30 days and 3000.00, and the deduction is 200.00. A missing
    // optional value prints as blank.
    line(Left, LeftValue, 42.1,
         QStringLiteral("Salário proporcional %1 de %2 dias")
             .arg(t.DiasTrabalho ? QString::number(*t.DiasTrabalho) : QString())
             .arg(t.diasnomes),
         t.SalarioProporcional ? amount(*t.SalarioProporcional) : QString());
    // The hours are the row's own clock text, while the amount comes from the totals, where those
    // hours were converted to minutes and priced.
    line(Left, LeftValue, 46.8, QStringLiteral("Hora extra %1 h").arg(row.text(Col::Hextra60)), amount(t.VHextra60));
    line(Left, LeftValue, 51.6, QStringLiteral("Hora extra 100% - %1 h").arg(row.text(Col::Hextra100)), amount(t.VHextra100));
    line(Left, LeftValue, 56.4, QStringLiteral("Adicional noturno - %1 h").arg(row.text(Col::HoraNoturna)), amount(t.AdicionalN));
    line(Left, LeftValue, 60.9, QStringLiteral("Salário família.................................."),
         amount(row.number(Col::salariofamilia)));
    line(Right, RightValue, 42.1, QStringLiteral("Adiantamentos............................."), amount(row.number(Col::Adiantado)));
    line(Right, RightValue, 46.8, QStringLiteral("Plano de Saúde..........................."), amount(row.number(Col::PlanoSaude)));
    line(Right, RightValue, 51.6, QStringLiteral("Refeição......................................"), amount(row.number(Col::Refeicao)));
    line(Right, RightValue, 56.4, QStringLiteral("Vale transporte............................."), amount(row.number(Col::ValeTransp)));
    // Shows only the number of absences. Their money is printed on the next line, because
    // DescontoFA holds absences and delays as one amount.
    line(Right, RightValue, 60.9,
         QStringLiteral("Faltas/Atrasos:     Faltas                                ......... %1").arg(row.number(Col::Faltas)),
         QString());
    line(Right, RightValue, 66.1, QStringLiteral("                         Atrasos %1").arg(row.text(Col::Atraso)),
         amount(t.DescontoFA));
    line(Right, RightValue, 70.6, QStringLiteral("INSS............................................"), amount(row.number(Col::inss)));

    // Named rubrics with a value, stacked without gaps.
    double payY = 65, discountY = 75;
    // Both columns fit even when all thirteen rubrics print: payments start at 65 and end at 129,
    // discounts start at 75 and end at 139. More rubrics or a larger step would run into the
    // section placed at 140.8.
    for (int i = 0; i < RubricCount; ++i) {
        const QString pay = settings.paymentNames[size_t(i)];
        // The position advances only after a line is printed, so if just rubrics 0 and 4 qualify
        // they land at 65 and 70. A zero or negative value takes no line.
        if (!pay.isEmpty() && row.number(payment(i)) > 0) {
            line(Left, LeftValue, payY, dotted(pay), amount(row.number(payment(i))));
            payY += 5;
        }
        const QString disc = settings.discountNames[size_t(i)];
        if (!disc.isEmpty() && row.number(discount(i)) > 0) {
            line(Right, RightValue, discountY, dotted(disc), amount(row.number(discount(i))));
            discountY += 5;
        }
    }

    // makeRun() attaches the data source under this same condition. The two must stay in step, as
    // must the section name and the two field names used here.
    if (!others.isEmpty()) {
        b.subReport(QStringLiteral("outros"), QStringLiteral("outros"));
        b.subReportHeader(QStringLiteral("outros"), 5)
            .label(QStringLiteral("OUTROS DESCONTOS"), {0, 0.5, 90, 4}, {QStringLiteral("Arial"), 9, true});
        auto detail = b.subReportDetail(QStringLiteral("outros"), 4.5);
        // Inside the section, places count from its own left edge.
        detail.field(QStringLiteral("rubrica"), {0, 0, 65, 4}, {}, text);
        // Subtracting Right turns the page position into one relative to the section, 70, which
        // lines these amounts up with the discounts above once the section is placed at Right.
        detail.field(QStringLiteral("valor"), {RightValue - Right, 0, ValueWidth, 4}, Amount, text, Report::Align::Right);
        auto foot = b.subReportFooter(QStringLiteral("outros"), 5);
        foot.label(QStringLiteral("TOTAL OUTROS DESCONTOS ..............."), {0, 0.5, 65, 4}, value);
        foot.sum(QStringLiteral("valor"), -1, {RightValue - Right, 0.5, ValueWidth, 4}, Amount, value);
        // Starts just below the lowest possible rubric line, which ends at 139, and its 5 units of
        // height still fit in the band of 146.6.
        head.subReport(QStringLiteral("outros"), {Right, 140.8, 97, 5});
    }

    auto footer = b.summary(77.3);
    footer.line({0, 0.3, 197, 0});
    footer.label(QStringLiteral("Total dos pagamentos......"), {Left, 1.6, 45, 5}, {QStringLiteral("Arial"), 11});
    // The three main totals are taken from computeTotals() and not summed from the lines on the
    // page.
    footer.label(Format::number(t.Acrescimo, Total), {45, 1.6, 40, 5}, heading, Report::Align::Right);
    footer.label(QStringLiteral("Total dos descontos....."), {Right, 0.8, 45, 5}, {QStringLiteral("Arial"), 11});
    footer.label(Format::number(t.Descontos, Total), {150, 0.8, 46, 5}, heading, Report::Align::Right);
    footer.label(QStringLiteral("Líquido à receber........."), {Right, 8.2, 45, 5}, {QStringLiteral("Arial"), 11});
    footer.label(Format::number(t.Liquido, Total), {150, 8.2, 46, 5}, heading, Report::Align::Right);
    // Spells the same net value that is printed in figures above, so words and figures cannot
    // differ.
    footer.memo({}, {0, 15.6, 197, 8}, text, Report::Align::Left, netInWords(t.Liquido));
    footer.label(QStringLiteral("DADOS BANCÁRIOS"), {0, 25.9, 90, 4}, value);
    footer.label(QStringLiteral("BANCO"), {0, 30, 50, 3.5}, small);
    // A bank's name runs to two lines under its caption.
    footer.label(row.text(Col::banco), {0, 33.5, 50, 8}, text);
    footer.label(QStringLiteral("AGÊNCIA"), {52, 30, 20, 3.5}, small);
    footer.label(row.text(Col::agencia), {52, 33.5, 20, 4}, text);
    footer.label(QStringLiteral("CONTA CORRENTE"), {74, 30, 26, 3.5}, small);
    footer.label(row.text(Col::contacorrente), {74, 33.5, 26, 4}, text);
    footer.label(QStringLiteral("Vl para depósito.........."), {Right, 25.9, 50, 4}, text);
    // The deposit prints only when the row has one; its caption stays (`TForm69.ppDBText53Print`).
    footer.label(row[Col::deposbanco].isNull() ? QString() : amount(row.number(Col::deposbanco)),
                 {RightValue, 25.9, ValueWidth, 4}, text, Report::Align::Right);
    footer.label(QStringLiteral("Restante à receber....."), {Right, 30.5, 50, 4}, text);
    // The net less the bank deposit: a net of 1500 with 1000 deposited leaves 500.00. A null
    // deposit counts as zero, so the whole net appears here.
    footer.label(amount(t.receberfora), {RightValue, 30.5, ValueWidth, 4}, text, Report::Align::Right);
    footer.label(QStringLiteral("Total líquido................."), {Right, 35.2, 50, 4}, text);
    footer.label(amount(t.Liquido), {RightValue, 35.2, ValueWidth, 4}, value, Report::Align::Right);
    footer.label(QStringLiteral("Recebi em ____/______/_______"), {0, 42.1, 90, 4}, text);
    footer.line({0, 53, 90, 0});
    footer.label(QStringLiteral("EMPREGADO"), {0, 49.5, 90, 3.5}, small);
    footer.label(row.text(Col::Nome), {0, 54, 90, 4}, text, Report::Align::Center);
    footer.label(QStringLiteral("VISTOS:"), {0, 60, 20, 4}, text);
    footer.line({22, 66, 55, 0});
    footer.line({80, 66, 55, 0});
    footer.line({138, 66, 55, 0});
    footer.label(QStringLiteral("RESPONSÁVEL - RH"), {22, 66.7, 55, 4}, small, Report::Align::Center);
    footer.label(QStringLiteral("FINANCEIRO"), {80, 66.7, 55, 4}, small, Report::Align::Center);
    footer.label(QStringLiteral("DIRETORIA"), {138, 66.7, 55, 4}, small, Report::Align::Center);
    // A form's boxes keep their places: long values fit them.
    for (Report::Band *band : Report::allBands(b.layout()))
        Report::fitTexts(*band);
    return b.layout();
}

namespace {

// Reads the discounts before calling layout(), since the layout depends on whether there are any.
// Each call queries again, so entries saved since the last receipt are picked up.
std::unique_ptr<Report::Run> makeRun(const Row &row, const Totals &totals, const Settings &settings)
{
    QVector<OtherDiscount> others;
    // A failed read prints the receipt without the section, as a receipt without entries.
    readOtherDiscounts(row, &others);
    auto run = std::make_unique<Report::Run>(layout(row, totals, settings, others));
    if (!others.isEmpty()) {
        // The column order here must match the order of the values in addRow(), and the names are
        // those the section's fields and sum refer to.
        auto source = std::make_shared<Report::TableSource>(QStringList{QStringLiteral("rubrica"), QStringLiteral("valor")});
        for (const OtherDiscount &o : others)
            source->addRow({o.rubrica, o.valor});
        run->setSource(QStringLiteral("outros"), source);
    }
    return run;
}

} // namespace

// A false result reports a failure of the report engine only. A failed discount read does not
// reach the caller, since makeRun() carries on without the section.
bool build(const Row &row, const Totals &totals, const Settings &settings, Report::Document &doc, QString *error)
{
    auto run = makeRun(row, totals, settings);
    return run->build(doc, error);
}

void preview(const Row &row, const Totals &totals, const Settings &settings, QWidget *parent)
{
    // Uses the same run as build(), so the preview and a built document have the same content for
    // the same row, totals, settings and stored discounts.
    auto run = makeRun(row, totals, settings);
    ReportOutput::print(*run, OutputKind::Screen, parent);
}

} // namespace PayrollReceipt
