/*
 * Describes the listing of benefits as a configuration for `ListingWindow`: the select, groups and
 * columns are values, and callbacks add the filters, check them, turn them into conditions and
 * compute the discount. The callbacks share no variables; they find the filter widgets again by
 * object name, so a name given in `extend` must be the one used in `check` and `conditions`. The
 * select joins benefits to employees on number and company, so a benefit without a matching
 * employee is not listed.
 */
#include "events/benefits/benefit_listing.h"

#include "core/data/calc_support.h"
#include "core/listing/listing_window.h"
#include "core/listing/row_columns.h"
#include "core/output/document_formats.h"
#include "core/output/filter_lists.h"
#include "core/output/listing_filter.h"
#include "platform/report/engine/data_source.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued benefitListingPrinted{"TForm86"};
} // namespace

namespace Benefits {

namespace {

// The part after the semicolon is the form for negative amounts, which stand in brackets instead
// of carrying a minus sign.
const QString Money = QStringLiteral("#,0.00;(#,0.00)");

// Plain pointers to the widgets of one period. The row widget owns them as their Qt parent, so
// copies of this struct may be dropped freely.
struct Period {
    DateEdit *from = nullptr;
    DateEdit *to = nullptr;
    QCheckBox *all = nullptr;
};

// Two dates with their "Todos": the dates count only while "Todos" is not checked.
Period addPeriod(ListingWindow &w, const QString &caption, const QString &name)
{
    Period p;
    auto *row = new QWidget(&w);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    p.from = new DateEdit(row);
    p.to = new DateEdit(row);
    p.all = new QCheckBox(QStringLiteral("Todos"), row);
    // These names are how `addPeriodCondition` and the check find the widgets later. For `name`
    // "Inicio" they are "InicioDe", "InicioAte" and "InicioTodos".
    p.from->setObjectName(name + QStringLiteral("De"));
    p.to->setObjectName(name + QStringLiteral("Ate"));
    p.all->setObjectName(name + QStringLiteral("Todos"));
    h->addWidget(p.from);
    h->addWidget(new QLabel(QStringLiteral("a"), row));
    h->addWidget(p.to);
    h->addWidget(p.all);
    h->addStretch();
    // The box is checked before the signal is connected, so the handler does not run for this
    // first state and the dates have to be disabled here by hand.
    p.all->setChecked(true);
    p.from->setEnabled(false);
    p.to->setEnabled(false);
    // `p` is captured by value because the local one is gone once the function returns, while the
    // handler lives as long as the row.
    QObject::connect(p.all, &QCheckBox::toggled, row, [p](bool all) {
        p.from->setEnabled(!all);
        p.to->setEnabled(!all);
    });
    w.filterArea()->addRow(caption, row);
    return p;
}

// Adds a drop-down with the distinct values found in one column of the benefits. `%1` stands three
// times in the statement and one `arg` call fills all three; a column name has to go into the
// text, since SQL parameters carry values and not names.
QComboBox *addList(ListingWindow &w, const QString &caption, const QString &name, const QString &column,
                   const QString &allEntry)
{
    auto *box = new QComboBox(&w);
    box->setObjectName(name);
    // The column comes from this fixed list of three, never from the user.
    fillFilterList(box, QStringLiteral("select distinct %1 from beneficios where %1 is not null order by %1").arg(column),
                   allEntry);
    w.filterArea()->addRow(caption, box);
    return box;
}

void addPeriodCondition(ListingWindow &w, ListingQuery &q, const QString &name, const QString &column)
{
    const auto *all = w.findChild<QCheckBox *>(name + QStringLiteral("Todos"));
    if (!all || all->isChecked())
        return;
    // The parameter names are built from the period's name, such as "vInicioDe" and "vInicioAte",
    // so that both periods can stand in one query without sharing a parameter.
    q.period(column, w.findChild<DateEdit *>(name + QStringLiteral("De"))->date(),
             w.findChild<DateEdit *>(name + QStringLiteral("Ate"))->date(), QStringLiteral("v") + name + QStringLiteral("De"),
             QStringLiteral("v") + name + QStringLiteral("Ate"));
}

// The part discounted from the employee, on the decimal values (no company part: all of it).
void addDiscount(Report::TableSource &rows)
{
    // With VALOR 200 and VALOREMPRESA 150 the discount is 50. A null VALOREMPRESA reads as 0,
    // which leaves the whole 200; a null VALOR gives a null discount rather than 0.
    RowColumns::add(rows, {QStringLiteral("Total")}, [](const RowColumns::Row &row) {
        const QVariant v = row(QStringLiteral("VALOR"));
        return QVariantList{v.isNull() ? QVariant()
                                       : QVariant(Calculos::diferenca(v.toDouble(), row(QStringLiteral("VALOREMPRESA")).toDouble()))};
    });
}

} // namespace

// Fills the configuration in one go. The conditions below refer to the tables by the aliases of
// the base select, `b` for the benefits and `r` for the employees, so renaming an alias there
// means changing them too.
ListingConfig benefitListing()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm86");
    c.caption = QStringLiteral("Relação de benefícios concedidos aos empregados");
    c.title = QStringLiteral("RELAÇÃO DE BENEFÍCIOS CONCEDIDOS E DESCONTOS");
    c.landscape = true;
    c.printTime = true;
    // The company is matched on the employee's row; the join makes it equal to the company of the
    // benefit.
    c.filters.company = true;
    c.filters.companyCondition = QStringLiteral("(r.Empresa = :vEmpresa)");
    // Grouped by the employee's key, in name order: two namesakes of one company stay apart.
    // The selection (`TForm86.Filtro`).
    c.baseSelect = QStringLiteral(
        "select b.*, r.funcionario, concat(r.funcionario, '|', b.MATRICULA) as ChaveEmpregado from beneficios b "
        "join registro r on (b.MATRICULA = r.numero) and (b.EMPRESA = r.Empresa)");
    // Each totals line names what it totals: the company, the employee.
    c.groups = {{QStringLiteral("EMPRESA"), QStringLiteral("Empresa:"), {}, QStringLiteral("Total da empresa"), false, false,
                 QStringLiteral("EMPRESA")},
                {QStringLiteral("ChaveEmpregado"),
                 QStringLiteral("Empregado:"),
                 {{QStringLiteral("MATRICULA"), {}, 18}, {QStringLiteral("funcionario"), {}, 150}},
                 QStringLiteral("Total do empregado"), false, false, QStringLiteral("funcionario")}};
    using Report::Align;
    // The field names must match what the select returns, except "Total", which `addDiscount`
    // supplies. The closing `true` stands on the three amounts that are summed; text and date
    // columns go without it.
    c.columns = {{QStringLiteral("SubTipo"), QStringLiteral("BENEFICIÁRIO"), 50},
                 {QStringLiteral("Contrato"), QStringLiteral("CONTRATO"), 25},
                 {QStringLiteral("TIPO"), QStringLiteral("TIPO"), 40},
                 {QStringLiteral("DataNascimento"), QStringLiteral("DT NASCIMENTO"), 24, Formats::Date},
                 {QStringLiteral("DATAINICIA"), QStringLiteral("DT INÍCIO"), 20, Formats::Date},
                 {QStringLiteral("DATATERMINO"), QStringLiteral("DT TÉRMINO"), 20, Formats::Date},
                 {QStringLiteral("VALOR"), QStringLiteral("VALOR"), 28, Money, Align::Right, true},
                 {QStringLiteral("VALOREMPRESA"), QStringLiteral("VL EMPRESA"), 28, Money, Align::Right, true},
                 {QStringLiteral("Total"), QStringLiteral("VL DESCONTO"), 28, Money, Align::Right, true}};
    c.summaryCaption = QStringLiteral("Total geral...................");
    // The discount is worked out per row in code and not in the select, so the printed column and
    // its sums rest on the same computed value.
    c.computeRows = addDiscount;
    // The employee's part is never more than the whole value.
    c.derived = {{QStringLiteral("Total"), {QStringLiteral("beneficios.VALOR")}},
                 {QStringLiteral("ChaveEmpregado"), {QStringLiteral("registro.funcionario"), QStringLiteral("beneficios.MATRICULA")},
                  QStringLiteral("%1|%2")}};
    // A period without its "Todos" needs both of its dates.
    c.check = [](ListingWindow &w) {
        // The same two names that `extend` passes to `addPeriod`. A period added there needs its
        // name here as well, or its dates go unchecked.
        for (const QString &name : {QStringLiteral("Inicio"), QStringLiteral("Termino")}) {
            const auto *all = w.findChild<QCheckBox *>(name + QStringLiteral("Todos"));
            // The first incomplete period ends the check with false, so the second one is not
            // looked at until the first is in order.
            if (all && !all->isChecked()
                && !periodGiven(w.findChild<DateEdit *>(name + QStringLiteral("De")),
                                w.findChild<DateEdit *>(name + QStringLiteral("Ate")), &w))
                return false;
        }
        return true;
    };
    // Counts the columns `addDiscount` adds, at present just "Total"; keep the two in step.
    c.computedColumns = 1;
    // Has to run before `check` and `conditions`, which look for these widgets. `conditions` uses
    // the lists and the last check box without a null test, so dropping one here means dropping
    // its condition too.
    c.extend = [](ListingWindow &w) {
        addPeriod(w, QStringLiteral("Período de  início"), QStringLiteral("Inicio"));
        addPeriod(w, QStringLiteral("Período de  término"), QStringLiteral("Termino"));
        addList(w, QStringLiteral("Beneficiário"), QStringLiteral("Beneficiario"), QStringLiteral("SubTipo"),
                QStringLiteral("Todos os beneficiários"));
        addList(w, QStringLiteral("Contrato"), QStringLiteral("Contrato"), QStringLiteral("Contrato"),
                QStringLiteral("Todos os contratos"));
        addList(w, QStringLiteral("Tipo de benefício"), QStringLiteral("Tipo"), QStringLiteral("TIPO"),
                QStringLiteral("Todos os tipos"));
        auto *active = new QCheckBox(QStringLiteral("Não apresentar empregados desligados"), &w);
        active->setObjectName(QStringLiteral("SemDesligados"));
        // Checked from the start: employees with a dismissal date stay out of the listing until
        // the clerk clears the box.
        active->setChecked(true);
        w.filterArea()->addRow(active);
    };
    c.conditions = [](ListingWindow &w, ListingQuery &q) {
        // Each list has its own condition and parameter name, so the filters can be combined
        // freely. The list's current text is what gets compared with the column.
        q.unlessAll(w.findChild<QComboBox *>(QStringLiteral("Tipo"))->currentText(), QStringLiteral("Todos"),
                    QStringLiteral("(b.TIPO = :vTipo)"), QStringLiteral("vTipo"));
        q.unlessAll(w.findChild<QComboBox *>(QStringLiteral("Beneficiario"))->currentText(), QStringLiteral("Todos"),
                    QStringLiteral("(b.SubTipo = :vSubTipo)"), QStringLiteral("vSubTipo"));
        q.unlessAll(w.findChild<QComboBox *>(QStringLiteral("Contrato"))->currentText(), QStringLiteral("Todos"),
                    QStringLiteral("(b.Contrato = :vContrato)"), QStringLiteral("vContrato"));
        // The first argument finds the widgets, the second names the column: "Inicio" filters on
        // the start date, "Termino" on the end date.
        addPeriodCondition(w, q, QStringLiteral("Inicio"), QStringLiteral("b.DATAINICIA"));
        addPeriodCondition(w, q, QStringLiteral("Termino"), QStringLiteral("b.DATATERMINO"));
        // An employee still in service has no dismissal date, hence the test for null on the
        // joined employee row.
        if (w.findChild<QCheckBox *>(QStringLiteral("SemDesligados"))->isChecked())
            q.where(QStringLiteral("(r.DtDesligamento is null)"));
    };
    return c;
}

} // namespace Benefits
