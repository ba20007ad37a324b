/*
 * Collects the rules for generating salary advances in bulk, checks them and hands them over as
 * one Advances::Request; it also removes a company's advances by period. The constructor builds
 * the widgets and their defaults, and the two actions read the widgets directly when their buttons
 * are clicked. gerar() checks first, asks for confirmation next and only then fills the request,
 * so a refused entry ends it before anything is generated. excluir() shares the company box with
 * it but has a period of its own. The calculation and the database work are left to
 * Advances::generate and Advances::remove.
 */
#include "attendance/advances/advances_window.h"

#include "attendance/advances/advance_generation.h"
#include "core/context/working_context.h"
#include "core/wait/wait_window.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/column_values.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// In Qt formats "MM" is the month; "mm" would give minutes.
QString dateText(const DateEdit *e) { return e->date().toString(QStringLiteral("dd/MM/yyyy")); }

// Falls back to the database's own text when the error carries no message, so the warnings below
// have something to show.
QString reason(const DbError &e) { return e.message.isEmpty() ? e.databaseText : e.message; }

} // namespace

// The function list and the defaults are filled here (`TForm66.FormShow`).
TForm66::TForm66(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Gera adiantamentos - Geral"));
    const QDate today = Clock::today();
    // Makes every date box of the window with the same width and a starting date. A QDate() leaves
    // the box without a valid one.
    auto date = [this](const QDate &d) {
        auto *e = new DateEdit(this);
        e->setDate(d);
        e->setFixedWidth(95);
        return e;
    };

    DateEdit1 = date(today);
    MaskEdit1 = new QLineEdit(this);
    // Each 9 asks for a digit and "_" marks the blanks, which text() leaves out. An untouched
    // field therefore gives ":" and not an empty string, and that is what gerar() passes to
    // Advances::paymentTime.
    MaskEdit1->setInputMask(QStringLiteral("99:99;_"));
    MaskEdit1->setText(QString());
    MaskEdit1->setFixedWidth(60);
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->addItems(columnValues(QStringLiteral("SELECT NomeEmpresa FROM empresas ORDER BY NomeEmpresa")));
    // Filling an empty box selects its first entry. Setting the index to -1 undoes that, so the
    // user has to pick the company and neither action runs on one nobody chose.
    DBLookupComboBox1->setCurrentIndex(-1);
    DBLookupComboBox1->setMinimumWidth(280);
    RxCalcEdit1 = new MoneyEdit(this);
    // Percentage and value both start at 0, which gerar() refuses until one of them is filled in.
    RxCalcEdit1->setValue(0.0);
    RxCalcEdit1->setFixedWidth(90);
    RxCalcEdit2 = new MoneyEdit(this);
    RxCalcEdit2->setValue(0.0);
    RxCalcEdit2->setFixedWidth(110);
    ComboBox1 = new QComboBox(this);
    // Added first, so it is the entry selected at the start. Its text goes into the request as it
    // stands, like that of any job function.
    ComboBox1->addItem(QStringLiteral("Todos os cargos"));
    ComboBox1->addItems(columnValues(QStringLiteral("SELECT Funcao FROM funcao ORDER BY Funcao")));
    ComboBox1->setMinimumWidth(280);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Dt Pagto do adiantamento"), this), 0, 0);
    form->addWidget(DateEdit1, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Hora"), this), 0, 2, Qt::AlignRight);
    form->addWidget(MaskEdit1, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("Empresa"), this), 1, 0);
    form->addWidget(DBLookupComboBox1, 1, 1, 1, 4);
    form->addWidget(new QLabel(QStringLiteral("Percentual  sobre o salário"), this), 2, 0);
    auto *perc = new QHBoxLayout;
    perc->addWidget(RxCalcEdit1);
    perc->addWidget(new QLabel(QStringLiteral("%"), this));
    perc->addSpacing(20);
    perc->addWidget(new QLabel(QStringLiteral("Valor"), this));
    perc->addWidget(RxCalcEdit2);
    perc->addStretch();
    form->addLayout(perc, 2, 1, 1, 4);
    form->addWidget(new QLabel(QStringLiteral("Cargo"), this), 3, 0);
    form->addWidget(ComboBox1, 3, 1, 1, 4);

    // Radio buttons exclude each other within one parent. Each pair needs its own group box, or
    // choosing "Somar" would clear the choice about the hours.
    auto *exists = new QGroupBox(QStringLiteral("Se o adiantamento existir ..."), this);
    auto *existsLayout = new QVBoxLayout(exists);
    sobreescrever = new QRadioButton(QStringLiteral("Sobreescrever"), exists);
    somar = new QRadioButton(QStringLiteral("Somar"), exists);
    sobreescrever->setChecked(true);
    existsLayout->addWidget(sobreescrever);
    existsLayout->addWidget(somar);
    auto *hourly = new QGroupBox(QStringLiteral("Se funcionário horista..."), this);
    auto *hourlyLayout = new QGridLayout(hourly);
    cargaRegistrada = new QRadioButton(QStringLiteral("Considerar a carga horária registrada"), hourly);
    cargaDe = new QRadioButton(QStringLiteral("Considerar a carga de"), hourly);
    cargaRegistrada->setChecked(true);
    XNumEdit1 = new QSpinBox(hourly);
    // The box starts at 0, the lower end of the range, and its value is copied into the request
    // whichever of the two hour choices is ticked.
    XNumEdit1->setRange(0, 999);
    hourlyLayout->addWidget(cargaRegistrada, 0, 0, 1, 3);
    hourlyLayout->addWidget(cargaDe, 1, 0);
    hourlyLayout->addWidget(XNumEdit1, 1, 1);
    hourlyLayout->addWidget(new QLabel(QStringLiteral("horas/mês"), hourly), 1, 2);
    auto *choices = new QHBoxLayout;
    choices->addWidget(exists);
    choices->addWidget(hourly);

    auto *rules = new QGridLayout;
    // Places one rule in a grid row: the check box, then one date or a period. Without a second
    // date, columns 2 and 3 stay empty, as for the admission rule.
    auto range = [&](int row, QCheckBox *box, DateEdit *a, DateEdit *b, const QString &between) {
        rules->addWidget(box, row, 0);
        rules->addWidget(a, row, 1);
        if (b) {
            rules->addWidget(new QLabel(between, this), row, 2, Qt::AlignCenter);
            rules->addWidget(b, row, 3);
        }
    };
    CheckBox1 = new QCheckBox(QStringLiteral("Não gerar caso o empregado tenha adiantamento no período de  "), this);
    // The period reaches back 30 days from today: opened on 31 March, it runs from 1 March to 31
    // March.
    DateEdit2 = date(today.addDays(-30));
    DateEdit3 = date(today);
    range(0, CheckBox1, DateEdit2, DateEdit3, QStringLiteral("a"));
    CheckBox2 = new QCheckBox(QStringLiteral("Não gerar adiantamento para admitidos a partir de "), this);
    // Opened on 31 March, this starts at 16 March.
    DateEdit4 = date(today.addDays(-15));
    range(1, CheckBox2, DateEdit4, nullptr, QString());
    CheckBox3 = new QCheckBox(
        QStringLiteral("Considerar salário proporcional quando admitido no mês do pagamento do adiantamento"), this);
    // This rule has no dates, so it spans the whole of row 2 instead of going through range(). The
    // next rule has to continue at row 3.
    rules->addWidget(CheckBox3, 2, 0, 1, 4);
    CheckBox4 = new QCheckBox(QStringLiteral("Não gerar caso o empregado está de licença no período de "), this);
    DateEdit7 = date(today.addDays(-30));
    DateEdit8 = date(today);
    range(3, CheckBox4, DateEdit7, DateEdit8, QStringLiteral("a"));
    CheckBox5 = new QCheckBox(QStringLiteral("Não gerar para empregados de férias no período de"), this);
    DateEdit9 = date(today.addDays(-30));
    DateEdit10 = date(today);
    range(4, CheckBox5, DateEdit9, DateEdit10, QStringLiteral("a"));
    // Every rule starts ticked, so a rule is dropped only when the user unticks it.
    for (QCheckBox *c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5})
        c->setChecked(true);

    auto *remove = new QGroupBox(QStringLiteral("EXCLUIR ADIANTAMENTOS"), this);
    auto *removeLayout = new QHBoxLayout(remove);
    // Unlike the other date boxes, these two start without a date, so excluir() has no ready-made
    // period and the user must enter one.
    DateEdit5 = date(QDate());
    DateEdit6 = date(QDate());
    sButton2 = new QPushButton(QStringLiteral("Excluir"), remove);
    removeLayout->addWidget(new QLabel(QStringLiteral("Período"), remove));
    removeLayout->addWidget(DateEdit5);
    removeLayout->addWidget(new QLabel(QStringLiteral("a"), remove));
    removeLayout->addWidget(DateEdit6);
    removeLayout->addStretch();
    removeLayout->addWidget(sButton2);

    sButton5 = new QPushButton(QStringLiteral("Gerar"), this);
    sButton1 = new QPushButton(QStringLiteral("Fecha"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sButton5);
    buttons->addWidget(sButton1);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then click
    // one of them. Here that could start a generation or a removal while the user is moving
    // between fields.
    for (QPushButton *b : {sButton5, sButton2, sButton1})
        b->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(choices);
    layout->addLayout(rules);
    layout->addWidget(remove);
    layout->addLayout(buttons);

    connect(sButton5, &QPushButton::clicked, this, &TForm66::gerar);
    connect(sButton2, &QPushButton::clicked, this, &TForm66::excluir);
    connect(sButton1, &QPushButton::clicked, this, &QDialog::accept);
    EnterNavigation::install(this);
    DateEdit1->setFocus();
}

// "Gerar" (`TForm66.sButton5Click`).
void TForm66::gerar()
{
    // The optional tells a refused time from a valid one, so midnight is not mistaken for a
    // missing entry: 00:00 held in it still passes the test below.
    const std::optional<QTime> hora = Advances::paymentTime(MaskEdit1->text());
    if (!hora) {
        Dialogs::information(QStringLiteral("Hora: \"%1\" não é uma hora válida.").arg(MaskEdit1->text()), this);
        MaskEdit1->setFocus();
        return;
    }
    // Covers both no entry chosen and a chosen entry whose name is empty.
    if (DBLookupComboBox1->currentIndex() < 0 || DBLookupComboBox1->currentText().isEmpty()) {
        Dialogs::information(QStringLiteral("Informe a empresa"), this);
        DBLookupComboBox1->setFocus();
        return;
    }
    // Stored before the remaining checks, so the context keeps this company even if a later check
    // or the confirmation stops the generation.
    context().EmpresaAtual = DBLookupComboBox1->currentText();
    const double p = RxCalcEdit1->value().toDouble(), v = RxCalcEdit2->value().toDouble();
    // One of the two amounts is enough: 40 and 0 pass, as do 0 and 200, while 0 and 0 are refused.
    // Written as a negation, the test also refuses a sum that is not a number.
    if (!(p + v > 0)) {
        Dialogs::information(QStringLiteral("Percentual/valor não válido"), this);
        return;
    }
    // A payment date that is none would skip every employee (each admitted "after" it) without a
    // word, and so would a ticked admission date.
    if (!dateGiven(DateEdit1, this, QStringLiteral("Informe a data de pagamento do adiantamento!")))
        return;
    if (CheckBox2->isChecked() && !dateGiven(DateEdit4, this, QStringLiteral("Informe a data de admissão!")))
        return;
    // A ticked rule over a period that is none would skip no one, or everyone, without a word.
    const std::pair<QCheckBox *, std::pair<DateEdit *, DateEdit *>> rules[] = {
        {CheckBox1, {DateEdit2, DateEdit3}}, {CheckBox4, {DateEdit7, DateEdit8}}, {CheckBox5, {DateEdit9, DateEdit10}}};
    // An unticked rule may hold an incomplete period. CheckBox3 is absent because it has no dates,
    // and CheckBox2 was checked above with its single date.
    for (const auto &[rule, period] : rules)
        if (rule->isChecked() && !periodGiven(period.first, period.second, this))
            return;
    // Asked after all the checks, so the user confirms only a request that can be sent.
    if (!Dialogs::confirm(QStringLiteral("Deseja realmente gerar adiantamentos ? "), this))
        return;
    // The dates are copied even for unticked rules, where they were not checked. The skip flags
    // decide whether they mean anything, so each flag must travel with its dates.
    Advances::Request r;
    r.payment = DateEdit1->date();
    r.hora = *hora;
    r.empresa = DBLookupComboBox1->currentText();
    r.percentual = p;
    r.valor = v;
    r.cargo = ComboBox1->currentText();
    // Only this button of the pair is read; false stands for "Sobreescrever".
    r.somar = somar->isChecked();
    // False stands for "Considerar a carga de", the choice that goes with the hours on the next
    // line.
    r.registeredHours = cargaRegistrada->isChecked();
    r.hours = XNumEdit1->value();
    r.skipWithAdvance = CheckBox1->isChecked();
    r.advanceFrom = DateEdit2->date();
    r.advanceTo = DateEdit3->date();
    r.skipAdmittedFrom = CheckBox2->isChecked();
    r.admittedFrom = DateEdit4->date();
    r.proportional = CheckBox3->isChecked();
    r.skipOnLeave = CheckBox4->isChecked();
    r.leaveFrom = DateEdit7->date();
    r.leaveTo = DateEdit8->date();
    r.skipOnVacation = CheckBox5->isChecked();
    r.vacationFrom = DateEdit9->date();
    r.vacationTo = DateEdit10->date();
    Advances::Result result;
    {
        // The inner block ends the wait window's life before the result is looked at, so it is
        // gone by the time a warning opens. The result is declared outside the block to outlive
        // it.
        WaitWindow wait(QStringLiteral("Aguarde, gerando adiantamentos..."), this);
        result = Advances::generate(r);
    }
    // Success gives no message, and the window stays open with its values for another run.
    if (!result.error.ok())
        Dialogs::warning(QStringLiteral("Os adiantamentos não foram gerados:\n%1").arg(reason(result.error)), this);
}

// "Excluir" (`TForm66.sButton2Click`).
void TForm66::excluir()
{
    // The company shown in the box, not whichever one the last "Gerar" used.
    if (DBLookupComboBox1->currentIndex() < 0 || DBLookupComboBox1->currentText().isEmpty()) {
        Dialogs::information(QStringLiteral("Informe a empresa"), this);
        DBLookupComboBox1->setFocus();
        return;
    }
    // Nothing is deleted over a period that is none, so nothing is said to have been.
    if (!periodGiven(DateEdit5, DateEdit6, this))
        return;
    // The removal takes just the company and the period: the job function and the rules ticked
    // above do not narrow it. The error lives only within this if, which returns after the
    // warning.
    if (const DbError e = Advances::remove(DBLookupComboBox1->currentText(), DateEdit5->date(), DateEdit6->date()); !e.ok()) {
        Dialogs::warning(QStringLiteral("Os adiantamentos não foram excluídos:\n%1").arg(reason(e)), this);
        return;
    }
    // Reached only when the removal reported no error; it names the period as entered, not a
    // number of advances.
    Dialogs::information(QStringLiteral("Os adiantamentos no período de %1 a %2 foram excluídos")
                             .arg(dateText(DateEdit5), dateText(DateEdit6)),
                         this);
}
