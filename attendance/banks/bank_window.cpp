/*
 * Shows a dialog of two pages over the bank deposit rows: the first edits, generates and clears
 * them, the second lists a selection and prints or exports it. The first page works on one
 * dataset, `m_rows`, shared by the grid and the bound editors; moving to another row, adding one,
 * generating and clearing post the current row through grava() first and stop if it is refused.
 * The second page reads the table by a query of its own into `m_selected`, which filtro() renews
 * and the listing, the report and the workbook all draw from. `m_generating` keeps the window open
 * during a generation.
 */
#include "attendance/banks/bank_window.h"

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/output/header_source.h"
#include "core/output/spreadsheet_writer.h"
#include "employees/pickers/employee_picker.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/column_values.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/dataset_grid.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/format/formats.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/checks/refusal_on_leave.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The message meant for the clerk when there is one, otherwise the database's own text.
QString reason(const DbError &e) { return e.message.isEmpty() ? e.databaseText : e.message; }

// An open side of the period prints as an empty date mask, so the caption keeps its shape.
QString dateText(const DateEdit *e)
{
    return e->date().isValid() ? e->date().toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("  /  /    ");
}

} // namespace

// Opening the window (`TForm90.FormShow`).
TForm90::TForm90(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Planilha para bancos"));
    // The dataset has to exist before firstPage() runs, as the grid and the binder are attached to
    // it there.
    m_rows = DM().ownDataset(QStringLiteral("TblDPBancos"));
    (void)m_rows->setOrder(QStringLiteral("Nome;EMPRESA;Data"));
    (void)m_rows->open();

    PageControl1 = new QTabWidget(this);
    // The order of the tabs matters: the handler below knows the second page by its index, 1.
    PageControl1->addTab(firstPage(), QStringLiteral("Gera planilha"));
    PageControl1->addTab(secondPage(), QStringLiteral("Filtro e Impressão"));
    // Going to the second page initialises it (`TForm90.PageControl1MouseDown`).
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            iniciaSegundaPagina();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    resize(980, 640);
    EnterNavigation::install(this);
}

TForm90::~TForm90() = default;

QWidget *TForm90::firstPage()
{
    auto *page = new QWidget;
    grid = new QTableView(page);
    // The function at the end gives the grid the same way of saving a row as the buttons have,
    // through grava().
    DatasetGrid::attach(grid, m_rows.get(),
                        {{QStringLiteral("MATRICULA"), QStringLiteral("Matrícula")},
                         {QStringLiteral("Nome"), QStringLiteral("Nome")},
                         {QStringLiteral("EMPRESA"), QStringLiteral("Empresa")},
                         {QStringLiteral("Data"), QStringLiteral("Data")},
                         {QStringLiteral("Banco"), QStringLiteral("Banco")},
                         {QStringLiteral("Agencia"), QStringLiteral("Agência")},
                         {QStringLiteral("ContaCorrente"), QStringLiteral("CC")},
                         {QStringLiteral("VALOR"), QStringLiteral("Valor")}},
                        false, this, [this] { (void)DM().grava(*m_rows, this); });
    grid->setColumnWidth(1, 220);
    grid->setColumnWidth(2, 160);

    // The names are read once, when the window is built; the field can also be typed in.
    empresa = new QComboBox(page);
    empresa->setEditable(true);
    empresa->addItems(columnValues(QStringLiteral("SELECT NomeEmpresa FROM empresas ORDER BY NomeEmpresa")));
    matricula = new QLineEdit(page);
    TextRoom::limit(matricula, 8);
    matricula->setFixedWidth(90);
    SpeedButton3 = new QPushButton(QStringLiteral("..."), page);
    SpeedButton3->setFixedWidth(30);
    SpeedButton3->setAutoDefault(false);
    // A label, not an editor: the name is never typed but copied from the register by
    // copyEmployee().
    nome = new QLabel(page);
    nome->setFrameShape(QFrame::Panel);
    nome->setFrameShadow(QFrame::Sunken);
    nome->setMinimumWidth(250);
    dataDeposito = new DateEdit(page);
    dataDeposito->setFixedWidth(95);
    valor = new MoneyEdit(page);
    valor->setFixedWidth(110);
    observacoes = new QPlainTextEdit(page);
    observacoes->setFixedHeight(50);

    // Ties the editors to the columns of the dataset. submit() takes what is typed into the row
    // before the code reads it, and revert() shows the row's values again after the code has
    // changed or cancelled it.
    m_binder = new DatasetBinder(m_rows.get(), this);
    m_binder->bind(empresa, QStringLiteral("EMPRESA"));
    m_binder->bind(matricula, QStringLiteral("MATRICULA"));
    m_binder->bind(nome, QStringLiteral("Nome"));
    m_binder->bind(dataDeposito, QStringLiteral("Data"));
    m_binder->bind(valor, QStringLiteral("VALOR"));
    m_binder->bind(observacoes, QStringLiteral("OBSERVACAO"));

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Empresa"), page), 0, 0);
    form->addWidget(empresa, 0, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Matrícula"), page), 1, 0);
    auto *num = new QHBoxLayout;
    num->addWidget(matricula);
    num->addWidget(SpeedButton3);
    num->addWidget(nome, 1);
    form->addLayout(num, 1, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Data depósito"), page), 2, 0);
    form->addWidget(dataDeposito, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("Valor"), page), 2, 2, Qt::AlignRight);
    form->addWidget(valor, 2, 3);
    form->addWidget(new QLabel(QStringLiteral("Observações"), page), 3, 0);
    form->addWidget(observacoes, 3, 1, 1, 3);

    auto *periodo = new QGroupBox(QStringLiteral("Filtrar tabela no período ...."), page);
    auto *periodoLayout = new QHBoxLayout(periodo);
    filtroDe = new DateEdit(periodo);
    filtroAte = new DateEdit(periodo);
    CheckBox3 = new QCheckBox(QStringLiteral("Todos"), periodo);
    // Set before the signal is connected, so no filter runs here; the two dates are disabled by
    // hand to match.
    CheckBox3->setChecked(true);
    filtroDe->setEnabled(false);
    filtroAte->setEnabled(false);
    periodoLayout->addWidget(filtroDe);
    periodoLayout->addWidget(new QLabel(QStringLiteral("a"), periodo));
    periodoLayout->addWidget(filtroAte);
    periodoLayout->addWidget(CheckBox3);

    auto *prior = new QPushButton(QStringLiteral("<"), page);
    auto *next = new QPushButton(QStringLiteral(">"), page);
    sButton5 = new QPushButton(QStringLiteral("Novo"), page);
    sButton6 = new QPushButton(QStringLiteral("Exclui"), page);
    sButton7 = new QPushButton(QStringLiteral("Gera registro"), page);
    sButton11 = new QPushButton(QStringLiteral("Limpa valor 0"), page);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), page);
    auto *buttons = new QHBoxLayout;
    // Buttons in a QDialog are auto-default: without this, Enter in a field could click one of
    // them.
    for (QPushButton *b : {prior, next, sButton5, sButton6, sButton7, sButton11}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    prior->setFixedWidth(30);
    next->setFixedWidth(30);
    buttons->addStretch();
    fecha->setAutoDefault(false);
    buttons->addWidget(fecha);

    // The generation panel, hidden until "Gera registro".
    painelGera = new QFrame(page);
    painelGera->setFrameShape(QFrame::Panel);
    painelGera->setFrameShadow(QFrame::Raised);
    auto *gl = new QFormLayout(painelGera);
    auto *geraTitle = new QLabel(QStringLiteral("Gera registros para planilha"), painelGera);
    QFont bold = geraTitle->font();
    bold.setBold(true);
    geraTitle->setFont(bold);
    gl->addRow(geraTitle);
    geraEmpresa = new QComboBox(painelGera);
    geraCargo = new QComboBox(painelGera);
    geraLotacao = new QComboBox(painelGera);
    geraData = new DateEdit(painelGera);
    geraProgresso = new QProgressBar(painelGera);
    gl->addRow(QStringLiteral("Empresa"), geraEmpresa);
    gl->addRow(QStringLiteral("Cargo/função"), geraCargo);
    gl->addRow(QStringLiteral("Lotação/Setor de trabalho"), geraLotacao);
    gl->addRow(QStringLiteral("Data do depósito"), geraData);
    gl->addRow(geraProgresso);
    auto *gb = new QHBoxLayout;
    sButton9 = new QPushButton(QStringLiteral("Gera"), painelGera);
    geraFecha = new QPushButton(QStringLiteral("Fecha"), painelGera);
    sButton9->setAutoDefault(false);
    geraFecha->setAutoDefault(false);
    gb->addStretch();
    gb->addWidget(sButton9);
    gb->addWidget(geraFecha);
    gl->addRow(gb);
    painelGera->hide();

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grid, 1);
    layout->addLayout(form);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(periodo);
    bottom->addWidget(painelGera);
    layout->addLayout(bottom);
    layout->addLayout(buttons);

    // A refused row keeps the clerk on it: the move happens only after the row has been saved.
    connect(prior, &QPushButton::clicked, this, [this] {
        if (DM().grava(*m_rows, this).ok())
            m_rows->prior();
    });
    connect(next, &QPushButton::clicked, this, [this] {
        if (DM().grava(*m_rows, this).ok())
            m_rows->next();
    });
    connect(sButton5, &QPushButton::clicked, this, &TForm90::novo);
    connect(sButton6, &QPushButton::clicked, this, &TForm90::exclui);
    connect(sButton7, &QPushButton::clicked, this, &TForm90::abreGeracao);
    connect(sButton11, &QPushButton::clicked, this, &TForm90::limpaValorZero);
    connect(fecha, &QPushButton::clicked, this, &QDialog::accept);
    connect(matricula, &QLineEdit::editingFinished, this, &TForm90::matriculaDeixada);
    connect(SpeedButton3, &QPushButton::clicked, this, &TForm90::pesquisa);
    connect(sButton9, &QPushButton::clicked, this, &TForm90::gera);
    connect(geraFecha, &QPushButton::clicked, painelGera, &QWidget::hide);
    // The period filter of the first page (`TForm90.CheckBox3Click`, `TForm90.FiltraPeriodo`).
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool todos) {
        filtroDe->setEnabled(!todos);
        filtroAte->setEnabled(!todos);
        if (todos) {
            if (const DbError e = m_rows->setFilter(QString()); !e.ok())
                Dialogs::warning(reason(e), this);
        } else {
            filtraPeriodo();
        }
    });
    // Both dates lead to the same method, which looks at the two together and may correct the
    // second.
    connect(filtroDe, &QLineEdit::editingFinished, this, &TForm90::filtraPeriodo);
    connect(filtroAte, &QLineEdit::editingFinished, this, &TForm90::filtraPeriodo);
    return page;
}

QWidget *TForm90::secondPage()
{
    auto *page = new QWidget;
    periodoDe = new DateEdit(page);
    periodoAte = new DateEdit(page);
    listaEmpresa = new QComboBox(page);
    listaEmpresa->setEditable(true);
    listaEmpresa->setMinimumWidth(250);
    listaBanco = new QComboBox(page);
    listaBanco->setEditable(true);
    listaBanco->setMinimumWidth(250);
    somenteComValor = new QCheckBox(QStringLiteral("Somente com valores>0"), page);
    somenteComValor->setChecked(true);
    // The caption as the window is first shown; the first selection writes the period's total.
    total = new QLabel(QStringLiteral("Total neste período ........... R$ 0,00"), page);
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    cabecalho = new QLineEdit(QStringLiteral("PLANILHA PARA BANCOS"), page);
    // The eight columns follow the order of `shown` in filtro(), which fills the cells by
    // position; a column added here has to be added there.
    listagem = new QTableWidget(0, 8, page);
    listagem->setHorizontalHeaderLabels({QStringLiteral("Matrícula"), QStringLiteral("funcionario"), QStringLiteral("Empresa"),
                                         QStringLiteral("Data"), QStringLiteral("Banco"), QStringLiteral("Agência"),
                                         QStringLiteral("CC"), QStringLiteral("Valor")});
    listagem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listagem->setSelectionBehavior(QAbstractItemView::SelectRows);
    listagem->setColumnWidth(1, 220);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Período do depósito"), page), 0, 0);
    form->addWidget(periodoDe, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("a"), page), 0, 2, Qt::AlignCenter);
    form->addWidget(periodoAte, 0, 3);
    form->addWidget(somenteComValor, 0, 4);
    form->addWidget(new QLabel(QStringLiteral("Empresa"), page), 1, 0);
    form->addWidget(listaEmpresa, 1, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Banco/Agência"), page), 2, 0);
    form->addWidget(listaBanco, 2, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("cabeçalho para o relatório"), page), 3, 0);
    form->addWidget(cabecalho, 3, 1, 1, 3);
    form->addWidget(total, 3, 4);

    auto *imprimir = new QPushButton(QStringLiteral("Imprimir"), page);
    sButton3 = new QPushButton(QStringLiteral("Gera PDF"), page);
    auto *exportaBotao = new QPushButton(QStringLiteral("Exporta Planilha"), page);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), page);
    // Asked once, when the page is built.
    sButton3->setEnabled(ReportOutput::pdfAvailable());
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {imprimir, sButton3, exportaBotao, fecha}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(listagem, 1);
    layout->addLayout(buttons);

    for (DateEdit *d : {periodoDe, periodoAte})
        connect(d, &QLineEdit::editingFinished, this, &TForm90::filtro);
    // activated comes only from the clerk's own choice, not from code, so refilling the lists in
    // iniciaSegundaPagina() does not start a selection for each change. The line edit's signal
    // covers a name typed instead of picked.
    for (QComboBox *c : {listaEmpresa, listaBanco}) {
        connect(c, &QComboBox::activated, this, &TForm90::filtro);
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, &TForm90::filtro);
    }
    // clicked for the same reason: setChecked() in code does not send it.
    connect(somenteComValor, &QCheckBox::clicked, this, &TForm90::filtro);
    // "Imprimir" (`TForm90.sButton1Click`), "Gera PDF" (`TForm90.sButton3Click`), "Exporta Planilha" (`TForm90.sButton10Click`).
    connect(imprimir, &QPushButton::clicked, this, [this] { imprime(OutputKind::Screen); });
    connect(sButton3, &QPushButton::clicked, this, [this] { imprime(OutputKind::Pdf); });
    connect(exportaBotao, &QPushButton::clicked, this, [this] { exporta(); });
    connect(fecha, &QPushButton::clicked, this, &QDialog::accept);
    return page;
}

// "Novo" (`TForm90.sButton5Click`).
void TForm90::novo()
{
    // The row being edited is saved before a new one is opened; refused, it stays current and no
    // row is added.
    if (!DM().grava(*m_rows, this).ok())
        return;
    if (const DbError e = m_rows->append(); !e.ok()) {
        Dialogs::warning(reason(e), this);
        return;
    }
    // The company comes first because the number alone does not find an employee: the lookup in
    // matriculaDeixada() needs both.
    empresa->setFocus();
}

// "Exclui" (`TForm90.sButton6Click`).
void TForm90::exclui()
{
    // A table without rows has nothing to delete, unless its first row is just being typed: that
    // one passes on to the question.
    if (m_rows->isEmpty() && !m_rows->isEditing())
        return;
    if (!Dialogs::confirm(QStringLiteral("Deseja apagar este registro ?"), this))
        return;
    if (const DbError e = m_rows->remove(); !e.ok())
        Dialogs::warning(reason(e), this);
}

// Writes the employee's data into the current row, which the callers have put in edit mode
// beforehand. The company, date, value and remark stay as they are. The values go in behind the
// editors' backs, hence the revert() that shows them.
void TForm90::copyEmployee(const BankSheet::Employee &e)
{
    m_rows->setValue(QStringLiteral("MATRICULA"), e.numero);
    m_rows->setValue(QStringLiteral("Nome"), e.nome);
    m_rows->setValue(QStringLiteral("Banco"), e.banco);
    m_rows->setValue(QStringLiteral("Agencia"), e.agencia);
    m_rows->setValue(QStringLiteral("ContaCorrente"), e.conta);
    m_binder->revert();
}

// Leaving the number (`TForm90.DBEdit1Exit`).
void TForm90::matriculaDeixada()
{
    // Passed through while a refused field takes the focus back: the number was not left.
    if (focusReturningToARefusal() || (!matricula->isModified() && !m_rows->isEditing()))
        return;
    // Cleared before the lookup, so leaving the field again with nothing typed and no row in edit
    // does no second one. While a row is in edit the lookup runs even for an untouched number,
    // which covers a company changed after it.
    matricula->setModified(false);
    // The number and company are read from the row below, so what stands in the editors has to
    // reach it first.
    m_binder->submit();
    const QString numero = m_rows->value(QStringLiteral("MATRICULA")).toString();
    const QString emp = m_rows->value(QStringLiteral("EMPRESA")).toString();
    // Remembered for the rest of the program before the lookup, and so also when no employee is
    // found.
    context().MatriculaAtual = numero;
    context().EmpresaAtual = emp;
    BankSheet::Employee e;
    DbError error;
    // Any employee of the company, whatever the main window's list shows.
    if (!BankSheet::findEmployee(numero, emp, &e, &error)) {
        // `error` stays ok when the query ran and found nobody; otherwise the clerk gets the
        // reason of the failure.
        Dialogs::information(error.ok() ? QStringLiteral("Empregado não encontrado") : reason(error), this);
        // Without an employee the edit is given up, and the editors go back to what the dataset
        // then holds.
        m_rows->cancel();
        m_binder->revert();
        return;
    }
    // A number typed over an existing row may arrive here with the row not yet in edit, and
    // copyEmployee() needs it to be.
    if (!m_rows->isEditing())
        (void)m_rows->edit();
    copyEmployee(e);
}

// The employee search (`TForm90.SpeedButton3Click`).
void TForm90::pesquisa()
{
    // What is typed goes into the row and from there into the context, so the search opens with
    // the current number and company set.
    m_binder->submit();
    context().MatriculaAtual = m_rows->value(QStringLiteral("MATRICULA")).toString();
    context().EmpresaAtual = m_rows->value(QStringLiteral("EMPRESA")).toString();
    if (!TForm53::escolhe(this))
        return;
    BankSheet::Employee e;
    // The search leaves the chosen number in the context, while the company is still the one of
    // the row.
    if (!BankSheet::findEmployee(context().MatriculaAtual, m_rows->value(QStringLiteral("EMPRESA")).toString(), &e)) {
        Dialogs::information(QStringLiteral("Empregado não encontrado"), this);
        return;
    }
    if (!m_rows->isEditing())
        (void)m_rows->edit();
    copyEmployee(e);
}

// Bulk generation: the panel (`TForm90.sButton7Click`).
void TForm90::abreGeracao()
{
    geraEmpresa->clear();
    geraEmpresa->addItem(QStringLiteral("Todas as empresas"));
    geraEmpresa->addItems(columnValues(QStringLiteral("SELECT NomeEmpresa FROM empresas ORDER BY NomeEmpresa")));
    geraCargo->clear();
    geraCargo->addItem(QStringLiteral("Todos os cargos"));
    geraCargo->addItems(columnValues(QStringLiteral("SELECT Funcao FROM funcao ORDER BY Funcao")));
    geraLotacao->clear();
    geraLotacao->addItem(QStringLiteral("Todos os setores"));
    geraLotacao->addItems(columnValues(QStringLiteral("SELECT Unidade FROM unidades ORDER BY Unidade")));
    geraData->setDate(Clock::today());
    geraProgresso->setValue(0);
    painelGera->show();
}

// The panel's "Gera" (`TForm90.sButton9Click`).
void TForm90::gera()
{
    // The order counts: a run under way ends it silently, then the deposit date has to be given,
    // and last the row in edit is saved, since the refresh after the run reads the table again.
    if (m_generating || !dateGiven(geraData, this) || !DM().grava(*m_rows, this).ok())
        return;
    // From here until it is cleared, done() refuses to close the window; the lambda below uses the
    // progress bar and must not outlive it.
    m_generating = true;
    sButton9->setEnabled(false);
    geraFecha->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BankSheet::Generation g{geraEmpresa->currentText(), geraCargo->currentText(), geraLotacao->currentText(), geraData->date()};
    // The number of rows written is not shown, hence the null pointer. The maximum is set at each
    // step because the count of active employees is known only inside the run.
    const DbError e = BankSheet::generate(g, nullptr, [this](int done, int all) {
        geraProgresso->setMaximum(all);
        geraProgresso->setValue(done);
        // Only painting: a click or a key now would start a second run inside this one (closing
        // the window is refused in done() while the run goes).
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    (void)m_rows->refresh();
    // Everything is put back whether the run succeeded or not, and before the warning: the message
    // box would otherwise stand under the wait cursor with the panel still locked.
    QApplication::restoreOverrideCursor();
    sButton9->setEnabled(true);
    geraFecha->setEnabled(true);
    m_generating = false;
    painelGera->hide();
    if (!e.ok())
        Dialogs::warning(QStringLiteral("Os registros não foram gerados:\n%1").arg(reason(e)), this);
}

// Deleting the rows without value (`TForm90.sButton11Click`).
void TForm90::limpaValorZero()
{
    // Saved first, so the row in edit is in the table and is judged by its value like the others.
    if (!DM().grava(*m_rows, this).ok())
        return;
    // This deletes in the table itself, past the dataset, so the grid would go on showing the
    // deleted rows without the refresh. After an error the refresh still runs, and the warning
    // comes last.
    const DbError e = BankSheet::clearEmpty();
    (void)m_rows->refresh();
    if (!e.ok())
        Dialogs::warning(reason(e), this);
}

// The period filter of the first page (`TForm90.FiltraPeriodo`).
void TForm90::filtraPeriodo()
{
    // A half-typed date is refused by the date itself when left; filtering on it would show no row
    // (or put a date that is none into the second), so the table keeps its filter until it is whole.
    if (CheckBox3->isChecked() || filtroDe->isBlank() || !filtroDe->isAcceptable() || !filtroAte->isAcceptable())
        return;
    // An end that is blank or earlier than the start becomes the start: from the 10th to the 5th
    // turns into the 10th to the 10th, a single day.
    if (filtroAte->isBlank() || filtroDe->date() > filtroAte->date())
        filtroAte->setDate(filtroDe->date());
    // Both ends count: rows dated on the first or the last day are shown.
    const DbError e = m_rows->setFilter(QStringLiteral("Data >= :vdat AND Data <= :vdet"),
                                        {{QStringLiteral("vdat"), filtroDe->date()}, {QStringLiteral("vdet"), filtroAte->date()}});
    // If the filter cannot be set, it is taken off, so the table falls back to showing every row.
    if (!e.ok()) {
        Dialogs::warning(reason(e), this);
        (void)m_rows->setFilter(QString());
    }
}

void TForm90::iniciaSegundaPagina()
{
    // Runs at each switch to the page, so the company, the bank and the period go back to all and
    // today; the title and the check box keep what the clerk set.
    listaEmpresa->clear();
    listaEmpresa->addItem(QStringLiteral("Todas as empresas"));
    listaEmpresa->addItems(columnValues(QStringLiteral("SELECT NomeEmpresa FROM empresas ORDER BY NomeEmpresa")));
    listaBanco->clear();
    listaBanco->addItem(QStringLiteral("Todos os bancos"));
    listaBanco->addItems(columnValues(QStringLiteral("SELECT banco FROM bancos ORDER BY banco")));
    periodoDe->setDate(Clock::today());
    periodoAte->setDate(Clock::today());
    // Called outright, because neither filling the lists nor setting the dates from code sends the
    // signals that start a selection.
    filtro();
}

BankSheet::Filter TForm90::currentFilter() const
{
    // Filled by position: the values have to follow the order of the members of BankSheet::Filter.
    return {periodoDe->date(), periodoAte->date(), listaEmpresa->currentText(), listaBanco->currentText(),
            somenteComValor->isChecked()};
}

QString TForm90::periodCaption() const
{
    return QStringLiteral("Período: %1 a %2").arg(dateText(periodoDe), dateText(periodoAte));
}

// The selection and its total (`TForm90.Filtro`, `TForm90.vertotal`).
void TForm90::filtro()
{
    // A half-typed or reversed period would list nothing: the list waits for it to be corrected.
    if (!periodFilters(periodoDe, periodoAte, this, m_toldReversed))
        return;
    // Read once and used for both queries, so the list and the total under it speak of the same
    // period.
    const BankSheet::Filter f = currentFilter();
    // After an error the code goes on: select() has already put an empty table into `m_selected`,
    // so the old rows disappear instead of staying under a new selection.
    if (const DbError e = BankSheet::select(f, &m_selected); !e.ok())
        Dialogs::warning(reason(e), this);
    listagem->setRowCount(0);
    const QStringList fields = m_selected->fields();
    const QStringList shown{QStringLiteral("MATRICULA"), QStringLiteral("funcionario"), QStringLiteral("EMPRESA"),
                            QStringLiteral("Data"), QStringLiteral("Banco"), QStringLiteral("Agencia"),
                            QStringLiteral("ContaCorrente"), QStringLiteral("VALOR")};
    for (const QVariantList &row : m_selected->rows()) {
        const int n = listagem->rowCount();
        listagem->insertRow(n);
        for (int c = 0; c < shown.size(); ++c) {
            // The cells are matched by field name, so the order of the query's columns does not
            // matter here; only the positions 3 (date) and 7 (value) in `shown` have a format of
            // their own. A value never typed shows blank, a zero shows as a number.
            const QVariant v = row.value(int(fields.indexOf(shown[c])));
            QString text = v.toString();
            if (c == 3)
                text = Format::date(v.toDate(), QStringLiteral("dd/mm/yyyy"));
            else if (c == 7)
                text = v.isNull() ? QString() : Format::number(v.toDouble(), QStringLiteral("#,0.00;-#,0.00"));
            auto *item = new QTableWidgetItem(text);
            if (c == 7)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            listagem->setItem(n, c, item);
        }
    }
    double sum = 0;
    // The total follows the period alone: choosing a bank changes the list but not this figure.
    if (const DbError e = BankSheet::periodTotal(f.de, f.ate, &sum); !e.ok())
        Dialogs::warning(reason(e), this);
    total->setText(BankSheet::totalText(sum));
}

// Builds the same report as imprime() into `doc`, without sending it to the screen or a PDF.
bool TForm90::prepare(Report::Document &doc)
{
    filtro();
    Report::Run run(BankSheet::layout(cabecalho->text(), periodCaption()));
    run.setSource(m_selected);
    applyHeader(run, headerFor(listaEmpresa->currentText()));
    return ReportOutput::build(run, doc, this);
}

// The printed sheet (`TForm90.RelatorioPreviewFormCreate`).
bool TForm90::imprime(OutputKind kind)
{
    // The list accepts an open period, the printed sheet does not: without a period nothing is
    // selected or printed.
    if (!periodGiven(periodoDe, periodoAte, this))
        return false;
    // Selected again at the moment of printing, so the sheet follows the fields as they stand and
    // the rows as they are now in the table.
    filtro();
    Report::Run run(BankSheet::layout(cabecalho->text(), periodCaption()));
    run.setSource(m_selected);
    applyHeader(run, headerFor(listaEmpresa->currentText()));
    return ReportOutput::print(run, kind, this);
}

// Writes the same selection as the printed sheet into a workbook; the result is true only when
// finish() succeeds, which also receives `path`.
bool TForm90::exporta(QString *path)
{
    if (!periodGiven(periodoDe, periodoAte, this))
        return false;
    filtro();
    SpreadsheetWriter writer(QStringLiteral("PlanilhaBancos"), this);
    // Checked before filling: without a usable writer there is nothing to put the rows into.
    if (!writer.ok())
        return false;
    // Stays null when the query fails or finds nothing; the first cell is then blank and the
    // export goes on.
    QVariant headOffice;
    (void)Statement::scalar(QStringLiteral("SELECT Empresa FROM titular ORDER BY IdTitular LIMIT 1"), {}, &headOffice);
    BankSheet::fill(writer, *m_selected, headOffice.toString(), cabecalho->text(), periodCaption());
    return writer.finish(path);
}

// QDialog leads accept(), reject() and the closing of the window through this method, so the two
// checks hold for both "Fecha" buttons, Esc and the title bar alike.
void TForm90::done(int result)
{
    // The title bar still reaches the window while the generation lets it paint: it stays open
    // until the run has written and committed its rows.
    if (m_generating)
        return;
    // A row being typed is posted as leaving it would; refused, the window stays with it.
    if (m_rows->isEditing() && !DM().grava(*m_rows, this).ok())
        return;
    QDialog::done(result);
}
