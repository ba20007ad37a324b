/*
 * Shows and edits the vacation rows of one employee. The constructor builds the widgets and binds
 * them to the data module's vacation and employee datasets, so the handlers work on the current
 * row of those shared datasets and not on copies. Moving to another row, starting a new one,
 * printing and closing all post the edited row first and stop when that is refused. The calculated
 * amounts are shown through bound labels; the one figure worked out here from several rows is the
 * number of days taken under a reference.
 */
#include "events/vacations/vacation_window.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/helpers/dates.h"
#include "core/output/header_source.h"
#include "core/output/report_output.h"
#include "employees/photo/photo_view.h"
#include "events/forms/employee_opener.h"
#include "events/forms/employee_rows.h"
#include "events/vacations/vacation_receipt.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/row_closing.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/money/money.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/checks/event_watch.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/layout/value_label.h"
#include "platform/widgets/text/text_room.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Looks the dataset up in the data module at each use. The pointer is dereferenced unchecked, so
// the module's tables must exist before the window is constructed.
Dataset &ferias()
{
    return *DM().Tblferias;
}

// Its current row is the employee whose vacations are shown; calculaRemuneracao() reads the salary
// from it and novo() the number of dependants.
Dataset &registro()
{
    return *DM().TblRegistro;
}

// A small calculator of its own: what it computes stays in it and never reaches the row.
class Calculator : public QDialog {
public:
    // The result is worked out only when an operator button is clicked; changing a number
    // afterwards leaves the old result standing.
    explicit Calculator(QWidget *parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Calculadora"));
        auto *g = new QGridLayout(this);
        auto *a = new QDoubleSpinBox(this);
        auto *b = new QDoubleSpinBox(this);
        for (QDoubleSpinBox *s : {a, b}) {
            s->setRange(-1e12, 1e12);
            s->setDecimals(3);
        }
        auto *result = new QLineEdit(this);
        result->setReadOnly(true);
        g->addWidget(a, 0, 0, 1, 4);
        g->addWidget(b, 1, 0, 1, 4);
        // The number serves twice: it selects the operation in the click handler and is the
        // button's column in the grid.
        const QList<QPair<QString, int>> ops = {{"+", 0}, {"-", 1}, {"×", 2}, {"÷", 3}};
        for (const auto &[text, op] : ops) {
            auto *button = new QPushButton(text, this);
            g->addWidget(button, 2, op);
            // The widget pointers are copied; a, b and result are children of this dialog like the
            // button, so they live as long as it does. op = op turns the structured binding into
            // an ordinary captured value.
            connect(button, &QPushButton::clicked, this, [=, op = op] {
                try {
                    const Money::Exact x(a->value()), y(b->value());
                    // Exact values avoid binary rounding: 0.1 + 0.2 is 0.3. A division by zero
                    // throws Money::Error, and the result box then reads Erro.
                    const Money::Exact r = op == 0 ? x + y : op == 1 ? x - y : op == 2 ? x * y : x / y;
                    result->setText(r.text(1, 3));
                } catch (const Money::Error &) {
                    result->setText(QStringLiteral("Erro"));
                }
            });
        }
        g->addWidget(result, 3, 0, 1, 4);
    }
};

} // namespace

TForm16::TForm16(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Registro de Férias"));
    // A dataset that can't be opened is reported, and the window is still built.
    if (DbError e = ferias().openFresh(); !e.ok())
        Dialogs::warning(errorText(e), this);
    // Two binders keep the two tables apart: this one carries the edits of the vacation row and is
    // the one submitted and posted, while the other fills the employee's labels.
    m_binder = new DatasetBinder(&ferias(), this);
    m_employee = new DatasetBinder(&registro(), this);
    auto *v = new QVBoxLayout(this);

    // The employee, read only.
    auto *emp = new QHBoxLayout;
    const auto shown = [&](QHBoxLayout *row, const QString &caption, const QString &field, DatasetBinder *binder,
                           int width) {
        // The employee's name passes no caption and stands directly beside the number.
        if (!caption.isEmpty())
            row->addWidget(new QLabel(caption, this));
        auto *label = new ValueLabel(width, this);
        binder->bind(label, field, "text");
        row->addWidget(label);
        return label;
    };
    shown(emp, QStringLiteral("Registro"), QStringLiteral("numero"), m_employee, 60);
    shown(emp, QString(), QStringLiteral("funcionario"), m_employee, 200);
    shown(emp, QStringLiteral("Dt admissão"), QStringLiteral("admissao"), m_employee, 70);
    shown(emp, QStringLiteral("Dt Desligamento"), QStringLiteral("DtDesligamento"), m_employee, 70);
    shown(emp, QStringLiteral("Salário"), QStringLiteral("salario"), m_employee, 70);
    emp->addStretch(1);
    // The photo beside the employee and the periods, so the window still fits 768 lines.
    auto *top = new QHBoxLayout;
    auto *topLeft = new QVBoxLayout;
    topLeft->addLayout(emp);
    top->addLayout(topLeft, 1);
    top->addWidget(PhotoView::ofCurrentEmployee(this), 0, Qt::AlignTop);
    v->addLayout(top);

    // The periods.
    auto *periods = new QGridLayout;
    referencia = new QLineEdit(this);
    TextRoom::limit(referencia, 5); // "AA/AA": the column keeps five characters
    m_binder->bind(referencia, QStringLiteral("Referencia"));
    periods->addWidget(new QLabel(QStringLiteral("Referência (AA/AA)"), this), 0, 0);
    periods->addWidget(referencia, 0, 1);
    // Not bound to a field, because it is a sum over several rows; SomaDiasReferencia() and novo()
    // write it.
    somaDias = new QLabel(QStringLiteral("0"), this);
    QFont bold = somaDias->font();
    bold.setBold(true);
    somaDias->setFont(bold);
    periods->addWidget(somaDias, 0, 2);
    periods->addWidget(new QLabel(QStringLiteral("dias"), this), 0, 3);
    relatoDe = new DateEdit(this);
    relatoAte = new DateEdit(this);
    dataDe = new DateEdit(this);
    dataAte = new DateEdit(this);
    // The end of the acquisition period decides the concession dates shown further down, and the
    // two dates of the period taken give the number of days.
    m_binder->bind(relatoDe, QStringLiteral("RelatoDe"));
    m_binder->bind(relatoAte, QStringLiteral("RelatoAte"));
    m_binder->bind(dataDe, QStringLiteral("DataDe"));
    m_binder->bind(dataAte, QStringLiteral("DataAte"));
    periods->addWidget(new QLabel(QStringLiteral("Período aquisitivo"), this), 1, 0);
    periods->addWidget(relatoDe, 1, 1);
    periods->addWidget(new QLabel(QStringLiteral("a"), this), 1, 2);
    periods->addWidget(relatoAte, 1, 3);
    periods->addWidget(new QLabel(QStringLiteral("Gozada no período"), this), 2, 0);
    periods->addWidget(dataDe, 2, 1);
    periods->addWidget(new QLabel(QStringLiteral("a"), this), 2, 2);
    periods->addWidget(dataAte, 2, 3);
    auto *numDias = new QLabel(this);
    m_binder->bind(numDias, QStringLiteral("NumDias"), "text");
    periods->addWidget(numDias, 2, 4);
    periods->addWidget(new QLabel(QStringLiteral("dias"), this), 2, 5);
    // Calculated dates, shown only. For an acquisition period ending on day D the concession runs
    // from D + 1 to D + 366; with 90 days' notice, the value used when there is no head-office
    // row, the limit is D + 276.
    auto *conDe = new QLabel(this), *conAte = new QLabel(this), *limite = new QLabel(this);
    m_binder->bind(conDe, QStringLiteral("DataConDE"), "text");
    m_binder->bind(conAte, QStringLiteral("DataConATE"), "text");
    m_binder->bind(limite, QStringLiteral("DataLimite"), "text");
    periods->addWidget(new QLabel(QStringLiteral("Período concessão"), this), 3, 0);
    periods->addWidget(conDe, 3, 1);
    periods->addWidget(new QLabel(QStringLiteral("a"), this), 3, 2);
    periods->addWidget(conAte, 3, 3);
    periods->addWidget(new QLabel(QStringLiteral("Limite aviso"), this), 3, 4);
    periods->addWidget(limite, 3, 5);
    auto *solicitacao = new QLineEdit(this);
    TextRoom::limit(solicitacao, 20);
    m_binder->bind(solicitacao, QStringLiteral("Solicitacao"));
    periods->addWidget(new QLabel(QStringLiteral("Solicitação de férias para (descreva)"), this), 4, 0);
    periods->addWidget(solicitacao, 4, 1, 1, 3);
    auto *numDep = new QSpinBox(this), *diasAbono = new QSpinBox(this);
    numDep->setRange(0, 99);
    diasAbono->setRange(0, 99);
    m_binder->bind(numDep, QStringLiteral("NumDep"));
    // The days sold are paid in proportion to the days taken, so a row without both of its
    // vacation dates gets nothing for them.
    m_binder->bind(diasAbono, QStringLiteral("DiasAbono"));
    periods->addWidget(new QLabel(QStringLiteral("Nº  Dep.  IR"), this), 5, 0);
    periods->addWidget(numDep, 5, 1);
    periods->addWidget(new QLabel(QStringLiteral("Abono Pecuniário"), this), 5, 2);
    periods->addWidget(diasAbono, 5, 3);
    topLeft->addLayout(periods);

    // Earnings and deductions side by side.
    auto *columns = new QHBoxLayout;
    auto *prov = new QGroupBox(QStringLiteral("PROVENTOS"), this);
    auto *pg = new QGridLayout(prov);
    auto *desc = new QGroupBox(QStringLiteral("DESCONTOS"), this);
    auto *dg = new QGridLayout(desc);
    // An editable amount. Caption and editor take columns 0 and 2; column 1 stays free for the
    // rates that calc() may add, so that typed and calculated amounts line up.
    const auto money = [&](QGridLayout *g, int row, const QString &caption, const QString &field) {
        auto *e = new MoneyEdit(this);
        m_binder->bind(e, field);
        g->addWidget(new QLabel(caption, this), row, 0);
        g->addWidget(e, row, 2);
        return e;
    };
    // A calculated amount, shown in a label so that it can't be typed over. When a rate field is
    // given, its value stands between the caption and the amount.
    const auto calc = [&](QGridLayout *g, int row, const QString &caption, const QString &field,
                          const QString &rate = {}) {
        g->addWidget(new QLabel(caption, this), row, 0);
        if (!rate.isEmpty()) {
            auto *r = new QLabel(this);
            m_binder->bind(r, rate, "text");
            g->addWidget(r, row, 1);
        }
        auto *l = new ValueLabel(80, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_binder->bind(l, field, "text");
        g->addWidget(l, row, 2);
        return l;
    };
    vlRemunera = money(pg, 0, QStringLiteral("Valor da remuneração"), QStringLiteral("VlRemunera"));
    // Replaces the remuneration with the employee's salary for the days taken; see
    // calculaRemuneracao().
    auto *c = new QPushButton(QStringLiteral("C"), this);
    c->setToolTip(QStringLiteral("Considerar salário do empregado"));
    c->setFixedWidth(28);
    pg->addWidget(c, 0, 3);
    calc(pg, 1, QStringLiteral("1/3 Constitucional"), QStringLiteral("Cosntitu"));
    // With a remuneration of 3000, 20 days taken and 10 sold this is 3000 × 10 / 20 = 1500, and
    // the third on the next line is 500.
    calc(pg, 2, QStringLiteral("Abono Pecuniário"), QStringLiteral("AbonoPecuniario"));
    calc(pg, 3, QStringLiteral("1/3 Abono Pecuniário"), QStringLiteral("TercoAbPec"));
    const QList<QPair<QString, QString>> earnings = {
        {"Adiantamento", "Adiantamentos"},      {"Média de hora extra", "VlMediaExtra"},
        {"Adicional noturno", "AdNoturno"},     {"Adic. Periculosidade", "Periculosidade"},
        {"Adic. Insalubridade", "Insalubridade"}, {"Prêmio", "Premios"},
        {"Abono", "AbonoHabitual"},             {"Ajuda de Custo", "AjudaCusto"},
        {"Desc Semanal Remun", "DSR"},          {"Adiantamento 13º", "Adiantamento13"},
    };
    // Rows 0 to 3 are taken by the lines above. The ten earnings fill rows 4 to 13, and the total
    // lands on row 14, where the counter then stands.
    int row = 4;
    for (const auto &[caption, field] : earnings)
        money(pg, row++, caption, field);
    calc(pg, row, QStringLiteral("Total"), QStringLiteral("TotalProventos"));
    money(dg, 0, QStringLiteral("Adiantamento"), QStringLiteral("DescAdiantados"));
    calc(dg, 1, QStringLiteral("INSS s/ férias"), QStringLiteral("InssFerias"), QStringLiteral("AliqINSS"));
    auto *tInss = new QPushButton(QStringLiteral("T"), this);
    tInss->setToolTip(QStringLiteral("Tabela de INSS"));
    tInss->setFixedWidth(28);
    dg->addWidget(tInss, 1, 3);
    calc(dg, 2, QStringLiteral("INSS"), QStringLiteral("INSSOutros"), QStringLiteral("AliqINSSOutros"));
    calc(dg, 3, QStringLiteral("Desconto IRPF"), QStringLiteral("DescontoIR"), QStringLiteral("AliqIRRF"));
    auto *tIrrf = new QPushButton(QStringLiteral("T"), this);
    tIrrf->setToolTip(QStringLiteral("Tabela de IRPF"));
    tIrrf->setFixedWidth(28);
    dg->addWidget(tIrrf, 3, 3);
    money(dg, 4, QStringLiteral("Outros descontos"), QStringLiteral("Descontos"));
    calc(dg, 5, QStringLiteral("Total"), QStringLiteral("TotalDescontos"));
    QLabel *liquido = calc(dg, 6, QStringLiteral("VALOR LÍQUIDO"), QStringLiteral("VlLiquido"));
    liquido->setFont(bold);
    // Row 7 is left out, which sets the calculation bases apart from the net value.
    calc(dg, 8, QStringLiteral("Base INSS (férias)"), QStringLiteral("BaseINSSFerias"));
    calc(dg, 9, QStringLiteral("Base INSS (outros)"), QStringLiteral("BaseINSSOutros"));
    calc(dg, 10, QStringLiteral("Desc  depend."), QStringLiteral("DescontoDep"));
    calc(dg, 11, QStringLiteral("Base IRPF"), QStringLiteral("BaseIRPF"));
    // The empty row below the last line takes the spare height; otherwise the fewer rows of this
    // box would be spread out to match the taller earnings box.
    dg->setRowStretch(12, 1);
    columns->addWidget(prov);
    columns->addWidget(desc);
    v->addLayout(columns);
    auto *observa = new QPlainTextEdit(this);
    observa->setMaximumHeight(50);
    m_binder->bind(observa, QStringLiteral("Observa"));
    v->addWidget(new QLabel(QStringLiteral("Observações"), this));
    v->addWidget(observa);

    auto *buttons = new QHBoxLayout;
    auto *prior = new QPushButton(QStringLiteral("<"), this);
    auto *next = new QPushButton(QStringLiteral(">"), this);
    auto *novoButton = new QPushButton(QStringLiteral("Novo"), this);
    auto *excluiButton = new QPushButton(QStringLiteral("Exclui"), this);
    auto *calculadora = new QPushButton(QStringLiteral("Calculadora"), this);
    auto *reciboButton = new QPushButton(QStringLiteral("Recibo de férias"), this);
    // Kept in a member because showEvent() decides whether it is enabled.
    reciboPdf = new QPushButton(QStringLiteral("Recibo PDF"), this);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), this);
    for (QPushButton *b : {prior, next, novoButton, excluiButton, calculadora, reciboButton, reciboPdf, fecha})
        buttons->addWidget(b);
    v->addLayout(buttons);

    // The row is posted before the dataset moves. When that is refused the window stays on the row
    // with its edits, and the sum of days, which belongs to the current row's reference, is left
    // alone.
    connect(prior, &QPushButton::clicked, this, [this] {
        if (postRow()) {
            ferias().prior();
            SomaDiasReferencia();
        }
    });
    connect(next, &QPushButton::clicked, this, [this] {
        if (postRow()) {
            ferias().next();
            SomaDiasReferencia();
        }
    });
    connect(c, &QPushButton::clicked, this, &TForm16::calculaRemuneracao);
    connect(tInss, &QPushButton::clicked, this, [this] { Commands::open(QStringLiteral("TForm71"), this); });
    connect(tIrrf, &QPushButton::clicked, this, [this] { Commands::open(QStringLiteral("TForm72"), this); });
    connect(novoButton, &QPushButton::clicked, this, &TForm16::novo);
    connect(excluiButton, &QPushButton::clicked, this, &TForm16::exclui);
    connect(calculadora, &QPushButton::clicked, this, [this] {
        // Lives on the stack for one modal run, so its numbers are gone once it closes.
        Calculator calc(this);
        calc.exec();
    });
    connect(reciboButton, &QPushButton::clicked, this, [this] { recibo(false); });
    connect(reciboPdf, &QPushButton::clicked, this, [this] { recibo(true); });
    connect(fecha, &QPushButton::clicked, this, &QDialog::close);
    // Leaving the reference field refreshes the sum of days and may fill in the acquisition
    // period.
    watchFocusOut(referencia, [this] { saiReferencia(); });
    EnterNavigation::install(this);
}

TForm16::~TForm16() = default;

void TForm16::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A negative index turns the PDF receipt off. It is read at each showing, so a changed setting
    // counts the next time the window is shown.
    reciboPdf->setEnabled(context().IndiceImpressoraPDF >= 0);
    SomaDiasReferencia();
}

// `TForm16.SomaDiasReferencia`.
void TForm16::SomaDiasReferencia()
{
    const QString ref = ferias().value(QStringLiteral("Referencia")).toString();
    if (ref.isEmpty())
        return;
    // Adds up the vacation rows of this employee, company and reference, since one entitlement can
    // be taken in parts: rows of 20 and 10 days show 30. The query reads the stored rows, so dates
    // typed but not yet posted don't count.
    Statement q(QStringLiteral("select datade,dataate from ferias where matricula = :matr and empresa = :empr and "
                               "referencia = :refe "));
    q.bind({{QStringLiteral("matr"), ferias().value(QStringLiteral("Matricula"))},
            {QStringLiteral("empr"), ferias().value(QStringLiteral("Empresa"))},
            {QStringLiteral("refe"), ref}});
    int total = 0;
    // A failed query leaves the total at 0, without a message.
    if (q.exec().ok())
        while (q.next()) {
            const QDate de = q.value(0).toDate(), ate = q.value(1).toDate();
            // A row lacking either date adds nothing, the same rule the pay calculation uses for
            // its number of days.
            total += (de.isValid() && ate.isValid()) ? DiasEntre(de, ate) : 0;
        }
    somaDias->setText(QString::number(total));
}

void TForm16::saiReferencia()
{
    (void)m_binder->submit();
    // Must follow the submit above, which hands the text just typed to the dataset; the query
    // takes the reference from there and not from the editor.
    SomaDiasReferencia();
    Dataset &d = ferias();
    // A start date already present is kept. The period is copied only into a row that has none.
    if (d.value(QStringLiteral("RelatoDe")).isValid())
        return;
    // Another vacation under the same reference has the same acquisition period, so its dates are
    // taken over instead of being typed again.
    Statement q(QStringLiteral("select relatode,relatoate from ferias where referencia = :refe and matricula = :matr "
                               "and empresa = :empr "));
    q.bind({{QStringLiteral("refe"), d.value(QStringLiteral("Referencia"))},
            {QStringLiteral("matr"), d.value(QStringLiteral("Matricula"))},
            {QStringLiteral("empr"), d.value(QStringLiteral("Empresa"))}});
    if (!q.exec().ok() || !q.next())
        return;
    // The row must be in edit state before values are set. When that is refused the period simply
    // stays empty, without a message.
    if (!d.edit().ok())
        return;
    // Changes the row in memory only; it is stored with the next post, such as on moving or
    // closing.
    d.setValue(QStringLiteral("RelatoDe"), q.value(0));
    d.setValue(QStringLiteral("RelatoAte"), q.value(1));
}

void TForm16::calculaRemuneracao()
{
    (void)m_binder->submit();
    // The submit above comes first, so that vacation dates just typed are already in the row when
    // NumDias is read below.
    Dataset &d = ferias();
    if (DbError e = d.edit(); !e.ok()) {
        Dialogs::warning(errorText(e), this);
        return;
    }
    // A salary the money module refuses leaves the remuneration as it was, and the recalculation
    // after this block still runs.
    try {
        const Money::Exact salario(registro().value(QStringLiteral("salario")).toDouble());
        // A day is a thirtieth of the salary: 2000 for 20 days gives 1333.333, cut at three
        // decimals. Dividing before multiplying loses nothing, because the value stays an exact
        // fraction until the cut.
        d.setValue(QStringLiteral("VlRemunera"), (salario / 30 * d.value(QStringLiteral("NumDias")).toInt()).cut(3));
    } catch (const Money::Error &) {
    }
    // A remuneration that comes out as it was still computes again: the brackets or the
    // head-office values may have changed since the row was read.
    d.recalculate();
}

// Starts a new vacation for the current employee. The row being edited is posted first, and a
// refusal there keeps it current and adds nothing.
void TForm16::novo()
{
    if (!postRow())
        return;
    somaDias->setText(QStringLiteral("0"));
    if (!appendEmployeeRow(ferias(), this))
        return;
    // Only a starting value: the count is copied from the employee's record and can still be
    // changed for this vacation.
    ferias().setValue(QStringLiteral("NumDep"), registro().value(QStringLiteral("dependentes")));
    // The reference comes first because leaving that field lets saiReferencia() fill in the period
    // from an earlier row.
    referencia->setFocus();
}

void TForm16::exclui()
{
    // The question is handed over as a function, so its text is built from the row's reference
    // when it is called. The captured dataset belongs to the data module and outlives this call.
    Dataset &d = ferias();
    (void)removeAfterAsking(d, [&d] { return removeQuestion(d.value(QStringLiteral("Referencia")).toString()); }, this);
}

void TForm16::recibo(bool pdf)
{
    // The receipt is filled from the dataset, so the edits have to be posted first; a refused post
    // prints nothing.
    if (!postRow())
        return;
    // The layout and the row are built anew for each receipt. The row holds copied values, and its
    // columns must carry the names the layout prints.
    Report::Run run(VacationReceipt::layout());
    run.setSource(VacationReceipt::source(ferias(), registro()));
    ReportOutput::print(run, pdf ? OutputKind::Pdf : OutputKind::Screen, this);
}

// Returns false when the row could not be posted; the callers then stop and leave the window on
// that row.
bool TForm16::postRow()
{
    return postEditedRow(*m_binder, ferias(), this);
}

// QDialog passes accepting, rejecting, Esc and the close button through done(), so this one check
// covers each of those ways out. Returning without calling the base method keeps the dialog open.
void TForm16::done(int result)
{
    // Closing posts the row; a refusal is shown and the clerk stays to fix it or drops it.
    if (!postOrDiscardOnClose(*m_binder, ferias(), QStringLiteral("As férias não foram gravadas"), this))
        return;
    QDialog::done(result);
}

namespace Vacations {

// Ties the window's name to a function that opens it modally. The window itself is not constructed
// here, only when that function runs.
void registraJanelas()
{
    // The record's employee is stored first, and the window writes new rows for it.
    registerEmployeeOpener(QStringLiteral("TForm16"), [] { Commands::openModal<TForm16>(); });
}

} // namespace Vacations
