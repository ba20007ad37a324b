/*
 * Describes one listing window that prints either of two reports on employees: the occurrences of
 * a period, or their changes of sector, job and salary. Listings::occurrences() sets up the shared
 * filters and adds a tick box, whose state picks the kind of report by its position in the list of
 * kinds. Both kinds build their SQL through the same statement(), differing in the table they
 * pass, and share the pieces of the caption. The history kind also has addPercentages() add the
 * two percentage columns that its detail line and company footer print.
 */
#include "core/listing/row_columns.h"
#include "reports/listings/employee_pick.h"
#include "reports/listings/listing_windows.h"
#include "reports/listings/status_suffix.h"

#include "core/context/working_context.h"
#include "core/listing/listing_window.h"
#include "core/output/document_formats.h"
#include "core/output/listing_filter.h"
#include "platform/format/formats.h"
#include "platform/report/layout/builder.h"
#include "platform/widgets/editors/date_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued occurrencesListingPrinted{"TForm80"};
} // namespace

namespace {

using Report::Align;

// Finds the tick by its object name, so the name here and the one set in occurrences() must stay
// the same, and the tick must be on the window before this runs.
bool history(const ListingWindow &w)
{
    return w.findChild<QCheckBox *>(QStringLiteral("Historico"))->isChecked();
}

ListingQuery statement(const ListingWindow &w, const ListingChoice &ch, const QString &table)
{
    // An inner join: a row whose number and company have no match in Registro is left out. The
    // table passed in needs Numero, Empresa and Data, which the join, the period and the orders
    // use.
    ListingQuery q(QStringLiteral("Select %1.*, Registro.funcionario, Registro.Lotacao From %1, Registro where "
                                  "(%1.Numero=Registro.Numero) and (%1.Empresa=Registro.Empresa)")
                       .arg(table),
                   true);
    q.company(ch.company, QStringLiteral("(Registro.Empresa = :vEmpresa)"));
    q.status(ch.status, QStringLiteral("Registro.DtDesligamento"));
    q.unlessAll(ch.sector, QStringLiteral("Todas"), QStringLiteral("(Registro.Lotacao = :vlotacao)"), QStringLiteral("vlotacao"));
    q.period(table + QStringLiteral(".Data"), ch.from, ch.to);
    // The picked employee comes from the working context, by number and company together. The
    // company is bound as vEmpresa2 because vEmpresa already belongs to the company filter above.
    if (employeeSelected(w))
        q.where(QStringLiteral("(%1.Numero = :vMatr) and (%1.Empresa = :vEmpresa2)").arg(table),
                {{QStringLiteral("vMatr"), context().MatriculaAtual}, {QStringLiteral("vEmpresa2"), context().EmpresaAtual}});
    // Picked by position, in the sequence of c.orders in occurrences(); an index out of range
    // falls back to the first. Each starts with the company, so that a company's rows stay
    // together for the group on Empresa.
    static const QStringList orders = {QStringLiteral(" Order By %1.Empresa, %1.Numero"),
                                       QStringLiteral(" Order By %1.Empresa, Registro.Funcionario"),
                                       QStringLiteral("  Order By %1.Empresa, %1.Data")};
    q.orderBy(orders.value(ch.order, orders.first()).arg(table));
    return q;
}

// A change of salary as a percentage of the salary before it, "10.000%"; none when there was no
// salary before (a division by zero would stop the listing).
QString percentage(double origin, double destination)
{
    if (origin == 0)
        return QString();
    // From 2000 to 1500 this gives 1500 * 100 / 2000 - 100 = -25, so a cut in salary prints as
    // negative.
    return Format::number(destination * 100 / origin - 100, Formats::ThreeDecimals) + QLatin1Char('%');
}

// The row's percentage, and its company's over the sums of the company's rows (the rows come
// ordered by company; the company footer reads its group's last row).
void addPercentages(Report::TableSource &rows)
{
    // The sums must be complete before a row is written, since each row carries its company's
    // final figure. With rows 1000 to 1100 and 2000 to 2000, the company gets 3100 * 100 / 3000 -
    // 100 = 3.333, not 5, the mean of 10 and 0.
    QHash<QString, std::pair<double, double>> sums;
    const int company = rows.indexOf(QStringLiteral("Empresa"));
    const int origin = rows.indexOf(QStringLiteral("SalarioOrigem"));
    const int destination = rows.indexOf(QStringLiteral("SalarioDestino"));
    for (const QVariantList &r : rows.rows()) {
        auto &s = sums[r.value(company).toString()];
        s.first += r.value(origin).toDouble();
        s.second += r.value(destination).toDouble();
    }
    RowColumns::add(rows, {QStringLiteral("Percentual"), QStringLiteral("PercentualGrupo")}, [&](const RowColumns::Row &row) {
        const auto &s = sums[row(QStringLiteral("Empresa")).toString()];
        return QVariantList{percentage(row(QStringLiteral("SalarioOrigem")).toDouble(), row(QStringLiteral("SalarioDestino")).toDouble()),
                            percentage(s.first, s.second)};
    });
}

// The caption with its variable parts open: %1 and %2 the dates, %3 the status, %4 the sector.
// captionSources() lists a source for each in this sequence, and captionOf() joins the same parts
// with the same three blanks, so the three change together.
const QString CaptionPattern = periodCaption(QStringLiteral("%1"), QStringLiteral("%2")) + QStringLiteral("%3   %4");
QStringList captionSources()
{
    return {QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("date:dd/mm/yyyy"), statusSuffixSources(), QStringLiteral("unidades.Unidade")};
}

QString captionOf(const ListingWindow &w, const ListingChoice &ch)
{
    return periodCaption(w.fromDate()->text(), w.toDate()->text()) + statusSuffix(ch.status) + QStringLiteral("   ")
           + ch.sector;
}

// Tick clear: the selection `TForm80.Filtro` and the report `Relatorio`.
ListingConfig occurrencesKind()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm80");
    c.title = QStringLiteral("RELAÇÃO DE OCORRÊNCIAS NO PERÍODO");
    c.printTime = true;
    c.captionLeft = true;
    c.summaryCaption.clear();
    c.statement = [](const ListingWindow &w, const ListingChoice &ch) { return statement(w, ch, QStringLiteral("Ocorrencias")); };
    c.captionText = captionOf;
    c.captionPattern = CaptionPattern;
    c.captionSources = captionSources();
    c.groups = {{QStringLiteral("Empresa"), QStringLiteral("Empresa:")}};
    c.columns = {{QStringLiteral("Numero"), QStringLiteral("Matrícula"), 18},
                 {QStringLiteral("funcionario"), QStringLiteral("Nome"), 60},
                 {QStringLiteral("Data"), QStringLiteral("Data"), 20, Formats::Date, Align::Center}};
    c.extendLayout = [](Report::Builder &b) {
        const Report::Font f{QStringLiteral("Arial"), 8};
        // The columns take 18 + 60 + 20 = 98, so the occurrence text starts at 100, clear of the
        // date, with its caption over it in the group header. The text may grow when it needs more
        // than one line.
        b.groupHeader(0).label(QStringLiteral("Ocorrência"), {100, 6.5, 95, 3.5}, Report::Font{QStringLiteral("Arial"), 7});
        b.detail().memo(QStringLiteral("Ocorrencia"), {100, 0, 95, 4}, f).grow = true;
        b.groupFooter(0, 2).line({0, 1, 197, 0});
    };
    return c;
}

// Tick set: the selection `TForm80.Filtro2` and the report `Historico`.
ListingConfig functionHistory()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm80");
    c.title = QStringLiteral("RELAÇÃO DE MUDANÇAS DE FUNÇÃO E LOTAÇÃO");
    c.landscape = true;
    c.printTime = true;
    c.captionLeft = true;
    c.summaryCaption.clear();
    c.statement = [](const ListingWindow &w, const ListingChoice &ch) { return statement(w, ch, QStringLiteral("HistoricoFS")); };
    c.computeRows = addPercentages;
    // A change between two salaries, each as large as an amount can be.
    for (const char *field : {"Percentual", "PercentualGrupo"})
        c.derived.push_back({QLatin1String(field), {QStringLiteral("historicofs.SalarioDestino:") + Formats::ThreeDecimals},
                             QStringLiteral("%1%")});
    c.captionText = captionOf;
    c.captionPattern = CaptionPattern;
    c.captionSources = captionSources();
    c.groups = {{QStringLiteral("Empresa"), QStringLiteral("Empresa:")}};
    const QString m = Formats::Money;
    // The widths fix the places used in extendLayout: 18 + 60 + 20 = 98 for the sector, 98 + 45 =
    // 143 for the job, 143 + 45 = 188 for the salary. When a width changes, the fixed places below
    // must change with it.
    c.columns = {{QStringLiteral("Numero"), QStringLiteral("Matrícula"), 18},
                 {QStringLiteral("funcionario"), QStringLiteral("Nome"), 60},
                 {QStringLiteral("Data"), QStringLiteral("Data"), 20, Formats::Date, Align::Center},
                 {QStringLiteral("SetorOrigem"), QStringLiteral("Setor de/para"), 45},
                 {QStringLiteral("CargoOrigem"), QStringLiteral("Cargo de/para"), 45},
                 {QStringLiteral("SalarioOrigem"), QStringLiteral("Salário de/para"), 28, m, Align::Right},
                 {QStringLiteral("Motivo"), QStringLiteral("Motivo"), 60}};
    c.extendLayout = [m](Report::Builder &b) {
        const Report::Font f{QStringLiteral("Arial"), 8}, bold{QStringLiteral("Arial"), 8, true};
        // The band is 8 high for two lines of 4: the columns print the values of origin, and those
        // of destination go at 4, under the same headings.
        Report::BandBuilder detail = b.detail(8);
        // Long sector and job names go on in lines under them, as the ones they came from do.
        detail.memo(QStringLiteral("SetorDestino"), {98, 4, 45, 4}, f);
        detail.memo(QStringLiteral("CargoDestino"), {143, 4, 45, 4}, f);
        detail.field(QStringLiteral("SalarioDestino"), {188, 4, 26.5, 4}, m, f, Align::Right);
        detail.label(QStringLiteral("Percentual"), {216, 4, 20, 4}, f);
        detail.field(QStringLiteral("Percentual"), {238, 4, 30, 4}, {}, f);
        Report::BandBuilder foot = b.groupFooter(0, 10);
        foot.label(QStringLiteral("Totais............"), {98, 0.5, 45, 4}, bold);
        foot.sum(QStringLiteral("SalarioOrigem"), 0, {188, 0.5, 26.5, 4}, m, bold, Align::Right);
        foot.sum(QStringLiteral("SalarioDestino"), 0, {188, 4.5, 26.5, 4}, m, bold, Align::Right);
        foot.label(QStringLiteral("Percentual......"), {216, 4.5, 22, 4}, bold);
        // A plain field, not a sum: each row of the company already holds the company's
        // percentage, and adding them up would multiply it by the number of rows.
        foot.field(QStringLiteral("PercentualGrupo"), {238, 4.5, 30, 4}, {}, bold);
    };
    return c;
}

} // namespace

// Opened and printed by the shared listing window (`TForm80.FormShow`, "Imprimir" `TForm80.sButton1Click`,
// "Gera PDF" `TForm80.sButton3Click`, the preview `TForm80.RelatorioPreviewFormCreate`, `TForm80.HistoricoPreviewFormCreate`).
ListingConfig Listings::occurrences()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm80");
    c.caption = QStringLiteral("Relação de Ocorrências");
    c.heading = QStringLiteral("Relação de ocorrências");
    c.filters.company = true;
    c.filters.sector = true;
    c.filters.sectorLabel = QStringLiteral("Lotação/Setor/unidade da empresa");
    c.filters.sectorAllEntry = QStringLiteral("Todas as unidades");
    c.filters.period = true;
    c.filters.periodEmpty = true;
    c.filters.periodLabel = QStringLiteral("Período da ocorrência");
    c.filters.status = true;
    c.filters.orderLabel = QStringLiteral("Ordenação do relatório");
    c.orders = {{QStringLiteral("Empresa, Matrícula"), {}}, {QStringLiteral("Empresa, Nome"), {}}, {QStringLiteral("Empresa, Data"), {}}};
    c.kinds = {occurrencesKind(), functionHistory()};
    // 0 and 1 are places in c.kinds, so the sequence there must not change alone.
    c.kindOf = [](const ListingWindow &w) { return history(w) ? 1 : 0; };
    c.extend = [](ListingWindow &w) {
        // "Selecionado"/"Todos" (`TForm80.RadioGroup3Click`) and the picker (`TForm80.SpeedButton3Click`).
        addEmployeeChoice(w, true);
        auto *tick = new QCheckBox(QStringLiteral("Histórico de mudanças de função e transferências"), &w);
        tick->setObjectName(QStringLiteral("Historico"));
        w.filterArea()->addRow(tick);
    };
    return c;
}
