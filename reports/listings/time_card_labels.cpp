#include "reports/listings/employee_pick.h"
#include "reports/listings/listing_windows.h"

#include "core/context/working_context.h"
#include "core/listing/listing_window.h"
#include "core/output/listing_filter.h"
#include "platform/report/layout/builder.h"
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued timeCardLabelsPrinted{"EtiquetaCartao"};
} // namespace

namespace {

using namespace Report;

// Three labels across an A4 sheet, 68 mm wide, filled column by column; each framed and as tall
// as the description of the employee's hours needs.
Layout labels()
{
    Builder b(QStringLiteral("EtiquetaCartao"), QStringLiteral("Etiquetas"));
    b.margins(3);
    b.labels({3, 71, 139}, 68);
    const Font f{QStringLiteral("Arial"), 8}, bold{QStringLiteral("Arial"), 8, true};
    BandBuilder d = b.detail(28);
    d.box({0, 0, 66, 28}).stretch = true;
    // The labels are stuck on time cards: each keeps about the sheet's size and place, so a value
    // longer than its line prints smaller, then in two lines of its row, rather than pushing the
    // labels under it off the sheet. A row of a long value holds two lines of 6 pt, the least letter
    // a clerk reads without effort; the label grows to 28 mm for them.
    const auto value = [&d](const QString &field, const QRectF &r, const Font &font) { d.field(field, r, {}, font).fit = true; };
    const double row = 4.9;
    value(QStringLiteral("Empresa"), {1.5, 1, 63, row}, bold);
    double y = 1 + row;
    value(QStringLiteral("numero"), {1.5, y, 14, 3.5}, f);
    value(QStringLiteral("funcionario"), {16, y, 48.5, row}, bold);
    y += row;
    // The caption ends a space's width before the number.
    d.label(QStringLiteral("CTPS nº"), {1.5, y, 11.5, 3.5}, f);
    value(QStringLiteral("CartTrabalho"), {14, y, 27, 3.5}, f);
    d.label(QStringLiteral("Série:"), {41.5, y, 8.5, 3.5}, f);
    value(QStringLiteral("SerieTrabalho"), {50, y, 14.5, 3.5}, f);
    y += 3.5;
    d.label(QStringLiteral("Setor:"), {1.5, y, 9, 3.5}, f);
    value(QStringLiteral("lotacao"), {10.5, y, 54, row}, f);
    y += row;
    d.label(QStringLiteral("Cargo:"), {1.5, y, 9, 3.5}, f);
    value(QStringLiteral("cargo"), {10.5, y, 54, row}, f);
    y += row;
    d.label(QStringLiteral("Horário:"), {1.5, y, 12, 3.5}, f);
    d.memo(QStringLiteral("DescreveHorario"), {13.5, y, 51, 3.5}, f).grow = true;
    return b.layout();
}

// The selection, run by both print buttons (`TForm46.Filtro`).
ListingQuery labelsStatement(const ListingWindow &w, const ListingChoice &ch)
{
    ListingQuery q(QStringLiteral("Select Empresa, funcionario,numero,cargo,admissao,lotacao,dtdesligamento,ufctps,"
                                  "descrevehorario,chapa,carttrabalho,serietrabalho From Registro where (DtDesligamento is "
                                  "Null)"),
                   true);
    // No company chosen: no label.
    q.company(ch.company);
    q.unlessAll(ch.sector, QStringLiteral("Todos"), QStringLiteral("(Lotacao = :vLocal)"), QStringLiteral("vLocal"));
    if (employeeSelected(w))
        q.where(QStringLiteral("(Numero = :vMatr) and (Empresa = :vEmpresa2)"),
                {{QStringLiteral("vMatr"), context().MatriculaAtual}, {QStringLiteral("vEmpresa2"), context().EmpresaAtual}});
    q.orderBy(ch.order == 1 ? QStringLiteral(" Order By Empresa, Lotacao, Funcionario")
                            : QStringLiteral(" Order By Empresa, Lotacao, Numero"));
    return q;
}

} // namespace

ListingConfig Listings::timeCardLabels()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm46");
    c.caption = QStringLiteral("Etiqueta para o cartão de ponto");
    c.title = QStringLiteral("Etiquetas");
    c.filters.company = true;
    c.filters.companyAllEntry = false;
    c.filters.companyFirstChosen = false;
    c.filters.sector = true;
    c.filters.sectorLabel = QStringLiteral("Local de trabalho");
    c.filters.sectorAllEntry = QStringLiteral("Todos os locais de trabalho");
    c.filters.orderLabel = QStringLiteral("Ordenação do relatório");
    c.orders = {{QStringLiteral("Empresa, Local, Matrícula"), {}}, {QStringLiteral("Empresa, Local, Nome"), {}}};
    c.statement = labelsStatement;
    c.ownLayout = labels;
    c.extend = [](ListingWindow &w) { addEmployeeChoice(w, false); };
    return c;
}
