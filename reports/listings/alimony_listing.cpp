/*
 * Configures the listing of alimonies paid by employees who have not been dismissed, for one
 * company and a period of start dates. The shared listing window supplies the filters, and
 * alimonyStatement() turns the choices into the query. The window's status buttons are given new
 * captions and choose between running and ended alimonies, so their ids must agree with the tests
 * in the statement. The columns, the caption and the layout changes complete the configuration.
 */
#include "reports/listings/listing_windows.h"

#include "core/listing/listing_window.h"
#include "core/output/document_formats.h"
#include "core/output/listing_filter.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/widgets/editors/date_edit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued alimonyListingPrinted{"TForm98"};
} // namespace

namespace {

using Report::Align;

// The selection (`TForm98.Filtro`).
ListingQuery alimonyStatement(const ListingWindow &w, const ListingChoice &ch)
{
    // Employee and alimony are matched by number and company together, as a number alone could
    // pair an alimony with an employee of another company. An employee with two alimonies gets two
    // rows, and his salary is repeated on both.
    ListingQuery q(QStringLiteral("Select PensaoAlimenticia.*, Registro.funcionario, Registro.lotacao, Registro.admissao, "
                                  "registro.cargo, registro.salario, registro.cic From Registro, PensaoAlimenticia  where "
                                  "(PensaoAlimenticia.Matricula = Registro.Numero) and (PensaoAlimenticia.Empresa = "
                                  "Registro.Empresa) and (Registro.DtDesligamento is null)"),
                   true);
    // An empty date becomes a null of date type. Comparing with null is never true in SQL, so both
    // dates are needed for any row to appear.
    const auto bound = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); };
    // One company always: the list has no entry for all of them.
    q.where(QStringLiteral("(PensaoAlimenticia.DataInicio >= :vDat) and (PensaoAlimenticia.DataInicio <= :vDet) and "
                           "(PensaoAlimenticia.Empresa = :vEmpresa)"),
            {{QStringLiteral("vDat"), bound(ch.from)}, {QStringLiteral("vDet"), bound(ch.to)},
             {QStringLiteral("vEmpresa"), ch.company}});
    q.sector(ch.sector, QStringLiteral("(Registro.Lotacao = :vLocal)"), QStringLiteral("vLocal"));
    // The ids follow the captions set in extend: 0 for active, 1 for inactive, and for the third
    // no condition is added. Only the presence of a final date is tested, so an alimony with a
    // final date still to come is already listed as inactive.
    const int type = w.statusChoice()->checkedId();
    if (type == 0)
        q.where(QStringLiteral("(PensaoAlimenticia.dataFinal is null)"));
    else if (type == 1)
        q.where(QStringLiteral("(PensaoAlimenticia.dataFinal is not null)"));
    q.orderBy(QStringLiteral(" order By funcionario"));
    return q;
}

} // namespace

// Opened and printed by the shared listing window (`TForm98.FormShow`, "Imprimir" `TForm98.sButton1Click`,
// "Gera PDF" `TForm98.sButton3Click`, the preview `TForm98.RelatorioPreviewFormCreate`).
ListingConfig Listings::alimonies()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm98");
    c.caption = QStringLiteral("Relação - Pensão alimentícia");
    c.heading = QStringLiteral("Relação de Pensão Alimentícia");
    c.title = QStringLiteral("RELAÇÃO - PENSÃO ALIMENTÍCIA");
    c.landscape = true;
    c.printTime = true;
    c.filters.company = true;
    // Goes together with the statement, which compares the company without exception: an entry for
    // all companies would be looked up as a company name and match nothing.
    c.filters.companyAllEntry = false;
    c.filters.sector = true;
    c.filters.sectorLabel = QStringLiteral("Local de trabalho");
    c.filters.sectorAllEntry = QStringLiteral("Todos os locais de trabalho");
    c.filters.period = true;
    c.filters.periodEmpty = true;
    c.filters.periodLabel = QStringLiteral("Período de início");
    // "Tipo" of the alimony takes the place of the employee's status.
    c.filters.status = true;
    c.statement = alimonyStatement;
    c.derived = {{QStringLiteral("Percentual"), {QStringLiteral("pensaoalimenticia.Percentual")}}};
    const QString m = Formats::Money;
    // The widths add up to 278 on a landscape page, so widening a column means narrowing another.
    // BrLiq prints a bare code, B, L or D, explained by the legend in the page header.
    c.columns = {{QStringLiteral("Matricula"), QStringLiteral("MATRÍC"), 15},
                 {QStringLiteral("funcionario"), QStringLiteral("NOME"), 45},
                 {QStringLiteral("salario"), QStringLiteral("SALÁRIO"), 20, m, Align::Right},
                 {QStringLiteral("Beneficiario"), QStringLiteral("BENEFICIÁRIO(A)"), 36},
                 {QStringLiteral("cic"), QStringLiteral("CPF"), 22},
                 {QStringLiteral("Datainicio"), QStringLiteral("DT INÍCIO"), 17, Formats::Date},
                 {QStringLiteral("datafinal"), QStringLiteral("DT FINAL"), 17, Formats::Date},
                 {QStringLiteral("BrLiq"), QStringLiteral("TIPO"), 9, {}, Align::Center},
                 {QStringLiteral("Percentual"), QStringLiteral("PERCT"), 17, m, Align::Right},
                 {QStringLiteral("Banco"), QStringLiteral("BANCO"), 25},
                 {QStringLiteral("Agencia"), QStringLiteral("AGÊNCIA"), 15},
                 {QStringLiteral("Conta"), QStringLiteral("CONTA"), 20},
                 {QStringLiteral("Valor"), QStringLiteral("VALOR"), 20, m, Align::Right, true}};
    c.summaryCaption = QStringLiteral("Totais........................");
    // The dates are taken as typed in the window, followed by the chosen company.
    c.captionText = [](const ListingWindow &w, const ListingChoice &ch) {
        return periodCaption(w.fromDate()->text(), w.toDate()->text()) + QStringLiteral("   Empresa: ") + ch.company;
    };
    // The same wording as captionText, with placeholders for the two dates and the company; the
    // sources below are in the order of %1, %2 and %3. A change to one text must be made in the
    // other.
    c.captionPattern = periodCaption(QStringLiteral("%1"), QStringLiteral("%2")) + QStringLiteral("   Empresa: %3");
    c.captionSources = {QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("empresas.NomeEmpresa")};
    c.extendLayout = [](Report::Builder &b) {
        b.pageHeader().label(QStringLiteral("Tipo: B-Salário bruto  L-Salário líquido  D-Valor fixo "), {0, 10, 120, 4});
        // The title is found by its element name and set in a smaller size. If no element has that
        // name, nothing changes.
        for (Report::Element &e : b.layout().pageHeader.elements)
            if (e.name == QStringLiteral("Titulo"))
                e.font.size = 12;
    };
    // Reuses the status buttons with other captions. The position in the list is the button id, so
    // reordering the captions would make them disagree with the conditions in alimonyStatement().
    c.extend = [](ListingWindow &w) {
        const QStringList types = {QStringLiteral("Somente pensão ativas"), QStringLiteral("Somente pensão inativas"),
                                   QStringLiteral("Ambos os tipos")};
        for (int i = 0; i < types.size(); ++i)
            w.statusChoice()->button(i)->setText(types[i]);
        // The parent is known only as a QWidget, which has no setTitle(), so the title is set as a
        // property by name.
        if (auto *box = w.statusChoice()->button(0)->parentWidget())
            box->setProperty("title", QStringLiteral("Tipo"));
    };
    return c;
}
