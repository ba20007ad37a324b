/*
 * Sets up one window that serves four employee listings, chosen by a mode number kept in the
 * working context and not by the user. That number is the common index of the kinds, the window
 * captions and the export sheet names, so these lists have to stay in the same order. Each mode
 * starts from base and adds its own statement, columns and totals; modes 0 and 3 share most of
 * theirs through serviceListing. Calculated columns are added to the fetched rows by computeRows,
 * so that layout and export can name them like stored ones.
 */
#include "core/listing/row_columns.h"
#include "platform/dataset/connections/main_connection.h"
#include "reports/listings/listing_windows.h"
#include "reports/listings/service_time.h"

#include "core/context/working_context.h"
#include "core/listing/listing_layout_builder.h"
#include "core/listing/listing_window.h"
#include "core/output/dataset_exporter.h"
#include "core/output/document_formats.h"
#include "core/output/listing_filter.h"
#include "events/rules/vacation_pay_rule.h"
#include "events/vacations/vacation_pay.h"
#include "platform/base/clock.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/layout/builder.h"

#include <QButtonGroup>
#include <QComboBox>
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued employeesListingPrinted{"TForm31"};
} // namespace

namespace {

using Report::Align;

int modeOf(const ListingWindow &)
{
    // A number outside 0 to 3, such as -1 or 4, becomes 0, so the result can index the four-entry
    // lists below without a further check. The window parameter is there because kindOf is called
    // with one.
    const int mode = context().ModoListagem;
    return mode >= 0 && mode <= 3 ? mode : 0;
}

// Indexed by the mode; the order has to match c.kinds in employeesByCompany.
const QStringList captions = {
    QStringLiteral("Relação de funcionários por empresas"),
    QStringLiteral("Relação de funcionários por empresas - férias"),
    QStringLiteral("Relação de funcionários simples - tempo de serço"),
    QStringLiteral("Relação de funcionários pelo tempo de serço"),
};

// The company, the status and the sector, in that order, as every mode filters them.
void addFilters(ListingQuery &q, const ListingChoice &c, const QString &prefix)
{
    // The prefix is pasted directly before the column names, so a table prefix must bring its own
    // dot: "Registro." gives "(Registro.Empresa = :vEmpresa)", an empty one gives "(Empresa =
    // :vEmpresa)".
    q.company(c.company, QStringLiteral("(%1Empresa = :vEmpresa)").arg(prefix));
    q.status(c.status, prefix + QStringLiteral("DtDesligamento"));
    q.sector(c.sector, QStringLiteral("(%1lotacao = :lotacao)").arg(prefix));
}

// Starting point of each mode and of the window's own configuration. The summary and count
// captions are cleared because the modes that print totals place their own labels and counts
// through addCounts.
ListingConfig base()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm31");
    c.printTime = true;
    c.summaryCaption.clear();
    c.countCaption.clear();
    c.captionText = [](const ListingWindow &, const ListingChoice &ch) { return statusCaption(ch.status); };
    c.captionPattern = QStringLiteral("%1");
    c.captionSources = {Listing::statusSources()};
    return c;
}

// The group breaks whenever Empresa changes from one row to the next, so a statement used with it
// has to sort by company first. The footer text is only a label; addCounts places the figure
// beside it.
ListingGroup companyGroup(const QString &footer)
{
    return {QStringLiteral("Empresa"), QStringLiteral("Empresa:"), {}, footer};
}

// Modes 0 and 3: the employees with their length of service worked out from their dates.
// The length of service of each row (`TForm31.QListaCalcFields`).
void addServiceTime(Report::TableSource &rows)
{
    // Read once, so that all rows are measured against the same day even if the work runs past
    // midnight.
    const QDate today = Clock::today();
    // The callback returns one value for each column named in the list, here just tempo. An
    // employee without a dismissal date passes an invalid QDate as the second argument, with today
    // following as the third.
    RowColumns::add(rows, {QStringLiteral("tempo")}, [&](const RowColumns::Row &row) {
        return QVariantList{ServiceTime::of(row(QStringLiteral("Admissao")).toDate(),
                                            row(QStringLiteral("DtDesligamento")).toDate(), today)};
    });
}

ListingQuery listStatement(const ListingChoice &c)
{
    // Feeds modes 0 and 3, so it selects more than either prints. addServiceTime needs Admissao
    // and DtDesligamento, and the footers sum Salario even in mode 3, which has no salary column.
    ListingQuery q(QStringLiteral("Select Numero, Funcionario, Admissao, Empresa, lotacao, Cargo, Salario, Adicional, "
                                  "DtDesligamento From registro"));
    addFilters(q, c, QString());
    q.orderBy(c.order == 1 ? QStringLiteral(" Order By Empresa,Funcionario") : QStringLiteral(" Order By Empresa,Numero"));
    return q;
}

// Counts and sums of the company footer and the summary, with the salary where a mode asks.
void addCounts(Report::Builder &b, bool salary, double salaryAt)
{
    // Group 0 is the company and -1 stands for the whole listing, which is why the footer and the
    // summary pass different numbers for the same field. Funcionario is counted once per row; the
    // modes calling this read the register alone, so rows and employees agree. When salary is
    // false, salaryAt is not used.
    const Report::Font bold{QStringLiteral("Arial"), 8, true};
    Report::BandBuilder foot = b.groupFooter(0, 5);
    foot.count(QStringLiteral("Funcionario"), 0, {52, 0.5, 14, 4}, bold, Align::Left);
    Report::BandBuilder sum = b.summary(6);
    sum.label(QStringLiteral("Nº de funcionários do Grupo"), {0, 0.5, 50, 4}, bold);
    sum.count(QStringLiteral("Funcionario"), -1, {52, 0.5, 14, 4}, bold, Align::Left);
    if (salary) {
        // Under the detail's salary, which ends short of the next column.
        foot.sum(QStringLiteral("Salario"), 0, {salaryAt, 0.5, 23.5, 4}, Formats::Money, bold, Align::Right);
        sum.sum(QStringLiteral("Salario"), -1, {salaryAt, 0.5, 23.5, 4}, Formats::Money, bold, Align::Right);
    }
}

// The landscape lists of every employee by company with his length of service, which start with
// who he is and where he works.
ListingConfig serviceListing(const QString &title)
{
    ListingConfig c = base();
    c.title = title;
    c.landscape = true;
    c.statement = [](const ListingWindow &, const ListingChoice &ch) { return listStatement(ch); };
    // Needed in mode 0 as well, although it prints no tempo column: the export of both modes lists
    // that field.
    c.computeRows = addServiceTime;
    // Eleven months and thirty days are the most a length of service names after its years.
    c.derived = {{QStringLiteral("tempo"), {QStringLiteral("years:registro.Admissao")}, QStringLiteral("%1 anos 11 meses 30 dias")}};
    c.groups = {companyGroup(QStringLiteral("Nº de funcionários da empresa"))};
    // Callers append their own columns after these four, which take up 18 + 70 + 45 + 45 = 178.
    // The salary position that employeesMode hands to addCounts rests on this sum.
    c.columns = {{QStringLiteral("Numero"), QStringLiteral("Matrícula"), 18},
                 {QStringLiteral("Funcionario"), QStringLiteral("Funcionário"), 70},
                 {QStringLiteral("lotacao"), QStringLiteral("Lotação /Setor"), 45},
                 {QStringLiteral("Cargo"), QStringLiteral("Cargo"), 45}};
    return c;
}

ListingConfig employeesMode()
{
    ListingConfig c = serviceListing(QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS"));
    c.columns += QList<ListingColumn>{{QStringLiteral("Salario"), QStringLiteral("Salário"), 25, Formats::Money, Align::Right},
                                      {QStringLiteral("Adicional"), QStringLiteral("Adicional"), 25},
                                      {QStringLiteral("Admissao"), QStringLiteral("Dt Admissão"), 20, Formats::ShortDate},
                                      {QStringLiteral("DtDesligamento"), QStringLiteral("Dt Demissão"), 20, Formats::ShortDate}};
    // Salario is the first column after the shared ones, so it starts at 178 and ends at 203. The
    // total placed there is 23.5 wide and ends at 201.5.
    c.extendLayout = [](Report::Builder &b) { addCounts(b, true, 178); };
    return c;
}

// Mode 1 exports each vacation's pay as the vacation record computes it: the calculated columns
// are worked out from the row's stored values (empty when the tables cannot be read).
const QStringList VacationPayColumns = {
    QStringLiteral("AbonoPecuniario"), QStringLiteral("TercoAbPec"), QStringLiteral("AliqINSS"),
    QStringLiteral("AliqINSSOutros"),  QStringLiteral("AliqIRRF"),   QStringLiteral("INSSOutros"),
    QStringLiteral("NumDias"),         QStringLiteral("Cosntitu"),   QStringLiteral("VlLiquido"),
    QStringLiteral("DescontoIR"),      QStringLiteral("InssFerias")};

void addVacationPay(Report::TableSource &rows)
{
    VacationPay::Tables tables;
    // The tables are read once for the whole listing. A failure does not stop the report: the flag
    // is tested for each row, before the calculator is used.
    const bool read = EventTables::tabelasFerias(mainConnection(), tables);
    const VacationPay::Calculator calculator(tables);
    const QDate today = Clock::today();
    // A missing result becomes a null QVariant, so the cell stays empty and does not show a zero
    // that could pass for a computed amount.
    const auto value = [](const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); };
    RowColumns::add(rows, VacationPayColumns, [&](const RowColumns::Row &row) {
        // Even without tables the row must supply one value for each added column, hence a list of
        // nulls of that length.
        if (!read)
            return QVariantList(VacationPayColumns.size());
        const VacationPay::Result r = calculator.calcula(EventTables::vacationRow(row), today);
        // The values are matched to VacationPayColumns by position alone. Adding, removing or
        // moving one means doing the same in that list, otherwise amounts end up under the wrong
        // names.
        return QVariantList{value(r.abonoPecuniario), value(r.tercoAbPec), value(r.aliqINSS),
                            value(r.aliqINSSOutros),  value(r.aliqIRRF),   value(r.inssOutros),
                            r.numDias ? QVariant(*r.numDias) : QVariant(), value(r.cosntitu),
                            value(r.vlLiquido),       value(r.descontoIR), value(r.inssFerias)};
    });
}

// Mode 1: each row is a vacation, not an employee, so someone with three vacations in range gives
// three rows under one employee heading.
ListingConfig vacationsMode()
{
    ListingConfig c = base();
    c.title = QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS - FÉRIAS");
    c.statement = [](const ListingWindow &, const ListingChoice &ch) {
        // Vacations belong to the employee of their own company: a number is unique only
        // within a company.
        ListingQuery q(QStringLiteral("Select Registro.Numero, Registro.Funcionario, Registro.Admissao, Registro.Empresa, "
                                      "Registro.lotacao, Ferias.*  from Registro, Ferias where (Registro.Numero = "
                                      "Ferias.Matricula) and (Registro.Empresa = Ferias.Empresa)"),
                       true);
        // The columns are qualified with their table because Empresa exists in both, and a bare
        // name would be ambiguous in the SQL.
        q.company(ch.company, QStringLiteral("(Registro.Empresa = :vEmpresa)"));
        // The limit applies to the start of the vacation and includes the day exactly three years
        // back. On 29 February, addYears falls back to 28 February when the target year has no
        // 29th. The summary text names the same three years, so change both together.
        q.where(QStringLiteral("(Ferias.DataDe >= :vData)"), {{QStringLiteral("vData"), Clock::today().addYears(-3)}});
        q.status(ch.status, QStringLiteral("Registro.DtDesligamento"));
        q.sector(ch.sector, QStringLiteral("(Registro.lotacao = :lotacao)"));
        // The employee group breaks on the number: namesakes never share a group.
        q.orderBy(ch.order == 1 ? QStringLiteral(" Order By Registro.Empresa, Registro.lotacao, Registro.Funcionario, "
                                                 "Registro.Numero, Ferias.DataDe DESC")
                                : QStringLiteral(" Order By Registro.Empresa, Registro.lotacao, Registro.Numero, "
                                                 "Ferias.DataDe DESC"));
        return q;
    };
    c.computeRows = [](Report::TableSource &rows) {
        // The vacation's own company column follows the employee's under the same name.
        const QStringList f = rows.fields();
        // The statement selects Registro.Empresa and then Ferias.*, which brings a second Empresa.
        // The first match only sets the flag and keeps its name; a later one becomes Empresa_1,
        // the name exportFields asks for. If the names already differ, there is a single match and
        // nothing is renamed. Case is ignored because databases may return column names in another
        // case than the SQL used.
        bool seen = false;
        for (int i = 0; i < f.size(); ++i)
            if (f[i].compare(QStringLiteral("Empresa"), Qt::CaseInsensitive) == 0) {
                if (seen)
                    RowColumns::rename(rows, i, QStringLiteral("Empresa_1"));
                seen = true;
            }
        addVacationPay(rows);
    };
    // The nesting repeats the sort of the statement: company, sector, employee. If the two part
    // ways, one sector or employee is broken into several groups. The last group compares the
    // number only and shows the name beside it.
    c.groups = {{QStringLiteral("Empresa"), QStringLiteral("Empresa:")},
                {QStringLiteral("lotacao"), QStringLiteral("Setor:"), {}, {}, true},
                {QStringLiteral("Numero"),
                 QStringLiteral("Empregado:"),
                 {{QStringLiteral("Numero"), {}, 16}, {QStringLiteral("Funcionario"), {}, 80}},
                 {},
                 true}};
    // Three columns form one period under a single heading: start date, a fixed "a" with no field
    // behind it, and end date.
    c.columns = {{QStringLiteral("DataDe"), QStringLiteral("Período"), 14, Formats::ShortDate},
                 {{}, {}, 4, {}, Align::Center, false, QStringLiteral("a")},
                 {QStringLiteral("DataAte"), {}, 16, Formats::ShortDate},
                 {QStringLiteral("Referencia"), QStringLiteral("Referência"), 20},
                 {QStringLiteral("Observacao"), QStringLiteral("Observação"), 90}};
    c.extendLayout = [](Report::Builder &b) {
        const Report::Font bold{QStringLiteral("Arial"), 8, true};
        // Group indexes start at 0, so 2 is the employee group; the admission date is printed once
        // in its heading and not on each vacation.
        Report::BandBuilder head = b.groupHeader(2);
        head.label(QStringLiteral("Dt admissão:"), {130, 0.5, 20, 4}, bold);
        head.field(QStringLiteral("Admissao"), {150, 0.5, 20, 4}, Formats::Date, bold);
        b.summary(6).label(QStringLiteral("OBS.: LISTAGEM DAS FÉRIAS GOZADAS NOS ÚLTIMOS 3 (TRÊS) ANOS, QUANDO APLICADO"),
                           {0, 1, 180, 4}, bold);
    };
    return c;
}

// Mode 2: the employees' document numbers, with no calculated columns and therefore no
// computeRows.
ListingConfig simpleMode()
{
    ListingConfig c = base();
    c.title = QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS");
    c.landscape = true;
    c.statement = [](const ListingWindow &, const ListingChoice &ch) {
        ListingQuery q(QStringLiteral("Select empresa, Numero, Funcionario, cic,identidade,pis From registro"));
        addFilters(q, ch, QString());
        q.orderBy(ch.order == 1 ? QStringLiteral(" Order By Empresa, Funcionario") : QStringLiteral(" Order By Empresa, Numero"));
        return q;
    };
    c.groups = {companyGroup(QStringLiteral("Nº de funcionários da empresa"))};
    c.columns = {{QStringLiteral("Numero"), QStringLiteral("Matrícula"), 20},
                 {QStringLiteral("Funcionario"), QStringLiteral("Funcionário"), 90},
                 {QStringLiteral("cic"), QStringLiteral("CPF"), 35},
                 {QStringLiteral("identidade"), QStringLiteral("RG"), 35},
                 {QStringLiteral("pis"), QStringLiteral("PIS"), 35}};
    // Counts employees but sums nothing, as this statement does not select Salario; the 0 is a
    // filler for the unused position.
    c.extendLayout = [](Report::Builder &b) { addCounts(b, false, 0); };
    return c;
}

ListingConfig serviceTimeMode()
{
    // Mode 3 adds 20 + 20 to the shared 178, so Tempo runs from 218 to 263. The salary total at
    // 230 is printed beneath it, between 230 and 253.5.
    ListingConfig c = serviceListing(QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS - TEMPO DE SERVIÇO"));
    c.columns += QList<ListingColumn>{{QStringLiteral("Admissao"), QStringLiteral("Dt Admissão"), 20, Formats::ShortDate},
                                      {QStringLiteral("DtDesligamento"), QStringLiteral("Dt Demissão"), 20, Formats::ShortDate},
                                      {QStringLiteral("tempo"), QStringLiteral("Tempo"), 45}};
    // The footer sums the salary of the company, which the detail does not show.
    c.extendLayout = [](Report::Builder &b) { addCounts(b, true, 230); };
    return c;
}

// The export's columns: those of the statement, in the order the listing's fields are kept.
QStringList exportFields(int mode, const Report::TableSource &rows)
{
    // Both modes share one statement and one computeRows, hence one field list. tempo is not a
    // column of the table: it is there only once addServiceTime has run on the rows.
    if (mode == 0 || mode == 3)
        return {QStringLiteral("Empresa"), QStringLiteral("Admissao"), QStringLiteral("Adicional"), QStringLiteral("lotacao"),
                QStringLiteral("DtDesligamento"), QStringLiteral("Numero"), QStringLiteral("Funcionario"),
                QStringLiteral("Cargo"), QStringLiteral("tempo"), QStringLiteral("Salario")};
    if (mode == 1)
        // The vacation listing's fields in the order it keeps them, the memo `Observa` left out.
        return {QStringLiteral("Registro"),       QStringLiteral("Referencia"),    QStringLiteral("Observacao"),
                QStringLiteral("DataDe"),         QStringLiteral("DataAte"),       QStringLiteral("Admissao"),
                QStringLiteral("Empresa_1"),      QStringLiteral("RelatoDe"),      QStringLiteral("RelatoAte"),
                QStringLiteral("lotacao"),        QStringLiteral("Numero"),        QStringLiteral("Funcionario"),
                QStringLiteral("Matricula"),      QStringLiteral("Empresa"),       QStringLiteral("DSR"),
                QStringLiteral("Insalubridade"),  QStringLiteral("Premios"),       QStringLiteral("AjudaCusto"),
                QStringLiteral("AbonoHabitual"),  QStringLiteral("DescAdiantados"), QStringLiteral("AbonoPecuniario"),
                QStringLiteral("TercoAbPec"),     QStringLiteral("Adiantamento13"), QStringLiteral("AliqINSS"),
                QStringLiteral("AliqINSSOutros"), QStringLiteral("AliqIRRF"),      QStringLiteral("INSSOutros"),
                QStringLiteral("NumDias"),        QStringLiteral("DiasAbono"),     QStringLiteral("NumDep"),
                QStringLiteral("Solicitacao"),    QStringLiteral("VlRemunera"),    QStringLiteral("Cosntitu"),
                QStringLiteral("Descontos"),      QStringLiteral("Adiantamentos"), QStringLiteral("VlLiquido"),
                QStringLiteral("VlMediaExtra"),   QStringLiteral("DescontoIR"),    QStringLiteral("AdNoturno"),
                QStringLiteral("Periculosidade"), QStringLiteral("InssFerias")};
    // Mode 2 arrives here and exports its fields in the order its statement selects them.
    QStringList fields = rows.fields();
    fields.removeIf([](const QString &f) { return f.compare(QStringLiteral("Observa"), Qt::CaseInsensitive) == 0; });
    return fields;
}

} // namespace

// The shared listing window opens and closes it (`TForm31.FormShow`, `TForm31.FormClose`) and prints it:
// "Imprimir" (`TForm31.sButton1Click`), "Gera PDF" (`TForm31.sButton3Click`), "Exporta Excel" (`TForm31.sButton4Click`).
ListingConfig Listings::employeesByCompany()
{
    ListingConfig c = base();
    c.caption = QStringLiteral("Relação de funcionários por empresa");
    c.filters.company = true;
    c.filters.status = true;
    c.filters.sector = true;
    c.filters.sectorLabel = QStringLiteral("Lotação/Setor de trabalho");
    c.filters.orderLabel = QStringLiteral("Ordenação do relatório");
    // The position is the order number that the statements test: 1 sorts by name, anything else by
    // number.
    c.orders = {{QStringLiteral("Matrícula"), {}}, {QStringLiteral("Nome"), {}}};
    // The positions are the mode numbers that modeOf returns, so a new mode needs an entry here,
    // in captions and in the sheet list, and a wider range in modeOf.
    c.kinds = {employeesMode(), vacationsMode(), simpleMode(), serviceTimeMode()};
    // The mode is read whenever it matters: the window never changes it.
    c.kindOf = modeOf;
    c.onShow = [](ListingWindow &w) { w.setWindowTitle(captions[modeOf(w)]); };
    c.exportCaption = QStringLiteral("Exporta Excel");
    c.exportRows = [](ListingWindow &w, const Report::TableSource &rows, QString *path) {
        static const QStringList sheets = {QStringLiteral("QLista"), QStringLiteral("QFerias"),
                                           QStringLiteral("qSimples"), QStringLiteral("QLista")};
        // One reading of the mode serves both the field list and the sheet name, so the two cannot
        // disagree. Modes 0 and 3 share a sheet name just as they share a statement.
        const int mode = modeOf(w);
        return exportDataset(rows, exportFields(mode, rows), sheets[mode], path);
    };
    return c;
}
