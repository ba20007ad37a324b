/*
 * Configures the listing of employees admitted, dismissed or on leave in a period, for the shared
 * listing window. There are ten kinds: five selections, each in a narrow and a wide form. The
 * layout of a kind holds one sub-report per section, and its beforePrint hook gives each
 * sub-report its rows just before printing. The names in sectionNames tie the layout, the title
 * band element and the data source together. The main report has a single dummy row and serves
 * only to carry the title band with the sub-reports.
 */
#include "reports/listings/listing_windows.h"

#include "core/listing/listing_window.h"
#include "core/output/document_formats.h"
#include "core/output/listing_filter.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/widgets/editors/date_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued admittedDismissedListingPrinted{"TForm44"};
} // namespace

namespace {

using Report::Align;

// The values index sectionNames here and the titles in addSection(), so the three orders must stay
// the same.
enum Section { Admitted, Dismissed, OnLeave };
// The sub-report and data source of each section.
const QStringList sectionNames = {QStringLiteral("admitidos"), QStringLiteral("demitidos"), QStringLiteral("afastados")};

// The position of a caption is the id of its radio button and the item passed to
// admittedDismissedKind(). Moving one means changing the titles, the section tests and nothing
// less.
const QStringList kindCaptions = {QStringLiteral("Admitidos, demitidos e afastados"), QStringLiteral("Admitidos e demitidos"),
                                  QStringLiteral("Admitidos"), QStringLiteral("Demitidos"), QStringLiteral("Afastados")};

// Register rows whose date in the given column falls in the period; the caller passes the
// admission or the dismissal column. Ordering by company first is required, because the section
// groups on Empresa and unordered rows would split a company into several groups.
ListingQuery employees(const ListingChoice &ch, const QString &column)
{
    ListingQuery q(QStringLiteral("Select * From Registro"));
    q.period(column, ch.from, ch.to);
    q.company(ch.company);
    q.orderBy(QStringLiteral(" order By Empresa, Numero "));
    return q;
}

// One row per employee on leave in the period, with his register values and the earliest start
// among the leaves that qualify, in one statement. A leave without a return date counts when it
// began on or before the period's end.
// The on-leave rows with their calculated fields (`TForm44.qAfastadosCalcFields`).
ListingQuery onLeave(const ListingChoice &ch)
{
    // The minimum, with the grouping added below, folds several leaves into one row: leaves begun
    // on 03/02 and 20/02 in a February listing give one row dated 03/02.
    ListingQuery inner(QStringLiteral("select Matricula, Empresa, min(DataDe) as datade from licencas"));
    // An empty date is bound as a null of date type. No SQL comparison with null is true, so
    // without a start date only the open leaves can qualify, and without an end date none do.
    const QVariant to = ch.to.isValid() ? QVariant(ch.to) : QVariant(QMetaType::fromType<QDate>());
    const QVariant from = ch.from.isValid() ? QVariant(ch.from) : QVariant(QMetaType::fromType<QDate>());
    // For 01/03 to 31/03, a leave begun on 05/03 counts whether or not it has a return date, and
    // one begun on 10/01 counts if it has none. The period's end is bound under two names, one for
    // each place that uses it.
    inner.where(QStringLiteral("(((cast(DataDe as date) >= :vDat) and (cast(DataDe as date) <= :vDet)) or ((DataRetorno is "
                               "null) and (cast(DataDe as date) <= :vFim)))"),
                {{QStringLiteral("vDat"), from}, {QStringLiteral("vDet"), to}, {QStringLiteral("vFim"), to}});
    inner.company(ch.company);
    // The text of the inner statement is taken here, so its conditions must all be added before
    // this point. The left join keeps a leave whose employee is not in Registro: the number,
    // company and date remain and the other columns are null.
    ListingQuery q(QStringLiteral("select Afastados.Matricula, Afastados.Empresa, Registro.funcionario, Registro.carttrabalho, "
                                  "Registro.serietrabalho, Registro.admissao, Registro.lotacao, Registro.cargo, "
                                  "Registro.salario, Afastados.datade from (")
                       + inner.sql()
                       + QStringLiteral(" group by Matricula, Empresa) Afastados left join Registro on (Registro.Numero = "
                                        "Afastados.Matricula) and (Registro.Empresa = Afastados.Empresa)"),
                   true);
    // The inner text holds only placeholders, so its values have to be carried over to the outer
    // statement.
    const QVariantMap binds = inner.binds();
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bind(it.key(), it.value());
    q.orderBy(QStringLiteral(" order by Afastados.Empresa, Afastados.Matricula"));
    return q;
}

// One printed column. An empty format together with left alignment marks it as plain text, which
// addSection() lets wrap.
struct Col {
    const char *field;
    const char *caption;
    double width;
    QString format{};
    Align align = Align::Left;
};

// The columns from left to right. The wide form adds up to 257 in every section; the narrow one to
// 157, or 179 for the leaves, which show both the admission and the leave date. Salary must stay
// last in the wide form, since addSection() places the total under the last column.
QList<Col> columnsOf(Section s, bool wide)
{
    const QString d = Formats::Date, m = Formats::Money;
    // The leave statement returns the employee's number as Matricula, the register statements as
    // numero.
    const Col number{s == OnLeave ? "Matricula" : "numero", "MATRÍCULA", 20};
    const Col name{"Funcionario", "NOME", wide ? 70.0 : 75.0};
    const Col sector{"lotacao", "SETOR", 40}, job{"cargo", "CARGO", 40};
    const Col card{"CartTrabalho", "CTPS", 25}, series{"SerieTrabalho", "SÉRIE", 15};
    const Col salary{"salario", "SALÁRIO", 25, m, Align::Right};
    const Col admitted{"admissao", "DT  ADMISSÃO", 22, d}, dismissed{"DtDesligamento", "DT  DEMISSÃO", 22, d};
    if (s == OnLeave)
        return wide ? QList<Col>{number, name, sector, job, card, series, {"datade", "DT AFAST", 22, d}, salary}
                    : QList<Col>{number, name, card, series, admitted, {"datade", "DT  AFAST", 22, d}};
    const Col date = s == Admitted ? admitted : dismissed;
    return wide ? QList<Col>{number, name, sector, job, card, series, date, salary}
                : QList<Col>{number, name, card, series, date};
}

// A section: its rows grouped by company (kept together), "Empresa:" and the name in bold, the
// column captions; in the wide form the company's salary total.
void addSection(Report::Builder &b, Section s, bool wide, bool combined, double &top)
{
    static const QStringList titles = {QStringLiteral("RELAÇÃO DE ADMITIDOS"), QStringLiteral("RELAÇÃO DE DEMITIDOS"),
                                       QStringLiteral("RELAÇÃO DE AFASTADOS")};
    const QString name = sectionNames[s];
    const Report::Font bold9{QStringLiteral("Arial"), 9, true}, caption{QStringLiteral("Arial"), 7},
        detail{QStringLiteral("Arial"), 8}, bold8{QStringLiteral("Arial"), 8, true};
    b.subReport(name, name);
    // Only a listing with several sections needs sub-titles; a single section is already named by
    // the report's title.
    if (combined)
        b.subReportHeader(name, 8).label(titles[s], {0, 2, 120, 5}, Report::Font{QStringLiteral("Arial"), 9, true, true});
    b.subReportGroup(name, QStringLiteral("Empresa"), {QStringLiteral("Empresa")}, true);
    Report::BandBuilder head = b.subReportGroupHeader(name, 0, 10.5);
    head.label(QStringLiteral("Empresa:"), {0, 1, 16, 4.5}, bold9);
    head.field(QStringLiteral("Empresa"), {17, 1, 120, 4.5}, {}, bold9);
    Report::BandBuilder line = b.subReportDetail(name, 4);
    // The left edge of the next column. Captions and values use the same x and width, so they line
    // up, and after the loop x is the full width of the section.
    double x = 0;
    for (const Col &c : columnsOf(s, wide)) {
        head.label(QString::fromUtf8(c.caption), {x, 6.5, c.width, 3.5}, caption, c.align);
        Report::Element &e = line.field(QString::fromUtf8(c.field), {x, 0, c.width, 4}, c.format, detail, c.align);
        // A name or number longer than its column goes on in lines under it, the line growing.
        if (c.format.isEmpty() && c.align == Align::Left)
            e.wordWrap = e.grow = true;
        x += c.width;
    }
    if (wide) {
        Report::BandBuilder foot = b.subReportGroupFooter(name, 0, 5);
        const QString dots = s == Dismissed ? (combined ? QStringLiteral("Total...................")
                                                        : QStringLiteral("Total...................."))
                                            : QStringLiteral("Total............................");
        foot.label(dots, {0, 0.5, 60, 4}, bold8);
        // The combined form prints the admitted total without a display format.
        const QString format = combined && s == Admitted ? QString() : Formats::Money;
        // The salary column is 25 wide and last, so x - 25 is its left edge: 257 - 25 = 232.
        foot.sum(QStringLiteral("salario"), 0, {x - 25, 0.5, 25, 4}, format, bold8, Align::Right);
    }
    // The element takes the section's name because beforePrint hides it by that name. The caller's
    // top then moves down by 2, so three sections start at 0, 2 and 4 and keep their order.
    b.title().subReport(name, {0, top, 100, 0}).name = name;
    top += 2;
}

ListingConfig admittedDismissedKind(int item, bool wide)
{
    static const QStringList titles = {QStringLiteral("RELAÇÃO DE ADMITIDOS E DEMITIDOS"),
                                       QStringLiteral("RELAÇÃO DE ADMITIDOS E DEMITIDOS"), QStringLiteral("RELAÇÃO DE ADMITIDOS"),
                                       QStringLiteral("RELAÇÃO DE DEMITIDOS"), QStringLiteral("RELAÇÃO DE AFASTADOS")};
    ListingConfig c;
    c.className = QStringLiteral("TForm44");
    c.title = titles[item];
    c.landscape = wide;
    // No total for the whole report: the salary totals are in the company footers of the wide
    // form.
    c.summaryCaption.clear();
    // The sections carry the rows; the report itself prints its title band once.
    c.statement = [](const ListingWindow &, const ListingChoice &) { return ListingQuery(QStringLiteral("select 1 as Linha")); };
    c.captionText = [](const ListingWindow &w, const ListingChoice &) {
        return periodCaption(w.fromDate()->text(), w.toDate()->text());
    };
    c.captionPattern = periodCaption(QStringLiteral("%1"), QStringLiteral("%2"));
    c.captionSources = {QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("date:dd/mm/yyyy")};
    QList<Section> sections;
    // Item 0 takes all three sections, 1 the admitted and the dismissed, 2 the admitted, 3 the
    // dismissed and 4 those on leave. Items 0 and 1 are the combined ones.
    if (item <= 2)
        sections << Admitted;
    if (item <= 1 || item == 3)
        sections << Dismissed;
    if (item == 0 || item == 4)
        sections << OnLeave;
    const bool combined = item <= 1;
    // The captures are copies, because the function runs after this one has returned. The detail
    // band gets no height, so the dummy row takes no space.
    c.extendLayout = [sections, wide, combined](Report::Builder &b) {
        b.detail().height(0);
        double top = 0;
        for (Section s : sections)
            addSection(b, s, wide, combined, top);
    };
    // The three queries for the period and company, at every print (`TForm44.Monta`).
    c.beforePrint = [sections, combined](ListingWindow &w, Report::Run &run) {
        const ListingChoice ch = w.choice();
        for (Section s : sections) {
            const ListingQuery q = s == Admitted    ? employees(ch, QStringLiteral("admissao"))
                                   : s == Dismissed ? employees(ch, QStringLiteral("DtDesligamento"))
                                                    : onLeave(ch);
            // A section without rows would leave its sub-title alone, on a page of its own at the
            // listing's end: it is left out. Rows that cannot be read are swallowed as before.
            QString why;
            const std::shared_ptr<Report::SqlSource> query = q.source();
            // The rows are copied into memory so that their number is known before the report
            // starts.
            const std::shared_ptr<Report::TableSource> rows = Report::TableSource::copyOf(*query, &why);
            // Hidden only when the read succeeded and found nothing. A section printed alone is
            // left in place even without rows.
            if (combined && rows && rows->rowCount() == 0)
                run.setElementVisible(sectionNames[s], false);
            // If the copy failed, the query itself becomes the source. The cast gives both
            // branches a common pointer type, which the conditional operator needs.
            run.setSource(sectionNames[s], rows ? std::static_pointer_cast<Report::DataSource>(rows) : query);
        }
    };
    return c;
}

} // namespace

// Opened and printed by the shared listing window (`TForm44.FormShow`, "Imprimir" `TForm44.sButton1Click`,
// "Gera PDF" `TForm44.sButton3Click`, `TForm44.FormClose`).
ListingConfig Listings::admittedDismissed()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm44");
    c.caption = QStringLiteral("Relação de admitidos e demitidos");
    c.filters.company = true;
    c.filters.period = true;
    c.filters.periodEmpty = true;
    c.filters.periodTo = QStringLiteral("até");
    // Narrow before wide for each item, the order that kindOf counts on.
    for (int item = 0; item < kindCaptions.size(); ++item)
        for (bool wide : {false, true})
            c.kinds.push_back(admittedDismissedKind(item, wide));
    c.kindOf = [](const ListingWindow &w) {
        // Both widgets are found by the object names given in extend, which must have run first; a
        // renamed widget has to be renamed here too.
        const int item = w.findChild<QButtonGroup *>(QStringLiteral("Tipo"))->checkedId();
        const bool wide = w.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->isChecked();
        // Two kinds per item: item 3 in the wide form is 3 * 2 + 1 = 7. With no button checked the
        // result is -1.
        return item < 0 ? -1 : item * 2 + (wide ? 1 : 0);
    };
    c.extend = [](ListingWindow &w) {
        auto *box = new QGroupBox(QStringLiteral("Tipo de relação"), &w);
        auto *column = new QVBoxLayout(box);
        // Owned by the box, so it is deleted with it; findChild() searches all levels and still
        // finds it from the window.
        auto *group = new QButtonGroup(box);
        group->setObjectName(QStringLiteral("Tipo"));
        for (int i = 0; i < kindCaptions.size(); ++i) {
            auto *b = new QRadioButton(kindCaptions[i], box);
            group->addButton(b, i);
            column->addWidget(b);
        }
        group->button(0)->setChecked(true);
        w.filterArea()->addRow(box);
        auto *wide = new QCheckBox(QStringLiteral("Incluir setor, cargo e salário na relação"), &w);
        wide->setObjectName(QStringLiteral("CheckBox1"));
        w.filterArea()->addRow(wide);
    };
    c.onShow = [](ListingWindow &w) { w.fromDate()->setFocus(); };
    return c;
}
