/*
 * Describes the listing of union contributions as one configuration (query, filters, grouping,
 * printed and exported columns) that the generic listing window runs. Its callbacks form a chain:
 * extend builds the extra filter widgets and names them, extraChoice finds them by those names and
 * turns them into plain values, and choiceConditions turns these values into conditions on the
 * query. A name or key changed in one of them must change in the others. A button in the filter
 * area also opens the contribution generator.
 */
#include "events/union/contributions_listing.h"

#include "core/commands/command_registry.h"
#include "core/listing/listing_choice.h"
#include "core/listing/listing_window.h"
#include "core/output/listing_filter.h"
#include "events/union/contribution_types.h"
#include "events/union/generator_window.h"
#include "platform/dataset/statements/statement.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued contributionsListingPrinted{"TForm84"};
} // namespace

namespace UnionWindows {

namespace {

// The part after the semicolon is for negative amounts, so -1234.5 shows in parentheses instead of
// with a minus sign.
const QString Money = QStringLiteral("#,0.00;(#,0.00)");
const QString Date = QStringLiteral("dd/mm/yyyy");

QComboBox *list(ListingWindow &w, const QString &name, const QString &allEntry, const QString &sql)
{
    auto *c = new QComboBox(&w);
    c->setObjectName(name);
    // The first entry added becomes the current one, so the list starts on "all"; it is also the
    // only entry when the query fails.
    c->addItem(allEntry);
    Statement q(sql);
    if (q.exec().ok())
        while (q.next())
            c->addItem(q.value(0).toString());
    return c;
}

QButtonGroup *radios(ListingWindow &w, const QString &name, const QStringList &captions, int checked, QFormLayout *form,
                     const QString &label)
{
    auto *box = new QWidget(&w);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    auto *group = new QButtonGroup(box);
    group->setObjectName(name);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], box);
        // The id is the position in `captions`, and checked() returns it: the second button
        // answers 1.
        group->addButton(b, i);
        h->addWidget(b);
        b->setChecked(i == checked);
    }
    form->addRow(label, box);
    return group;
}

QString text(const ListingWindow &w, const char *name)
{
    const auto *c = w.findChild<QComboBox *>(QLatin1String(name));
    return c ? c->currentText() : QString();
}

int checked(const ListingWindow &w, const char *name)
{
    const auto *g = w.findChild<QButtonGroup *>(QLatin1String(name));
    return g ? g->checkedId() : 0;
}

} // namespace

ListingConfig relacaoContribuicoes()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm84");
    c.caption = QStringLiteral("Relação de Contribuições Sindicais");
    c.title = QStringLiteral("RELAÇÃO DE CONTRIBUIÇÕES AO SINDICATO");
    c.printTime = true;
    c.captionLeft = true;
    // Names and type descriptions come with the rows, from joins.
    // The listing query (`TForm84.Filtro`).
    c.baseSelect = QStringLiteral(
        "select c.*, r.funcionario as Empregado, t.Descricao as Descreve from ContribSindicais c "
        "left join registro r on r.numero = c.Matricula and r.Empresa = c.Empresa "
        "left join tipocontrib t on t.Tipo = c.Tipo where (c.Numero > 0 )");
    // The select above already has its where clause, so further conditions must be added to that
    // one. Its left joins keep a contribution whose employee or type has no row, with the name
    // left empty; the employee is matched by company as well as by number.
    c.baseHasWhere = true;
    c.derived = {{QStringLiteral("Empregado"), {QStringLiteral("registro.funcionario")}},
                 {QStringLiteral("Descreve"), {QStringLiteral("tipocontrib.Descricao")}}};
    c.filters.company = true;
    c.filters.companyAllAt = AllEntryAt::None; // always one company, the first chosen
    c.filters.companyCondition = QStringLiteral("(c.Empresa = :vempresa)");
    c.filters.companyParam = QStringLiteral("vempresa");
    c.filters.period = true;
    c.filters.periodColumn = QStringLiteral("c.DataGuia");
    c.orders = {{QStringLiteral("Sindicato, referência e matrícula"), {QStringLiteral("Referencia"), QStringLiteral("Matricula")}}};
    c.groups = {{QStringLiteral("Sindicato"), QStringLiteral("Sindicato:"), {}, QStringLiteral("Total do Sindicato.......")}};
    // The widths add up to 190 (12 + 18 + 62 + 32 + 20 + 20 + 26); check the sum against the
    // page's body width before widening a column.
    c.columns = {{QStringLiteral("Referencia"), QStringLiteral("Ref."), 12},
                 {QStringLiteral("Matricula"), QStringLiteral("Matric."), 18},
                 {QStringLiteral("Empregado"), QStringLiteral("Nome"), 62},
                 {QStringLiteral("Descreve"), QStringLiteral("Tipo"), 32},
                 {QStringLiteral("DataGuia"), QStringLiteral("Data guia"), 20, Date},
                 {QStringLiteral("DataPagto"), QStringLiteral("Data pagto"), 20, Date},
                 {QStringLiteral("Valor"), QStringLiteral("Valor"), 26, Money, Report::Align::Right, true}};
    c.summaryCaption = QStringLiteral("Total do relatório..........");
    // Under the title the company has a line of its own, the period the line below it.
    c.extendLayout = [](Report::Builder &b) {
        Report::Band &header = b.layout().pageHeader;
        // Moves the Legenda line down by 4 to free the strip from 10 to 14 for the company line,
        // which is 4 high. The header grows by the same 4 to make room for both.
        for (Report::Element &e : header.elements)
            if (e.name == QLatin1String("Legenda"))
                e.rect.translate(0, 4);
        b.pageHeader(header.height + 4)
            .filled(QStringLiteral("LegendaEmpresa"), QStringLiteral("Empresa: %1"), {QStringLiteral("empresas.NomeEmpresa")},
                    {0, 10, b.layout().page.bodyWidth(), 4}, Report::Font{QStringLiteral("Arial"), 8});
    };
    c.beforePrint = [](ListingWindow &w, Report::Run &run) {
        // The company is taken from the window's list at print time; the name must match the
        // element added in extendLayout.
        run.fill(QStringLiteral("LegendaEmpresa"), {w.companyList()->currentText()});
    };
    c.exportTitle = QStringLiteral("Registros de Contribuições ao Sindicato");
    c.exportBlankRows = 1;
    // The spreadsheet export (`TForm84.sButton4Click`).
    c.exportCaption = QStringLiteral("Exporta");
    // Wider than the printed report: columns such as EstabilidadeDe, Dissidio and Observacao come
    // through the c.* of the select, so narrowing the select would take them away from the export.
    c.exportColumns = {{QStringLiteral("Empresa"), QStringLiteral("Empresa")},
                       {QStringLiteral("Matricula"), QStringLiteral("Matrícula")},
                       {QStringLiteral("Empregado"), QStringLiteral("Empregado")},
                       {QStringLiteral("Referencia"), QStringLiteral("Referência")},
                       {QStringLiteral("Sindicato"), QStringLiteral("Sindicato")},
                       {QStringLiteral("Valor"), QStringLiteral("Valor")},
                       {QStringLiteral("DataGuia"), QStringLiteral("Data Guia")},
                       {QStringLiteral("DataPagto"), QStringLiteral("Data Pagto")},
                       {QStringLiteral("Descreve"), QStringLiteral("Tipo")},
                       {QStringLiteral("EstabilidadeDe"), QStringLiteral("Estabilidade de")},
                       {QStringLiteral("EstabilidadeAte"), QStringLiteral("Estabilidade Até")},
                       {QStringLiteral("EstabFerias"), QStringLiteral("Estabilidade Férias")},
                       {QStringLiteral("Percentual"), QStringLiteral("Percentual")},
                       {QStringLiteral("ReajusteSalarial"), QStringLiteral("Reajuste Salarial")},
                       {QStringLiteral("Dissidio"), QStringLiteral("Dissídio")},
                       {QStringLiteral("Observacao"), QStringLiteral("Observação")}};
    c.extend = [](ListingWindow &w) {
        QFormLayout *form = w.filterArea();
        radios(w, QStringLiteral("periodo"), {QStringLiteral("Data da guia"), QStringLiteral("Data do pagto")}, 0, form,
               QStringLiteral("Filtro pela...."));
        // Offers the unions found in the contributions themselves, not those of a register, so an
        // entry stands for at least one contribution before the other filters apply.
        form->addRow(QStringLiteral("Sindicato"),
                     list(w, QStringLiteral("sindicato"), QStringLiteral("Todos os Sindicatos"),
                          QStringLiteral("select Distinct(Sindicato) from ContribSindicais order by Sindicato")));
        form->addRow(QStringLiteral("Referência"),
                     list(w, QStringLiteral("referencia"), QStringLiteral("Todas"),
                          QStringLiteral("select Distinct(referencia) from ContribSindicais order by referencia")));
        // Not built with list(), because an entry joins code and description. The code must come
        // first, as choiceConditions cuts it back out of the text.
        auto *tipos = new QComboBox(&w);
        tipos->setObjectName(QStringLiteral("tipo"));
        tipos->addItem(QStringLiteral("Todos os tipos"));
        for (const ContributionTypes::Type &t : ContributionTypes::all())
            tipos->addItem(t.tipo + QLatin1Char(' ') + t.descricao);
        form->addRow(QStringLiteral("Tipo"), tipos);
        // Starts on button 2, paid and unpaid together, which is also the value choiceConditions
        // assumes when none is given.
        radios(w, QStringLiteral("pagas"),
               {QStringLiteral("Somente não pagas"), QStringLiteral("Somente pagas"), QStringLiteral("Não pagas e pagas")},
               2, form, QStringLiteral("relacionar..."));
        auto *gera = new QPushButton(QStringLiteral("Gera contribuições"), &w);
        form->addRow(QString(), gera);
        // exec() returns only when the generator is closed, so the window can live on the stack of
        // this handler.
        QObject::connect(gera, &QPushButton::clicked, &w, [&w] {
            TForm89 generator(&w);
            generator.exec();
        });
    };
    // Reads the widgets into plain values, so that choiceConditions works from the choice alone
    // and does not touch the window.
    c.extraChoice = [](const ListingWindow &w) {
        return QVariantMap{
            {QStringLiteral("periodColumn"), checked(w, "periodo") == 1 ? QStringLiteral("c.DataPagto") : QStringLiteral("c.DataGuia")},
            {QStringLiteral("sindicato"), text(w, "sindicato")},
            {QStringLiteral("referencia"), text(w, "referencia")},
            {QStringLiteral("tipo"), text(w, "tipo")},
            {QStringLiteral("pagas"), checked(w, "pagas")}};
    };
    c.choiceConditions = [](ListingQuery &q, const ListingChoice &choice) {
        q.unlessAll(choice.extra.value(QStringLiteral("sindicato")).toString(), QStringLiteral("Todos"),
                    QStringLiteral("(c.Sindicato = :vsindicato)"), QStringLiteral("vsindicato"));
        q.unlessAll(choice.extra.value(QStringLiteral("referencia")).toString(), QStringLiteral("Todas"),
                    QStringLiteral("(c.Referencia = :vreferencia)"), QStringLiteral("vreferencia"));
        const QString tipo = choice.extra.value(QStringLiteral("tipo")).toString();
        // An entry is the code, a space and the description, so for type "S" the first character
        // binds "S". The "all" entry adds no condition.
        if (!tipo.isEmpty() && !tipo.startsWith(QLatin1String("Todos")))
            q.where(QStringLiteral("(c.Tipo = :vtipo)"), {{QStringLiteral("vtipo"), tipo.left(1)}});
        const int pagas = choice.extra.value(QStringLiteral("pagas"), 2).toInt();
        // 0 keeps the rows without a payment date and 1 those with one; 2 adds no condition and
        // lists both.
        if (pagas == 0)
            q.where(QStringLiteral("(c.DataPagto is Null)"));
        else if (pagas == 1)
            q.where(QStringLiteral("(c.DataPagto is not Null)"));
    };
    return c;
}

void registraTForm84()
{
    // Configuration and window are built at each opening and dropped when exec() returns, so
    // neither object carries a filter choice over to the next opening.
    Commands::registerOpener(QStringLiteral("TForm84"), [](QWidget *) {
        ListingWindow window(relacaoContribuicoes());
        window.exec();
    });
}

} // namespace UnionWindows
