/*
 * Runs the record's tab of items lent to the employee, on top of the generic DetailTab, which is
 * set up by a configuration of columns, fields and buttons. An item code arrives either typed in
 * its field or taken from a search panel, and both ways go through setItem(), which writes the
 * code and fills in a missing value from the item's mean. New loans, prints and windows first post
 * what is pending and stop when that is refused. The last item code handled is also left in the
 * working context.
 */
#include "employees/record/tabs/tab_emprestimos.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/output/report_output.h"
#include "employees/pickers/search_text.h"
#include "employees/record/documents/loan_reports.h"
#include "employees/record/employee_record.h"
#include "employees/record/exit_watch.h"
#include "platform/base/clock.h"
#include "platform/base/cp1252.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/text/like_pattern.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The item's mean acquisition value, as the items register computes it; 0 when it has none.
double valorMedio(int codigo)
{
    // The dataset belongs to this call and is released on return. The filter is set before open(),
    // so just the one item is read. A dataset that can't be had, filtered or opened gives 0 as
    // well, which callers can't tell from an item with no mean value.
    std::unique_ptr<Dataset> itens = DM().ownDataset(QStringLiteral("TblItens"));
    if (!itens || !itens->setFilter(QStringLiteral("Codigo = :c"), {{QStringLiteral("c"), codigo}}).ok()
        || !itens->open().ok() || itens->isEmpty())
        return 0;
    return itens->value(QStringLiteral("ValorMedio")).toDouble();
}

bool itemExists(int codigo)
{
    Statement q(QStringLiteral("SELECT Codigo FROM itens WHERE Codigo = :c"));
    q.bind(QStringLiteral("c"), codigo);
    // True needs both a successful query and a row, so a failed query answers the same as an
    // unknown code.
    return q.exec().ok() && q.next();
}

} // namespace

DetailTabConfig EmprestimosTab::description()
{
    using Kind = DetailField::Kind;
    // Built once per tab and handed to the DetailTab constructor. The column names used here are
    // also the keys by which the rest of the class finds editors and values, so renaming one means
    // changing the editor() and value() calls too.
    DetailTabConfig c;
    c.objectName = QStringLiteral("ts1");
    c.right = QStringLiteral("ts1");
    c.dataset = QStringLiteral("tblEmprestado");
    c.grid = {{QStringLiteral("Descricao"), QStringLiteral("Descrição")}, {QStringLiteral("DATA"), QStringLiteral("Data/Hora")},
              {QStringLiteral("QUANTIDADE"), QStringLiteral("Qtdade")},  {QStringLiteral("Tamanho"), QStringLiteral("Tamanho")},
              {QStringLiteral("ESTADO"), QStringLiteral("Estado")},      {QStringLiteral("Comodato"), QStringLiteral("Comodato")},
              {QStringLiteral("VALOR"), QStringLiteral("Valor")}};
    // Descricao and Tamanho are of kind Shown, not typed in: they describe the item, which is
    // chosen through Codigo. In the Choice lists each pair is caption then stored code, so the "N"
    // that novo() puts in ESTADO reads as "Novo", while the "N" in Comodato means no.
    c.fields = {{QStringLiteral("Data"), QStringLiteral("DATA"), Kind::Date},
                {QStringLiteral("Hora"), QStringLiteral("HORA"), Kind::Time},
                {QStringLiteral("Item"), QStringLiteral("Codigo"), Kind::Integer},
                {QStringLiteral("Descrição"), QStringLiteral("Descricao"), Kind::Shown},
                {QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), Kind::Money},
                {QStringLiteral("Valor"), QStringLiteral("VALOR"), Kind::Money},
                {QStringLiteral("Tamanho"), QStringLiteral("Tamanho"), Kind::Shown},
                {QStringLiteral("Estado"), QStringLiteral("ESTADO"), Kind::Choice, 0, QString(),
                 {{QStringLiteral("Novo"), QStringLiteral("N")}, {QStringLiteral("Usado"), QStringLiteral("U")},
                  {QStringLiteral("Defeito"), QStringLiteral("D")}}},
                {QStringLiteral("Comodato"), QStringLiteral("Comodato"), Kind::Choice, 0, QString(),
                 {{QStringLiteral("S"), QStringLiteral("S")}, {QStringLiteral("N"), QStringLiteral("N")}}},
                {QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"), Kind::Text, 60}};
    // "Novo" and "Exclui" do more than the pattern's: the tab's own.
    c.newCaption.clear();
    c.deleteCaption.clear();
    // The button handlers receive the base type. The cast is unchecked and holds because this
    // configuration is given to an EmprestimosTab; using it to build another kind of DetailTab
    // would be undefined behaviour.
    const auto self = [](DetailTab &t) -> EmprestimosTab & { return static_cast<EmprestimosTab &>(t); };
    // "E" opens the loan agreement (`TForm1.sButton51Click`).
    c.buttons = {{QStringLiteral("Novo"), QStringLiteral("sButton26"), [self](DetailTab &t) { self(t).novo(); }},
                 {QStringLiteral("Exclui"), QStringLiteral("sButton27"), [self](DetailTab &t) { self(t).exclui(); }},
                 {QStringLiteral("Imprime Termo"), QStringLiteral("sButton49"), [self](DetailTab &t) { self(t).imprime(false); }},
                 {QStringLiteral("E"), QStringLiteral("sButton51"), [self](DetailTab &t) { self(t).abre(QStringLiteral("TForm65"), true); }},
                 {QStringLiteral("Imprime Comodato"), QStringLiteral("sButton52"), [self](DetailTab &t) { self(t).imprime(true); }},
                 {QStringLiteral("Coletivo"), QStringLiteral("Coletivo"), [self](DetailTab &t) { self(t).abre(QStringLiteral("TForm92"), false); }}};
    return c;
}

EmprestimosTab::EmprestimosTab(EmployeeRecord &record, QWidget *parent)
    : DetailTab(description(), record, parent)
{
    // "E" and "Coletivo" open windows of other subsystems: usable once those are there.
    const auto follow = [this] {
        button(QStringLiteral("E"))->setEnabled(Commands::hasOpener(QStringLiteral("TForm65")));
        button(QStringLiteral("Coletivo"))->setEnabled(Commands::hasOpener(QStringLiteral("TForm92")));
    };
    // Run once now for the openers already registered, then again at each change of the registry,
    // so the order in which the subsystems register doesn't matter.
    follow();
    connect(&Commands::Registry::instance(), &Commands::Registry::changed, this, follow);

    auto *search = new QToolButton(this);
    search->setObjectName(QStringLiteral("SpeedButton8"));
    search->setText(QStringLiteral("Consulta itens"));
    extraArea()->addWidget(search, 0, Qt::AlignLeft);

    painelItens = new QGroupBox(QStringLiteral("CONSULTA ITENS PARA ENTREGA"), this);
    auto *pl = new QVBoxLayout(painelItens);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Item"), painelItens));
    itemBusca = new QLineEdit(painelItens);
    itemBusca->setObjectName(QStringLiteral("Edit1"));
    row->addWidget(itemBusca, 1);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), painelItens);
    fecha->setAutoDefault(false);
    row->addWidget(fecha);
    fechaItens = new QToolButton(painelItens);
    fechaItens->setObjectName(QStringLiteral("SMFramePanel2Close"));
    fechaItens->setText(QStringLiteral("X"));
    fechaItens->setAutoRaise(true);
    row->addWidget(fechaItens, 0, Qt::AlignRight | Qt::AlignTop);
    pl->addLayout(row);
    itensAchados = new QTableWidget(0, 3, painelItens);
    itensAchados->setObjectName(QStringLiteral("SMDBGrid11"));
    itensAchados->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Tamanho")});
    itensAchados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    itensAchados->setSelectionBehavior(QAbstractItemView::SelectRows);
    itensAchados->horizontalHeader()->setStretchLastSection(true);
    pl->addWidget(itensAchados);
    // Starts hidden; the "Consulta itens" button opens it through consultaItens().
    painelItens->hide();
    extraArea()->addWidget(painelItens);

    onExit(editor(QStringLiteral("Codigo")), this, [this] { codigoSaiu(); });
    connect(search, &QToolButton::clicked, this, &EmprestimosTab::consultaItens);
    // Each change of the text runs the query again, so the list narrows while the clerk types.
    connect(itemBusca, &QLineEdit::textChanged, this, &EmprestimosTab::filtraItens);
    connect(itensAchados, &QTableWidget::cellDoubleClicked, this, [this](int r) { escolheItem(r); });
    // The two ways of closing differ: "Fecha" just hides the panel and leaves the loan alone,
    // while "X" goes to fechaConsulta(), which also takes an item from the list.
    connect(fecha, &QPushButton::clicked, painelItens, &QWidget::hide);
    connect(fechaItens, &QToolButton::clicked, this, &EmprestimosTab::fechaConsulta);
}

void EmprestimosTab::novo()
{
    attach();
    // The employee's row is posted before the loan is appended, so a new loan is never started
    // under a record whose own changes were refused.
    if (!record().hasEmployee() || !record().post())
        return;
    Dataset &d = *dataset();
    if (const DbError e = d.append(); !e.ok()) {
        // A cancelled append is not an error to report, so it ends quietly.
        if (e.kind != DbError::Kind::Cancelled)
            Dialogs::error(e.message, this);
        return;
    }
    // The clock is read once so that date and time belong to the same instant. With two readings
    // around midnight, a loan at 23:59:59 could get that day's date and a time of 00:00:00, a day
    // off.
    const QDateTime now = Clock::now();
    d.setValue(QStringLiteral("ESTADO"), QStringLiteral("N"));
    d.setValue(QStringLiteral("Comodato"), QStringLiteral("N"));
    d.setValue(QStringLiteral("DATA"), now.date());
    d.setValue(QStringLiteral("HORA"), now.time());
    editor(QStringLiteral("DATA"))->setFocus();
}

// Shared by the typed code and the search panel. It puts the row in edit when needed and returns
// false when that is refused, leaving the row untouched. It doesn't check that the item exists.
bool EmprestimosTab::setItem(int codigo)
{
    Dataset &d = *dataset();
    if (!d.isEditing() && !d.edit().ok())
        return false;
    // Writing just a different code avoids a needless change when the same item comes through
    // twice, as it does after a choice in the panel.
    if (d.value(QStringLiteral("Codigo")).toInt() != codigo)
        d.setValue(QStringLiteral("Codigo"), codigo);
    // Only a zero value is filled in. With a mean of 12.50, a VALOR of 0 becomes 12.50, but a
    // VALOR of 30 stays 30, even when the code has just changed to another item.
    if (d.value(QStringLiteral("VALOR")).toDouble() == 0)
        d.setValue(QStringLiteral("VALOR"), valorMedio(codigo));
    return true;
}

// Returns true once the row has the item and the focus has moved on to the quantity. Empty or
// non-numeric text such as "12a" returns false with no message, while " 12 " is trimmed and read
// as 12.
bool EmprestimosTab::codigoSaiu()
{
    // The code as typed: the row takes it only once the item is known.
    const auto *edit = qobject_cast<QLineEdit *>(editor(QStringLiteral("Codigo")));
    bool number = false;
    const int codigo = edit->text().trimmed().toInt(&number);
    if (!number)
        return false;
    // Set before the existence check, so the context holds the typed code even when the item turns
    // out to be unknown.
    context().CodigoItem = codigo;
    if (!itemExists(codigo)) {
        // The loan being typed stays as it is, for the clerk to correct the code.
        Dialogs::information(QStringLiteral("Item não cadastrado!"), this);
        return false;
    }
    if (!setItem(codigo))
        return false;
    editor(QStringLiteral("QUANTIDADE"))->setFocus();
    return true;
}

void EmprestimosTab::consultaItens()
{
    painelItens->show();
    // Called directly because showing the panel doesn't change the text and so emits no
    // textChanged; text left from an earlier search is searched again.
    filtraItens(itemBusca->text());
    itemBusca->setFocus();
}

void EmprestimosTab::filtraItens(const QString &text)
{
    // A refused text returns before the table is cleared, so the rows of the previous search stay
    // in view.
    if (!SearchText::accept(itemBusca, QStringLiteral("Item"), this))
        return;
    // What was typed is a value bound to the statement, never part of its text.
    // '%' and '_' are searched as typed, as in every other search of the program.
    Statement q(QStringLiteral("SELECT Codigo, Descricao, Tamanho FROM itens WHERE ") + Cp1252::upperSql(QStringLiteral("Descricao"))
                + QStringLiteral(" LIKE :descreve ORDER BY Descricao"));
    // Both sides of the LIKE are put in upper case, the column in SQL and the text here, which
    // makes the search ignore case. The text may match anywhere in the description: "bota" finds
    // "PAR DE BOTAS".
    q.bind(QStringLiteral("descreve"), LikePattern::containing(Cp1252::upper(text)));
    // A list left from an earlier search would offer items this one did not find.
    itensAchados->setRowCount(0);
    if (const DbError e = q.exec(); !e.ok()) {
        Dialogs::warning(QStringLiteral("A consulta de itens não pôde ser feita:\n%1").arg(errorText(e)), this);
        return;
    }
    while (q.next()) {
        const int r = itensAchados->rowCount();
        itensAchados->insertRow(r);
        // The columns follow the SELECT order. The code must stay in column 0, where escolheItem()
        // and fechaConsulta() read it back.
        for (int c = 0; c < 3; ++c)
            itensAchados->setItem(r, c, new QTableWidgetItem(q.value(c).toString()));
    }
}

void EmprestimosTab::escolheItem(int row)
{
    const QTableWidgetItem *cell = itensAchados->item(row, 0);
    if (!cell)
        return;
    const int codigo = cell->text().toInt();
    context().CodigoItem = codigo;
    // The item is looked up again because the list is a copy that may be older than the table. If
    // it is gone or the row can't be edited, the panel stays open for another choice.
    if (!itemExists(codigo) || !setItem(codigo))
        return;
    painelItens->hide();
    // Run as if the code had been typed and left: it reads the code from the editor, goes through
    // the same checks and puts the focus on the quantity.
    codigoSaiu();
}

void EmprestimosTab::fechaConsulta()
{
    painelItens->hide();
    // The highlighted item, or the first when none is; with nothing found there is no item to
    // take, and the loan being typed stays as it is rather than being cancelled for code 0.
    const int row = itensAchados->currentRow() >= 0 ? itensAchados->currentRow() : 0;
    // With no rows, item(0, 0) is null and the method ends with the panel closed and the loan
    // unchanged.
    const QTableWidgetItem *cell = itensAchados->item(row, 0);
    if (!cell)
        return;
    const int codigo = cell->text().toInt();
    context().CodigoItem = codigo;
    if (!setItem(codigo))
        return;
    codigoSaiu();
}

void EmprestimosTab::imprime(bool contrato)
{
    attach();
    // The loan being typed is part of what prints: a refused one stops the print.
    if (!record().hasEmployee() || !post())
        return;
    Report::Document doc;
    QString error;
    // True builds the comodato and false the termo; both fill the same document and give the
    // reason in error when they fail.
    const bool built = contrato ? LoanReports::buildComodato(record(), doc, &error)
                                : LoanReports::buildTermo(record(), doc, &error);
    if (!built) {
        Dialogs::error(QStringLiteral("Não foi possível gerar o relatório: ") + error, this);
        return;
    }
    ReportOutput::print(doc, OutputKind::Screen, this);
}

// The loan being typed (and, before the agreement, the employee's row) is posted first; a refused
// post stops here with the reason shown.
void EmprestimosTab::abre(const QString &window, bool employeeToo)
{
    attach();
    // One post or the other is called here: the employee's for the agreement window, this tab's
    // own for the rest.
    if (!(employeeToo ? record().post() : post()))
        return;
    Commands::open(window, this->window());
}

void EmprestimosTab::exclui()
{
    attach();
    // Posting first settles a row still being typed, so the emptiness test and the question below
    // deal with the row as posted.
    if (!post())
        return;
    Dataset &d = *dataset();
    if (d.isEmpty())
        return;
    const QString question =
        QStringLiteral("Deseja apagar realmente \"%1\" ?").arg(d.value(QStringLiteral("Descricao")).toString());
    if (!Dialogs::confirm(question, this, false, QStringLiteral("Exclusão")))
        return;
    // A cancelled removal is silent, as in novo(); any other failure shows its message.
    if (const DbError e = d.remove(); !e.ok() && e.kind != DbError::Kind::Cancelled)
        Dialogs::warning(e.message, this);
}
