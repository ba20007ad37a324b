/*
 * Runs the window that hands one item to many employees and prints their terms. The item code
 * typed or picked in the search panel goes through itemLeft(), which fills in description, size
 * and value; ListaEmpregados() fills the check list for the chosen sector. Both actions start from
 * checked(), which turns the marked lines into number and company pairs. EntregaItens() passes
 * these with the raw texts to Items::deliver(), while imprimeSelecionados() builds one document
 * per employee. Each applies the main window's filter as it stands at that moment.
 */
#include "events/items/delivery_window.h"

#include "core/context/working_context.h"
#include "core/database/item_lists.h"
#include "core/output/all_entry.h"
#include "core/output/report_output.h"
#include "employees/rules/employee_filter.h"
#include "events/choice/search_panel.h"
#include "events/items/collective_delivery.h"
#include "events/items/responsibility_term.h"
#include "platform/base/cp1252.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/report/pages/document.h"
#include "platform/widgets/checks/event_watch.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/time_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Built anew at each call, so a filter changed while this window is open counts at the next
// delivery or print.
EmployeeFilter mainFilter()
{
    const WorkingContext &ctx = context();
    return buildEmployeeFilter(ctx.ModoFiltro, ctx.FiltroEmpresa, ctx.FiltroUnidade);
}

QButtonGroup *radios(QWidget *parent, QHBoxLayout *row, const QStringList &captions)
{
    // Each button's id is its position in the captions, and EntregaItens() reads the choice back
    // by that id: reordering the captions changes what is stored. At least one caption is needed,
    // since the first button starts checked.
    auto *group = new QButtonGroup(parent);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], parent);
        group->addButton(b, i);
        row->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return group;
}

} // namespace

TForm92::TForm92(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm92"));
    setWindowTitle(QStringLiteral("Entrega de itens coletiva"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Entrega de itens (coletivo)"), this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    heading->setFont(big);
    layout->addWidget(heading);

    auto *form = new QFormLayout;
    layout->addLayout(form);
    Data = new DateEdit(this);
    Data->setDate(Clock::today());
    Hora = new TimeEdit(this);
    Hora->setValue(Clock::now().time().toString(QStringLiteral("HH:mm")));
    auto *when = new QHBoxLayout;
    when->addWidget(Data);
    when->addWidget(new QLabel(QStringLiteral("Hora"), this));
    when->addWidget(Hora);
    when->addStretch();
    form->addRow(QStringLiteral("Data"), when);
    auto *itemRow = new QHBoxLayout;
    Item = new QLineEdit(this);
    Item->setMaximumWidth(90);
    Descricao = new QLabel(this);
    Tamanho = new QLabel(this);
    itemRow->addWidget(Item);
    auto *find = new QPushButton(QStringLiteral("..."), this);
    find->setAutoDefault(false);
    find->setObjectName(QStringLiteral("BuscaItem"));
    itemRow->addWidget(find);
    itemRow->addWidget(Descricao, 1);
    itemRow->addWidget(new QLabel(QStringLiteral("Tamanho"), this));
    itemRow->addWidget(Tamanho);
    form->addRow(QStringLiteral("Item"), itemRow);
    Quantidade = new QLineEdit(this);
    Valor = new QLineEdit(this);
    auto *amounts = new QHBoxLayout;
    amounts->addWidget(Quantidade);
    amounts->addWidget(new QLabel(QStringLiteral("Valor"), this));
    amounts->addWidget(Valor);
    form->addRow(QStringLiteral("Quantidade"), amounts);
    auto *states = new QHBoxLayout;
    Estado = radios(this, states, {QStringLiteral("Novo"), QStringLiteral("Usado"), QStringLiteral("Defeito")});
    states->addSpacing(20);
    states->addWidget(new QLabel(QStringLiteral("Comodato"), this));
    Comodato = radios(this, states, {QStringLiteral("Sim"), QStringLiteral("Não")});
    // radios() checked "Sim"; the group is exclusive, so checking button 1 makes "Não" the
    // starting choice.
    Comodato->button(1)->setChecked(true);
    states->addStretch();
    form->addRow(QStringLiteral("Estado"), states);
    Observacoes = new QLineEdit(this);
    TextRoom::limit(Observacoes, 60);
    form->addRow(QStringLiteral("Observações"), Observacoes);

    auto *search = new SearchPanel(QStringLiteral("CONSULTA ITENS PARA ENTREGA"),
                                   QStringLiteral("select Codigo, Descricao, Tamanho From itens where (")
                                       + Cp1252::upperSql(QStringLiteral("Descricao"))
                                       + QStringLiteral(" LIKE :descreve) order By Descricao"),
                                   {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Tamanho")}, this);
    search->setObjectName(QStringLiteral("ConsultaItens"));
    search->hide();
    form->addRow(search);
    // The panel stays hidden until this button is pressed; the search then runs at once, without
    // waiting for a key.
    connect(find, &QPushButton::clicked, this, [search] {
        search->show();
        search->text()->setFocus();
        search->search();
    });
    // Column 0 is Codigo, the first of the statement's columns. Setting the text is no leaving of
    // the field, so itemLeft() is called by hand to bring in the description, size and value.
    connect(search, &SearchPanel::picked, this, [this](const QVariantList &row) {
        Item->setText(row.value(0).toString());
        itemLeft();
    });

    Setor = new QComboBox(this);
    Setor->addItem(AllEntry::AllSectors);
    // When the units cannot be listed, the combo keeps just its entry for all sectors and the
    // window remains usable.
    if (const auto units = ItemLists::query(QStringLiteral("select Unidade from unidades order by Unidade"))())
        Setor->addItems(*units);
    form->addRow(QStringLiteral("Filtrar pela lotação (setor de trabalho)"), Setor);
    auto *listBox = new QGroupBox(QStringLiteral("Selecione empregados para realizar a entrega"), this);
    auto *listLayout = new QVBoxLayout(listBox);
    Empregados = new QListWidget(listBox);
    Empregados->setMinimumHeight(180);
    listLayout->addWidget(Empregados);
    layout->addWidget(listBox);

    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    // The connections below find these buttons again by caption, so the texts must be the same in
    // both places; otherwise button() returns null and the click is never connected.
    for (const QString &caption : {QStringLiteral("Entrega"), QStringLiteral("Imprime selecionados")}) {
        auto *b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addWidget(new QLabel(QStringLiteral("Na impressão do termo considerar"), this));
    DesdeTermo = new DateEdit(this);
    buttons->addWidget(DesdeTermo);
    buttons->addWidget(new QLabel(QStringLiteral("entregas a partir da data (inclusive)\nNão informada = todas"), this));
    buttons->addStretch();
    auto *close = new QPushButton(QStringLiteral("Fecha"), this);
    close->setAutoDefault(false);
    buttons->addWidget(close);
    connect(button(QStringLiteral("Entrega")), &QPushButton::clicked, this, &TForm92::EntregaItens);
    connect(button(QStringLiteral("Imprime selecionados")), &QPushButton::clicked, this, [this] { imprimeSelecionados(); });
    connect(close, &QPushButton::clicked, this, &TForm92::reject);
    // activated comes from the clerk's choice only, not from changes made by code, and also when
    // the same entry is chosen again.
    connect(Setor, &QComboBox::activated, this, &TForm92::ListaEmpregados);
    // Checked once the click that left them is over: a button that checks the item itself
    // speaks once, and the focus going back to a refused code is no leaving of the other.
    watchFocusOut(Item, [this] { itemLeft(); });
    watchFocusOut(Setor, [this] { ListaEmpregados(); });
    EnterNavigation::install(this);
    // Fills the list for the first time; it reads Setor and writes to Empregados, so both have to
    // exist by now.
    ListaEmpregados();
}

// Matches the caption exactly among all push buttons of the window, nested ones included, and
// gives null when there is none.
QPushButton *TForm92::button(const QString &caption) const
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// `TForm92.ListaEmpregados`.
void TForm92::ListaEmpregados()
{
    // Only employees without a DtDesligamento are offered.
    QString sql = QStringLiteral("select numero, funcionario, empresa from registro where (DtDesligamento is null)");
    const bool all = AllEntry::allOthers(Setor->currentText());
    // The sector is bound as a value rather than written into the statement, so a name with an
    // apostrophe does no harm to it; with all sectors chosen there is neither the condition nor
    // the bind.
    if (!all)
        sql += QStringLiteral(" and (lotacao = :vlota)");
    sql += QStringLiteral(" order by funcionario");
    Statement s(sql);
    if (!all)
        s.bind(QStringLiteral("vlota"), Setor->currentText());
    // The list and its keys are emptied together before the query runs, so a failed query leaves
    // both empty rather than lines without keys. The marks go with the old lines: after each call
    // every employee is unchecked.
    Empregados->clear();
    m_keys.clear();
    if (DbError e = s.exec(); !e.ok()) {
        Dialogs::warning(e.message, this);
        return;
    }
    while (s.next()) {
        // Giving the list as parent appends the line to it.
        auto *line = new QListWidgetItem(s.value(0).toString() + QLatin1Char(' ') + s.value(1).toString(), Empregados);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(Qt::Unchecked);
        // The key at position i belongs to line i, which is what checked() relies on. The company
        // is not in the visible text, so two companies using the same number are told apart only
        // here. Sorting or filtering the widget alone would break the pairing.
        m_keys << qMakePair(s.value(0).toString(), s.value(2).toString());
    }
}

// Returns the marked employees in list order, taking each line's key from the same position in
// m_keys.
QList<QPair<QString, QString>> TForm92::checked() const
{
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < Empregados->count(); ++i)
        if (Empregados->item(i)->checkState() == Qt::Checked)
            out << m_keys.value(i);
    return out;
}

// Looks up the typed code and fills in what depends on it. False means the code is not a whole
// number or the query failed; an empty field and a code that finds no item both give true.
bool TForm92::itemLeft()
{
    const QString text = Item->text().trimmed();
    if (text.isEmpty())
        return true;
    bool ok = false;
    const int code = text.toInt(&ok);
    if (!ok) {
        Dialogs::information(QStringLiteral("Código de item não é válido"), this);
        Descricao->clear();
        Item->setFocus();
        return false;
    }
    // The context takes the code before the lookup, so it changes even when no such item is found.
    context().CodigoItem = code;
    // The third column is the average entry price weighted by quantity: 10 units at 2.00 and 30 at
    // 4.00 give 140 / 40 = 3.50. The left join keeps an item with no entries in the result; its
    // sum is then null, the comparison fails and the price is 0, which also avoids a division by
    // zero.
    Statement s(QStringLiteral("select i.Descricao, i.Tamanho, case when e.q > 0 then e.v / e.q else 0 end from itens i "
                               "left join (select Codigo, sum(Quantidade) as q, sum(Quantidade * Valor) as v "
                               "from entradaitens where Codigo = :vCodigo group by Codigo) e on e.Codigo = i.Codigo "
                               "where i.Codigo = :vCodigo"));
    s.bind(QStringLiteral("vCodigo"), code);
    if (DbError e = s.exec(); !e.ok()) {
        Dialogs::warning(e.message, this);
        return false;
    }
    if (!s.next()) {
        Descricao->clear();
        return true;
    }
    // Shows the code as it was understood: "007" becomes "7".
    Item->setText(QString::number(code));
    Descricao->setText(s.value(0).toString());
    Tamanho->setText(s.value(1).toString());
    // Replaces whatever stood in the value field, so a value typed by hand lasts only until the
    // next lookup that finds the item.
    Valor->setText(QString::number(s.value(2).toDouble(), 'f', 2));
    return true;
}

// `TForm92.EntregaItens`.
void TForm92::EntregaItens()
{
    // The texts go over as typed; deliver() does the checking, so this method adds no rules of its
    // own.
    Items::Delivery d;
    d.date = Data->text();
    d.time = Hora->text();
    d.item = Item->text();
    d.quantity = Quantidade->text();
    d.value = Valor->text();
    // The ids 0, 1 and 2 of "Novo", "Usado" and "Defeito" pick N, U and D.
    d.state = QStringList{QStringLiteral("N"), QStringLiteral("U"), QStringLiteral("D")}.value(Estado->checkedId());
    d.loan = Comodato->checkedId() == 0 ? QStringLiteral("S") : QStringLiteral("N");
    d.remarks = Observacoes->text();
    d.employees = checked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Items::DeliveryOutcome o = Items::deliver(d, mainFilter());
    // The wait cursor is taken back before the message, or it would stay over the dialog while the
    // clerk reads it.
    QApplication::restoreOverrideCursor();
    // Empty when the input was valid but no employee was checked; nothing is shown then.
    if (!o.message.isEmpty())
        Dialogs::information(o.message, this);
}

// Shows a term for each checked employee that has one and returns how many were shown. Employees
// who are hidden or have an empty term are passed over and not counted.
int TForm92::imprimeSelecionados()
{
    const QList<QPair<QString, QString>> employees = checked();
    if (employees.isEmpty())
        return 0;
    // Left empty the term covers every delivery; typed, it is a date, or a term of every delivery
    // would be printed as one of some.
    if (!DesdeTermo->isBlank()
        && !dateGiven(DesdeTermo, this,
                      QStringLiteral("Informe uma data válida para as entregas a considerar no termo, ou deixe-a em branco.")))
        return 0;
    // Employees the main window's filter hides get no term.
    const EmployeeFilter shown = mainFilter();
    int printed = 0;
    for (const auto &employee : employees) {
        // Asked per employee just before the term is built; the condition's own values are bound
        // along with the two keys, and a count of 0 means hidden.
        QString sql = QStringLiteral("select count(*) from registro where (numero = :vNumero) and (Empresa = :vEmpresa)");
        if (!shown.condition.isEmpty())
            sql += QStringLiteral(" and (%1)").arg(shown.condition);
        QVariantMap binds = shown.values;
        binds.insert(QStringLiteral("vNumero"), employee.first);
        binds.insert(QStringLiteral("vEmpresa"), employee.second);
        QVariant visible;
        if (DbError e = Statement::scalar(sql, binds, &visible); !e.ok()) {
            Dialogs::warning(e.message, this);
            // An error ends the whole run, while the terms already shown stay and are counted in
            // the result.
            return printed;
        }
        if (visible.toInt() == 0)
            continue;
        // Made inside the loop, so each employee's term is a document of its own and no pages
        // carry over from the one before.
        Report::Document doc;
        bool empty = true;
        QString error;
        if (!ResponsibilityTerm::build(employee.first, employee.second, DesdeTermo->date(), doc, &empty, &error)) {
            Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: ") + error, this);
            return printed;
        }
        // The term was built without error but has nothing in it for this employee, so no blank
        // document is shown.
        if (empty)
            continue;
        ReportOutput::print(doc, OutputKind::Screen, this);
        ++printed;
    }
    return printed;
}
