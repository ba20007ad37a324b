/*
 * Edits the first settings row in place through a binder: showing the window puts the row in edit
 * and remembers the values read, the controls feed the pending row, and closing posts it. The
 * close button, reject() and the window's own close all lead to Fecha(), which lets the window go
 * only when grava() returns true. After a conflict with another clerk, mostraGravados() merges
 * both sides and the window stays. The skin and the path prefix change take effect at once, apart
 * from that row, so discarding its changes does not undo them.
 */
#include "core/general_settings/general_settings_window.h"

#include "platform/dataset/views/change_notice.h"
#include "ui_general_settings_window.h"

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/data/guarded_row.h"
#include "core/general_settings/find_pdf_printer.h"
#include "core/general_settings/prefix_change.h"
#include "core/settings/program_folder.h"
#include "core/settings/rure_settings.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/desktop/enter_navigation.h"

#include <QCloseEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The `titular` fields of the window; each is edited by the control of the same name.
QStringList campos()
{
    QStringList list{QStringLiteral("TempoHist"),        QStringLiteral("DeducaoIRdepende"),
                     QStringLiteral("SeqProtocolo"),     QStringLiteral("TempoAvisoFerias"),
                     QStringLiteral("QtdPeriodos"),      QStringLiteral("HD"),
                     QStringLiteral("HA"),               QStringLiteral("ID"),
                     QStringLiteral("IA"),               QStringLiteral("valorsf"),
                     QStringLiteral("ImportaCursos"),    QStringLiteral("ImpressoraPDF"),
                     QStringLiteral("TermoEmprestimo"),  QStringLiteral("considera30"),
                     QStringLiteral("Termo"),            QStringLiteral("TextoAdverteT"),
                     QStringLiteral("TextoAdverteB"),    QStringLiteral("TextoRecibo"),
                     QStringLiteral("TermoComodatoTopo"), QStringLiteral("TermoComodato")};
    // Thirteen groups of three fields, numbered 00 to 12: i = 3 gives doutro03, poutro03 and
    // poutro03b.
    for (int i = 0; i <= 12; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        list << QStringLiteral("doutro") + n << QStringLiteral("poutro") + n << QStringLiteral("poutro") + n + QLatin1Char('b');
    }
    return list;
}

// Captions of the fields that no label of their own names (the payroll legends, the texts).
QHash<QString, QString> legendas()
{
    QHash<QString, QString> captions{
        {QStringLiteral("Termo"), QStringLiteral("Termo de empréstimo")},
        {QStringLiteral("TextoAdverteT"), QStringLiteral("Termo de advertência - Topo")},
        {QStringLiteral("TextoAdverteB"), QStringLiteral("Termo de advertência - Rodapé")},
        {QStringLiteral("TextoRecibo"), QStringLiteral("Texto Recibo")},
        {QStringLiteral("TermoComodatoTopo"), QStringLiteral("Termo de Comodato - Topo")},
        {QStringLiteral("TermoComodato"), QStringLiteral("Termo de Comodato - Rodapé")},
    };
    for (int i = 0; i <= 12; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        // Captions count from 1 while the field names count from 00: doutro00 reads "DESCONTOS 1"
        // and poutro12b reads "PAGAMENTOS 13 - Base".
        captions.insert(QStringLiteral("doutro") + n, QStringLiteral("DESCONTOS %1").arg(i + 1));
        captions.insert(QStringLiteral("poutro") + n, QStringLiteral("PAGAMENTOS %1").arg(i + 1));
        captions.insert(QStringLiteral("poutro") + n + QLatin1Char('b'), QStringLiteral("PAGAMENTOS %1 - Base").arg(i + 1));
    }
    return captions;
}

} // namespace

TForm42::TForm42(WorkingContext &ctx, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TForm42)
    , m_ctx(ctx)
{
    ui->setupUi(this);
    m_skin = ui->Edit1;
    m_pages = ui->PageControl1;
    m_de = ui->Edit2;
    m_para = ui->Edit3;
    m_binder = new DatasetBinder(DM().TblTitular, this);
    const QHash<QString, QString> captions = legendas();
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        DM().TblTitular->setFieldLabel(it.key(), it.value());
    // Controls are found by object name, so a field added to campos() needs a widget of exactly
    // that name in the form; otherwise findChild() gives nullptr.
    for (const QString &field : campos())
        m_binder->bind(findChild<QWidget *>(field), field);
    // Nine digits at most, which fits a 32-bit int. A line edit does not take ownership of its
    // validator, so it is made a child of the edit and goes with it.
    for (QLineEdit *number : {ui->SeqProtocolo, ui->TempoAvisoFerias, ui->QtdPeriodos})
        number->setValidator(new QIntValidator(0, 999999999, number));

    connect(ui->sBitBtn1, &QToolButton::clicked, this, &TForm42::sBitBtn1Click);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, [this] {
        const QString file = Dialogs::openFile(QStringLiteral("Contrato de comodato"), ui->TermoEmprestimo->text(),
                                               QStringLiteral("Documentos (*.rtf *.doc *.odt *.txt);;Todos (*)"), this);
        if (file.isEmpty())
            return;
        // The path goes into the dataset's row rather than straight into the edit, so it is posted
        // or discarded with the other fields.
        DM().TblTitular->setValue(QStringLiteral("TermoEmprestimo"), file);
    });
    connect(ui->SpeedButton7, &QToolButton::clicked, this, &TForm42::SpeedButton7Click);
    connect(ui->sButton1, &QPushButton::clicked, this, &TForm42::Fecha);
    EnterNavigation::install(this);
}

TForm42::~TForm42()
{
    delete ui;
}


QWidget *TForm42::campo(const QString &field) const
{
    return findChild<QWidget *>(field);
}

void TForm42::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event can come again, for instance when a minimized window is restored; a second pass
    // would read the row again under the clerk's typing and replace m_lidos.
    if (m_shown)
        return;
    m_shown = true;
    RureSettings::gravaSkin(m_ctx.NomeSkin);
    // Without a skin there is no file to name (the path would end in "Skins/.qss").
    m_skin->setText(m_ctx.NomeSkin.isEmpty() ? QString() : RureSettings::arquivoSkin(m_ctx.NomeSkin));
    Dataset *titular = DM().TblTitular;
    // Putting the row in edit reads it again: the settings as stored now, another clerk's
    // changes included.
    if (titular->isOpen()) {
        titular->first();
        titular->edit();
        // The controls are refilled after edit(), because that read may have brought newer values
        // than they were showing.
        m_binder->revert();
    }
    // The baseline mostraGravados() compares with, so it is taken after the re-read and before the
    // clerk can type.
    m_lidos = valores();
}

QVariantMap TForm42::valores() const
{
    QVariantMap values;
    // Values come from the dataset, not from the controls, so text still waiting in a control is
    // not part of the snapshot.
    for (const QString &field : campos())
        values.insert(field, DM().TblTitular->value(field));
    return values;
}

// Another clerk stored some of the fields this one changed: the row is read again, those fields
// show what he stored, the rest of the typing stays, and closing again writes what is shown.
void TForm42::mostraGravados(const DbError &refusal)
{
    Dataset *titular = DM().TblTitular;
    // Taken before cancel(), which drops the pending values.
    const QVariantMap typed = titular->pendingValues();
    titular->cancel();
    // The edit reads the row as stored now.
    DbError e = titular->edit();
    if (e.ok()) {
        QVariantMap kept;
        // A typed value is kept only where the stored one still equals what this window last read.
        // With 30 read and 45 typed, 45 stays if the row still holds 30; if another clerk stored
        // 60, the field shows 60.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            if (GuardedRow::same(titular->value(it.key()), m_lidos.value(it.key())))
                kept.insert(it.key(), it.value());
        // The new baseline has to be taken before the typing is laid back, or it would hold typed
        // values as if they were stored, and a second conflict would be judged wrongly.
        m_lidos = valores();
        e = titular->restoreValues(kept);
    }
    m_binder->revert();
    Dialogs::warning(e.ok() ? refusal.message
                                  + QStringLiteral("\n\nA janela mostra agora o que está gravado nesses campos; o restante do que "
                                                   "você digitou foi mantido.")
                            : errorText(e),
                     this);
}

void TForm42::sBitBtn1Click()
{
    const QString file = Dialogs::openFile(QStringLiteral("Skin"), ProgramFolder::skinsFolder(),
                                           QStringLiteral("Skins (*.qss)"), this);
    if (!file.isEmpty())
        m_caminhoSkin = file;
    m_skin->setText(m_caminhoSkin);
    Mudando();
}

// `TForm42.Mudando`.
void TForm42::Mudando()
{
    // The context keeps the skin's name, not its path, and the name is saved at once without
    // waiting for the window to close.
    m_ctx.NomeSkin = RureSettings::nomeSkinDoArquivo(m_caminhoSkin);
    RureSettings::gravaSkin(m_ctx.NomeSkin);
}

void TForm42::SpeedButton7Click()
{
    const QString from = m_de->text().trimmed();
    const QString to = m_para->text().trimmed();
    if (from.isEmpty()) {
        Dialogs::information(QStringLiteral("Campo origem não pode ser nulo!"), this);
        return;
    }
    if (to.isEmpty()) {
        Dialogs::information(QStringLiteral("Campo destino não pode ser nulo!"), this);
        return;
    }
    if (!Dialogs::confirm(QStringLiteral("Deseja realmente trocar ? "), this, true, QStringLiteral("Confirmação")))
        return;
    const PrefixChange::Outcome out = PrefixChange::troca(from, to);
    // On an error the views are not told to read again, and the window stays open with both
    // prefixes as typed.
    if (!out.error.isEmpty()) {
        Dialogs::information(out.error, this);
        return;
    }
    // Every view of the documents re-reads itself (a pending row first settles).
    ChangeNotices::instance().announce(DM().TblBancoImagens->connectionName(), QStringLiteral("bancoimagens"));
    // Paths that would pass the limit are left as they were and only counted, so this message can
    // follow a change that succeeded for others.
    if (out.tooLong > 0)
        Dialogs::information(QStringLiteral("%1 caminho(s) não alterado(s): ficariam com mais de %2 caracteres.")
                                 .arg(out.tooLong)
                                 .arg(PrefixChange::MaxPath),
                             this);
}

bool TForm42::grava()
{
    Dataset *titular = DM().TblTitular;
    // Brings the controls' contents into the row first, since the checks below look only at the
    // row.
    m_binder->submit();
    // Nothing is pending when the row is not in edit, as when the dataset was closed at the time
    // the window was shown; closing may go on.
    if (!titular->isEditing())
        return true;
    // Showing the window already put the row in edit, so an untouched row has to be taken out of
    // it again, without a write.
    if (!titular->isModified()) {
        titular->cancel();
        return true;
    }
    const DbError e = titular->post();
    if (e.ok())
        return true;
    // Another clerk stored the settings first: the window stays, showing his row under this typing.
    if (DM().sobrepoeGravada(*titular, e, this))
        return false;
    if (e.kind == DbError::Kind::Changed) {
        mostraGravados(e);
        return false;
    }
    // For the remaining refusals the clerk decides: declining keeps the window and the typing,
    // agreeing drops the pending changes and lets the window close.
    if (!Dialogs::confirm(e.message + QStringLiteral("\n\nDescartar as alterações?"), this, false))
        return false;
    titular->cancel();
    return true;
}

void TForm42::Fecha()
{
    if (!grava())
        return;
    // Comes after grava() because it reads the printer name back from the table; earlier it would
    // pick up the name from before the post.
    LocalizaImpressoraPDF(m_ctx);
    RureSettings::mudando(m_ctx);
    // Set before accept(), so that a close event arising from it passes through closeEvent()
    // instead of starting Fecha() again.
    m_closing = true;
    accept();
}

void TForm42::reject()
{
    // QDialog calls reject() for the Escape key, so Escape stores the settings like the close
    // button instead of abandoning them.
    Fecha();
}

void TForm42::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    // The close is refused first, and accept() inside Fecha() ends the dialog once the row is
    // settled; if grava() returns false, the window simply stays.
    event->ignore();
    Fecha();
}
