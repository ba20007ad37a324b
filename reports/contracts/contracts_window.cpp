/*
 * The dialog that chooses employees and a template and prints one contract for each employee. A
 * change of tab, a list choice or a new pick leads to Filtro(), which rereads m_selected through
 * selection() and refreshes the tab in front. The single employee lives in m_numero and m_empresa,
 * taken from the working context, which this window also shares with the picker and updates while
 * printing. sButton1Click() selects again, loads the template, applies the main window's filter
 * and passes the result to printEach().
 */
#include "reports/contracts/contracts_window.h"

#include "ui_contracts_window.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/output/filter_lists.h"
#include "core/output/report_output.h"
#include "employees/pickers/employee_picker.h"
#include "employees/rules/employee_filter.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "reports/contracts/contract_report.h"

#include <QLineEdit>
#include <QPixmap>

namespace {

// Column names looked up in `registro` without regard to case; their order has to match the header
// labels set in the constructor.
const QStringList GridColumns = {QStringLiteral("numero"), QStringLiteral("funcionario"), QStringLiteral("Empresa"),
                                 QStringLiteral("lotacao"), QStringLiteral("cargo")};

} // namespace

TForm230::TForm230(QWidget *parent) : QDialog(parent), ui(new Ui::TForm230)
{
    ui->setupUi(this);
    ui->DBGrid1->setColumnCount(GridColumns.size());
    ui->DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Registro"), QStringLiteral("Nome"), QStringLiteral("Empresa"),
                                            QStringLiteral("Lotação"), QStringLiteral("Cargo")});
    ui->DBGrid1->verticalHeader()->hide();
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);

    // Changing the page (`TForm230.PageControl1Change`) or clicking or leaving a list (`TForm230.ComboBox2Click`,
    // `TForm230.ComboBox3Click`, `TForm230.ComboBox4Click`, `TForm230.ComboBox2Exit`, `TForm230.ComboBox3Exit`,
    // `TForm230.ComboBox4Exit`) selects again.
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, &TForm230::Filtro);
    for (QComboBox *list : {ui->ComboBox2, ui->ComboBox3, ui->ComboBox4}) {
        connect(list, &QComboBox::activated, this, &TForm230::Filtro);
        // Typed text counts as a choice too, read when editing ends. The lists must be editable,
        // because lineEdit() is null on a combo box that is not.
        connect(list->lineEdit(), &QLineEdit::editingFinished, this, &TForm230::Filtro);
    }
    connect(ui->SpeedButton3, &QToolButton::clicked, this, &TForm230::SpeedButton3Click);
    connect(ui->sButton1, &QPushButton::clicked, this, &TForm230::sButton1Click);
    connect(ui->sButton2, &QPushButton::clicked, this, &QDialog::accept);
    EnterNavigation::install(this);
}

TForm230::~TForm230()
{
    delete ui;
}

void TForm230::registraJanela()
{
    Commands::registerOpener(QStringLiteral("TForm230"), [](QWidget *) { Commands::openModal<TForm230>(); });
}

void TForm230::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; filling it at the first show only keeps later ones
    // from resetting the clerk's choices.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// `TForm230.FormShow`.
void TForm230::FormShow()
{
    // Setting the tab below could otherwise run Filtro() on its own; blocked, the selection is
    // read once, after the lists and the employee are set.
    const QSignalBlocker blockTabs(ui->PageControl1);
    fillCompanyList(ui->ComboBox2, AllEntryAt::First);
    fillSectorList(ui->ComboBox3, AllEntryAt::First);
    fillFilterList(ui->ComboBox4, QStringLiteral("SELECT Funcao FROM funcao ORDER BY Funcao"),
                   QStringLiteral("Todos os cargos"), AllEntryAt::First);
    ui->DateEdit1->setDate(Clock::today());

    ui->DBLookupComboBox1->clear();
    Statement templates(QStringLiteral("SELECT Contrato, Descricao FROM caputcontrato ORDER BY Descricao"));
    // A failed read is told but does not end the set-up: the employee is still loaded, and
    // printing falls back on template 1.
    if (DbError e = templates.exec(); !e.ok())
        Dialogs::error(e.message, this);
    while (templates.next())
        ui->DBLookupComboBox1->addItem(templates.value(1).toString(), templates.value(0));
    ui->DBLookupComboBox1->setCurrentIndex(-1);

    const WorkingContext &ctx = context();
    m_numero = ctx.MatriculaAtual;
    m_empresa = ctx.EmpresaAtual;
    ui->PageControl1->setCurrentIndex(0);
    Filtro();
    m_contrato = 1;
}

// What the two tabs choose.
Contracts::Selection TForm230::selection() const
{
    Contracts::Selection selection;
    // The first tab means one employee. The fields of both tabs are filled regardless;
    // selectEmployees() reads those that fit `single`.
    selection.single = ui->PageControl1->currentIndex() == 0;
    selection.numero = m_numero;
    selection.empresa = m_empresa;
    selection.company = ui->ComboBox2->currentText();
    selection.sector = ui->ComboBox3->currentText();
    selection.function = ui->ComboBox4->currentText();
    return selection;
}

// `TForm230.Filtro`.
void TForm230::Filtro()
{
    // A selection that cannot be read stays empty; printing says so.
    if (!Contracts::selectEmployees(selection(), &m_selected).ok())
        m_selected.clear();
    if (ui->PageControl1->currentIndex() == 0)
        showSingleEmployee();
    else
        fillGrid();
}

void TForm230::showSingleEmployee()
{
    // A named empty row for `row` to refer to when nobody was found: its lookups give empty
    // values, which clear the name and the photo.
    const ContractMerge::Columns none;
    const ContractMerge::Columns &row = m_selected.isEmpty() ? none : m_selected.first();
    ui->numero->setText(m_numero);
    ui->funcionario->setText(Contracts::columnValue(row, QStringLiteral("funcionario")).toString());
    QPixmap photo;
    photo.loadFromData(Contracts::columnValue(row, QStringLiteral("Fotografia")).toByteArray());
    ui->Fotografia->setPixmap(photo);
}

void TForm230::fillGrid()
{
    // Setting the row count first drops rows left from a longer selection; the table owns the
    // items given to it and deletes those they replace.
    ui->DBGrid1->setRowCount(int(m_selected.size()));
    for (int r = 0; r < m_selected.size(); ++r)
        for (int c = 0; c < GridColumns.size(); ++c)
            ui->DBGrid1->setItem(r, c, new QTableWidgetItem(
                                           Contracts::columnValue(m_selected.at(r), GridColumns.at(c)).toString()));
    ui->DBGrid1->resizeColumnsToContents();
}

// `TForm230.SpeedButton3Click`.
void TForm230::SpeedButton3Click()
{
    WorkingContext &ctx = context();
    // The window's employee is put in the context before the picker opens, and the choice is read
    // back from the same two fields.
    ctx.MatriculaAtual = m_numero;
    ctx.EmpresaAtual = m_empresa;
    if (!TForm53::escolhe(this))
        return;
    QVariant found;
    const DbError e = Statement::scalar(QStringLiteral("SELECT 1 FROM registro WHERE Numero = :vNumero AND Empresa = :vEmpresa"),
                                        {{QStringLiteral("vNumero"), ctx.MatriculaAtual},
                                         {QStringLiteral("vEmpresa"), ctx.EmpresaAtual}},
                                        &found);
    // The window's employee changes after this check, so a pick without a row in `registro`, or a
    // failed query, leaves the one shown.
    if (!e.ok() || !found.isValid()) {
        Dialogs::information(QStringLiteral("Empregado não encontrado"), this);
        return;
    }
    m_numero = ctx.MatriculaAtual;
    m_empresa = ctx.EmpresaAtual;
    Filtro();
}

Contracts::PrintOptions TForm230::options() const
{
    Contracts::PrintOptions o;
    o.date = ui->DateEdit1->date();
    o.title = ui->CheckBox1->isChecked();
    o.numbering = ui->CheckBox2->isChecked();
    o.headingDate = ui->CheckBox3->isChecked();
    o.closing = ui->CheckBox4->isChecked();
    o.logo = ui->CheckBox5->isChecked();
    return o;
}

// "Imprimir" (`TForm230.sButton1Click`).
void TForm230::sButton1Click()
{
    // No template chosen prints the one kept (template 1 when none was ever chosen).
    if (ui->DBLookupComboBox1->currentIndex() >= 0)
        m_contrato = ui->DBLookupComboBox1->currentData().toInt();
    Filtro();
    if (m_selected.isEmpty()) {
        Dialogs::information(QStringLiteral("Nenhum registro para esta seleção"), this);
        return;
    }
    std::optional<Contracts::Template> contract;
    if (DbError e = Contracts::loadTemplate(m_contrato, &contract); !e.ok()) {
        Dialogs::error(QStringLiteral("Não foi possível gerar o relatório: ") + e.message, this);
        return;
    }
    if (!contract) {
        Dialogs::information(QStringLiteral("Contrato não possui entrada"), this);
        return;
    }
    WorkingContext &ctx = context();
    const EmployeeFilter hidden = buildEmployeeFilter(ctx.ModoFiltro, ctx.FiltroEmpresa, ctx.FiltroUnidade);
    QList<ContractMerge::Columns> shown;
    // The same choice narrowed by the main window's filter. This list is what gets printed;
    // m_selected answers whether the choice itself finds anyone.
    if (DbError e = Contracts::selectEmployees(selection(), &shown, &hidden); !e.ok()) {
        Dialogs::error(QStringLiteral("Não foi possível gerar o relatório: ") + e.message, this);
        return;
    }
    // On screen the callback returns true after each preview and the run goes on; printing
    // directly passes on the result of printToDefault(), where false ends it.
    const bool direct = ui->RadioButton2->isChecked();
    QString why;
    const bool printed = Contracts::printEach(
        *contract, shown, options(),
        [this, direct](Report::Run &run) {
            // Without a default printer that is said once, not once per employee.
            return direct ? ReportOutput::printToDefault(run, this) : (ReportOutput::print(run, OutputKind::Screen, this), true);
        },
        &why,
        [&ctx](const ContractMerge::Columns &employee) {
            // The context moves to each employee before the document is built and stays at the
            // last one reached when the run ends.
            ctx.MatriculaAtual = Contracts::columnValue(employee, QStringLiteral("numero")).toString();
            ctx.EmpresaAtual = Contracts::columnValue(employee, QStringLiteral("Empresa")).toString();
        });
    // An empty reason means the output stopped the run and has already told the clerk.
    if (!printed && !why.isEmpty())
        Dialogs::error(QStringLiteral("Não foi possível gerar o relatório: ") + why, this);
}
