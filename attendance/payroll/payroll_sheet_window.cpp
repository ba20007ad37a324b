/*
 * Runs the monthly payroll sheet from one dialog: the fields become a Request, generate() fills
 * the m_sheet that the grid's model reads, the row editor and F11 change it, and save() writes it
 * to the database. The sheet does not notify the model, so the handlers here reset or sort the
 * model after touching m_sheet. The m_unsaved flag follows the rows through these steps: a
 * generation that yields rows and a visit to the editor set it, and a save with no refused row
 * clears it.
 */
#include "attendance/payroll/payroll_sheet_window.h"

#include "attendance/payroll/calculator_popup.h"
#include "attendance/payroll/order_box.h"
#include "attendance/payroll/payroll_editor.h"
#include "attendance/payroll/payroll_sheet_model.h"
#include "core/data/data_module.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/column_values.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/editors/date_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

using namespace Payroll;

// Presets the inputs and focuses the month when the window opens (`TForm68.FormShow`); Enter moves
// the focus on (`TForm68.FormKeyPress`).
TForm68::TForm68(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Espelho de Relatório de Contabilidade"));
    buildLayout();
    fillLists();
    EnterNavigation::install(this);
    MaskEdit1->setFocus();
}

TForm68::~TForm68() = default;

void TForm68::buildLayout()
{
    auto *top = new QGridLayout;
    MaskEdit1 = new QLineEdit(this);
    // Each 9 demands a digit and the slash is fixed, which gives the "MM/YYYY" form that
    // Request::mes expects; an underscore marks a place still empty.
    MaskEdit1->setInputMask(QStringLiteral("99/9999;_"));
    MaskEdit1->setFixedWidth(80);
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setMinimumWidth(260);
    DateEdit1 = new DateEdit(this);
    DateEdit2 = new DateEdit(this);
    LMDMaskEdit1 = new QSpinBox(this);
    LMDMaskEdit1->setRange(0, 999);
    LMDMaskEdit1->setToolTip(QStringLiteral("Este valor será considerado caso não esteja cadastrada a carga mensl do empregado."));
    ComboBox1 = new QComboBox(this);
    // Editable, so a unit can also be typed; request() takes the text as it stands, whether or not
    // it is in the list.
    ComboBox1->setEditable(true);
    ComboBox1->setMinimumWidth(200);
    ComboBox2 = new QComboBox(this);
    ComboBox2->addItems({QStringLiteral("Todos os tipos"), QStringLiteral("Horista"), QStringLiteral("Diarista"),
                         QStringLiteral("Mensalista"), QStringLiteral("Comissionado")});
    CheckBox1 = new QCheckBox(QStringLiteral("Recriar, caso exista"), this);

    top->addWidget(new QLabel(QStringLiteral("Mês/Ano"), this), 0, 0);
    top->addWidget(MaskEdit1, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Empresa"), this), 0, 2);
    top->addWidget(DBLookupComboBox1, 0, 3, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Período base...."), this), 1, 0);
    top->addWidget(DateEdit1, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("a"), this), 1, 2, Qt::AlignRight);
    top->addWidget(DateEdit2, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Carga horária (mensal)"), this), 1, 4);
    top->addWidget(LMDMaskEdit1, 1, 5);
    top->addWidget(new QLabel(QStringLiteral("Lotação:Unidade da Empresa"), this), 2, 0);
    top->addWidget(ComboBox1, 2, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Tipo"), this), 2, 4);
    top->addWidget(ComboBox2, 2, 5);
    top->addWidget(CheckBox1, 3, 1, 1, 3);

    // orderBox hands back the two radio buttons through these pointers; the sort connection below
    // and gerarTabela() both read them.
    QGroupBox *order = orderBox(this, &porMatricula, &porNome);
    top->addWidget(order, 0, 6, 4, 1);

    SMDBGrid1 = new QTableView(this);
    // The model works on this window's own m_sheet, so what generation, the editor or F11 changes
    // there is what the grid shows after the next reset.
    m_model = new PayrollSheetModel(m_sheet, this);
    SMDBGrid1->setModel(m_model);
    SMDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SMDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SMDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    SMDBGrid1->verticalHeader()->setDefaultSectionSize(20);
    SMDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Column 1 is the employee's name, which needs more than the default width.
    SMDBGrid1->setColumnWidth(1, 220);

    ProgressBar1 = new QProgressBar(this);
    // Shown by gerarTabela() while it generates, and hidden again afterwards.
    ProgressBar1->hide();

    auto *hints = new QHBoxLayout;
    auto *edita = new QLabel(QStringLiteral("DUPLO CLIQUE PARA EDITAR A PLANILHA"), this);
    auto *exclui = new QLabel(QStringLiteral("<F11> Excluir o empregado da folha"), this);
    QFont bold = edita->font();
    bold.setBold(true);
    edita->setFont(bold);
    exclui->setFont(bold);
    hints->addWidget(edita);
    hints->addStretch();
    hints->addWidget(exclui);

    auto *buttons = new QHBoxLayout;
    sButton1 = new QPushButton(QStringLiteral("Gerar Tabela"), this);
    sButton3 = new QPushButton(QStringLiteral("Gravar"), this);
    sButton2 = new QPushButton(QStringLiteral("Fecha"), this);
    sBitBtn1 = new QPushButton(QStringLiteral("Calculadora"), this);
    // In a dialog an auto-default button is pressed by Enter, which here has to move the focus to
    // the next field instead.
    for (QPushButton *b : {sButton1, sButton3, sButton2, sBitBtn1})
        b->setAutoDefault(false);
    buttons->addWidget(sButton1);
    buttons->addWidget(sButton3);
    buttons->addWidget(sBitBtn1);
    buttons->addStretch();
    buttons->addWidget(sButton2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(hints);
    layout->addWidget(SMDBGrid1, 1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    resize(1000, 640);

    connect(sButton1, &QPushButton::clicked, this, &TForm68::gerarTabela);
    connect(sButton3, &QPushButton::clicked, this, [this] { gravar(); });
    // Closes the window after a complete save. If the save fails or a row is refused, gravar()
    // returns false and the window stays open with its rows.
    connect(sButton2, &QPushButton::clicked, this, [this] {
        if (gravar()) {
            // Tells reject() that the rows are already stored, so that closing does not ask about
            // them again.
            m_closingBySave = true;
            accept();
        }
    });
    // The calculator button (`TForm68.sBitBtn1Click`).
    connect(sBitBtn1, &QPushButton::clicked, this, [this] {
        CalculatorPopup calc(this);
        calc.exec();
    });
    connect(SMDBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { editaLinha(i.row()); });
    // "Ordenar ...." (`TForm68.RadioGroup1Click`).
    connect(porMatricula, &QRadioButton::toggled, this, [this](bool on) { m_model->sortByName(!on); });
}

void TForm68::fillLists()
{
    const QDate today = Clock::today();
    // The month is padded to two digits to fit the mask: March 2024 gives "03/2024", where an
    // unpadded "3/2024" would shift the digits.
    MaskEdit1->setText(QStringLiteral("%1/%2").arg(today.month(), 2, 10, QLatin1Char('0')).arg(today.year()));
    DBLookupComboBox1->addItems(columnValues(QStringLiteral("SELECT NomeEmpresa FROM empresas ORDER BY NomeEmpresa")));
    // With no company registered the index is -1, and request() then carries an empty company
    // name.
    DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->count() ? 0 : -1);
    // Added ahead of the units read from the database so that it is the preset choice, selected by
    // index 0 below.
    ComboBox1->addItem(QStringLiteral("Todas as Unidades"));
    ComboBox1->addItems(columnValues(QStringLiteral("SELECT Unidade FROM unidades ORDER BY Unidade")));
    ComboBox1->setCurrentIndex(0);
}

Request TForm68::request() const
{
    // A snapshot of the fields as they stand now. They may have changed since the rows were
    // generated, so code that concerns an existing row should go by that row's own month and
    // company.
    Request r;
    r.mes = MaskEdit1->text();
    r.empresa = DBLookupComboBox1->currentText();
    r.de = DateEdit1->date();
    r.ate = DateEdit2->date();
    r.defaultHours = LMDMaskEdit1->value();
    r.unidade = ComboBox1->currentText();
    r.tipo = ComboBox2->currentText();
    r.recriar = CheckBox1->isChecked();
    return r;
}

// "Gerar Tabela" (`TForm68.sButton1Click`).
void TForm68::gerarTabela()
{
    // The former rows go before the request is validated, so a refused request leaves an empty
    // grid and nothing marked as unsaved.
    m_sheet.rows.clear();
    m_sheet.totals.clear();
    m_model->reset();
    m_unsaved = false;
    const Request r = request();
    if (const QString why = validate(r); !why.isEmpty()) {
        Dialogs::information(why, this);
        return;
    }
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    const Outcome out = generate(r, m_sheet, [this](int done, int total) {
        // The maximum is set first because a progress bar ignores a value outside its range: with
        // the default maximum of 100, step 150 of 250 would not be shown.
        ProgressBar1->setMaximum(total);
        ProgressBar1->setValue(done);
    });
    ProgressBar1->hide();
    // Puts the new rows in the order the radio buttons show. The reset inside it is also what
    // makes the grid display them, as generate() filled the sheet without telling the model.
    m_model->sortByName(porNome->isChecked());
    // A generation that found nobody leaves nothing to save, so closing the window then needs no
    // question.
    m_unsaved = m_sheet.size() > 0;
    // Prefers the message of the error and falls back on the database's own text when there is
    // none.
    auto reason = [](const DbError &e) { return e.message.isEmpty() ? e.databaseText : e.message; };
    // A failed reading and refused voucher writes can occur in the same run, so both are gathered
    // into one box.
    QStringList told;
    if (!out.error.ok())
        told << QStringLiteral("A planilha foi gerada sem parte dos dados e não poderá ser gravada sobre a folha do mês "
                               "até ser gerada de novo:\n%1")
                    .arg(reason(out.error));
    if (out.voucherRefused > 0)
        told << QStringLiteral("O desconto de vale-transporte de %1 empregado(s) não foi gravado no cadastro:\n%2")
                    .arg(out.voucherRefused)
                    .arg(reason(out.voucherError));
    if (!told.isEmpty())
        Dialogs::warning(told.join(QStringLiteral("\n\n")), this);
}

// "Gravar" (`TForm68.sButton3Click`); "Fecha" (`TForm68.sButton2Click`) saves through it too.
bool TForm68::gravar()
{
    QStringList refused;
    const DbError e = save(m_sheet, &refused);
    if (!e.ok()) {
        Dialogs::warning(QStringLiteral("A planilha não foi gravada:\n%1").arg(e.message.isEmpty() ? e.databaseText : e.message),
                         this);
        return false;
    }
    // The save itself succeeded and the other rows are stored. Returning false still keeps
    // m_unsaved as it was and stops "Fecha" from closing, so the clerk can deal with the rows
    // named.
    if (!refused.isEmpty()) {
        // Every refused row is named: a long list is shown in a scrollable box.
        Dialogs::warning(QStringLiteral("%1 registro(s) não gravado(s):\n%2").arg(refused.size()).arg(refused.join(QLatin1Char('\n'))),
                         this);
        return false;
    }
    m_unsaved = false;
    return true;
}

// `TForm68.ExcluiDaFolha`, run by F11 (`TForm68.FormKeyDown`).
void TForm68::ExcluiDaFolha()
{
    // Without a current cell the first row is taken; the question below names the employee before
    // anything is deleted.
    const int row = SMDBGrid1->currentIndex().isValid() ? SMDBGrid1->currentIndex().row() : 0;
    if (m_sheet.size() == 0 || row >= m_sheet.size())
        return;
    const Row &r = m_sheet.rows[row];
    if (!Dialogs::confirm(QStringLiteral("Deseja apagar realmente \"%1\" da folha ?").arg(r.text(Col::Nome)), this))
        return;
    // The row's own month: the month field may show another one by now.
    if (const DbError e = deleteStored(r); !e.ok()) {
        Dialogs::warning(e.message.isEmpty() ? e.databaseText : e.message, this);
        return;
    }
    // Done after the stored row is gone: had the deletion failed, the row would still be in the
    // sheet, in step with the database.
    m_sheet.removeAt(row);
    m_model->reset();
    // The reset dropped the selection. The same position is selected again, now holding the next
    // row, or the new last one: removing index 4 of 5 rows selects index 3.
    if (m_sheet.size() > 0)
        SMDBGrid1->selectRow(std::min(row, m_sheet.size() - 1));
}

// Double click on the grid (`TForm68.SMDBGrid1DblClick`): the row editor.
void TForm68::editaLinha(int row)
{
    if (row < 0 || row >= m_sheet.size())
        return;
    const Row &r = m_sheet.rows[row];
    // The main window follows to the employee when its list holds him; the editor opens anyway.
    if (hasDM() && DM().TblRegistro && DM().TblRegistro->isOpen())
        DM().TblRegistro->locate(QStringLiteral("numero;Empresa"), {r.text(Col::Matricula), r.text(Col::Empresa)});
    // The editor gets the window's present fields beside the row, since rebuilding a row uses the
    // window's period when it shows that row's month.
    TForm69 editor(m_sheet, row, request(), this);
    editor.exec();
    // Set however the editor was closed, so closing the window afterwards asks about saving even
    // if nothing was altered.
    m_unsaved = true;
    m_model->reset();
    // The old position is limited to the last row, in case the sheet is shorter after the editor.
    if (m_sheet.size() > 0)
        SMDBGrid1->selectRow(std::min(row, m_sheet.size() - 1));
}

void TForm68::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F11) {
        ExcluiDaFolha();
        return;
    }
    // Other keys keep their dialog behaviour; Escape, for one, ends in reject() below.
    QDialog::keyPressEvent(event);
}

// Closing the window (`TForm68.FormClose`).
void TForm68::reject()
{
    // The title bar and Escape close the window this way: unsaved rows are not dropped unasked.
    if (!m_closingBySave && hasUnsavedRows()) {
        // Yes saves as "Fecha" does; a refused save keeps the window open with the rows.
        if (Dialogs::confirm(QStringLiteral("Deseja gravar a planilha ?"), this) && !gravar())
            return;
    }
    // Reached when nothing was unsaved, when the save succeeded, or when the clerk answered No,
    // which gives the rows up. Clearing the flag keeps a further close from asking again.
    m_unsaved = false;
    QDialog::reject();
}
