/*
 * Two dialogs edit one row of a dataset that the caller owns: a child of the employee, or a
 * child's vaccination booklet. The caller must have the row in insert or edit before the dialog
 * opens. A DatasetBinder ties the editors to the row, and each store first calls submit so that
 * the row holds what was typed, then posts it. The child dialog also stores the row whenever a
 * date is left, while the booklet dialog stores on "Confirma" alone. Leaving either dialog through
 * reject cancels whatever is still pending.
 */
#include "employees/record/dialogs/child_dialogs.h"

#include "employees/record/exit_watch.h"
#include "employees/rules/age_in_years.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/choices/check_sn.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/text/text_room.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The dialog is both parent of the buttons and context of the connections, so buttons and handlers
// end with it and the handlers may hold its `this`.
QHBoxLayout *confirmCancel(QDialog *d, std::function<void()> ok, std::function<void()> cancel)
{
    auto *row = new QHBoxLayout;
    auto *confirma = new QPushButton(QStringLiteral("Confirma"), d);
    confirma->setObjectName(QStringLiteral("Button1"));
    auto *cancela = new QPushButton(QStringLiteral("Cancela"), d);
    cancela->setObjectName(QStringLiteral("Button2"));
    // QDialog lets Enter press an auto-default button; turned off here, because in these dialogs
    // Enter moves between fields.
    confirma->setAutoDefault(false);
    cancela->setAutoDefault(false);
    QObject::connect(confirma, &QPushButton::clicked, d, ok);
    QObject::connect(cancela, &QPushButton::clicked, d, cancel);
    row->addStretch();
    row->addWidget(confirma);
    row->addWidget(cancela);
    return row;
}

} // namespace

// The exit handlers registered with onExit call back into this object, so they are dropped here,
// before QDialog's destructor deletes the date editors.
TEntradaFilhoMenor::~TEntradaFilhoMenor()
{
    stopWatching(this);
}

TEntradaFilhoMenor::TEntradaFilhoMenor(Dataset &children, const QString &funcionario, QWidget *parent)
    : QDialog(parent)
    , m_children(children)
    , m_binder(new DatasetBinder(&children, this))
{
    setObjectName(QStringLiteral("TEntradaFilhoMenor"));
    setWindowTitle(QStringLiteral("Entrada de Filho Menor de 14 anos"));
    // Room for a name of fifty characters.
    setMinimumWidth(fontMetrics().averageCharWidth() * 70);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b>Cadastra Filho Menor</b>"), this));
    layout->addWidget(new QLabel(funcionario, this));
    auto *form = new QFormLayout;
    // Each call also appends a row to the form, so the order of the calls below is the order on
    // screen. The field name serves as both object name and bound column.
    const auto text = [&](const QString &caption, const char *field, int size) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(field));
        TextRoom::limit(e, size);
        m_binder->bind(e, QLatin1String(field));
        form->addRow(caption, e);
        return e;
    };
    // Same as `text`, but each date editor also runs dateLeft when left, so any of the three dates
    // stores the row, not just the birth date.
    const auto date = [&](const QString &caption, const char *field) {
        auto *e = new DateEdit(this);
        e->setObjectName(QLatin1String(field));
        m_binder->bind(e, QLatin1String(field));
        form->addRow(caption, e);
        onExit(e, this, [this] { dateLeft(); });
        return e;
    };
    filho = text(QStringLiteral("Nome do filho"), "Filho", 50);
    nascimento = date(QStringLiteral("Dt Nascimento"), "DtNascimento");
    text(QStringLiteral("Local do Nascimento"), "LocalNasc", 50);
    text(QStringLiteral("Cartório"), "Cartorio", 50);
    text(QStringLiteral("Nº Livro"), "N_Livro", 8);
    text(QStringLiteral("Nº Registro"), "N_Registro", 8);
    text(QStringLiteral("Nº Folha"), "N_Folha", 8);
    entrega = date(QStringLiteral("Dt Entrega"), "DtEntrega");
    baixa = date(QStringLiteral("Dt Baixa"), "DtBaixa");
    certidao = new CheckSN(QStringLiteral("Entregou a certidão"), this);
    certidao->setObjectName(QStringLiteral("Certidao"));
    certidao->setValues(QStringLiteral("Sim"), QStringLiteral("Não"));
    m_binder->bind(certidao, QStringLiteral("Certidao"));
    invalido = new CheckSN(QStringLiteral("Inválido"), this);
    invalido->setObjectName(QStringLiteral("Invalido"));
    // The "Sim" set here is the value the edited handler below compares with; change both
    // together.
    invalido->setValues(QStringLiteral("Sim"), QStringLiteral("Não"));
    m_binder->bind(invalido, QStringLiteral("Invalido"));
    form->addRow(QString(), certidao);
    form->addRow(QString(), invalido);
    layout->addLayout(form);
    layout->addLayout(confirmCancel(this, [this] { confirma(); }, [this] { cancela(); }));
    connect(invalido, &CheckSN::edited, this, [this] {
        if (invalido->value().toString() == QLatin1String("Sim"))
            Dialogs::information(QStringLiteral("Preencha observações"), this);
    });
    EnterNavigation::install(this);
    // Focus is set from the event loop, after the constructor has returned. With the editor as
    // context, nothing runs if the dialog is deleted first.
    QTimer::singleShot(0, filho, [this] { filho->setFocus(); });
}

// True means nothing is left to store: the row was posted or was not in edit. False covers a
// duplicate, whose row is already cancelled, and any other refusal, whose row stays in edit.
// Callers tell the two apart with isEditing.
bool TEntradaFilhoMenor::post(bool closeOnDuplicate)
{
    m_binder->submit();
    if (!m_children.isEditing())
        return true;
    const DbError e = m_children.post();
    if (e.ok())
        return true;
    if (e.isDuplicate()) {
        Dialogs::information(QStringLiteral("Filho já cadastrado"), this);
        m_children.cancel();
        // dateLeft passes true because it has no closing step of its own; confirma passes false
        // and closes by itself when it sees that the row is gone.
        if (closeOnDuplicate)
            reject();
        return false;
    }
    // A post that ended as Cancelled gives no message, but still counts as not stored.
    if (e.kind != DbError::Kind::Cancelled)
        Dialogs::warning(errorText(e), this);
    return false;
}

void TEntradaFilhoMenor::dateLeft()
{
    // Leaving a date stores the child at once, so the age warning reads what was typed.
    if (!isVisible() || !m_children.isEditing())
        return;
    // On false the duplicate has already closed the dialog, or the refused row is still in edit;
    // there is nothing to reopen. On success the row is put back in edit so that the clerk can go
    // on typing.
    if (!post(true))
        return;
    (void)m_children.edit();
    // Above 13 means from the 14th birthday on: a child of 13 passes, one who turns 14 today
    // brings the message. It only informs; the row is stored already.
    if (IdadeEmAnos(m_children.value(QStringLiteral("DtNascimento")).toDate(), Clock::today()) > 13)
        Dialogs::information(QStringLiteral("Filho maior que 14 anos\rCaso possua invalidez\rDescreva em observações"), this);
}

void TEntradaFilhoMenor::confirma()
{
    if (post(false)) {
        accept();
        return;
    }
    // A duplicate was cancelled: the dialog closes; any other refusal keeps the row here.
    if (!m_children.isEditing())
        reject();
}

void TEntradaFilhoMenor::cancela()
{
    reject();
}

// QDialog calls this for Esc and the close box as well. Since dateLeft posts the row and reopens
// it, the cancel drops only what came after the last successful post. It must come before
// QDialog::reject: hiding the dialog can take the focus from a date, and dateLeft then finds no
// row in edit and posts nothing.
void TEntradaFilhoMenor::reject()
{
    // What was typed is discarded however the dialog is left without "Confirma".
    m_children.cancel();
    QDialog::reject();
}

// No onExit handler is registered here, so no destructor with stopWatching is needed; adding one
// would call for the other.
TEntradaCaderneta::TEntradaCaderneta(Dataset &booklets, const QString &numero, const QString &empresa,
                                     const QString &funcionario, QWidget *parent)
    : QDialog(parent)
    , m_booklets(booklets)
    , m_binder(new DatasetBinder(&booklets, this))
{
    setObjectName(QStringLiteral("TEntradaCaderneta"));
    setWindowTitle(QStringLiteral("Entrada de Caderneta de Vacinação"));
    setMinimumWidth(fontMetrics().averageCharWidth() * 70);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b>Carteira de Vacinação</b>"), this));
    layout->addWidget(new QLabel(funcionario, this));
    auto *form = new QFormLayout;
    // The binder does not know this list: its choice reaches the row only in confirma.
    filho = new QComboBox(this);
    filho->setObjectName(QStringLiteral("Filho"));
    // This employee's children only: the same number in another company is another employee.
    Statement q(QStringLiteral("SELECT Numero, Empresa, Filho FROM salariofamilia WHERE Numero = :vNumero "
                               "AND Empresa = :vEmpresa ORDER BY Filho"));
    q.bind(QStringLiteral("vNumero"), numero).bind(QStringLiteral("vEmpresa"), empresa);
    // Number and company are compared again in code because a database collation can match more
    // loosely than QString, for example by ignoring case. If the query fails, the list stays
    // empty.
    if (q.exec().ok())
        while (q.next())
            if (q.value(0).toString() == numero && q.value(1).toString() == empresa)
                filho->addItem(q.value(2).toString());
    // Editing a row starts on its child, so confirming without a new choice keeps it.
    filho->setCurrentIndex(filho->findText(booklets.value(QStringLiteral("Filho")).toString()));
    form->addRow(QStringLiteral("Filho"), filho);
    apresentacao = new DateEdit(this);
    apresentacao->setObjectName(QStringLiteral("DtApresentacao"));
    m_binder->bind(apresentacao, QStringLiteral("DtApresentacao"));
    form->addRow(QStringLiteral("Dt Apresentação"), apresentacao);
    observacao = new QLineEdit(this);
    observacao->setObjectName(QStringLiteral("Observacao"));
    TextRoom::limit(observacao, 200);
    m_binder->bind(observacao, QStringLiteral("Observacao"));
    form->addRow(QStringLiteral("Observação"), observacao);
    layout->addLayout(form);
    layout->addLayout(confirmCancel(this, [this] { confirma(); }, [this] { cancela(); }));
    EnterNavigation::install(this);
}

void TEntradaCaderneta::confirma()
{
    m_binder->submit();
    if (m_booklets.isEditing()) {
        // The child is written only when the choice differs from the row, and before the post,
        // since submit does not carry it.
        if (m_booklets.value(QStringLiteral("Filho")).toString() != filho->currentText())
            m_booklets.setValue(QStringLiteral("Filho"), filho->currentText());
        const DbError e = m_booklets.post();
        if (e.isDuplicate()) {
            // After a duplicate the code runs on to accept, so the dialog closes with Accepted
            // although nothing was stored. Any other refusal returns early and leaves the row in
            // edit.
            Dialogs::information(QStringLiteral("Caderneta já cadastrada"), this);
            m_booklets.cancel();
        } else if (!e.ok()) {
            if (e.kind != DbError::Kind::Cancelled)
                Dialogs::warning(errorText(e), this);
            return;
        }
    }
    accept();
}

void TEntradaCaderneta::cancela()
{
    reject();
}

void TEntradaCaderneta::reject()
{
    // Reverts the row to its stored values, or drops it if it was new, before the dialog closes.
    m_booklets.cancel();
    QDialog::reject();
}
