/*
 * Describes the report of meals per employee to the general listing window and registers the
 * openers of both meal windows. mealListing fills a configuration with the select, the columns and
 * a set of callbacks; these add a period and an employee choice to the window, check the period,
 * bind it to the query and fill the caption before printing. The callbacks share no variables:
 * they find the date edits again by object name, so the names given when the edits are created
 * hold the parts together.
 */
#include "events/meals/meal_listing.h"

#include "core/commands/command_registry.h"
#include "core/listing/listing_window.h"
#include "core/output/document_formats.h"
#include "core/output/listing_filter.h"
#include "events/choice/employee_choice.h"
#include "events/meals/meal_window.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include "platform/report/layout/catalogue.h"

namespace {
// The same name as the className of the configuration below and as the opener registered at the
// end.
const Report::Catalogued mealListingPrinted{"TForm64"};
} // namespace

namespace Meals {

namespace {

// Gives null when no edit has that name, and the callbacks use the result directly, so the names
// they pass must match those set in extend.
DateEdit *dateOf(ListingWindow &w, const char *name)
{
    return w.findChild<DateEdit *>(QString::fromLatin1(name));
}

} // namespace

ListingConfig mealListing()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm64");
    c.caption = QStringLiteral("Relação de Refeições no Período");
    c.title = QStringLiteral("CONTROLE DE REFEIÇÕES");
    c.landscape = true;
    c.filters.company = true;
    c.filters.companyAllAt = AllEntryAt::None;
    // The conditions use the aliases of the base select, s for the summed meals and r for the
    // employee; renaming one there breaks these texts.
    c.filters.companyCondition = QStringLiteral("(s.Empresa = :vEmpresa)");
    c.filters.sector = true;
    c.filters.sectorCondition = QStringLiteral("(r.lotacao = :lotacao)");
    c.filters.sectorLabel = QStringLiteral("Local de trabalho");
    c.filters.sectorAllEntry = QStringLiteral("Todos os locais de trabalho");
    // The meals are summed per employee of a company inside the period first, so every employee
    // gives one line whatever his days held.
    // The selection (`TForm64.Filtro`).
    c.baseSelect = QStringLiteral(
        "select s.Matricula, s.Empresa, r.funcionario, r.cargo, r.lotacao, r.admissao, s.DesjejumM, s.Almoco, "
        "s.DesjejumT, s.Janta, s.Ceia, s.Ticket, s.Valor from (select Matricula, Empresa, sum(DesjejumM) as DesjejumM, "
        "sum(Almoco) as Almoco, sum(DesjejumT) as DesjejumT, sum(Janta) as Janta, sum(Ceia) as Ceia, "
        "sum(Ticket) as Ticket, sum(Valor) as Valor from refeicao where (data between :vRefeicaoDe and :vRefeicaoAte) "
        "group by Matricula, Empresa) s join registro r on (r.numero = s.Matricula) and (r.Empresa = s.Empresa) "
        "where (r.DtDesligamento is null)");
    // The select already ends in a where clause, so further conditions have to be joined to it
    // with "and"; a second where would be invalid SQL.
    c.baseHasWhere = true;
    using Report::Align;
    // The first text of each entry names a column of the select above, so the two change together.
    // Empresa is selected but has no column here. The widths add up to 17 + 60 + 35 + 35 + 18 + 6
    // x 14 + 24 = 273.
    c.columns = {{QStringLiteral("Matricula"), QStringLiteral("MATRÍC"), 17},
                 {QStringLiteral("funcionario"), QStringLiteral("NOME"), 60},
                 {QStringLiteral("cargo"), QStringLiteral("CARGO"), 35},
                 {QStringLiteral("lotacao"), QStringLiteral("SETOR"), 35},
                 {QStringLiteral("admissao"), QStringLiteral("Admissão"), 18, Formats::Date},
                 {QStringLiteral("DesjejumM"), QStringLiteral("DJM"), 14, Formats::Whole, Align::Right, true},
                 {QStringLiteral("Almoco"), QStringLiteral("ALM"), 14, Formats::Whole, Align::Right, true},
                 {QStringLiteral("DesjejumT"), QStringLiteral("DJT"), 14, Formats::Whole, Align::Right, true},
                 {QStringLiteral("Janta"), QStringLiteral("JAN"), 14, Formats::Whole, Align::Right, true},
                 {QStringLiteral("Ceia"), QStringLiteral("CEIA"), 14, Formats::Whole, Align::Right, true},
                 {QStringLiteral("Ticket"), QStringLiteral("TIC"), 14, Formats::Whole, Align::Right, true},
                 {QStringLiteral("Valor"), QStringLiteral("VALOR"), 24, Formats::Money, Align::Right, true}};
    c.summaryCaption = QStringLiteral("Totais........................");
    // Everything created here gets a parent inside the window, which therefore deletes it; nothing
    // has to be kept or freed by the configuration.
    c.extend = [](ListingWindow &w) {
        auto *row = new QWidget(&w);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *from = new DateEdit(row);
        auto *to = new DateEdit(row);
        // These two names are what dateOf looks for in check, conditions and beforePrint.
        from->setObjectName(QStringLiteral("RefeicaoDe"));
        to->setObjectName(QStringLiteral("RefeicaoAte"));
        h->addWidget(from);
        h->addWidget(new QLabel(QStringLiteral("a"), row));
        h->addWidget(to);
        h->addStretch();
        w.filterArea()->addRow(QStringLiteral("Período da frequencia"), row);
        // The company is asked for through a function, so the choice can read the one selected at
        // that moment and not the one shown when the window was built. The captured window is also
        // the parent and outlives the choice.
        w.filterArea()->addRow(new EmployeeChoice([&w] { return w.companyList()->currentText(); }, &w));
    };
    c.check = [](ListingWindow &w) { return periodGiven(dateOf(w, "RefeicaoDe"), dateOf(w, "RefeicaoAte"), &w); };
    // Both dates must be bound on every run, because their placeholders sit in the fixed part of
    // the select, inside the subquery that sums the meals.
    c.conditions = [](ListingWindow &w, ListingQuery &q) {
        q.bind(QStringLiteral("vRefeicaoDe"), dateOf(w, "RefeicaoDe")->date());
        q.bind(QStringLiteral("vRefeicaoAte"), dateOf(w, "RefeicaoAte")->date());
        const auto *employee = w.findChild<EmployeeChoice *>();
        // Without a chosen employee no condition is added and the listing covers them all. The
        // company placeholder has a name of its own because the company filter's :vEmpresa can
        // stand in the same statement.
        if (employee && employee->selected())
            q.where(QStringLiteral("(s.Matricula = :vMatricula) and (s.Empresa = :vEmpresaEscolhida)"),
                    {{QStringLiteral("vMatricula"), employee->number()},
                     {QStringLiteral("vEmpresaEscolhida"), employee->company()}});
        // The number comes last so that two employees of one company with the same name keep a
        // fixed order.
        q.orderBy(QStringLiteral(" order by s.Empresa, r.funcionario, s.Matricula"));
    };
    c.captionPattern = QStringLiteral("Período: %1 a %2    Empresa: %3");
    // One source for each of the pattern's three places, in the same order as the values
    // beforePrint hands over: start, end, company.
    c.captionSources = {QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("empresas.NomeEmpresa")};
    c.beforePrint = [](ListingWindow &w, Report::Run &run) {
        run.fill(QStringLiteral("Legenda"), {dateOf(w, "RefeicaoDe")->text(), dateOf(w, "RefeicaoAte")->text(),
                                             w.companyList()->currentText()});
    };
    return c;
}

void registraJanelas()
{
    // The configuration is built inside the opener, so each opening gets a fresh one.
    Commands::registerOpener(QStringLiteral("TForm64"), [](QWidget *) { Commands::openModal<ListingWindow>(mealListing()); });
    Commands::registerOpener(QStringLiteral("TForm62"), [](QWidget *) { Commands::openModal<TForm62>(); });
}

} // namespace Meals
