/*
 * Builds the two layouts the report designer can start from; they describe page, bands and
 * elements, and no data is read here. `TForm40::sBitBtn1Click` hands one of them to the designer,
 * depending on a check box. The names written here tie the layouts to that window: its provider
 * answers to `Empregados`, and its run preparer fills `NomeEmpresa` and `Logo` and hooks the band
 * `Detalhe`. Rectangles are x, y, width and height in mm within their band.
 */
#include "reports/user_report/user_layouts.h"

#include "core/output/header_source.h"
#include "platform/report/layout/builder.h"

#include <tuple>
#include "platform/report/layout/catalogue.h"

namespace {
// These repeat the names given to the two builders below, so a layout renamed there needs the same
// change here.
const Report::Catalogued userLayoutsPrinted{"Relato", "RelatoV"};
} // namespace

namespace UserReport {

namespace {

Report::Font font(double size, bool bold = false)
{
    Report::Font f;
    f.size = size;
    f.bold = bold;
    return f;
}

} // namespace

Report::Layout relato()
{
    using namespace Report;
    Builder b(QStringLiteral("Relato"), QStringLiteral("Relação de funcionários"));
    b.landscape().margins(6.35).source(QStringLiteral("Empregados"));
    // Read after landscape and margins are set, because the right-aligned elements are placed back
    // from this width.
    const double w = b.layout().page.bodyWidth();

    BandBuilder header = b.pageHeader(20);
    header.picture(QStringLiteral("Logo"), QString(), QRectF(0, 0, 18, 16));
    Report::Element &companyName = header.label(QString(), QRectF(20, 1, 150, 4), font(7, true));
    companyName.name = QStringLiteral("NomeEmpresa");
    companyName.sources = headerNameSources();
    header.system(SystemValue::DateTime, QRectF(w - 60, 1, 60, 4), font(7), Align::Right);
    header.system(SystemValue::PageOfPages, QRectF(w - 60, 5, 60, 4), font(7), Align::Right);
    header.label(QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS"), QRectF(0, 12, w, 6), font(10, true), Align::Center);

    // First group declared, hence index 0 in the header, footer and count that belong to it.
    b.group(QStringLiteral("Empresa"), {QStringLiteral("Empresa")}, true);
    BandBuilder gh = b.groupHeader(0, 11);
    gh.label(QStringLiteral("Empresa:"), QRectF(0, 0.5, 16, 4.5), font(8, true));
    gh.field(QStringLiteral("Empresa"), QRectF(17, 0.5, 150, 4.5), QString(), font(8, true));
    // Each x and width repeats those of the detail field below it, so a column must be moved in
    // both places. Setor, for example, starts at 90 because Funcionário ends at 19 + 70 = 89.
    const struct {
        const char *caption;
        double x, width;
        Align align;
    } captions[] = {{"Matrícula", 0, 18, Align::Left},   {"Funcionário", 19, 70, Align::Left},
                    {"Setor", 90, 40, Align::Left},      {"Cargo", 131, 40, Align::Left},
                    {"Salário", 172, 22, Align::Right},  {"CPF", 196, 28, Align::Left},
                    {"Dt Admissão", 226, 19, Align::Center}, {"Dt Demissão", 246, 19, Align::Center}};
    for (const auto &c : captions)
        gh.label(QString::fromUtf8(c.caption), QRectF(c.x, 6, c.width, 4), font(7, true), c.align);

    BandBuilder detail = b.detail(4.5);
    // The window's status check is attached to this name; under another name, rows of the wrong
    // status would no longer be suppressed.
    detail.name(QStringLiteral("Detalhe"));
    detail.field(QStringLiteral("Numero"), QRectF(0, 0, 18, 4), QString(), font(7));
    // Long names, sectors and functions go on in further lines of their row.
    for (const auto &[field, x, width] : {std::tuple{"Funcionario", 19.0, 70.0}, std::tuple{"lotacao", 90.0, 40.0},
                                          std::tuple{"cargo", 131.0, 40.0}}) {
        Element &e = detail.field(QLatin1String(field), QRectF(x, 0, width, 4), QString(), font(7));
        e.wordWrap = e.grow = true;
    }
    // The part after the semicolon formats negative amounts, which keep their minus sign.
    detail.field(QStringLiteral("Salario"), QRectF(172, 0, 22, 4), QStringLiteral("#,0.00;-#,0.00"), font(7), Align::Right);
    detail.field(QStringLiteral("cic"), QRectF(196, 0, 28, 4), QString(), font(7));
    detail.field(QStringLiteral("Admissao"), QRectF(226, 0, 19, 4), QStringLiteral("dd/mm/yy"), font(7), Align::Center);
    detail.field(QStringLiteral("DtDesligamento"), QRectF(246, 0, 19, 4), QStringLiteral("dd/mm/yy"), font(7), Align::Center);

    BandBuilder gf = b.groupFooter(0, 6);
    gf.label(QStringLiteral("Nº de funcionários da empresa"), QRectF(w - 95, 1, 70, 4), font(8, true), Align::Right);
    gf.count(QStringLiteral("Funcionario"), 0, QRectF(w - 24, 1, 24, 4), font(8, true), Align::Right);

    BandBuilder summary = b.summary(7);
    summary.label(QStringLiteral("Nº de funcionários do Grupo"), QRectF(w - 95, 1.5, 70, 4), font(8, true), Align::Right);
    // Group -1 counts over the whole report, where the footer above counts within group 0.
    summary.count(QStringLiteral("Funcionario"), -1, QRectF(w - 24, 1.5, 24, 4), font(8, true), Align::Right);
    return b.layout();
}

Report::Layout relatoV()
{
    Report::Builder b(QStringLiteral("RelatoV"), QStringLiteral("Relatório"));
    b.margins(6.35).source(QStringLiteral("Empregados"));
    b.pageHeader(13.2);
    b.detail(13.2);
    b.pageFooter(13.2);
    return b.layout();
}

} // namespace UserReport
