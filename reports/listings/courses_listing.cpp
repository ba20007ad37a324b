/*
 * Sets up a landscape listing of course records grouped by company and selected either by
 * completion date or by due date. A pair of radio buttons, created in the extend callback, decides
 * which date applies. The statement and the caption both ask typeOf for that choice, so the
 * printed caption agrees with the column that was filtered. The button group has to be on the
 * window before either callback runs.
 */
#include "reports/listings/listing_windows.h"
#include "reports/listings/status_suffix.h"

#include "core/listing/listing_window.h"
#include "core/output/document_formats.h"
#include "core/output/listing_filter.h"
#include "platform/report/layout/builder.h"
#include "platform/widgets/editors/date_edit.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued coursesListingPrinted{"TForm56"};
} // namespace

namespace {

using Report::Align;

// 0 "Realização" (by completion date), 1 "Vencimento" (by due date).
int typeOf(const ListingWindow &w)
{
    // checkedId gives -1 when no button is checked; the lower bound of 0 turns that into
    // "Realização".
    return std::max(0, w.findChild<QButtonGroup *>(QStringLiteral("TipoRelatorio"))->checkedId());
}

// The selection (`TForm56.Filtro`).
ListingQuery coursesStatement(const ListingWindow &w, const ListingChoice &ch)
{
    // True is passed because the text already holds its own where, to which the conditions below
    // are added. Keep the flag and the text in step when editing either.
    ListingQuery q(QStringLiteral("Select CursosRealizados.*, Registro.funcionario From CursosRealizados, Registro where "
                                  "(CursosRealizados.Numero=Registro.Numero) and (CursosRealizados.Empresa=Registro.Empresa)"),
                   true);
    q.company(ch.company, QStringLiteral("(Registro.Empresa = :vEmpresa)"));
    q.status(ch.status, QStringLiteral("Registro.DtDesligamento"));
    const QString date = typeOf(w) == 1 ? QStringLiteral("CursosRealizados.DtVencimento")
                                        : QStringLiteral("CursosRealizados.DataConclusao");
    // Both bounds are bound even when empty, as a null that still has the date type. An SQL
    // comparison with null is not true, so a period with one end missing selects no rows. The arg
    // call puts the chosen column in both places marked %1, and both ends are inclusive.
    q.where(QStringLiteral("(%1 >= :vDat) and (%1 <= :vDet)").arg(date),
            {{QStringLiteral("vDat"), ch.from.isValid() ? QVariant(ch.from) : QVariant(QMetaType::fromType<QDate>())},
             {QStringLiteral("vDet"), ch.to.isValid() ? QVariant(ch.to) : QVariant(QMetaType::fromType<QDate>())}});
    // The numbers are positions in c.orders, with 0 falling through to the last branch. Company
    // leads each of the sorts because the report groups on it; a sort without it would split one
    // company over several groups. Order 2 follows the report type: with "Vencimento" chosen it
    // sorts by DtVencimento.
    if (ch.order == 1)
        q.orderBy(QStringLiteral(" Order By CursosRealizados.Empresa, Registro.Funcionario"));
    else if (ch.order == 2)
        q.orderBy(QStringLiteral("  Order By CursosRealizados.Empresa, ") + date);
    else
        q.orderBy(QStringLiteral(" Order By CursosRealizados.Empresa, CursosRealizados.Numero"));
    return q;
}

} // namespace

// Opened and printed by the shared listing window (`TForm56.FormShow`, "Imprimir" `TForm56.sButton1Click`,
// "Gera PDF" `TForm56.sButton3Click`, the preview `TForm56.RelatorioPreviewFormCreate`).
ListingConfig Listings::courses()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm56");
    c.caption = QStringLiteral("Relação de cursos realizados e pendentes");
    c.title = QStringLiteral("RELAÇÃO DE CURSOS");
    c.landscape = true;
    c.printTime = true;
    c.framed = true;
    c.filters.company = true;
    c.filters.period = true;
    c.filters.periodEmpty = true;
    c.filters.periodLabel = QStringLiteral("Período de realização/vencimento");
    c.filters.status = true;
    c.filters.orderLabel = QStringLiteral("Ordenação do relatório");
    c.orders = {{QStringLiteral("Empresa, Matrícula"), {}}, {QStringLiteral("Empresa, Nome"), {}}, {QStringLiteral("Empresa, Data"), {}}};
    c.statement = coursesStatement;
    c.groups = {{QStringLiteral("Empresa"), QStringLiteral("Empresa:"), {}, QStringLiteral("Nº de funcionários da empresa")}};
    c.columns = {{QStringLiteral("Numero"), QStringLiteral("Matrícula"), 20},
                 {QStringLiteral("funcionario"), QStringLiteral("Funcionário"), 70},
                 {QStringLiteral("Curso"), QStringLiteral("Curso"), 70},
                 {QStringLiteral("RealizadoPor"), QStringLiteral("Realizado por"), 50},
                 {QStringLiteral("CargaHoraria"), QStringLiteral("CH"), 15, {}, Align::Right},
                 {QStringLiteral("DataConclusao"), QStringLiteral("Dt Conclusão"), 22, Formats::ShortDate, Align::Center},
                 {QStringLiteral("DtVencimento"), QStringLiteral("Dt Vencto"), 22, Formats::ShortDate, Align::Center}};
    // Counts of course rows: an employee with two courses counts twice.
    c.countField = QStringLiteral("Numero");
    c.countCaption.clear();
    c.summaryCaption = QStringLiteral("Nº de funcionários do Grupo");
    c.captionLeft = true;
    c.captionText = [](const ListingWindow &w, const ListingChoice &ch) {
        return periodCaption(w.fromDate()->text(), w.toDate()->text()) + statusSuffix(ch.status)
               + (typeOf(w) == 1 ? QStringLiteral(" Tipo: Vencimento") : QStringLiteral(" Tipo: Realização"));
    };
    // The pattern has to keep the shape of captionText: period in %1 and %2, status suffix in %3,
    // type in %4. The sources below are listed in that order, one for each placeholder, so a new
    // caption part needs a change in all three places.
    c.captionPattern = periodCaption(QStringLiteral("%1"), QStringLiteral("%2")) + QStringLiteral("%3%4");
    c.captionSources = {QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("date:dd/mm/yyyy"), statusSuffixSources(), QStringLiteral("oneof: Tipo: Vencimento| Tipo: Realização")};
    c.extend = [](ListingWindow &w) {
        auto *box = new QGroupBox(QStringLiteral("Tipo de relatório"), &w);
        auto *row = new QHBoxLayout(box);
        // The group is a child of the box, which is a child of the window; findChild searches the
        // whole tree and so reaches it by name from typeOf.
        auto *group = new QButtonGroup(box);
        group->setObjectName(QStringLiteral("TipoRelatorio"));
        for (const QString &caption : {QStringLiteral("Realização"), QStringLiteral("Vencimento")}) {
            auto *b = new QRadioButton(caption, box);
            // The group's size before the button joins serves as its id: 0 for "Realização", then
            // 1 for "Vencimento", the values typeOf returns.
            group->addButton(b, int(group->buttons().size()));
            row->addWidget(b);
        }
        group->button(0)->setChecked(true);
        w.filterArea()->addRow(box);
    };
    return c;
}
