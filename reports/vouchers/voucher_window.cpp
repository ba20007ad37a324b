/*
 * Builds the voucher dialog, keeps its dependent fields in step with the user's choices and turns
 * them into a listing, receipts or a spreadsheet. VerDias() recomputes the day counter and base
 * period, while enableControls() disables what the chosen mode leaves out. print(),
 * printReceipts() and exportSpreadsheet() share one path: load() checks the dates, reads the
 * controls and fetches the employee lines, from which carrier outputs are then regrouped. No lines
 * are kept between outputs, so each one follows the controls as they stand.
 */
#include "reports/vouchers/voucher_window.h"

#include "reports/vouchers/voucher_reports.h"

#include "core/output/all_entry.h"
#include "core/output/filter_lists.h"
#include "core/output/header_source.h"
#include "core/output/hourglass.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/layout/window_heading.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// Each button's id is its index in `captions`, so the caption order fixes what checkedId()
// returns: the second caption has id 1. At least one caption is required, as button 0 is checked
// without a test. The box owns both the group and the buttons.
QButtonGroup *radioBox(const QString &title, const QStringList &captions, const QString &name, bool vertical,
                       QWidget *parent, QLayout *into)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    QBoxLayout *row = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(box)) : new QHBoxLayout(box);
    auto *group = new QButtonGroup(box);
    group->setObjectName(name);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], box);
        group->addButton(b, i);
        row->addWidget(b);
    }
    row->addStretch();
    group->button(0)->setChecked(true);
    into->addWidget(box);
    return group;
}

DateEdit *dateEdit(const QString &name, QWidget *parent)
{
    auto *d = new DateEdit(parent);
    d->setObjectName(name);
    return d;
}

QHBoxLayout *period(const QString &from, DateEdit *a, DateEdit *b, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(from, parent));
    row->addWidget(a);
    row->addWidget(new QLabel(QStringLiteral("a"), parent));
    row->addWidget(b);
    row->addStretch();
    return row;
}

QPushButton *addButton(const QString &caption, QWidget *parent, QBoxLayout *into)
{
    auto *b = new QPushButton(caption, parent);
    // Push buttons in a QDialog are auto-default otherwise, and Enter would click one instead of
    // moving to the next control.
    b->setAutoDefault(false);
    into->addWidget(b);
    return b;
}

} // namespace

// Enter moves to the next control (`TForm47.FormKeyPress`).
TForm47::TForm47(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm47"));
    setWindowTitle(QStringLiteral("Relação de vale transporte"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("Relação de vales transporte"), this));

    auto *form = new QFormLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumContentsLength(30);
    form->addRow(QStringLiteral("Empresa"), ComboBox1);
    DateEdit1 = dateEdit(QStringLiteral("DateEdit1"), this);
    DateEdit2 = dateEdit(QStringLiteral("DateEdit2"), this);
    layout->addLayout(form);
    layout->addLayout(period(QStringLiteral("Período de "), DateEdit1, DateEdit2, this));

    // settings() casts the checked id straight to Vouchers::DayMode, so the captions must stay in
    // the order of that enum's values.
    RadioGroup3 = radioBox(QStringLiteral("Considerar dias ..."),
                           {QStringLiteral("de trabalho designados no cadastramento do empregado"),
                            QStringLiteral("padrão do período informado"),
                            QStringLiteral("dias trabalhados e registrados na frequência"),
                            QStringLiteral("finais de semana registrados na frequência")},
                           QStringLiteral("RadioGroup3"), true, this, layout);
    auto *days = new QHBoxLayout;
    CheckBox9 = new QCheckBox(QStringLiteral("Considerar dias úteis"), this);
    CheckBox9->setObjectName(QStringLiteral("CheckBox9"));
    CheckBox9->setChecked(true);
    XNumEdit4 = new QLineEdit(this);
    XNumEdit4->setObjectName(QStringLiteral("XNumEdit4"));
    // VerDias() writes this count; settings() does not read it back.
    XNumEdit4->setReadOnly(true);
    XNumEdit4->setMaximumWidth(60);
    XNumEdit1 = new QLineEdit(QStringLiteral("0"), this);
    XNumEdit1->setObjectName(QStringLiteral("XNumEdit1"));
    XNumEdit1->setMaximumWidth(60);
    days->addWidget(CheckBox9);
    days->addSpacing(12);
    days->addWidget(new QLabel(QStringLiteral("Qtos dias"), this));
    days->addWidget(XNumEdit4);
    days->addSpacing(12);
    days->addWidget(new QLabel(QStringLiteral("Dias desconto"), this));
    days->addWidget(XNumEdit1);
    days->addStretch();
    layout->addLayout(days);

    auto *choices = new QHBoxLayout;
    RadioGroup1 = radioBox(QStringLiteral("Ordenação do relatório"), {QStringLiteral("Matrícula"), QStringLiteral("Nome")},
                           QStringLiteral("RadioGroup1"), false, this, choices);
    RadioGroup2 = radioBox(QStringLiteral("Tipo de relação"), {QStringLiteral("Empregados"), QStringLiteral("Concessionárias")},
                           QStringLiteral("RadioGroup2"), false, this, choices);
    layout->addLayout(choices);
    auto *carrierForm = new QFormLayout;
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setMinimumContentsLength(30);
    carrierForm->addRow(QStringLiteral("Concessionária"), ComboBox3);
    layout->addLayout(carrierForm);

    CheckBox1 = new QCheckBox(QStringLiteral("Desconta faltas do período anterior "), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    layout->addWidget(CheckBox1);
    DateEdit3 = dateEdit(QStringLiteral("DateEdit3"), this);
    DateEdit4 = dateEdit(QStringLiteral("DateEdit4"), this);
    layout->addLayout(period(QStringLiteral("Período base "), DateEdit3, DateEdit4, this));
    CheckBox2 = new QCheckBox(QStringLiteral("Imprimir somente com quantidade"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setChecked(true);
    layout->addWidget(CheckBox2);

    PanelRecibo = new QGroupBox(QStringLiteral("Recibo de Vale Transporte"), this);
    PanelRecibo->setObjectName(QStringLiteral("PanelRecibo"));
    auto *panelButtons = new QHBoxLayout(PanelRecibo);
    panelButtons->addStretch();
    // These captions repeat those of the main row, so button() needs its second argument to reach
    // them.
    QPushButton *receiptPrint = addButton(QStringLiteral("Imprimir"), PanelRecibo, panelButtons);
    QPushButton *receiptPdf = addButton(QStringLiteral("Gera PDF"), PanelRecibo, panelButtons);
    QPushButton *receiptClose = addButton(QStringLiteral("Fecha"), PanelRecibo, panelButtons);
    PanelRecibo->hide();
    layout->addWidget(PanelRecibo);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *print = addButton(QStringLiteral("Imprimir"), this, buttons);
    QPushButton *receipts = addButton(QStringLiteral("Recibos"), this, buttons);
    QPushButton *pdf = addButton(QStringLiteral("Gera PDF"), this, buttons);
    QPushButton *exportButton = addButton(QStringLiteral("Exporta"), this, buttons);
    QPushButton *close = addButton(QStringLiteral("Fecha"), this, buttons);
    layout->addLayout(buttons);

    fillCompanyList(ComboBox1);
    // print() and exportSpreadsheet() recognise the entry for all carriers by its first five
    // letters, "Todas"; change the text and those tests together.
    fillFilterList(ComboBox3, QStringLiteral("select Empresa from empresastransporte order by Empresa"),
                   QStringLiteral("Todas as concessionárias"));
    const QDate today = Clock::today();
    // The period starts as the whole current month, in February 2024 from the 1st to the 29th.
    // Both dates must be set before VerDias(), which derives its results from them.
    DateEdit1->setDate(QDate(today.year(), today.month(), 1));
    DateEdit2->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    VerDias();

    // idClicked is emitted on clicks but not by setChecked(), so the initial selection needs the
    // direct call of enableControls() further down.
    connect(RadioGroup2, &QButtonGroup::idClicked, this, [this] { enableControls(); });
    connect(RadioGroup3, &QButtonGroup::idClicked, this, [this] { enableControls(); });
    for (DateEdit *d : {DateEdit1, DateEdit2})
        connect(d, &QLineEdit::editingFinished, this, [this] { VerDias(); });
    // A click on either box also puts the computed base period back over dates typed by hand.
    for (QCheckBox *c : {CheckBox9, CheckBox1})
        connect(c, &QCheckBox::clicked, this, [this] { VerDias(); });
    // "Imprimir" (`TForm47.sButton1Click`) and "Gera PDF" (`TForm47.sButton3Click`).
    connect(print, &QPushButton::clicked, this, [this] { this->print(OutputKind::Screen); });
    connect(pdf, &QPushButton::clicked, this, [this] { this->print(OutputKind::Pdf); });
    // "Recibos" (`TForm47.sButton5Click`); the panel's "Imprimir" (`TForm47.sButton6Click`), "Gera PDF"
    // (`TForm47.sButton7Click`) and "Fecha" (`TForm47.sButton8Click`).
    connect(receipts, &QPushButton::clicked, PanelRecibo, &QWidget::show);
    connect(receiptPrint, &QPushButton::clicked, this, [this] { printReceipts(OutputKind::Screen); });
    connect(receiptPdf, &QPushButton::clicked, this, [this] { printReceipts(OutputKind::Pdf); });
    connect(receiptClose, &QPushButton::clicked, PanelRecibo, &QWidget::hide);
    // "Exporta" (`TForm47.sButton4Click`).
    connect(exportButton, &QPushButton::clicked, this, [this] { exportSpreadsheet(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    enableControls();
    EnterNavigation::install(this);
}

// Opening the window (`TForm47.FormShow`).
void TForm47::showEvent(QShowEvent *event)
{
    // Asked at each showing, so the buttons follow the current answer. The lookups are used
    // without a null test, so these captions must match the constructor's exactly.
    const bool pdf = ReportOutput::pdfAvailable();
    button(QStringLiteral("Gera PDF"))->setEnabled(pdf);
    button(QStringLiteral("Gera PDF"), true)->setEnabled(pdf);
    ComboBox1->setFocus();
    QDialog::showEvent(event);
}

// Searches all descendants and tells equal captions apart by their direct parent: "Fecha" alone
// gives the button that closes the window, with `receiptPanel` the one that hides the panel. An
// unknown caption gives nullptr.
QPushButton *TForm47::button(const QString &caption, bool receiptPanel) const
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == caption && (b->parentWidget() == PanelRecibo) == receiptPanel)
            return b;
    return nullptr;
}

// Follows the two choices (`TForm47.RadioGroup2Click`, `TForm47.RadioGroup3Click`).
void TForm47::enableControls()
{
    ComboBox3->setEnabled(perCarrier());
    // Disabling leaves the values alone: settings() passes on the state of CheckBox9 in the other
    // modes too.
    const bool period = RadioGroup3->checkedId() == int(Vouchers::DayMode::Period);
    CheckBox9->setEnabled(period);
    XNumEdit4->setEnabled(period);
}

// Overwrites three fields from the period and CheckBox9, so a base period typed by hand lasts only
// until the next call; adjust it after the period, not before.
void TForm47::VerDias()
{
    const Vouchers::DayCount c = Vouchers::VerDias(DateEdit1->date(), DateEdit2->date(), CheckBox9->isChecked());
    XNumEdit4->setText(QString::number(c.qtosDias));
    DateEdit3->setDate(c.baseStart);
    DateEdit4->setDate(c.baseEnd);
}

Vouchers::Settings TForm47::settings() const
{
    Vouchers::Settings s;
    s.start = DateEdit1->date();
    s.end = DateEdit2->date();
    // checkedId() is -1 when no button is checked; max() turns that into 0, the first mode.
    s.mode = Vouchers::DayMode(std::max(0, RadioGroup3->checkedId()));
    s.workingDays = CheckBox9->isChecked();
    s.deductedDays = Vouchers::deductedDays(XNumEdit1->text());
    s.absences = CheckBox1->isChecked();
    s.baseStart = DateEdit3->date();
    s.baseEnd = DateEdit4->date();
    return s;
}

bool TForm47::perCarrier() const { return RadioGroup2->checkedId() == 1; }

Vouchers::Order TForm47::order() const
{
    return RadioGroup1->checkedId() == 1 ? Vouchers::Order::Nome : Vouchers::Order::Matricula;
}


// First step of all three outputs. On false the user has already been told why, by datesGiven() or
// by the warning here, so callers stop without a message of their own.
bool TForm47::load(Vouchers::EmployeeRun *run)
{
    // With CheckBox1 off, the null pointer makes datesGiven() skip the base period, so a bad base
    // date cannot block a run that deducts no absences.
    if (!Vouchers::datesGiven(DateEdit1, DateEdit2, CheckBox1->isChecked() ? DateEdit3 : nullptr, DateEdit4, this))
        return false;
    Vouchers::Selection selection;
    // For the entry of all companies, `company` keeps its default value.
    if (!AllEntry::allCompanies(ComboBox1->currentText()))
        selection.company = ComboBox1->currentText();
    selection.order = order();
    QString error;
    if (!Vouchers::loadEmployeeLines(settings(), selection, run, &error)) {
        Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: ") + error, this);
        return false;
    }
    return true;
}

bool TForm47::print(OutputKind kind)
{
    Vouchers::EmployeeRun lines;
    // Declared outside the block because the layout is chosen inside it, while the run must
    // outlive it to be printed.
    std::optional<Report::Run> run;
    {
        // Destroyed at the end of this block, before ReportOutput::print() starts.
        Hourglass wait;
        if (!load(&lines))
            return false;
        const bool onlyWithAmount = CheckBox2->isChecked();
        if (perCarrier()) {
            // An empty name stands for all carriers: "Todas as concessionárias" becomes empty,
            // while an entry without that start goes through unchanged.
            const QString carrier = ComboBox3->currentText().left(5) == QLatin1String("Todas") ? QString() : ComboBox3->currentText();
            run.emplace(Vouchers::carrierListingLayout());
            // Worked out from the employee lines just loaded, so both kinds of listing rest on the
            // same read and company choice.
            run->setSource(Vouchers::carrierRows(Vouchers::carrierLines(settings(), lines, carrier, order()), onlyWithAmount));
        } else {
            run.emplace(Vouchers::employeeListingLayout());
            run->setSource(Vouchers::employeeRows(lines.lines, onlyWithAmount));
        }
        // Needs the run made in one of the branches above.
        applyHeader(*run, headerFor(ComboBox1->currentText()));
        run->fill(QStringLiteral("Legenda"), {DateEdit1->text(), DateEdit2->text()});
    }
    return ReportOutput::print(*run, kind, this);
}

// Works per employee whatever RadioGroup2 says and ignores CheckBox2, so lines with an amount of 0
// get a receipt too. A failed load gives 0. The inner call needs its Vouchers:: prefix, as the
// plain name would find this method.
int TForm47::printReceipts(OutputKind kind)
{
    Vouchers::EmployeeRun lines;
    if (!load(&lines))
        return 0;
    return Vouchers::printReceipts(lines.lines, {DateEdit1->text(), DateEdit2->text()}, kind, this);
}

// Follows the same carrier, order and amount choices as print(). The -1 of a failed load stays
// distinct from 0, an export without data rows.
int TForm47::exportSpreadsheet(QString *path)
{
    Vouchers::EmployeeRun lines;
    if (!load(&lines))
        return -1;
    const bool onlyWithAmount = CheckBox2->isChecked();
    if (perCarrier()) {
        const QString carrier = ComboBox3->currentText().left(5) == QLatin1String("Todas") ? QString() : ComboBox3->currentText();
        return Vouchers::exportCarriers(Vouchers::carrierLines(settings(), lines, carrier, order()), onlyWithAmount, this, path);
    }
    return Vouchers::exportEmployees(lines.lines, onlyWithAmount, this, path);
}
