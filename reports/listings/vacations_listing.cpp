/*
 * Sets up the vacations listing with its three reports: vacations falling due in a period,
 * vacations taken from a date on, and vacations overdue today. Much of the setup is callbacks run
 * later with the listing window: `extend` adds the radio buttons and date fields, `kindOf` reads
 * the checked button, and the matching entry of `kinds` checks the dates, builds the query and
 * words the title or caption. Callbacks find the widgets by object name and button id, so `extend`
 * has to run before them. The query does not carry the concession dates or the length in days;
 * `addConcession` works them out for each row.
 */
#include "core/listing/row_columns.h"
#include "reports/listings/listing_column.h"
#include "reports/listings/listing_windows.h"

#include "core/listing/listing_window.h"
#include "core/output/document_formats.h"
#include "core/output/listing_filter.h"
#include "platform/base/clock.h"
#include "platform/dataset/statements/statement.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued vacationsListingPrinted{"TForm39"};
} // namespace

namespace {

using Report::Align;

// Indexed by the chosen order, so the entries must keep the sequence of `c.orders` in
// `vacations()`: the clerk's third choice, index 2, sorts by company, sector, name and acquisition
// date. Each entry starts with Empresa because the printed rows are grouped by company, and a
// group needs its rows next to each other.
const QStringList orderTexts = {
    QStringLiteral("Empresa, Numero, Lotacao, RelatoDe"),  QStringLiteral("Empresa, funcionario, RelatoDe"),
    QStringLiteral("Empresa, Lotacao, funcionario, relatoDe"), QStringLiteral("Empresa, Lotacao, RelatoDe, Funcionario"),
    QStringLiteral("Empresa, referencia, Funcionario"),     QStringLiteral("Empresa, RelatoDe"),
};

// Finds a date field by the object name that `extend` gave it. An unknown name yields a null
// pointer, which the callers below dereference unchecked, so a renamed field has to be renamed in
// each of them too.
DateEdit *dateEdit(const ListingWindow &w, const char *name)
{
    return w.findChild<DateEdit *>(QLatin1String(name));
}

QButtonGroup *kindChoice(const ListingWindow &w)
{
    return w.findChild<QButtonGroup *>(QStringLiteral("Tipo"));
}

// The head office's warning days before the concession period ends; 90 when unreadable.
int warningDays()
{
    Statement q(QStringLiteral("select TempoAvisoFerias from titular limit 1"));
    if (!q.exec().ok() || !q.next())
        return 90;
    return q.value(0).toInt(); // empty counts as 0
}

// The calculated fields of each row (`TForm39.qFeriasCalcFields`).
void addConcession(Report::TableSource &rows)
{
    // Read once here, so that the rows do not each run the query again.
    const int warning = warningDays();
    // The names and the values returned at the end of the row function go together by position:
    // days, start, end, limit. Change both lists together.
    RowColumns::add(rows,
                    {QStringLiteral("Tempo"), QStringLiteral("DataConDE"), QStringLiteral("DataConATE"),
                     QStringLiteral("DataLimite")},
                    [&](const RowColumns::Row &row) {
                        // Both ends count as vacation days, hence the added one: 1 March to 30
                        // March is 29 days apart and gives 30.
                        const QDate from = row(QStringLiteral("DataDe")).toDate();
                        const QDate to = row(QStringLiteral("DataAte")).toDate();
                        // A vacation without its end has no length yet.
                        const QVariant days = from.isValid() && to.isValid() ? QVariant(int(from.daysTo(to)) + 1) : QVariant();
                        const QDate acquired = row(QStringLiteral("RelatoAte")).toDate();
                        // These stay empty when the row has no valid end of its acquisition
                        // period, so the three date columns have no value rather than a wrong one.
                        QVariant start, end, limit;
                        if (acquired.isValid()) {
                            // The concession period starts the day after the acquisition period
                            // ends. With RelatoAte on 30 June 2023 and a warning of 90 days, the
                            // start is 1 July 2023, the end 365 days later is 30 June 2024, and
                            // the limit 275 days after the start is 1 April 2024.
                            const QDate s = acquired.addDays(1);
                            start = s;
                            end = s.addDays(365);
                            limit = s.addDays(365 - warning);
                        }
                        return QVariantList{days, start, end, limit};
                    });
}

// Joins each vacation to its employee, leaving out employees with a dismissal date, then narrows
// by report. Kind 0 wants acquisition periods that end between the two dates, both included, and
// kind 1 vacations that began on the given date or later. Any other kind wants acquisition periods
// that ended by today. Kinds 0 and 2 also need an empty DataDe, meaning that no vacation has been
// entered for the period. The casts drop any time of day, so that a whole day compares equal.
ListingQuery statementFor(const ListingWindow &w, const ListingChoice &ch, int kind)
{
    // Vacations belong to the employee of their own company.
    ListingQuery q(QStringLiteral("select Registro.numero,Registro.Funcionario,Registro.Admissao,Registro.Empresa,"
                                  "Registro.Lotacao,Ferias.DataDe,Ferias.DataAte,Ferias.Referencia,Ferias.RelatoDe,"
                                  "Ferias.RelatoAte, Ferias.solicitacao from Registro,Ferias where (Registro.Numero = "
                                  "Ferias.Matricula) and (Registro.Empresa = Ferias.Empresa) and (Registro.DtDesligamento "
                                  "is Null)"),
                   true);
    if (kind == 0)
        q.where(QStringLiteral("(cast(Ferias.RelatoAte as date) >= :Dat) and (cast(Ferias.RelatoAte as date) <= :Det) and "
                               "(Ferias.DataDe is null)"),
                {{QStringLiteral("Dat"), dateEdit(w, "DateEdit1")->date()},
                 {QStringLiteral("Det"), dateEdit(w, "DateEdit2")->date()}});
    else if (kind == 1)
        q.where(QStringLiteral("(cast(Ferias.DataDe as date) >= :Dat) and (Ferias.DataDe is not null)"),
                {{QStringLiteral("Dat"), dateEdit(w, "DateEdit3")->date()}});
    else
        q.where(QStringLiteral("(cast(Ferias.RelatoAte as date) <= :Det) and (Ferias.DataDe is null)"),
                {{QStringLiteral("Det"), Clock::today()}});
    q.company(ch.company, QStringLiteral("(Registro.Empresa = :Empresa)"), QStringLiteral("Empresa"));
    q.sector(ch.sector, QStringLiteral("(Registro.Lotacao = :Lotacao)"), QStringLiteral("Lotacao"));
    // An order outside the list, such as -1 for no choice, falls back to index 4, the same one
    // that `extend` checks at the start.
    const int order = ch.order >= 0 && ch.order < orderTexts.size() ? ch.order : 4;
    q.orderBy(QStringLiteral(" order by  ") + orderTexts[order]);
    return q;
}

// The part the three reports share; `vacations()` then adds each one's own checks and captions.
// The number `k` is copied into the statement callback, which runs long after this function has
// returned.
ListingConfig kind(int k, const QString &title, const QList<ListingColumn> &columns)
{
    ListingConfig c;
    c.className = QStringLiteral("TForm39");
    c.title = title;
    c.landscape = true;
    c.captionLeft = true;
    c.summaryCaption.clear();
    c.emptyMessage = QStringLiteral("Nenhum registro para o filtro");
    c.groups = {{QStringLiteral("Empresa"), QStringLiteral("Empresa:"), {}, {}, false, true}};
    c.columns = columns;
    c.statement = [k](const ListingWindow &w, const ListingChoice &ch) { return statementFor(w, ch, k); };
    c.computeRows = addConcession;
    // Tempo is computed in `addConcession` and is no field of the query, so the two dates it comes
    // from are named here.
    c.derived = {{QStringLiteral("Tempo"), {QStringLiteral("days:ferias.DataDe|ferias.DataAte")}}};
    // These listings print no logo and no company name.
    c.beforePrint = [](ListingWindow &, Report::Run &run) {
        run.setElementVisible(QStringLiteral("Logo"), false);
        run.setElementVisible(QStringLiteral("NomeEmpresa"), false);
    };
    return c;
}

// A narrow column without field or heading that prints the fixed word "a" (to) between two date
// columns, so that a period reads as one phrase. The date after it has an empty heading, since the
// heading of the first date stands for the pair.
ListingColumn a()
{
    return {{}, {}, 4, {}, Align::Center, false, QStringLiteral("a")};
}

} // namespace

// Opened, ordered and printed by the shared listing window (`TForm39.FormShow`, `TForm39.RadioGroup1Click`,
// "Imprimir" `TForm39.sButton1Click`, "Gera PDF" `TForm39.sButton3Click`, `TForm39.FormClose`).
ListingConfig Listings::vacations()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm39");
    c.caption = QStringLiteral("Relação de férias");
    c.filters.company = true;
    c.filters.companyAllAt = AllEntryAt::Last;
    c.filters.sector = true;
    c.filters.sectorAllAt = AllEntryAt::Last;
    c.filters.sectorLabel = QStringLiteral("Local de trabalho/Setor");
    c.filters.orderLabel = QStringLiteral("Ordenação");
    c.orders = {{QStringLiteral("Empresa, Matrícula, Lotação/Setor, Data aquisição"), {}},
                {QStringLiteral("Empresa, Nome empregado, Data aquisição"), {}},
                {QStringLiteral("Empresa, Lotação/Setor, Nome empregado, Data aquisição"), {}},
                {QStringLiteral("Empresa, Lotação/Setor, Data aquisição, Nome empregado"), {}},
                {QStringLiteral("Empresa, Referência, Nome empregado"), {}},
                {QStringLiteral("Empresa, Data aquisição "), {}}};
    const QString d = Formats::Date;
    ListingConfig due = kind(0, QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS COM FÉRIAS À VENCER"),
                             {col("numero", "MATRÍCULA", 16), col("Funcionario", "NOME", 55), col("Admissao", "ADMISSÃO", 18, d),
                              col("Lotacao", "LOCAL DE TRABALHO", 35), col("solicitacao", "SOLICITADA PARA", 22),
                              col("Referencia", "REF", 10), col("RelatoDe", "PERÍODO AQUISITIVO", 17, d), a(),
                              col("RelatoAte", "", 19, d), col("DataConDE", "PERÍODO CONCESSÃO", 17, d), a(),
                              col("DataConATE", "", 19, d), col("DataLimite", "LIMITE AVISO", 20, d)});
    // The period is checked before the report runs because `statementFor` puts both dates into the
    // query as they are.
    due.check = [](ListingWindow &w) {
        return periodGiven(dateEdit(w, "DateEdit1"), dateEdit(w, "DateEdit2"), &w,
                           QStringLiteral("Informe período do vencimento das férias"));
    };
    due.captionText = [](const ListingWindow &w, const ListingChoice &) {
        return periodCaption(dateEdit(w, "DateEdit1")->text(), dateEdit(w, "DateEdit2")->text());
    };
    // The pattern comes from the same function as the real caption, with the placeholders in place
    // of the dates, so the two cannot drift apart in wording.
    due.captionPattern = periodCaption(QStringLiteral("%1"), QStringLiteral("%2"));
    due.captionSources = {QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("date:dd/mm/yyyy")};
    ListingConfig taken = kind(1, QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS COM FÉRIAS GOZADAS A PARTIR DE "),
                               {col("numero", "MATRÍCULA", 16), col("Funcionario", "NOME", 60),
                                col("Lotacao", "LOCAL DE TRABALHO", 40), col("Referencia", "REF", 12),
                                col("RelatoDe", "PERÍODO AQUISITIVO", 17, d), a(), col("RelatoAte", "", 19, d),
                                col("DataDe", "GOZADAS", 17, d), a(), col("DataAte", "", 19, d),
                                {QStringLiteral("Tempo"), QStringLiteral("DIAS"), 12, Formats::Whole, Align::Right}});
    taken.check = [](ListingWindow &w) { return dateGiven(dateEdit(w, "DateEdit3"), &w, QStringLiteral("Informe data!")); };
    // The title ends "A PARTIR DE": the date follows it on its line, and the caption line stays empty.
    taken.captionText = [](const ListingWindow &, const ListingChoice &) { return QString(); };
    taken.captionPattern = QStringLiteral(" ");
    // Turns the fixed title into a pattern with the date at its end. The title is captured by
    // value, since `taken` is gone by the time the layout is built. The blank that ends the title
    // text separates it from the date.
    taken.extendLayout = [title = taken.title](Report::Builder &b) {
        for (Report::Element &e : b.layout().pageHeader.elements)
            if (e.name == QLatin1String("Titulo")) {
                e.pattern = title + QStringLiteral("%1");
                e.sources = {QStringLiteral("date:dd/mm/yyyy")};
            }
    };
    // This replaces the callback set by `kind()`, so the earlier one is captured first and called
    // from here; without that call the logo and company name would be printed again. The fill then
    // supplies the `%1` that `extendLayout` put into the title.
    taken.beforePrint = [hide = taken.beforePrint](ListingWindow &w, Report::Run &run) {
        hide(w, run);
        run.fill(QStringLiteral("Titulo"), {dateEdit(w, "DateEdit3")->text()});
    };
    ListingConfig overdue = kind(2, QStringLiteral("RELAÇÃO DE FUNCIONÁRIOS COM FÉRIAS VENCIDAS ATÉ"),
                                 {col("numero", "MATRÍCULA", 16), col("Funcionario", "NOME", 60),
                                  col("Admissao", "ADMISSÃO", 18, d), col("Lotacao", "LOCAL DE TRABALHO", 40),
                                  col("Referencia", "REF", 12), col("RelatoDe", "PERÍODO AQUISITIVO", 17, d), a(),
                                  col("RelatoAte", "", 19, d), col("DataConDE", "PERÍODO CONCESSÃO", 17, d), a(),
                                  col("DataConATE", "", 19, d), col("DataLimite", "DATA LIMITE", 20, d)});
    // No date is asked for in this report: the caption and the filter in `statementFor` both take
    // today from the clock, so this kind has no `check`.
    overdue.captionText = [](const ListingWindow &, const ListingChoice &) { return Formats::date(Clock::today()); };
    overdue.captionPattern = QStringLiteral("%1");
    overdue.captionSources = {QStringLiteral("today:dd/mm/yyyy")};
    // The position in this list, the button id given in `extend` and the number passed to `kind()`
    // must agree: 0 is due, 1 taken, 2 overdue.
    c.kinds = {due, taken, overdue};
    // `checkedId()` gives -1 while no button of the group is checked.
    c.kindOf = [](const ListingWindow &w) { return kindChoice(w)->checkedId(); };
    c.extend = [](ListingWindow &w) {
        auto *group = new QButtonGroup(&w);
        group->setObjectName(QStringLiteral("Tipo"));
        group->setExclusive(true);
        const auto radio = [&](int id, QHBoxLayout *row) {
            auto *b = new QRadioButton(&w);
            // The object names count from 1 while the ids count from 0: id 0 is RadioButton1.
            b->setObjectName(QStringLiteral("RadioButton%1").arg(id + 1));
            group->addButton(b, id);
            row->addWidget(b);
        };
        const auto date = [&](const char *name, QHBoxLayout *row) {
            auto *e = new DateEdit(&w);
            e->setObjectName(QLatin1String(name));
            e->setMaximumWidth(120);
            row->addWidget(e);
            return e;
        };
        auto *due = new QHBoxLayout;
        radio(0, due);
        due->addWidget(new QLabel(QStringLiteral("Férias a vencer no período de "), &w));
        DateEdit *first = date("DateEdit1", due);
        due->addWidget(new QLabel(QStringLiteral("a"), &w));
        date("DateEdit2", due);
        due->addStretch();
        auto *taken = new QHBoxLayout;
        radio(1, taken);
        taken->addWidget(new QLabel(QStringLiteral("Férias gozadas a partir de "), &w));
        DateEdit *from = date("DateEdit3", taken);
        taken->addStretch();
        auto *overdue = new QHBoxLayout;
        radio(2, overdue);
        overdue->addWidget(new QLabel(QStringLiteral("Férias vencidas"), &w));
        overdue->addStretch();
        // Each row goes in at the top and pushes the earlier ones down, so they are inserted last
        // to first: the clerk sees due, taken, overdue.
        w.filterArea()->insertRow(0, overdue);
        w.filterArea()->insertRow(0, taken);
        w.filterArea()->insertRow(0, due);
        // Choosing a report puts the cursor into its first date. The date field is also the
        // connection's context, so the connection ends with it. The overdue button has no date and
        // needs no such step.
        QObject::connect(group->button(0), &QAbstractButton::clicked, first, [first] { first->setFocus(); });
        QObject::connect(group->button(1), &QAbstractButton::clicked, from, [from] { from->setFocus(); });
        // The order starts on "Empresa, Referência, Nome empregado".
        w.orderChoice()->button(4)->setChecked(true);
    };
    return c;
}
