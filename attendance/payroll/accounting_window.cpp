/*
 * Collects a month, company, unit, pay type, period and row order, and prints the saved payroll
 * rows that match. A button leads to imprime, which checks the choices, then to run, which takes
 * one snapshot of the controls, reads the rows, picks the layout and hands the prepared report to
 * a callback. prepare goes straight to run and so does without the checks of imprime. The chosen
 * company is also kept in the shared working context, written when it is picked, when its box is
 * left and again before printing.
 */
#include "attendance/payroll/accounting_window.h"

#include "attendance/payroll/order_box.h"
#include "attendance/payroll/payroll_sheet.h"
#include "core/context/working_context.h"
#include "core/helpers/dates.h"
#include "core/output/header_source.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/column_values.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/checks/leave_watch.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Lists, defaults and "Gera PDF" are set up here, once (`TForm70.FormShow`).
TForm70::TForm70(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Relatório de Contabilidade"));
    auto *heading = new QLabel(QStringLiteral("Relação de Contabilidade"), this);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);

    MaskEdit1 = new QLineEdit(this);
    // With an input mask, text() drops the blanks but keeps the separator: an untouched field
    // reads as "/", not as an empty text.
    MaskEdit1->setInputMask(QStringLiteral("99/9999;_"));
    MaskEdit1->setFixedWidth(80);
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->addItems(columnValues(QStringLiteral("SELECT NomeEmpresa FROM empresas ORDER BY NomeEmpresa")));
    // Must come after addItems, since an empty combo box selects its first entry as soon as it
    // gets one. Index -1 is what imprime and the leave check take as "no company chosen".
    DBLookupComboBox1->setCurrentIndex(-1);
    DBLookupComboBox1->setMinimumWidth(280);
    ComboBox1 = new QComboBox(this);
    // Added before the units so that it is the entry selected at first. selection() hands this
    // very text on as the unit, so it must stay the wording that Accounting::Selection names.
    ComboBox1->addItem(QStringLiteral("Todas as Unidades"));
    ComboBox1->addItems(columnValues(QStringLiteral("SELECT Unidade FROM unidades ORDER BY Unidade")));
    ComboBox2 = new QComboBox(this);
    ComboBox2->addItems({QStringLiteral("Todos os tipos"), QStringLiteral("Horista"), QStringLiteral("Diarista"),
                         QStringLiteral("Mensalista"), QStringLiteral("Comissionado")});
    DateEdit1 = new DateEdit(this);
    DateEdit2 = new DateEdit(this);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Mês/Ano"), this), 0, 0);
    form->addWidget(MaskEdit1, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Empresa"), this), 1, 0);
    form->addWidget(DBLookupComboBox1, 1, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Unidade"), this), 2, 0);
    form->addWidget(ComboBox1, 2, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Tipo"), this), 3, 0);
    form->addWidget(ComboBox2, 3, 1);
    form->addWidget(new QLabel(QStringLiteral("Período base...."), this), 4, 0);
    form->addWidget(DateEdit1, 4, 1);
    form->addWidget(new QLabel(QStringLiteral("a"), this), 4, 2, Qt::AlignCenter);
    form->addWidget(DateEdit2, 4, 3);

    QGroupBox *order = orderBox(this, &porMatricula, &porNome);
    auto *kind = new QGroupBox(QStringLiteral("Tipo de relação"), this);
    auto *kindLayout = new QVBoxLayout(kind);
    simples = new QRadioButton(QStringLiteral("Simples (somente banco e líquido)"), kind);
    completa = new QRadioButton(QStringLiteral("Completa (analítica)"), kind);
    // Radio buttons exclude each other within one parent, so this pair, parented to its own box,
    // does not disturb the choice in the order box.
    simples->setChecked(true);
    kindLayout->addWidget(simples);
    kindLayout->addWidget(completa);
    auto *choices = new QHBoxLayout;
    choices->addWidget(order);
    choices->addWidget(kind);

    sButton5 = new QPushButton(QStringLiteral("Imprimir"), this);
    sButton3 = new QPushButton(QStringLiteral("Gera PDF"), this);
    sButton1 = new QPushButton(QStringLiteral("Fecha"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {sButton5, sButton3, sButton1}) {
        // A push button in a QDialog is auto-default and would be pressed by Enter, which
        // EnterNavigation uses in the fields.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    sButton3->setEnabled(ReportOutput::pdfAvailable());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addLayout(choices);
    layout->addLayout(buttons);

    // With a mask set, Qt sends editingFinished only once the mask is filled, so a half-typed
    // month leaves the period as it was.
    connect(MaskEdit1, &QLineEdit::editingFinished, this, &TForm70::mesDeixado);
    // The chosen company (`TForm70.DBLookupComboBox1Click`; leaving it: `TForm70.DBLookupComboBox1Exit`).
    connect(DBLookupComboBox1, &QComboBox::activated, this,
            [this] { context().EmpresaAtual = DBLookupComboBox1->currentText(); });
    // "Imprimir" (`TForm70.sButton5Click`) and "Gera PDF" (`TForm70.sButton3Click`).
    connect(sButton5, &QPushButton::clicked, this, [this] { imprime(OutputKind::Screen); });
    connect(sButton3, &QPushButton::clicked, this, [this] { imprime(OutputKind::Pdf); });
    connect(sButton1, &QPushButton::clicked, this, &QDialog::accept);
    // Leaving the box without a choice only tells the clerk; it does not stop him, which is why
    // imprime tests for a company again.
    watchLeave(DBLookupComboBox1, this, [this] {
        if (DBLookupComboBox1->currentIndex() < 0)
            Dialogs::information(QStringLiteral("Informa a empresa!"), this);
        else
            context().EmpresaAtual = DBLookupComboBox1->currentText();
    });
    EnterNavigation::install(this);
    MaskEdit1->setFocus();
}

// Leaving the month (`TForm70.MaskEdit1Exit`).
void TForm70::mesDeixado()
{
    // For "02/2024" the period starts at 01/02/2024. Dates typed earlier are replaced each time
    // the month is left. A month such as "13/2024" gives a text that is no date, and fromString
    // answers with an invalid QDate.
    const QString mes = MaskEdit1->text();
    DateEdit1->setDate(QDate::fromString(QStringLiteral("01/") + mes, QStringLiteral("dd/MM/yyyy")));
    const QString last = UltimoDiaMes(mes);
    DateEdit2->setDate(QDate::fromString((last.isEmpty() ? QStringLiteral("30") : last) + QLatin1Char('/') + mes,
                                         QStringLiteral("dd/MM/yyyy")));
}

// Copies the controls as they stand and checks nothing. byName is false when the order is by
// Matrícula, the only other button of the box.
Accounting::Selection TForm70::selection() const
{
    Accounting::Selection s;
    s.mes = MaskEdit1->text();
    s.empresa = DBLookupComboBox1->currentText();
    s.de = DateEdit1->date();
    s.ate = DateEdit2->date();
    s.unidade = ComboBox1->currentText();
    s.tipo = ComboBox2->currentText();
    s.byName = porNome->isChecked();
    return s;
}

// The report with the head office's header (`TForm70.RelatorioPreviewFormCreate`, `TForm70.ResumoPreviewFormCreate`).
bool TForm70::run(const std::function<bool(Report::Run &)> &out)
{
    // One snapshot serves the query, the layout and the header, so the three agree on the company
    // and period.
    const Accounting::Selection s = selection();
    std::shared_ptr<Report::TableSource> rows;
    if (const DbError e = Accounting::read(s, &rows); !e.ok()) {
        Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: %1").arg(e.message.isEmpty() ? e.databaseText : e.message), this);
        return false;
    }
    Accounting::Header h;
    h.empresa = s.empresa;
    // A failure to read the header text does not stop the report: a value left null becomes an
    // empty text.
    QVariant cabecalho;
    (void)Statement::scalar(QStringLiteral("SELECT cabecalho FROM empresas WHERE NomeEmpresa = :vEmpresa"),
                            {{QStringLiteral("vEmpresa"), s.empresa}}, &cabecalho);
    h.cabecalho = cabecalho.toString();
    // The rubric names go into the full layout only. A failed reading of them does not stop either
    // report.
    Payroll::Settings settings;
    (void)Payroll::readSettings(&settings);
    // This local hides the method of the same name from here on.
    Report::Run run(simples->isChecked() ? Accounting::simpleLayout(s, h)
                                         : Accounting::fullLayout(s, h, settings.paymentNames, settings.discountNames));
    run.setSource(rows);
    applyHeader(run, headerFor(s.empresa));
    // The report is a local of this call, so the callback has to finish with it before returning
    // and must not keep a reference to it.
    return out(run);
}

// Runs without the checks of imprime, so the caller has to set the company, month and period
// first. False when the rows could not be read or the build itself fails.
bool TForm70::prepare(Report::Document &doc)
{
    return run([&](Report::Run &r) { return ReportOutput::build(r, doc, this); });
}

// Checks company, period and month in that order; the first one refused ends the call with false
// and nothing is read.
bool TForm70::imprime(OutputKind kind)
{
    if (DBLookupComboBox1->currentIndex() < 0 || DBLookupComboBox1->currentText().isEmpty()) {
        Dialogs::information(kind == OutputKind::Screen ? QStringLiteral("Informe a empresa!") : QStringLiteral("Informa a empresa!"), this);
        return false;
    }
    // Written before the period is checked, so the context keeps the new company even when the
    // dates or the month are then refused.
    context().EmpresaAtual = DBLookupComboBox1->currentText();
    // A PDF without a period would be as empty as the screen's.
    if (!dateGiven(DateEdit1, this, QStringLiteral("Informe a data inicial!"))
        || !dateGiven(DateEdit2, this, QStringLiteral("Informe a data final!")) || !periodGiven(DateEdit1, DateEdit2, this))
        return false;
    // The month needs its own check: mesDeixado only prefills the dates, and the clerk can type a
    // valid period beside a month that is none.
    if (!Accounting::lastDay(MaskEdit1->text()).isValid()) {
        Dialogs::information(QStringLiteral("Mês inválido!"), this);
        return false;
    }
    return run([&](Report::Run &r) { return ReportOutput::print(r, kind, this); });
}
