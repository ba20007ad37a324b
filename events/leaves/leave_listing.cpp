#include "events/leaves/leave_listing.h"

#include "core/listing/listing_window.h"
#include "core/listing/row_columns.h"
#include "core/output/document_formats.h"
#include "core/output/listing_filter.h"
#include "events/choice/employee_choice.h"
#include "events/leaves/hours_away.h"
#include "events/rules/event_tables.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/widgets/editors/date_edit.h"

#include <QComboBox>
#include <QFormLayout>
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued leaveListingPrinted{"TForm58"};
} // namespace

namespace Leaves {

namespace {

const QString Minutes = QStringLiteral("MinutosFora");

// Days and hours are not stored: the data layer's leave-day routine gives the days, the clock
// time of the leave its minutes (an empty first day counts 0 days).
void addDays(Report::TableSource &rows)
{
    RowColumns::add(rows, {QStringLiteral("DiasLicenca"), QStringLiteral("DiasRetorno"), Minutes},
                    [](const RowColumns::Row &row) {
                        const QVariant h = row(QStringLiteral("HorasFora"));
                        const bool comHoras = h.isValid() && !h.isNull();
                        const EventTables::LeaveDays dias = EventTables::diasDeLicenca(
                            row(QStringLiteral("DataDe")).toDate(), row(QStringLiteral("DataAte")).toDate(),
                            row(QStringLiteral("DataRetorno")).toDate(), comHoras);
                        const int m = comHoras ? HoursAway::minutes(h) : -1;
                        return QVariantList{dias.licenca, dias.retorno, m >= 0 ? QVariant(m) : QVariant()};
                    });
}

// A totals line of `level` (-1: the whole listing): the count of leaves, the hours away (set
// before the band prints, in `hoursElement`) and the two sums of days, each after its caption and
// the sums under their columns.
void addTotals(Report::BandBuilder band, int level, const QString &countCaption, const QString &hoursElement,
               const QString &returnCaption)
{
    using Report::Align;
    const Report::Font font{QStringLiteral("Arial"), 8, true};
    band.height(5);
    band.label(countCaption, {0, 0.5, 35, 4}, font);
    band.count(QStringLiteral("Matricula"), level, {36, 0.5, 12, 4}, font, Align::Left);
    band.label(QStringLiteral("Horas licença:"), {60, 0.5, 22, 4}, font);
    // The hours of the rows added up: four figures of hours (a count's), the minutes under 60.
    band.filled(hoursElement, HoursAway::TextPattern, {QStringLiteral("count:licencas"), QStringLiteral("oneof:59")},
                {83, 0.5, 30, 4}, font);
    band.label(QStringLiteral("Nº dias licença:"), {113, 0.5, 29, 4}, font, Align::Right);
    // Room for the sums of a long listing.
    band.sum(QStringLiteral("DiasLicenca"), level, {143, 0.5, 22, 4}, Formats::Whole, font, Align::Left);
    band.label(returnCaption, {215, 0.5, 40, 4}, font, Align::Right);
    band.sum(QStringLiteral("DiasRetorno"), level, {256, 0.5, 22, 4}, Formats::Whole, font, Align::Left);
}

} // namespace

ListingConfig leaveListing()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm58");
    c.caption = QStringLiteral("Relação de licenças");
    c.heading = QStringLiteral("Relação de Licenças");
    c.filters.periodLabel = QStringLiteral("Período da licença");
    c.filters.orderLabel = QStringLiteral("Ordenação do relatório");
    c.title = QStringLiteral("RELAÇÃO DE LICENÇAS NO PERÍODO");
    c.landscape = true;
    c.printTime = true;
    c.filters.company = true;
    c.filters.companyCondition = QStringLiteral("(r.Empresa = :vEmpresa)");
    c.filters.status = true;
    c.filters.statusColumn = QStringLiteral("r.DtDesligamento");
    // Wholly inside the period: the first day from the start on (here), the last day up to the
    // end (the listing's own condition below).
    c.filters.period = true;
    c.filters.periodColumn = QStringLiteral("l.DataDe");
    // The columns the listing prints (the remarks, never printed, stay out).
    // The selection, run by both print buttons (`TForm58.Filtro`).
    c.baseSelect = QStringLiteral("select l.Matricula, l.Empresa, l.Data, l.DataDe, l.DataAte, l.DataRetorno, l.Abonada, "
                                  "l.GrupoCid, l.Descricao, l.Medico, l.Hospital, l.HorasFora, r.funcionario "
                                  "from licencas l join registro r on (l.Matricula = r.numero) and (l.Empresa = r.Empresa)");
    c.orders = {{QStringLiteral("Empresa, Matrícula"), {QStringLiteral("Matricula")}},
                {QStringLiteral("Empresa, Nome"), {QStringLiteral("funcionario")}},
                {QStringLiteral("Empresa, Data"), {QStringLiteral("DataDe")}}};
    // The totals lines are the listing's own (extendLayout): no caption of the pattern's.
    c.groups = {{QStringLiteral("Empresa"), QStringLiteral("Empresa:")}};
    c.summaryCaption.clear();
    using Report::Align;
    c.columns = {{QStringLiteral("Matricula"), QStringLiteral("Matrícula"), 16},
                 {QStringLiteral("funcionario"), QStringLiteral("Funcionário"), 48},
                 {QStringLiteral("Hospital"), QStringLiteral("Hospital"), 28},
                 {QStringLiteral("Data"), QStringLiteral("Dt registro"), 17, Formats::Date},
                 {QStringLiteral("DataDe"), QStringLiteral("De/Até"), 17, Formats::Date},
                 {QStringLiteral("DataAte"), QString(), 17, Formats::Date},
                 {QStringLiteral("DiasLicenca"), QStringLiteral("Nº dias"), 11, Formats::Whole, Align::Center, true},
                 {QStringLiteral("DataRetorno"), QStringLiteral("Dt retorno"), 17, Formats::Date},
                 {QStringLiteral("Medico"), QStringLiteral("Médico"), 28},
                 {QStringLiteral("GrupoCid"), QStringLiteral("CID/Descrição"), 20},
                 {QStringLiteral("Descricao"), QString(), 25},
                 {QStringLiteral("HorasFora"), QStringLiteral("H/Nº dias"), 12, Formats::Time, Align::Right},
                 {QStringLiteral("DiasRetorno"), QString(), 11, Formats::Whole, Align::Center, true}};
    c.computeRows = addDays;
    c.derived = {{QStringLiteral("DiasLicenca"), {QStringLiteral("days:licencas.DataDe|licencas.DataAte")}},
                 {QStringLiteral("DiasRetorno"), {QStringLiteral("days:licencas.DataAte|licencas.DataRetorno")}}};
    c.computedColumns = 3;
    c.conditions = [](ListingWindow &w, ListingQuery &q) {
        q.where(QStringLiteral("(l.DataAte <= :vAte)"), {{QStringLiteral("vAte"), w.toDate()->date()}});
        const auto *employee = w.findChild<EmployeeChoice *>();
        if (employee && employee->selected())
            q.where(QStringLiteral("(l.Matricula = :vMatricula) and (l.Empresa = :vEmpresaEscolhida)"),
                    {{QStringLiteral("vMatricula"), employee->number()},
                     {QStringLiteral("vEmpresaEscolhida"), employee->company()}});
    };
    c.extendLayout = [](Report::Builder &b) {
        addTotals(b.groupFooter(0), 0, QStringLiteral("Nº de funcionários:"), QStringLiteral("HorasEmpresa"),
                  QStringLiteral("Nº dias p/ retorno"));
        addTotals(b.summary(), -1, QStringLiteral("Nº de funcionários geral:"), QStringLiteral("HorasGeral"),
                  QStringLiteral("Nº dias p/ retorno:"));
    };
    // The company's hours start again at 0 in each group; the summary keeps every company's.
    c.beforePrint = [](ListingWindow &, Report::Run &run) {
        run.beforePrint(QStringLiteral("Grupo0Rodape"), [](Report::BandContext &ctx) {
            ctx.setText(QStringLiteral("HorasEmpresa"), HoursAway::text(int(ctx.sum(Minutes, 0))));
        });
        run.beforePrint(QStringLiteral("Sumario"), [](Report::BandContext &ctx) {
            ctx.setText(QStringLiteral("HorasGeral"), HoursAway::text(int(ctx.sum(Minutes, -1))));
        });
    };
    c.extend = [](ListingWindow &w) {
        auto *employee = new EmployeeChoice([&w] { return w.companyList()->currentText(); }, &w);
        w.filterArea()->addRow(employee);
    };
    return c;
}

} // namespace Leaves
