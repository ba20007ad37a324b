/*
 * Configures the register of loan items and, through the configuration's extend hook, adds two
 * boxes to its window: the acquisitions of the current item and the printing of the stock report.
 * The acquisitions box works on one dataset shared by its grid, its editors and supplierLeft, with
 * a binder carrying text between the editors and the row. A new acquisition posts the item first,
 * takes the item's code, has its supplier looked up when the field is left and is then written by
 * the data module. The supplier in hand is also kept in the working context. The printing box only
 * gathers choices and passes them to StockReport.
 */
#include "events/items/item_register.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "employees/registers/register_window.h"
#include "events/choice/search_panel.h"
#include "events/items/stock_report.h"
#include "platform/base/cp1252.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/dataset_grid.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace Items {

namespace {

// Marks a field with the Shown kind. The four stock figures go through here, while code,
// description and size are set up by hand in itemRegister because they need a kind or a width of
// their own.
RegisterField shown(const QString &label, const QString &field)
{
    RegisterField f;
    f.label = label;
    f.field = field;
    f.kind = RegisterField::Kind::Shown;
    return f;
}

// The grid, the editors, the supplier search and supplierLeft all get the same object, so an edit
// begun by one of them is pending for the others too. That is why they test isEditing() before
// they touch the row.
Dataset &acquisitionsOf()
{
    return *DM().TblEntradaItens;
}

// Qt makes a push button inside a QDialog auto-default, and Enter in a line edit can then press
// it. With that turned off, Enter in the supplier or quantity does not set off a button such as
// "Exclui".
QPushButton *plainButton(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

// The lambdas below hold the window and the dataset by reference. Their connections use the box as
// context object, and the box is a child of the window, so they end with it and do not run on a
// destroyed window.
void addAcquisitions(RegisterWindow &w)
{
    Dataset &acq = acquisitionsOf();
    Dataset *items = w.dataset();
    auto *box = new QGroupBox(QStringLiteral("Registros de Aquisições para o Item"), &w);
    box->setObjectName(QStringLiteral("Aquisicoes"));
    auto *layout = new QVBoxLayout(box);
    auto *binder = new DatasetBinder(&acq, box);
    binder->setObjectName(QStringLiteral("AquisicaoBinder"));
    auto *grid = new QTableView(box);
    grid->setObjectName(QStringLiteral("GradeAquisicoes"));
    grid->setMinimumHeight(90);
    grid->setMaximumHeight(130);
    // The callback given to the grid moves the editors' text into the row before it asks whether
    // an edit is pending; in the other order, text not yet submitted could be missed. With nothing
    // pending, nothing is written.
    DatasetGrid::attach(grid, &acq,
                        {{QStringLiteral("Fornecedor"), QStringLiteral("Código")},
                         {QStringLiteral("NomeFornece"), QStringLiteral("Fornecedor")},
                         {QStringLiteral("Data"), QStringLiteral("Data")},
                         {QStringLiteral("Quantidade"), QStringLiteral("Qtdade")},
                         {QStringLiteral("Valor"), QStringLiteral("Valor")}},
                        false, box, [&w, &acq, binder] {
                            binder->submit();
                            if (acq.isEditing())
                                DM().grava(acq, &w);
                        });
    layout->addWidget(grid);
    // Under the acquisitions, what is typed for a new one and, beside it, the supplier search when
    // it shows: the search widens the window instead of pushing it off the foot of the screen.
    auto *lower = new QHBoxLayout;
    layout->addLayout(lower);
    auto *typed = new QVBoxLayout;
    lower->addLayout(typed, 1);

    auto *registra = new QLabel(QStringLiteral("Registra Aquisição"), box);
    registra->setObjectName(QStringLiteral("RegistraAquisicao"));
    QFont bold = registra->font();
    bold.setBold(true);
    registra->setFont(bold);
    typed->addWidget(registra);
    auto *form = new QFormLayout;
    typed->addLayout(form);
    auto *supplierRow = new QHBoxLayout;
    auto *supplier = new QLineEdit(box);
    supplier->setObjectName(QStringLiteral("AquisicaoFornecedor"));
    supplier->setMaximumWidth(90);
    supplier->setMinimumWidth(48);
    auto *supplierName = new QLabel(box);
    supplierName->setObjectName(QStringLiteral("NomeFornecedor"));
    auto *find = plainButton(QStringLiteral("..."), box);
    // The width is capped at that of the caption plus 24 pixels: if the three dots measure 12
    // pixels, the button is at most 36 wide and leaves the row to the supplier's name.
    find->setMaximumWidth(find->fontMetrics().horizontalAdvance(find->text()) + 24);
    find->setObjectName(QStringLiteral("BuscaFornecedor"));
    auto *suppliers = plainButton(QStringLiteral("Fornecedores"), box);
    supplierRow->addWidget(supplier);
    supplierRow->addWidget(find);
    supplierRow->addWidget(suppliers);
    supplierRow->addWidget(supplierName, 1);
    form->addRow(QStringLiteral("Fornecedor"), supplierRow);
    auto *date = new DateEdit(box);
    auto *quantity = new QLineEdit(box);
    auto *value = new QLineEdit(box);
    form->addRow(QStringLiteral("Data"), date);
    form->addRow(QStringLiteral("Quantidade"), quantity);
    form->addRow(QStringLiteral("Valor Unitário"), value);
    binder->bind(supplier, QStringLiteral("Fornecedor"));
    binder->bind(date, QStringLiteral("Data"));
    binder->bind(quantity, QStringLiteral("Quantidade"));
    binder->bind(value, QStringLiteral("Valor"));
    // The name is read from the acquisition's row and is not typed, so the label has to be
    // refreshed by hand. A closed dataset gives a blank label.
    const auto showName = [supplierName, &acq] {
        supplierName->setText(acq.isOpen() ? acq.value(QStringLiteral("NomeFornece")).toString() : QString());
    };
    QObject::connect(&acq, &Dataset::currentChanged, box, showName);
    QObject::connect(&acq, &Dataset::rowsReset, box, showName);
    // The dataset is opened before this box is built, so its signals may already have passed. This
    // first call fills the label for the row that is current now.
    showName();

    auto *buttons = new QHBoxLayout;
    typed->addLayout(buttons);
    typed->addStretch();
    auto *novo = plainButton(QStringLiteral("Novo"), box);
    auto *exclui = plainButton(QStringLiteral("Exclui"), box);
    auto *grava = plainButton(QStringLiteral("Grava"), box);
    novo->setObjectName(QStringLiteral("AquisicaoNovo"));
    exclui->setObjectName(QStringLiteral("AquisicaoExclui"));
    grava->setObjectName(QStringLiteral("AquisicaoGrava"));
    buttons->addWidget(novo);
    buttons->addWidget(exclui);
    buttons->addWidget(grava);
    buttons->addStretch();
    // An item still being typed is posted before the acquisition is inserted, since the new row
    // takes its code from the item's row. If the item cannot be posted, no acquisition is begun.
    QObject::connect(novo, &QPushButton::clicked, box, [&w, &acq, items, supplier] {
        if (items->isEditing() && !w.postRow().ok())
            return;
        if (const DbError e = acq.insert(); !e.ok()) {
            Dialogs::warning(e.message, &w);
            return;
        }
        // Ties the new row to the item shown. The focus then moves to the supplier, whose focus-in
        // handler sets the same code once more, which changes nothing here.
        acq.setValue(QStringLiteral("Codigo"), items->value(QStringLiteral("Codigo")));
        supplier->setFocus();
    });
    QObject::connect(exclui, &QPushButton::clicked, box, [&w, &acq, items] {
        // An empty dataset with an insert pending still goes on to the question, because there is
        // something typed to give up. Only when there is neither a row nor an edit does the button
        // do nothing.
        if (acq.isEmpty() && !acq.isEditing())
            return;
        if (!Dialogs::confirm(QStringLiteral("Deseja excluir esta entrada do item \"%1\" ?")
                                  .arg(items->value(QStringLiteral("Descricao")).toString()),
                              &w))
            return;
        if (const DbError e = acq.remove(); !e.ok())
            Dialogs::warning(e.message, &w);
    });
    QObject::connect(grava, &QPushButton::clicked, box, [&w, &acq, binder] {
        // What gets written is the row, not the editors, so the text still standing in them has to
        // be submitted before grava.
        binder->submit();
        DM().grava(acq, &w);
    });
    // Entering the supplier counts as starting to change the current acquisition, so an existing
    // row is put into edit here. An empty dataset is left alone: a first acquisition begins with
    // "Novo".
    w.onFocusIn(supplier, [&acq, items] {
        // The acquisition being typed belongs to the item shown.
        if (!acq.isEditing() && !acq.isEmpty())
            (void)acq.edit();
        // Asked again because edit() may have been refused and its result is dropped; the code is
        // set only on a row that really is in edit.
        if (acq.isEditing())
            acq.setValue(QStringLiteral("Codigo"), items->value(QStringLiteral("Codigo")));
    });
    w.onFocusOut(supplier, [&w, binder] {
        // Typing the acquisition refused (and said why) is not in the row: there is no supplier
        // to look up.
        if (binder->submit())
            supplierLeft(w);
    });
    QObject::connect(suppliers, &QPushButton::clicked, box, [&w] {
        Commands::open(QStringLiteral("TForm82"), &w);
    });
    // The order of the selected columns matters: the handler of a picked row takes column 0 as the
    // supplier's code. The column name is wrapped by Cp1252::upperSql for the comparison with the
    // text searched.
    auto *search = new SearchPanel(QStringLiteral("CONSULTA FORNECEDORES"),
                                   QStringLiteral("select Codigo, Fornecedor From fornecedores where (")
                                       + Cp1252::upperSql(QStringLiteral("Fornecedor"))
                                       + QStringLiteral(" LIKE :descreve) order By Fornecedor"),
                                   {QStringLiteral("Código"), QStringLiteral("Descrição")}, box);
    search->setObjectName(QStringLiteral("ConsultaFornecedores"));
    search->hide();
    lower->addWidget(search);
    QObject::connect(find, &QPushButton::clicked, box, [search, &acq] {
        // The supplier of the current acquisition goes into the context before the panel is shown
        // and searched; with the dataset closed it is 0. The search runs at once, without waiting
        // for text to be typed.
        context().CodigoFornecedor = acq.isOpen() ? acq.value(QStringLiteral("Fornecedor")).toInt() : 0;
        search->show();
        search->text()->setFocus();
        search->search();
    });
    // The supplier picked goes into the acquisition being typed, then its look-up runs.
    QObject::connect(search, &SearchPanel::picked, box, [&w, &acq, binder](const QVariantList &row) {
        context().CodigoFornecedor = row.value(0).toInt();
        if (!acq.isEditing() && !acq.isEmpty())
            (void)acq.edit();
        // With no acquisition in the dataset, or with the edit refused, there is no row to receive
        // the supplier. The pick then leaves its code in the context and nothing else.
        if (!acq.isEditing())
            return;
        acq.setValue(QStringLiteral("Fornecedor"), row.value(0));
        // The code was put into the row behind the editor's back. Reverting the binder shows the
        // row's value again, so that a later submit does not put the old text over the supplier
        // just picked.
        binder->revert();
        supplierLeft(w);
    });
    w.extraArea()->addWidget(box);
}

// The panel is built once and stays hidden until the window's "Impressão" button shows it. "Fecha"
// only hides it, so the choices made are still there the next time.
void addPrinting(RegisterWindow &w)
{
    auto *panel = new QGroupBox(QStringLiteral("IMPRESSÃO"), &w);
    panel->setObjectName(QStringLiteral("Impressao"));
    auto *layout = new QVBoxLayout(panel);
    // Both radio buttons have the panel as parent, which is enough for Qt to make them exclusive,
    // so no button group is needed.
    auto *printer = new QRadioButton(QStringLiteral("Impressora"), panel);
    auto *pdf = new QRadioButton(QStringLiteral("Gera PDF"), panel);
    pdf->setObjectName(QStringLiteral("ImpressaoPdf"));
    printer->setChecked(true);
    // A negative printer index in the context disables the PDF choice and leaves "Impressora",
    // checked above, as the only one.
    pdf->setEnabled(context().IndiceImpressoraPDF >= 0);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(printer);
    kinds->addWidget(pdf);
    layout->addLayout(kinds);
    auto *include = new QCheckBox(QStringLiteral("Incluir aquisições na relação"), panel);
    include->setObjectName(QStringLiteral("IncluirAquisicoes"));
    layout->addWidget(include);
    auto *period = new QHBoxLayout;
    auto *from = new DateEdit(panel);
    auto *to = new DateEdit(panel);
    auto *all = new QCheckBox(QStringLiteral("Todo"), panel);
    from->setObjectName(QStringLiteral("AquisicoesDe"));
    to->setObjectName(QStringLiteral("AquisicoesAte"));
    all->setObjectName(QStringLiteral("AquisicoesTodo"));
    period->addWidget(new QLabel(QStringLiteral("Período das aquisições"), panel));
    period->addWidget(from);
    period->addWidget(new QLabel(QStringLiteral("a"), panel));
    period->addWidget(to);
    period->addWidget(all);
    layout->addLayout(period);
    const auto follow = [include, all, from, to] {
        const bool dates = include->isChecked() && !all->isChecked();
        from->setEnabled(dates);
        to->setEnabled(dates);
    };
    QObject::connect(include, &QCheckBox::toggled, panel, follow);
    QObject::connect(all, &QCheckBox::toggled, panel, follow);
    // Both boxes start unticked and no toggle has been signalled yet, so this call is what makes
    // the dates start disabled.
    follow();
    auto *buttons = new QHBoxLayout;
    auto *print = plainButton(QStringLiteral("Imprimir"), panel);
    print->setObjectName(QStringLiteral("ImpressaoImprimir"));
    auto *close = plainButton(QStringLiteral("Fecha"), panel);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    panel->hide();
    QObject::connect(close, &QPushButton::clicked, panel, &QWidget::hide);
    QObject::connect(print, &QPushButton::clicked, panel, [&w, pdf, include, all, from, to] {
        // The period is checked under the same condition that enables the dates; otherwise a
        // report that does not use them could be held up by empty ones.
        if (include->isChecked() && !all->isChecked() && !periodGiven(from, to, &w))
            return;
        StockReport::Choice choice;
        choice.acquisitions = include->isChecked();
        choice.allPeriod = all->isChecked();
        // The dates are copied even when they are disabled. StockReport looks at them only when
        // acquisitions are wanted and allPeriod is false.
        choice.from = from->date();
        choice.to = to->date();
        // The company of the current employee record heads the report; the context's company
        // stands in when that dataset is closed.
        const QString company = DM().TblRegistro->isOpen() ? DM().TblRegistro->value(QStringLiteral("Empresa")).toString()
                                                           : context().EmpresaAtual;
        StockReport::print(choice, company, pdf->isChecked() ? OutputKind::Pdf : OutputKind::Screen, &w);
    });
    QObject::connect(w.addButton(QStringLiteral("Impressão")), &QPushButton::clicked, panel, &QWidget::show);
    w.extraArea()->addWidget(panel);
}

} // namespace

// Judges the row and not the editor, so the binder must have been submitted first. True means that
// nothing is being typed or that the supplier exists. A failed query also gives false but leaves
// the edit pending, so the typing is not lost.
bool supplierLeft(RegisterWindow &w)
{
    Dataset &acq = acquisitionsOf();
    if (!acq.isEditing())
        return true;
    // An empty supplier reads as 0 and is looked up like any other code. The context receives the
    // code before the look-up, so it keeps it even when the supplier turns out to be unknown.
    const int code = acq.value(QStringLiteral("Fornecedor")).toInt();
    context().CodigoFornecedor = code;
    QVariant found;
    if (DbError e = Statement::scalar(QStringLiteral("select count(*) from fornecedores where Codigo = :vCodigo"),
                                      {{QStringLiteral("vCodigo"), code}}, &found);
        !e.ok()) {
        Dialogs::warning(e.message, &w);
        return false;
    }
    if (found.toInt() > 0)
        return true;
    Dialogs::information(QStringLiteral("Fornecedor não cadastrado!"), &w);
    acq.cancel();
    // The binder belongs to the box and is reached by the object name given in addAcquisitions;
    // the two names must stay equal. After the cancel, the editors still hold the refused text
    // until they are reverted.
    if (auto *binder = w.findChild<DatasetBinder *>(QStringLiteral("AquisicaoBinder")))
        binder->revert();
    return false;
}

RegisterConfig itemRegister()
{
    RegisterConfig c;
    c.className = QStringLiteral("TForm83");
    c.caption = QStringLiteral("Cadastramento de Itens de Empréstimo");
    c.heading = c.caption;
    c.dataset = QStringLiteral("TblItens");
    RegisterField codigo;
    codigo.label = QStringLiteral("Código");
    codigo.field = QStringLiteral("Codigo");
    codigo.kind = RegisterField::Kind::Integer;
    RegisterField descricao;
    descricao.label = QStringLiteral("Descrição");
    descricao.field = QStringLiteral("Descricao");
    descricao.width = 60;
    RegisterField tamanho;
    tamanho.label = QStringLiteral("Tamanho");
    tamanho.field = QStringLiteral("Tamanho");
    tamanho.width = 5;
    c.fields = {codigo,
                descricao,
                tamanho,
                shown(QStringLiteral("Valor Médio"), QStringLiteral("ValorMedio")),
                shown(QStringLiteral("Qt Entrada"), QStringLiteral("QtEntrada")),
                shown(QStringLiteral("Qt Entregue"), QStringLiteral("QtEntregue")),
                shown(QStringLiteral("Saldo"), QStringLiteral("SaldoEstoque"))};
    c.grid = {{QStringLiteral("Codigo"), QStringLiteral("Código")},
              {QStringLiteral("Descricao"), QStringLiteral("Descrição")},
              {QStringLiteral("Tamanho"), {}},
              {QStringLiteral("ValorMedio"), QStringLiteral("Vl Médio")},
              {QStringLiteral("QtEntrada"), QStringLiteral("Qt Entrada")},
              {QStringLiteral("QtEntregue"), QStringLiteral("Qt Entregue")},
              {QStringLiteral("SaldoEstoque"), QStringLiteral("Saldo")}};
    c.keyField = QStringLiteral("Descricao");
    c.deleteQuestion = QStringLiteral("Deseja excluir ");
    c.closingPosts = true;
    // The steps depend on their order: the item is located first, then the acquisitions are
    // opened, and only then are the boxes built, whose supplier label reads the current row
    // straight away.
    c.extend = [](RegisterWindow &w) {
        Dataset *ds = w.dataset();
        // A code above 0 in the context makes the register open on that item. With 0 the dataset
        // stays on the row where it was.
        if (context().CodigoItem > 0 && ds && ds->isOpen())
            ds->locate(QStringLiteral("Codigo"), context().CodigoItem);
        if (DM().TblEntradaItens)
            (void)DM().TblEntradaItens->openFresh();
        // The acquisitions stand beside the fields: the description keeps room for what it holds.
        if (QWidget *description = w.editor(QStringLiteral("Descricao")))
            description->setMinimumWidth(description->maximumWidth());
        addAcquisitions(w);
        addPrinting(w);
    };
    return c;
}

} // namespace Items
