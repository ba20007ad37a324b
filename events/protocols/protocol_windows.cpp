/*
 * Two dialogs over shared datasets: one keeps protocols with their own document lines and prints
 * them, the other, opened from it, records what was delivered to an employee and links it to a
 * protocol. Fields are tied to the current row through binders, so typing goes from widget to
 * dataset to database. Before moving on, printing or opening the other dialog, the pending row is
 * posted, and a refusal stops the action. Closing also posts, but lets the clerk discard a refused
 * row. The employee shown in the delivery dialog is published in the working context, which the
 * employee picker uses too.
 */
#include "events/protocols/protocol_windows.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/item_lists.h"
#include "core/output/report_output.h"
#include "employees/photo/photo_view.h"
#include "employees/pickers/employee_picker.h"
#include "events/protocols/protocol_documents.h"
#include "events/protocols/protocol_numbers.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/dataset_grid.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/pages/document.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/text/text_room.h"
#include "platform/widgets/checks/refusal_on_leave.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// This accessor and the three after it hand out the data module's own dataset, not a copy. Its
// current row, edit state and signals are therefore shared with whatever else uses that dataset,
// and a move or cancel made here shows there too.
Dataset &protocols()
{
    return *DM().tblEncProtocolo;
}

Dataset &lines()
{
    return *DM().TblDocVinculados;
}

Dataset &deliveries()
{
    return *DM().TblProtocolo;
}

Dataset &deliveryDocuments()
{
    return *DM().TblDocProtocolo;
}

// A failed open is only reported: the constructor goes on and the window appears with a closed
// dataset. That is why `VerVinculos`, `Posiciona` and `registroLeft` test `isOpen()` before they
// use the row.
void ensureOpen(Dataset &ds, QWidget *parent)
{
    if (const DbError e = ds.openFresh(); !e.ok())
        Dialogs::warning(e.message, parent);
}

// The button is created under `parent` but placed in `into`, so a row layout can be filled before
// it is added to its own parent layout.
QPushButton *plain(const QString &caption, QWidget *parent, QBoxLayout *into)
{
    auto *b = new QPushButton(caption, parent);
    // Inside a QDialog push buttons are auto-default, and Enter would click one of them. Switching
    // that off leaves the key to `EnterNavigation`, installed at the end of both constructors.
    b->setAutoDefault(false);
    into->addWidget(b);
    return b;
}

// Looks through the children at any depth for the exact caption and returns the first match, or
// null. Captions can repeat: TForm78 has "Fecha" on the document panel, on the print box and on
// the window itself, so a search for that text yields just one of the three.
QPushButton *findButton(const QWidget *w, const QString &caption)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Posts `ds` when it holds typing; a refusal is shown and the row stays in edit.
bool post(Dataset &ds, DatasetBinder *binder, QWidget *parent)
{
    // Typing may still sit in a widget, so it is handed to the dataset before the edit state is
    // tested and the row is written.
    if (binder)
        binder->submit();
    if (!ds.isEditing())
        return true;
    // The edit state has the last word: a failed `grava` still counts as done if the row is no
    // longer in edit, because then no typing is left to protect.
    return DM().grava(ds, parent).ok() || !ds.isEditing();
}

// Closing: a refused post is shown with its reason and the clerk stays with his typing, or
// discards it.
bool postOrDiscard(Dataset &ds, DatasetBinder *binder, QWidget *parent)
{
    if (binder)
        binder->submit();
    if (!ds.isEditing())
        return true;
    // A row opened for editing but left unchanged is dropped without a post, so closing the window
    // does not write it or ask about it.
    if (!ds.isModified()) {
        ds.cancel();
        return true;
    }
    // Posted directly and not through `grava` as in `post`, because here the refusal's message
    // becomes part of the question to the clerk.
    const DbError e = ds.post();
    if (e.ok() || !ds.isEditing())
        return true;
    if (!Dialogs::confirm(e.message + QStringLiteral("\n\nDescartar as alterações?"), parent, false))
        return false;
    // The dataset gives up the row first and the binder reloads the widgets afterwards; in the
    // other order they would be filled again with the discarded values.
    ds.cancel();
    if (binder)
        binder->revert();
    return true;
}

bool printDoc(const Report::Document &doc, bool pdf, QWidget *parent)
{
    return ReportOutput::print(doc, pdf ? OutputKind::Pdf : OutputKind::Screen, parent);
}

} // namespace

// ---- TForm78 ---------------------------------------------------------------------------------

TForm78::TForm78(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm78"));
    setWindowTitle(QStringLiteral("Criação e Encaminhamento de Protocolos"));
    for (Dataset *ds : {&protocols(), &lines(), &deliveries()})
        ensureOpen(*ds, this);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Criação e Encaminhamento de Protocolo de Entrega de Documentos"), this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    heading->setFont(big);
    layout->addWidget(heading);

    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    auto *list = new QGroupBox(QStringLiteral("PROTOCOLOS"), this);
    auto *listLayout = new QVBoxLayout(list);
    Protocolos = new QTableView(list);
    DatasetGrid::attach(Protocolos, &protocols(),
                        {{QStringLiteral("Numero"), QStringLiteral("Número")},
                         {QStringLiteral("Data"), {}},
                         {QStringLiteral("Destinatario"), QStringLiteral("Destinatário")}},
                        false, list, [this] { postProtocol(); });
    listLayout->addWidget(Protocolos);
    auto *nav = new QHBoxLayout;
    // When the post is refused the row stays current and in edit, so the move is skipped. The ">"
    // button follows the same rule.
    connect(plain(QStringLiteral("<"), list, nav), &QPushButton::clicked, this, [this] {
        if (postProtocol())
            protocols().prior();
    });
    connect(plain(QStringLiteral(">"), list, nav), &QPushButton::clicked, this, [this] {
        if (postProtocol())
            protocols().next();
    });
    nav->addStretch();
    listLayout->addLayout(nav);
    top->addWidget(list, 1);

    auto *form = new QFormLayout;
    top->addLayout(form, 1);
    m_binder = new DatasetBinder(&protocols(), this);
    // The number is shown but cannot be typed: it comes from `ProtocolNumbers::draw`, either in
    // `Novo` or when the date field receives the focus.
    auto *numero = new QLineEdit(this);
    numero->setReadOnly(true);
    numero->setFocusPolicy(Qt::NoFocus);
    auto *data = new DateEdit(this);
    m_data = data;
    auto *destinatario = new QLineEdit(this);
    TextRoom::limit(destinatario, 50);
    auto *observacao = new QPlainTextEdit(this);
    observacao->setMaximumHeight(70);
    m_binder->bind(numero, QStringLiteral("Numero"));
    m_binder->bind(data, QStringLiteral("Data"));
    m_binder->bind(destinatario, QStringLiteral("Destinatario"));
    m_binder->bind(observacao, QStringLiteral("Observacao"));
    form->addRow(QStringLiteral("Número"), numero);
    form->addRow(QStringLiteral("Data"), data);
    form->addRow(QStringLiteral("Destinatário"), destinatario);
    form->addRow(QStringLiteral("Observações"), observacao);
    // Lets `eventFilter` see the focus arriving at the date, the moment when a row without a
    // number is given one.
    data->installEventFilter(this);

    auto *middle = new QHBoxLayout;
    layout->addLayout(middle);
    auto *linked = new QGroupBox(QStringLiteral("PROTOCOLOS  PARA EMPREGADOS"), this);
    auto *linkedLayout = new QVBoxLayout(linked);
    Vinculados = new QTableView(linked);
    // A plain in-memory table with no dataset behind it. `VerVinculos` refills it, so a change
    // made to the deliveries elsewhere appears here only after that method has run again.
    m_linked = new QStandardItemModel(this);
    Vinculados->setModel(m_linked);
    Vinculados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Vinculados->setSelectionBehavior(QAbstractItemView::SelectRows);
    linkedLayout->addWidget(Vinculados);
    linkedLayout->addWidget(new QLabel(QStringLiteral("Duplo clique para ver o documento vinculado"), linked));
    middle->addWidget(linked, 3);
    // The documents of a linked delivery, in a panel of their own.
    DocumentosPainel = new QGroupBox(QStringLiteral("Documentos do empregado"), this);
    auto *panelLayout = new QVBoxLayout(DocumentosPainel);
    auto *who = new QLabel(DocumentosPainel);
    who->setObjectName(QStringLiteral("EmpregadoPainel"));
    panelLayout->addWidget(who);
    auto *docs = new QTableView(DocumentosPainel);
    docs->setObjectName(QStringLiteral("GradeDocumentos"));
    auto *docModel = new QStandardItemModel(this);
    docs->setModel(docModel);
    docs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    docs->setMaximumHeight(120);
    panelLayout->addWidget(docs);
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    connect(plain(QStringLiteral("Fecha"), DocumentosPainel, panelButtons), &QPushButton::clicked, DocumentosPainel,
            &QWidget::hide);
    panelLayout->addLayout(panelButtons);
    DocumentosPainel->hide();
    connect(Vinculados, &QTableView::doubleClicked, this, [this, who, docModel](const QModelIndex &index) {
        // Column 5 is the hidden `Registro` that `VerVinculos` puts last. Columns 0 and 1, read
        // further down, are the employee's number and name. A change to the column order there has
        // to be repeated here.
        const int registro = m_linked->item(index.row(), 5)->text().toInt();
        QString error;
        // A delivery number above 0 selects that one delivery, so the protocol argument is passed
        // as 0. The rows hold Registro and Documento in that order, hence `value(1)` for the text.
        // Without a result the panel shows its heading and no rows.
        const auto rows = ProtocolDocuments::documents(registro, 0, &error);
        docModel->clear();
        docModel->setHorizontalHeaderLabels({QStringLiteral("Documento")});
        if (rows)
            for (const QVariantList &row : rows->rows())
                docModel->appendRow(new QStandardItem(row.value(1).toString()));
        // Both values go into a single `arg` call, which replaces the two markers in one pass, so
        // a percent sign inside a name is not taken for a marker.
        who->setText(QStringLiteral("Matrícula: %1    Nome: %2")
                         .arg(m_linked->item(index.row(), 0)->text(), m_linked->item(index.row(), 1)->text()));
        DocumentosPainel->show();
    });

    auto *own = new QGroupBox(QStringLiteral("DOCUMENTOS VINCULADOS"), this);
    auto *ownLayout = new QVBoxLayout(own);
    Linhas = new QTableView(own);
    DatasetGrid::attach(Linhas, &lines(), {{QStringLiteral("Texto"), QStringLiteral("Documento")}}, false, own,
                        [this] { post(lines(), m_lineBinder, this); });
    ownLayout->addWidget(Linhas);
    m_lineBinder = new DatasetBinder(&lines(), this);
    auto *texto = new QLineEdit(own);
    TextRoom::limit(texto, 80);
    m_lineBinder->bind(texto, QStringLiteral("Texto"));
    ownLayout->addWidget(texto);
    auto *lineButtons = new QHBoxLayout;
    // A line belongs to its protocol through the number, so the protocol must be posted and have a
    // number before a line can be added.
    connect(plain(QStringLiteral("Inclui"), own, lineButtons), &QPushButton::clicked, this, [this, texto] {
        if (!postProtocol() || protocols().value(QStringLiteral("Numero")).isNull())
            return;
        if (const DbError e = lines().append(); !e.ok()) {
            Dialogs::warning(e.message, this);
            return;
        }
        // `Vinculo` is the link to the protocol. It is set right after the append, while the
        // protocol just posted is still the current one.
        lines().setValue(QStringLiteral("Vinculo"), protocols().value(QStringLiteral("Numero")));
        texto->setFocus();
    });
    connect(plain(QStringLiteral("Apaga"), own, lineButtons), &QPushButton::clicked, this, [this] {
        // The second test lets a line that is being typed through even when the dataset counts as
        // empty, so a first line not yet posted can be taken away too.
        if (lines().isEmpty() && !lines().isEditing())
            return;
        if (const DbError e = lines().remove(); !e.ok())
            Dialogs::warning(e.message, this);
    });
    connect(plain(QStringLiteral("Grava linha"), own, lineButtons), &QPushButton::clicked, this,
            [this] { post(lines(), m_lineBinder, this); });
    ownLayout->addLayout(lineButtons);
    middle->addWidget(own, 2);

    layout->addWidget(DocumentosPainel);

    Impressao = new QGroupBox(QStringLiteral("TIPO DE IMPRESSÃO"), this);
    auto *printLayout = new QVBoxLayout(Impressao);
    auto *simple = new QRadioButton(QStringLiteral("Protocolo simples"), Impressao);
    auto *employees = new QRadioButton(QStringLiteral("Protocolo empregados"), Impressao);
    simple->setObjectName(QStringLiteral("ProtocoloSimples"));
    employees->setObjectName(QStringLiteral("ProtocoloEmpregados"));
    simple->setChecked(true);
    printLayout->addWidget(new QLabel(QStringLiteral("Escolha o tipo de protocolo"), Impressao));
    printLayout->addWidget(simple);
    printLayout->addWidget(employees);
    auto *assunto = new QLineEdit(QStringLiteral("Documentos para registro"), Impressao);
    assunto->setObjectName(QStringLiteral("Assunto"));
    // As long as a delivery's subject: the protocol prints it in that room.
    TextRoom::limit(assunto, 80);
    auto *subjectRow = new QFormLayout;
    subjectRow->addRow(QStringLiteral("Assunto"), assunto);
    printLayout->addLayout(subjectRow);
    auto *printButtons = new QHBoxLayout;
    connect(plain(QStringLiteral("Imprimir"), Impressao, printButtons), &QPushButton::clicked, this, [this] { imprime(false); });
    QPushButton *pdf = plain(QStringLiteral("Gera PDF"), Impressao, printButtons);
    // A negative index means that no PDF can be made, and the button stays grey. The index is read
    // once, while the window is built, and "Imprimir" does not depend on it.
    pdf->setEnabled(context().IndiceImpressoraPDF >= 0);
    connect(pdf, &QPushButton::clicked, this, [this] { imprime(true); });
    connect(plain(QStringLiteral("Fecha"), Impressao, printButtons), &QPushButton::clicked, Impressao, &QWidget::hide);
    printLayout->addLayout(printButtons);
    layout->addWidget(Impressao);
    Impressao->hide();

    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    connect(plain(QStringLiteral("Novo"), this, buttons), &QPushButton::clicked, this, &TForm78::Novo);
    connect(plain(QStringLiteral("Exclui"), this, buttons), &QPushButton::clicked, this, &TForm78::Exclui);
    connect(plain(QStringLiteral("ANEXAR DOCUMENTOS (empregados)"), this, buttons), &QPushButton::clicked, this,
            &TForm78::anexar);
    connect(plain(QStringLiteral("Impressão"), this, buttons), &QPushButton::clicked, Impressao, &QWidget::show);
    buttons->addStretch();
    connect(plain(QStringLiteral("Fecha"), this, buttons), &QPushButton::clicked, this, &TForm78::reject);

    // The linked deliveries follow the protocol shown.
    connect(&protocols(), &Dataset::currentChanged, this, &TForm78::VerVinculos);
    // A reload can replace the rows without a move of the current one, so it refreshes the linked
    // deliveries as well.
    connect(&protocols(), &Dataset::rowsReset, this, &TForm78::VerVinculos);
    // The datasets were opened before the signals were connected, so the first protocol's
    // deliveries have to be fetched by hand.
    VerVinculos();
    EnterNavigation::install(this);
}

QPushButton *TForm78::button(const QString &caption) const
{
    return findButton(this, caption);
}

// The gate in front of whatever leaves the protocol or needs it stored: moving, `Novo`, adding a
// line, attaching deliveries and printing. False means that the row is still in edit and the
// caller must stop.
bool TForm78::postProtocol()
{
    return post(protocols(), m_binder, this);
}

bool TForm78::eventFilter(QObject *watched, QEvent *event)
{
    // A protocol typed without a number gets the next one when its date is entered.
    if (watched == m_data && event->type() == QEvent::FocusIn && protocols().isEditing()
        && protocols().value(QStringLiteral("Numero")).isNull()) {
        // Once a number is set the field is no longer null, so later visits to the date do not
        // draw another one.
        int number = 0;
        if (const DbError e = ProtocolNumbers::draw(&number); !e.ok())
            Dialogs::warning(e.message, this);
        else
            protocols().setValue(QStringLiteral("Numero"), number);
    }
    // The event is passed on in either case; swallowing it would keep the date field from handling
    // its own focus.
    return QDialog::eventFilter(watched, event);
}

void TForm78::Novo()
{
    if (!postProtocol())
        return;
    // The number is drawn before the row is opened, so a failed draw leaves no numberless row
    // behind. A drawn number is not given back: with the counter at 41 the new protocol gets 42,
    // and if it is then discarded the next one gets 43.
    int number = 0;
    if (const DbError e = ProtocolNumbers::draw(&number); !e.ok()) {
        Dialogs::warning(e.message, this);
        return;
    }
    if (const DbError e = protocols().append(); !e.ok()) {
        Dialogs::warning(e.message, this);
        return;
    }
    protocols().setValue(QStringLiteral("Numero"), number);
    // The number arrives after the append, so a refresh set off by the append itself would have
    // run without it. This call looks the deliveries up under the new number.
    VerVinculos();
    // The focus passes through `eventFilter`, which finds the number already set and draws no
    // second one.
    m_data->setFocus();
}

void TForm78::Exclui()
{
    Dataset &ds = protocols();
    // Stops only when there is neither a stored row nor one being typed; a new protocol that was
    // not posted yet can still be removed.
    if (ds.isEmpty() && !ds.isEditing())
        return;
    // The document lines and the linked deliveries stay, as they always did.
    const QString question = QStringLiteral("Deseja apagar este registro Nº %1  de %2\" ?")
                                 .arg(ds.value(QStringLiteral("Numero")).toString(),
                                      ds.value(QStringLiteral("Data")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    if (!Dialogs::confirm(question, this))
        return;
    if (const DbError e = ds.remove(); !e.ok())
        Dialogs::warning(e.message, this);
}

// `TForm78.VerVinculos`.
void TForm78::VerVinculos()
{
    // `clear()` takes the column headings away together with the rows, so they are set again on
    // each call, even when no deliveries follow.
    m_linked->clear();
    m_linked->setHorizontalHeaderLabels({QStringLiteral("Matrícula"), QStringLiteral("Nome"), QStringLiteral("Empresa"),
                                         QStringLiteral("Data"), QStringLiteral("Assunto"), QStringLiteral("Registro")});
    // A closed dataset or a protocol without a number has no deliveries to look up; the table is
    // left empty, so those of the previous protocol do not stay on screen.
    if (!protocols().isOpen() || protocols().value(QStringLiteral("Numero")).isNull())
        return;
    QString error;
    const auto rows = ProtocolDocuments::linkedDeliveries(protocols().value(QStringLiteral("Numero")).toInt(), &error);
    if (!rows)
        return;
    for (const QVariantList &row : rows->rows()) {
        QList<QStandardItem *> items;
        // The query's column 5, `Encaminhapor`, is not shown, so its column 6, `Registro`, lands
        // in the table's column 5. The double-click handler reads the delivery's key from there.
        items << new QStandardItem(row.value(0).toString()) << new QStandardItem(row.value(1).toString())
              << new QStandardItem(row.value(2).toString())
              << new QStandardItem(row.value(3).toDate().toString(QStringLiteral("dd/MM/yyyy")))
              << new QStandardItem(row.value(4).toString()) << new QStandardItem(row.value(6).toString());
        m_linked->appendRow(items);
    }
    // Hidden again after each fill, since `clear()` resets the model and removes its columns.
    Vinculados->setColumnHidden(5, true);
}

void TForm78::anexar()
{
    // The other dialog fills its list of protocols from the `encprotocolo` table, so a new
    // protocol has to be stored first to be offered there.
    if (!postProtocol())
        return;
    Commands::openModal<TForm77>(this);
    // Linking a delivery changes `deliveries()` and not `protocols()`, so neither of the connected
    // signals would bring the table up to date.
    VerVinculos();
}

bool TForm78::imprime(bool pdf)
{
    // The report is built from the protocol's number alone, so pending typing is posted first and
    // a row without a number is not printed.
    if (!postProtocol() || protocols().value(QStringLiteral("Numero")).isNull())
        return false;
    // The radio button and, below, the subject are found by object name and used without a null
    // check. The names must stay the same as those set in the constructor.
    const bool employees = Impressao->findChild<QRadioButton *>(QStringLiteral("ProtocoloEmpregados"))->isChecked();
    Report::Document doc;
    QString error;
    if (!ProtocolDocuments::buildProtocol(protocols().value(QStringLiteral("Numero")).toInt(),
                                          employees ? ProtocolDocuments::Kind::Employees : ProtocolDocuments::Kind::Simple,
                                          Impressao->findChild<QLineEdit *>(QStringLiteral("Assunto"))->text(), doc,
                                          &error)) {
        Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: ") + error, this);
        return false;
    }
    return printDoc(doc, pdf, this);
}

// QDialog also comes here for Esc and for the window's close button, so these ways out cannot
// bypass the check.
void TForm78::reject()
{
    // The line is settled before its protocol, and if the clerk chooses to stay with the line the
    // protocol is not touched. A line already posted stays posted even if he then stays because of
    // the protocol.
    if (!postOrDiscard(lines(), m_lineBinder, this) || !postOrDiscard(protocols(), m_binder, this))
        return;
    QDialog::reject();
}

// ---- TForm77 ---------------------------------------------------------------------------------

TForm77::TForm77(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm77"));
    setWindowTitle(QStringLiteral("Registro de Entrega de Documentos"));
    for (Dataset *ds : {&deliveries(), &deliveryDocuments()})
        ensureOpen(*ds, this);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    m_binder = new DatasetBinder(&deliveries(), this);
    auto *numberRow = new QHBoxLayout;
    Registro = new QLineEdit(this);
    TextRoom::limit(Registro, 8);
    Registro->setMaximumWidth(100);
    // Despite its name, this field holds the employee's `Matricula`. The dataset column `Registro`
    // is something else: the delivery's key, used for its documents, its receipt and its deletion.
    m_binder->bind(Registro, QStringLiteral("Matricula"));
    numberRow->addWidget(Registro);
    connect(plain(QStringLiteral("..."), this, numberRow), &QPushButton::clicked, this, [this] {
        WorkingContext &ctx = context();
        // The context carries the employee both ways: the current row's number and company are put
        // in before the picker opens, and the chosen ones are read from the same two fields when
        // it reports a choice.
        ctx.MatriculaAtual = deliveries().value(QStringLiteral("Matricula")).toString();
        ctx.EmpresaAtual = deliveries().value(QStringLiteral("Empresa")).toString();
        if (TForm53::escolhe(this))
            escolhido(ctx.MatriculaAtual, ctx.EmpresaAtual);
    });
    Nome = new QLabel(this);
    numberRow->addWidget(Nome, 1);
    form->addRow(QStringLiteral("Registro"), numberRow);
    Empresa = new QLabel(this);
    auto *companyRow = new QHBoxLayout;
    companyRow->addWidget(Empresa, 1);
    Foto = new PhotoView(this, PhotoView::HeadingFrame);
    companyRow->addWidget(Foto);
    form->addRow(QStringLiteral("Empresa"), companyRow);
    auto *data = new DateEdit(this);
    auto *assunto = new QLineEdit(this);
    TextRoom::limit(assunto, 80);
    auto *observacoes = new QLineEdit(this);
    TextRoom::limit(observacoes, 50);
    auto *vinculo = new QComboBox(this);
    // Editable, so a protocol number can be typed even if it is not in the list, which is read
    // once while the window is built.
    vinculo->setEditable(true);
    // `query` returns a callable, and the trailing parentheses run it. Without a result the list
    // stays empty and the field can still be typed in.
    if (const auto numbers = ItemLists::query(QStringLiteral("select Numero from encprotocolo where Numero is not null "
                                                              "order by Numero"))())
        vinculo->addItems(*numbers);
    m_binder->bind(data, QStringLiteral("Data"));
    m_binder->bind(assunto, QStringLiteral("Assunto"));
    m_binder->bind(observacoes, QStringLiteral("Encaminhapor"));
    m_binder->bind(vinculo, QStringLiteral("Vinculo"));
    form->addRow(QStringLiteral("Data"), data);
    form->addRow(QStringLiteral("Assunto"), assunto);
    form->addRow(QStringLiteral("Observações"), observacoes);
    form->addRow(QStringLiteral("Vincular ao protocolo nº"), vinculo);

    auto *list = new QGroupBox(QStringLiteral("REGISTROS CADASTRADOS"), this);
    auto *listLayout = new QVBoxLayout(list);
    Entregas = new QTableView(list);
    DatasetGrid::attach(Entregas, &deliveries(),
                        {{QStringLiteral("Matricula"), QStringLiteral("Matrícula")},
                         {QStringLiteral("Empregado"), QStringLiteral("Nome")},
                         {QStringLiteral("Empresa"), {}},
                         {QStringLiteral("Data"), {}},
                         {QStringLiteral("Assunto"), {}}},
                        false, list, [this] { postDelivery(); });
    listLayout->addWidget(Entregas);
    layout->addWidget(list);

    Documentos = new QGroupBox(QStringLiteral("Registro de Documentos do Empregado"), this);
    auto *docLayout = new QVBoxLayout(Documentos);
    auto *docBinder = new DatasetBinder(&deliveryDocuments(), Documentos);
    auto *documento = new QComboBox(Documentos);
    documento->setObjectName(QStringLiteral("Documento"));
    // This combo is not editable and can only show texts from its list, so the names are loaded
    // before the field is bound to the dataset.
    if (const auto names = ItemLists::query(QStringLiteral("select Documento from documentos order by Documento"))())
        documento->addItems(*names);
    docBinder->bind(documento, QStringLiteral("Documento"));
    docLayout->addWidget(documento);
    auto *docGrid = new QTableView(Documentos);
    DatasetGrid::attach(docGrid, &deliveryDocuments(), {{QStringLiteral("Documento"), {}}}, false, Documentos,
                        [this, docBinder] { post(deliveryDocuments(), docBinder, this); });
    docLayout->addWidget(docGrid);
    auto *docButtons = new QHBoxLayout;
    connect(plain(QStringLiteral("Novo dctº"), Documentos, docButtons), &QPushButton::clicked, this,
            [this, docBinder, documento] {
                // The document being typed is stored before a new one is opened; if it is refused,
                // it stays current and nothing is appended.
                if (!post(deliveryDocuments(), docBinder, this))
                    return;
                if (const DbError e = deliveryDocuments().append(); !e.ok()) {
                    Dialogs::warning(e.message, this);
                    return;
                }
                // Ties the document to its delivery. The delivery has a stored row by now, because
                // the button that shows this panel posts it first.
                deliveryDocuments().setValue(QStringLiteral("Registro"), deliveries().value(QStringLiteral("Registro")));
                documento->setFocus();
            });
    connect(plain(QStringLiteral("Exclui dctº"), Documentos, docButtons), &QPushButton::clicked, this, [this] {
        Dataset &docs = deliveryDocuments();
        if (docs.isEmpty() && !docs.isEditing())
            return;
        if (!Dialogs::confirm(QStringLiteral("Deseja apagar este registro \"%1\" ?")
                                  .arg(docs.value(QStringLiteral("Documento")).toString()),
                              this))
            return;
        if (const DbError e = docs.remove(); !e.ok())
            Dialogs::warning(e.message, this);
    });
    connect(plain(QStringLiteral("Grava dctº"), Documentos, docButtons), &QPushButton::clicked, this,
            [this, docBinder] { post(deliveryDocuments(), docBinder, this); });
    connect(plain(QStringLiteral("Fecha painel"), Documentos, docButtons), &QPushButton::clicked, this,
            [this, docBinder] {
                // The panel closes only when nothing is left in edit, so a refused document does
                // not vanish from view with its typing.
                if (post(deliveryDocuments(), docBinder, this))
                    Documentos->hide();
            });
    docLayout->addLayout(docButtons);
    layout->addWidget(Documentos);
    Documentos->hide();

    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    connect(plain(QStringLiteral("Novo"), this, buttons), &QPushButton::clicked, this, [this] {
        // The delivery in edit must be accepted before a new one begins. Unlike a protocol, a
        // delivery is given no number by this code.
        if (!postDelivery())
            return;
        if (const DbError e = deliveries().append(); !e.ok()) {
            Dialogs::warning(e.message, this);
            return;
        }
        Registro->setFocus();
    });
    connect(plain(QStringLiteral("Exclui"), this, buttons), &QPushButton::clicked, this, &TForm77::Exclui);
    connect(plain(QStringLiteral("Registra documentos do empregado"), this, buttons), &QPushButton::clicked, this, [this] {
        // The documents take the delivery's `Registro` as their link, so the delivery is posted
        // before the panel can be used.
        if (postDelivery())
            Documentos->show();
    });
    connect(plain(QStringLiteral("Imprimir"), this, buttons), &QPushButton::clicked, this, [this] { imprime(false); });
    QPushButton *pdf = plain(QStringLiteral("Gera PDF"), this, buttons);
    pdf->setEnabled(context().IndiceImpressoraPDF >= 0);
    connect(pdf, &QPushButton::clicked, this, [this] { imprime(true); });
    buttons->addStretch();
    connect(plain(QStringLiteral("Fecha"), this, buttons), &QPushButton::clicked, this, &TForm77::reject);

    connect(&deliveries(), &Dataset::currentChanged, this, &TForm77::Posiciona);
    Registro->installEventFilter(this);
    // The window opens on the last delivery. The move may change nothing, as with a single row or
    // none, so `Posiciona` is also called directly to fill the heading.
    deliveries().last();
    Posiciona();
    EnterNavigation::install(this);
}

QPushButton *TForm77::button(const QString &caption) const
{
    return findButton(this, caption);
}

bool TForm77::postDelivery()
{
    return post(deliveries(), m_binder, this);
}

bool TForm77::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Registro && event->type() == QEvent::FocusOut) {
        // The cast holds because Qt delivers FocusOut as a QFocusEvent. Switching to another
        // window or opening a popup also takes the focus away, but the clerk has not finished with
        // the field, and a half-typed number should not be looked up.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Passed through while a refused field takes the focus back, the number was not left.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !focusReturningToARefusal())
            registroLeft();
    }
    return QDialog::eventFilter(watched, event);
}

// `TForm77.Posiciona`.
void TForm77::Posiciona()
{
    Dataset &ds = deliveries();
    // With the dataset closed both values are empty, which clears the context, the labels and the
    // photo request instead of leaving the previous employee there.
    const QString number = ds.isOpen() ? ds.value(QStringLiteral("Matricula")).toString() : QString();
    const QString company = ds.isOpen() ? ds.value(QStringLiteral("Empresa")).toString() : QString();
    WorkingContext &ctx = context();
    ctx.MatriculaAtual = number;
    ctx.EmpresaAtual = company;
    // The employee is located by number and company together, since the same number can occur in
    // more than one company.
    if (DM().TblRegistro->isOpen())
        DM().TblRegistro->locate(QStringLiteral("numero;Empresa"), {number, company});
    // Stays null when the query finds no employee, so the label goes blank and does not keep the
    // name of the row shown before.
    QVariant name;
    (void)Statement::scalar(QStringLiteral("select funcionario from registro where (numero = :vNumero) and "
                                           "(Empresa = :vEmpresa)"),
                            {{QStringLiteral("vNumero"), number}, {QStringLiteral("vEmpresa"), company}}, &name);
    Nome->setText(name.toString());
    Empresa->setText(company);
    Foto->showEmployee(number, company);
}

void TForm77::registroLeft()
{
    m_binder->submit();
    Dataset &ds = deliveries();
    QString number = Registro->text().trimmed();
    if (number.isEmpty() || !ds.isOpen())
        return;
    // Employees are looked up with numbers of eight characters, the same length the field allows:
    // "123" becomes "00000123", and a full number passes unchanged.
    number = number.rightJustified(8, QLatin1Char('0'));
    // A typed number alone: the first employee with it, whatever his company.
    Statement s(QStringLiteral("select numero, Empresa from registro where numero = :vNumero order by numero, Empresa"));
    s.bind(QStringLiteral("vNumero"), number);
    if (DbError e = s.exec(); !e.ok()) {
        Dialogs::warning(e.message, this);
        return;
    }
    // With no such employee the method ends before `escolhido`, so no company is filled in for the
    // typed number.
    if (!s.next()) {
        Dialogs::information(QStringLiteral("Empregado não encontrado"), this);
        return;
    }
    escolhido(s.value(0).toString(), s.value(1).toString());
}

// Both ways of naming an employee end here, the picker and the typed number. Number and company
// are set as a pair in the delivery, which stays in edit; posting is left to the later actions.
void TForm77::escolhido(const QString &number, const QString &company)
{
    Dataset &ds = deliveries();
    if (number.isEmpty())
        return;
    // A stored delivery has to be put in edit before its fields can be set; one just appended
    // already is.
    if (!ds.isEditing())
        if (const DbError e = ds.edit(); !e.ok()) {
            Dialogs::warning(e.message, this);
            return;
        }
    ds.setValue(QStringLiteral("Matricula"), number);
    ds.setValue(QStringLiteral("Empresa"), company);
    // Reloads the widgets from the dataset, so the number field shows the value that was set,
    // "00000123" where "123" was typed. Without it a later submit could write the old text back.
    m_binder->revert();
    // The employee changed but the current row did not, so the name, company and photo are
    // refreshed directly.
    Posiciona();
}

void TForm77::Exclui()
{
    Dataset &ds = deliveries();
    if (ds.isEmpty() && !ds.isEditing())
        return;
    // A new delivery has no stored row yet, so cancelling the insert is enough; no question is
    // asked and the database is not touched.
    if (ds.state() == Dataset::State::Insert) {
        ds.cancel();
        return;
    }
    const QString question =
        QStringLiteral("Deseja apagar este registro \"%1 de %2\" ?")
            .arg(ds.value(QStringLiteral("Data")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                 ds.value(QStringLiteral("Matricula")).toString());
    if (!Dialogs::confirm(question, this))
        return;
    // Pending changes are dropped before the deletion, so the dataset is not left in edit on a row
    // that is about to disappear. The question above was put before this, so answering no keeps
    // the typing.
    ds.cancel();
    // Deletes the delivery and its documents with statements that go around the dataset, which
    // still shows the row afterwards. The refresh that follows removes it, and `Posiciona` then
    // shows the employee of whichever row is current.
    if (const DbError e = ProtocolDocuments::deleteDelivery(ds.value(QStringLiteral("Registro")).toInt()); !e.ok()) {
        Dialogs::warning(e.message, this);
        return;
    }
    (void)ds.refresh();
    Posiciona();
}

bool TForm77::imprime(bool pdf)
{
    // The receipt is built from the delivery's key alone, so typing is posted first; with no
    // delivery at all there is nothing to print.
    if (!postDelivery() || deliveries().isEmpty())
        return false;
    Posiciona();
    Report::Document doc;
    QString error;
    if (!ProtocolDocuments::buildReceipt(deliveries().value(QStringLiteral("Registro")).toInt(), doc, &error)) {
        Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: ") + error, this);
        return false;
    }
    return printDoc(doc, pdf, this);
}

// Reached by "Fecha", Esc and the window's close button. If the delivery is refused and the clerk
// declines to discard it, the window stays open with his typing.
void TForm77::reject()
{
    if (!postOrDiscard(deliveries(), m_binder, this))
        return;
    QDialog::reject();
}

namespace Protocols {

// Makes TForm78 available by name and has to run before that name is opened. The widget handed to
// the opener is ignored. TForm77 is not registered here, since `TForm78::anexar` opens it
// directly.
void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm78"), [](QWidget *) { Commands::openModal<TForm78>(); });
}

} // namespace Protocols
