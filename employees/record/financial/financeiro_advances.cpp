/*
 * Shows and edits the current employee's advances as a detail tab over TblAdiantamentos, with a
 * receipt panel and an instalment panel in its extra area. Leaving the salary, percentage or value
 * field recalculates its counterpart from what the editors hold and writes the result to the row.
 * Printing and registering instalments both post the pending row first and stop if it is refused.
 * Instalments are not entered through the dataset: a plan is gathered from the panel and
 * registered as a whole, and the list is then read again.
 */
#include "employees/record/financial/financeiro_advances.h"

#include "employees/financial/advance_math.h"
#include "employees/financial/financial_documents.h"
#include "employees/financial/instalments.h"
#include "employees/record/employee_record.h"
#include "employees/record/exit_watch.h"
#include "employees/record/financial/financeiro_navigator.h"
#include "employees/record/financial/financeiro_receipt_panel.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/editors/time_edit.h"

#include <QFrame>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Cuts the time to whole minutes: 14:35:48 becomes 14:35:00.
QTime nowHour()
{
    const QTime t = Clock::time();
    return QTime(t.hour(), t.minute());
}

} // namespace

// Evaluated while the DetailTab base is still being constructed, so it cannot use the tab itself.
// That is why the button actions receive the tab as an argument; the cast holds because the
// constructor gives this configuration to an AdvancesTab.
DetailTabConfig AdvancesTab::description()
{
    using K = DetailField::Kind;
    DetailTabConfig c;
    c.objectName = QStringLiteral("tsAdiantamentos");
    c.right = QStringLiteral("TabSheet18");
    c.title = QStringLiteral("Adiantamentos");
    c.dataset = QStringLiteral("TblAdiantamentos");
    c.showsEmployee = false;
    c.grid = {{QStringLiteral("Data")},
              {QStringLiteral("Hora")},
              {QStringLiteral("Salario"), QStringLiteral("Salário base")},
              {QStringLiteral("Percentual"), QStringLiteral("Perc")},
              {QStringLiteral("Valor")}};
    c.fields = {{QStringLiteral("Data"), QStringLiteral("Data"), K::Date},
                {QStringLiteral("Hora"), QStringLiteral("Hora"), K::Time},
                {QStringLiteral("Salário base"), QStringLiteral("Salario"), K::Money},
                {QStringLiteral("Percentual %"), QStringLiteral("Percentual"), K::Money},
                {QStringLiteral("Valor"), QStringLiteral("Valor"), K::Money},
                {QStringLiteral("Descrição"), QStringLiteral("Descricao"), K::Memo}};
    c.newCaption.clear();
    c.deleteCaption.clear();
    c.keyField = QStringLiteral("Data");
    c.buttons = FinanceiroNavigator::buttons(QStringLiteral("Adiantamento"),
                                             [](DetailTab &t) { static_cast<AdvancesTab &>(t).newAdvance(); });
    c.buttons << DetailButton{QStringLiteral("Imprimir"), QStringLiteral("ImprimeAdiantamento"),
                              [](DetailTab &t) { static_cast<AdvancesTab &>(t).showPanel(); }}
              // "Parcelamentos" (`TForm1.sBitBtn25Click`).
              << DetailButton{QStringLiteral("Parcelamentos"), QStringLiteral("sBitBtn25"),
                              [](DetailTab &t) { static_cast<AdvancesTab &>(t).showInstalments(); }};
    return c;
}

AdvancesTab::AdvancesTab(EmployeeRecord &record, QWidget *parent)
    : DetailTab(description(), record, parent)
{
    m_receipt = new ReceiptPanel(QStringLiteral("PanelReciboAdianta"), [this](bool toPdf) { return print(toPdf); }, this);
    extraArea()->addWidget(m_receipt);
    buildInstalmentPanel();
    // Salary and percentage lead to the value, and the value leads to the percentage. The actions
    // hang on the focus leaving an editor, not on a field changing, so writing one field does not
    // set off the opposite calculation.
    onExit(editor(QStringLiteral("Salario")), this, [this] { valueFromPercent(); });
    onExit(editor(QStringLiteral("Percentual")), this, [this] { valueFromPercent(); });
    onExit(editor(QStringLiteral("Valor")), this, [this] { percentFromValue(); });
}

void AdvancesTab::newAdvance()
{
    newRow();
    // newRow() is not asked for a result; the state tells whether a row was really started.
    // Without this check the values below would go into whatever row is current.
    if (dataset()->state() != Dataset::State::Insert)
        return;
    dataset()->setValue(QStringLiteral("Matricula"), record().numero());
    dataset()->setValue(QStringLiteral("Empresa"), record().empresa());
    // The employee's salary is copied into the advance, where it can be changed without touching
    // the employee row.
    dataset()->setValue(QStringLiteral("Salario"), record().dataset().value(QStringLiteral("salario")));
    dataset()->setValue(QStringLiteral("Data"), Clock::today());
    dataset()->setValue(QStringLiteral("Hora"), nowHour());
    if (QWidget *first = editor(QStringLiteral("Data")))
        first->setFocus(Qt::OtherFocusReason);
}

namespace {

// The amount an edit holds now, typed or not yet written into the row.
double amountIn(QWidget *w)
{
    auto *edit = qobject_cast<MoneyEdit *>(w);
    return edit ? edit->value().toDouble() : 0.0;
}

} // namespace

void AdvancesTab::valueFromPercent()
{
    Dataset *d = dataset();
    // An empty list has no row to write to, unless a first row is just being inserted.
    if (!d->isOpen() || (d->isEmpty() && !d->isEditing()))
        return;
    // A percentage of no salary is no amount: the fields stay as they were.
    const auto valor = Advances::valueOf(amountIn(editor(QStringLiteral("Percentual"))),
                                         amountIn(editor(QStringLiteral("Salario"))));
    // The amount is worked out before edit() is called, so a calculation without a result does not
    // put a resting row into edit.
    if (!valor || (!d->isEditing() && !d->edit().ok()))
        return;
    // The two inputs are written along with the result, since their typing may not have reached
    // the row yet; the three fields then agree.
    d->setValue(QStringLiteral("Salario"), amountIn(editor(QStringLiteral("Salario"))));
    d->setValue(QStringLiteral("Percentual"), amountIn(editor(QStringLiteral("Percentual"))));
    d->setValue(QStringLiteral("Valor"), *valor);
}

// The reverse of valueFromPercent(), with the same guards. The salary is only read here and is not
// written back.
void AdvancesTab::percentFromValue()
{
    Dataset *d = dataset();
    if (!d->isOpen() || (d->isEmpty() && !d->isEditing()))
        return;
    const auto percentual =
        Advances::percentOf(amountIn(editor(QStringLiteral("Valor"))), amountIn(editor(QStringLiteral("Salario"))));
    if (!percentual || (!d->isEditing() && !d->edit().ok()))
        return;
    d->setValue(QStringLiteral("Valor"), amountIn(editor(QStringLiteral("Valor"))));
    d->setValue(QStringLiteral("Percentual"), *percentual);
}

void AdvancesTab::showPanel()
{
    attach();
    // The panel opens only once the pending advance is stored; after a refusal it stays as it was.
    if (!post())
        return;
    m_receipt->open();
}

bool AdvancesTab::print(bool toPdf)
{
    // Posted again because the row can be edited while the panel is open. An empty list has
    // nothing to print.
    if (!post() || dataset()->isEmpty())
        return false;
    FinancialDocuments::Receipt r;
    r.data = dataset()->value(QStringLiteral("Data")).toDate();
    r.hora = dataset()->value(QStringLiteral("Hora")).toTime();
    r.valor = dataset()->value(QStringLiteral("Valor")).toDouble();
    r.salario = dataset()->value(QStringLiteral("Salario")).toDouble();
    // Passed on without conversion, unlike the amounts above, so an empty percentage is not turned
    // into 0 here.
    r.percentual = dataset()->value(QStringLiteral("Percentual"));
    r.descricao = dataset()->value(QStringLiteral("Descricao")).toString();
    // The footer comes from the receipt panel and is not part of the advance.
    r.rodape = m_receipt->footer()->toPlainText();
    return FinancialReceipts::print(FinancialReceipts::Kind::Advance, record(), r, toPdf, this);
}

void AdvancesTab::buildInstalmentPanel()
{
    m_instalments = new QFrame(this);
    m_instalments->setObjectName(QStringLiteral("PanelParcelamentos"));
    m_instalments->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(m_instalments);
    g->addWidget(new QLabel(QStringLiteral("<b>Registro de Parcelamentos</b>"), m_instalments), 0, 0, 1, 4);
    m_start = new DateEdit(m_instalments);
    m_start->setObjectName(QStringLiteral("DataInicial"));
    m_hour = new TimeEdit(m_instalments);
    m_hour->setObjectName(QStringLiteral("HoraParcela"));
    m_total = new MoneyEdit(m_instalments);
    m_total->setObjectName(QStringLiteral("ValorTotal"));
    m_count = new QLineEdit(m_instalments);
    m_count->setObjectName(QStringLiteral("QtdParcelas"));
    // The range starts at 0 and the field may also be left empty, so the code that reads it has to
    // cope with no count.
    m_count->setValidator(new QIntValidator(0, 9999, m_count));
    m_value = new MoneyEdit(m_instalments);
    m_value->setObjectName(QStringLiteral("ValorParcela"));
    m_value->setDecimals(3);
    m_period = new QLineEdit(QStringLiteral("30"), m_instalments);
    m_period->setObjectName(QStringLiteral("Periodicidade"));
    m_period->setValidator(new QIntValidator(0, 9999, m_period));
    m_text = new QPlainTextEdit(m_instalments);
    m_text->setObjectName(QStringLiteral("DescricaoParcelas"));
    m_text->setMaximumHeight(60);
    const QList<QPair<QString, QWidget *>> rows{{QStringLiteral("Data inicial"), m_start},
                                                {QStringLiteral("Hora"), m_hour},
                                                {QStringLiteral("Valor (total)"), m_total},
                                                {QStringLiteral("Qtd de parcelas"), m_count},
                                                {QStringLiteral("Valor da parcela"), m_value},
                                                {QStringLiteral("Periodicidade (dias)"), m_period}};
    // Two label and field pairs share each grid row. For i = 3 ("Qtd de parcelas") that gives row
    // 1 + 3 / 2 = 2, with the label in column 2 and the field in column 3. Six entries fill rows 1
    // to 3, so the description starts at row 4.
    for (int i = 0; i < rows.size(); ++i) {
        g->addWidget(new QLabel(rows[i].first, m_instalments), 1 + i / 2, (i % 2) * 2, Qt::AlignRight);
        g->addWidget(rows[i].second, 1 + i / 2, (i % 2) * 2 + 1);
    }
    g->addWidget(new QLabel(QStringLiteral("Descrição"), m_instalments), 4, 0, Qt::AlignRight | Qt::AlignTop);
    g->addWidget(m_text, 4, 1, 1, 3);
    auto *registrar = new QPushButton(QStringLiteral("Registrar"), m_instalments);
    registrar->setObjectName(QStringLiteral("sBitBtn26"));
    auto *close = new QPushButton(QStringLiteral("Fecha"), m_instalments);
    g->addWidget(registrar, 5, 2);
    g->addWidget(close, 5, 3);
    // "Registrar" (`TForm1.sBitBtn26Click`).
    connect(registrar, &QPushButton::clicked, this, [this] { registerInstalments(); });
    connect(close, &QPushButton::clicked, m_instalments, &QWidget::hide);
    // The instalment is worked out when the count or the period is left; leaving the total alone
    // does not do it.
    onExit(m_count, this, [this] { updateInstalment(); });
    onExit(m_period, this, [this] { updateInstalment(); });
    onExit(m_hour, this, [this] { fillEmptyHour(); });
    extraArea()->addWidget(m_instalments);
    m_instalments->hide();
}

void AdvancesTab::showInstalments()
{
    m_instalments->show();
    m_start->setFocus(Qt::OtherFocusReason);
}

void AdvancesTab::updateInstalment()
{
    // With no count to split by, the value and the text stay as they were.
    const auto value = Instalments::valueOf(m_total->value().toDouble(), m_count->text().toDouble());
    if (!value)
        return;
    // Set before the description is built, because the description takes the instalment as the
    // editor's formatted text. The description is replaced whole, including anything typed into
    // it.
    m_value->setValue(*value);
    m_text->setPlainText(Instalments::description(m_total->text(), m_count->text(), m_value->text(), m_start->text()));
}

void AdvancesTab::fillEmptyHour()
{
    // A leading space means that the hour has not been typed: a text such as "  :  " is replaced
    // by the current time, for example "14:35".
    if (m_hour->text().left(1) == QLatin1String(" ") || m_hour->text().isEmpty())
        m_hour->setText(nowHour().toString(QStringLiteral("HH:mm")));
}

// Posts the pending advance, collects the panel's fields into a plan and registers it for the
// current employee. Without an employee there is no key to register under.
void AdvancesTab::registerInstalments()
{
    attach();
    if (!post() || !record().hasEmployee())
        return;
    Instalments::Plan plan;
    plan.numero = record().numero();
    plan.empresa = record().empresa();
    plan.salario = record().dataset().value(QStringLiteral("salario")).toDouble();
    // Date and hour go over as typed text, not as parsed values. An empty count or period becomes
    // 0 in the conversions below.
    plan.startText = m_start->text();
    plan.hourText = m_hour->text();
    plan.count = m_count->text().toDouble();
    plan.value = m_value->value().toDouble();
    plan.periodDays = m_period->text().toInt();
    plan.description = m_text->toPlainText();
    const Instalments::Outcome out = Instalments::registerPlan(plan);
    // A message ends the attempt: the list is not read again, and the panel stays open with
    // everything typed.
    if (!out.message.isEmpty()) {
        Dialogs::information(out.message, this);
        return;
    }
    // Refused instalments do not stop the steps below, since others of the same plan may have been
    // written and must appear in the list.
    if (out.refused > 0)
        Dialogs::warning(out.summary(), this);
    // The advances were written by statements: the list shows them now.
    ChangeNotices::reread(dataset());
    // A plan of 6 instalments every 30 days closes the panel; with a count or period of 0 it stays
    // open.
    if (plan.count > 0 && plan.periodDays > 0)
        m_instalments->hide();
}
