/*
 * A small rich text editor for the loan agreement, whose path is kept in the head office's row.
 * The first show loads the stored file; opening, saving under a chosen name or starting anew
 * updates the stored path through `storePath`. Three paths must be kept apart: `m_fileName` is the
 * current file, used for printing and proposed when saving, `m_dialogFileName` is the one picked
 * in a dialog, which Save overwrites without asking, and `m_storedPath` is what the row was last
 * known to hold. The document's modified flag decides whether closing asks a question, so loading
 * and saving both reset it.
 */
#include "reports/loan_agreement/loan_agreement_window.h"

#include "ui_loan_agreement_window.h"

#include "core/commands/command_registry.h"
#include "core/data/data_module.h"
#include "core/data/head_office_row.h"
#include "platform/base/dialogs.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/desktop/exec_file.h"
#include "platform/printing/printers.h"
#include "reports/loan_agreement/agreement_file.h"

#include <QStyle>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <algorithm>

namespace {

const QString Filter = QStringLiteral("RichText (*.rtf);;Todos os arquivos (*)");
const QString UnsavedQuestion = QStringLiteral("Deseja salvar as alterações no documento?");

// The numbers follow the order of `Style`, which `toggle` casts to int: bold, italic, underline,
// strike. Semi-bold text already counts as bold.
bool has(const QTextCharFormat &f, int style)
{
    switch (style) {
    case 0: return f.fontWeight() >= QFont::DemiBold;
    case 1: return f.fontItalic();
    case 2: return f.fontUnderline();
    default: return f.fontStrikeOut();
    }
}

// A queue of the system; the built-in PDF printer writes files, it prints nothing on paper.
bool systemPrinterInstalled()
{
    // An empty list of printers gives false as well.
    const QStringList names = Printers::names();
    return std::any_of(names.cbegin(), names.cend(), [](const QString &n) { return !Printers::isBuiltinPdf(n); });
}

} // namespace

TForm65::TForm65(QWidget *parent) : QDialog(parent), ui(new Ui::TForm65)
{
    ui->setupUi(this);
    QFont banner = ui->Banner->font();
    banner.setBold(true);
    banner.setPointSizeF(banner.pointSizeF() * 1.4);
    ui->Banner->setFont(banner);
    ui->RichEdit1->document()->setDefaultFont(QFont(QStringLiteral("Tahoma"), 8));
    ui->RichEdit1->setAcceptRichText(true);

    ui->ComboFont->addItems({QStringLiteral("Arial"), QStringLiteral("Comics Sans"), QStringLiteral("Tahoma"),
                             QStringLiteral("Times New Roman"), QStringLiteral("Segoe UI")});
    ui->ComboFont->setCurrentText(QStringLiteral("Arial"));
    ui->ComboSize->addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                             QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                             QStringLiteral("20"), QStringLiteral("24"), QStringLiteral("26"), QStringLiteral("28"),
                             QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")});
    ui->ComboSize->setCurrentText(QStringLiteral("12"));

    // Each style button shows its own style.
    const struct {
        // Pairs each button with the QFont setter for its style, so that one loop can serve all
        // four.
        QToolButton *button;
        void (QFont::*set)(bool);
    } looks[] = {{ui->BtBold, &QFont::setBold}, {ui->BtItalic, &QFont::setItalic},
                 {ui->BtUnderline, &QFont::setUnderline}, {ui->BtStrike, &QFont::setStrikeOut}};
    for (const auto &look : looks) {
        QFont f = look.button->font();
        (f.*look.set)(true);
        look.button->setFont(f);
    }
    ui->BtNew->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    ui->BtOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    ui->BtSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    for (QToolButton *b : {ui->BtNew, ui->BtOpen, ui->BtSave})
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    connect(ui->BtNew, &QToolButton::clicked, this, &TForm65::BtNewClick);
    connect(ui->BtOpen, &QToolButton::clicked, this, &TForm65::BtOpenClick);
    connect(ui->BtSave, &QToolButton::clicked, this, &TForm65::BtSaveClick);
    connect(ui->BtBold, &QToolButton::clicked, this, &TForm65::BtBoldClick);
    connect(ui->BtItalic, &QToolButton::clicked, this, &TForm65::BtItalicClick);
    connect(ui->BtUnderline, &QToolButton::clicked, this, &TForm65::BtUnderlineClick);
    connect(ui->BtStrike, &QToolButton::clicked, this, &TForm65::BtStrikeClick);
    // Paragraph alignment (`TForm65.BtAlLeftClick`, `TForm65.BtAlCenterClick`, `TForm65.BtAlRightClick`).
    connect(ui->BtAlLeft, &QToolButton::clicked, this, [this] { align(Qt::AlignLeft); });
    connect(ui->BtAlCenter, &QToolButton::clicked, this, [this] { align(Qt::AlignHCenter); });
    connect(ui->BtAlRight, &QToolButton::clicked, this, [this] { align(Qt::AlignRight); });
    connect(ui->BtBullets, &QToolButton::clicked, this, &TForm65::BtBulletsClick);
    connect(ui->ToolButton2, &QToolButton::clicked, this, &TForm65::ToolButton2Click);
    // `textActivated` fires for the clerk's choice and not when code sets the text. The handler
    // below can therefore update both lists without formatting the document again.
    connect(ui->ComboFont, &QComboBox::textActivated, this, &TForm65::ComboFontChange);
    connect(ui->ComboSize, &QComboBox::textActivated, this, &TForm65::ComboSizeChange);
    // The lists show the font and size where the cursor is, as word processors do.
    connect(ui->RichEdit1, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat &f) {
        // A format that names no family or size leaves the list as it is. Sizes are rounded, so
        // text of 10.5 points shows as 11.
        if (const QString family = f.fontFamilies().toStringList().value(0); !family.isEmpty())
            ui->ComboFont->setCurrentText(family);
        if (f.fontPointSize() > 0)
            ui->ComboSize->setCurrentText(QString::number(qRound(f.fontPointSize())));
    });
    // Enter moves on, except in the editing area (`TForm65.FormKeyPress`).
    EnterNavigation::install(this);
}

TForm65::~TForm65()
{
    // Frees only the holder of the pointers; the widgets are children of the dialog and go with
    // it.
    delete ui;
}

void TForm65::registraJanela()
{
    Commands::registerOpener(QStringLiteral("TForm65"), [](QWidget *) { Commands::openModal<TForm65>(); });
}

void TForm65::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can come more than once in a dialog's life. Without this flag a later one would
    // load the stored file again, over whatever the clerk has typed.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// `TForm65.FormShow`.
void TForm65::FormShow()
{
    Dataset *titular = DM().TblTitular;
    // Stays empty when the table is closed or has no row, or when the refresh fails. A row being
    // edited is read as it is, without a refresh.
    QString path;
    // The default agreement as stored now: another clerk may have chosen another since the start.
    if (titular->isOpen() && titular->first() && (titular->isEditing() || titular->refreshRecord().ok()))
        path = titular->value(QStringLiteral("TermoEmprestimo")).toString();
    m_fileName = path;
    // Kept exactly as read, because `storePath` hands it over as the old value when it writes the
    // row.
    m_storedPath = path;
    // No stored file (a new document was started last time): the editor opens empty.
    if (!path.trimmed().isEmpty())
        load(path);
    ui->RichEdit1->setFocus();
}

void TForm65::load(const QString &path)
{
    QTextDocument *document = ui->RichEdit1->document();
    const AgreementFile::Loaded loaded = AgreementFile::load(path, *document);
    // The marks of the previous file go first, so that its warning cannot be applied to this one.
    m_lossyFile.clear();
    m_lost.clear();
    // The sheet is remembered because the editor's document does not carry it; `saveTo` writes it
    // back into the file.
    m_page = loaded.ok ? loaded.content.page : Rtf::A4;
    if (!loaded.ok) {
        Dialogs::warning(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, loaded.error), this);
    } else if (!loaded.content.dropped.isEmpty()) {
        // From here on `saveTo` asks before overwriting this very file. The path is made absolute
        // so that the same file matches however its name was written.
        m_lossyFile = QFileInfo(path).absoluteFilePath();
        m_lost = loaded.content.dropped;
        Dialogs::warning(QStringLiteral("O documento contém %1, que este editor não mostra nem grava. "
                                        "Gravar por cima deste arquivo os perde.")
                             .arg(AgreementFile::listOfDropped(m_lost)),
                         this);
    } else if (loaded.content.damaged) {
        Dialogs::warning(QStringLiteral("O arquivo %1 está danificado; o que foi possível ler está no editor.").arg(path),
                         this);
    }
    // Filling the document may mark it as changed; without this reset, closing an untouched
    // agreement would ask to save it.
    document->setModified(false);
}

// Returns true only once the file is written. False covers both a failed write and a clerk who
// declined to overwrite, and the document then keeps its modified flag, on which `mayClose`
// relies.
bool TForm65::saveTo(const QString &path)
{
    if (!m_lossyFile.isEmpty() && QFileInfo(path).absoluteFilePath() == m_lossyFile
        && !Dialogs::confirm(QStringLiteral("O arquivo %1 contém %2, que este editor não grava. "
                                            "Gravar por cima dele assim mesmo?")
                                 .arg(path, AgreementFile::listOfDropped(m_lost)),
                             this, false))
        return false;
    QString error;
    if (!AgreementFile::save(path, *ui->RichEdit1->document(), m_page, &error)) {
        Dialogs::error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, error), this);
        return false;
    }
    // The file now holds just what the editor can keep, so the next save need not ask. A save
    // under another name leaves the mark, since the original still has its images or tables.
    if (QFileInfo(path).absoluteFilePath() == m_lossyFile)
        m_lossyFile.clear();
    ui->RichEdit1->document()->setModified(false);
    return true;
}

void TForm65::storePath(const QString &path)
{
    // Kept in the head office's row, started when there is none yet.
    const QString column = QStringLiteral("TermoEmprestimo");
    QVariantMap stored;
    // The old value goes along so that a change made by someone else is noticed. If this window
    // read "a.rtf" and the row now holds "b.rtf", the write reports Changed and the known value
    // becomes "b.rtf", against which the next attempt is compared.
    const DbError error = HeadOfficeRow::write({{column, path}}, {{column, m_storedPath}}, &stored);
    // The document itself was saved or loaded all the same; the clerk learns the path was not kept.
    if (!error.ok()) {
        if (error.kind == DbError::Kind::Changed)
            m_storedPath = stored.value(column).toString();
        Dialogs::error(error.message, this);
        return;
    }
    m_storedPath = path;
}

// `TForm65.BtNewClick`.
void TForm65::BtNewClick()
{
    if (Dialogs::confirm(UnsavedQuestion, this)) {
        BtSaveClick();
        return;
    }
    ui->RichEdit1->clear();
    ui->RichEdit1->document()->setModified(false);
    // With no dialog file, the next save asks for a name instead of writing the new text over the
    // previous agreement.
    m_dialogFileName.clear();
    m_lossyFile.clear();
    m_page = Rtf::A4;
    // `BtSaveClick` trims this blank, so its dialog starts without a proposed name.
    m_fileName = QStringLiteral(" ");
    // An empty stored path makes the window open with an empty editor next time.
    storePath(QString());
}

// `TForm65.BtOpenClick`.
void TForm65::BtOpenClick()
{
    const QString path = Dialogs::openFile(QStringLiteral("Abrir"), m_dialogFileName, Filter, this);
    // A cancelled dialog returns an empty path, and the document and stored path stay as they are.
    if (path.isEmpty())
        return;
    load(path);
    m_dialogFileName = path;
    m_fileName = path;
    storePath(path);
}

// `TForm65.BtSaveClick`.
void TForm65::BtSaveClick()
{
    // A file opened or saved through a dialog is written again directly. The agreement loaded by
    // `FormShow` does not set this name, so its first save shows the dialog with the stored path
    // proposed.
    if (!m_dialogFileName.isEmpty()) {
        saveTo(m_dialogFileName);
        return;
    }
    const QString start = m_fileName.trimmed();
    const QString chosen = Dialogs::saveFile(QStringLiteral("Salvar"), start, Filter, this);
    if (chosen.isEmpty())
        return;
    const QString path = AgreementFile::withExtension(chosen);
    // After a failed or declined save the names stay unchanged, so the row never points to a file
    // that was not written here.
    if (!saveTo(path))
        return;
    m_dialogFileName = path;
    m_fileName = path;
    storePath(path);
}

// A style alone on the selection is taken off; otherwise it is put on (bold and italic stay bold).
void TForm65::toggle(Style style)
{
    const QTextCharFormat current = ui->RichEdit1->currentCharFormat();
    const int which = static_cast<int>(style);
    // With only bold on, Bold takes it off. With bold and italic on, Bold changes nothing and both
    // stay. The format at the cursor decides for the whole selection.
    bool alone = has(current, which);
    for (int other = 0; other < 4; ++other)
        if (other != which && has(current, other))
            alone = false;
    // Holds just the one property that changes, so merging it leaves the font, size and other
    // styles of the selection alone.
    QTextCharFormat change;
    switch (style) {
    case Style::Bold: change.setFontWeight(alone ? QFont::Normal : QFont::Bold); break;
    case Style::Italic: change.setFontItalic(!alone); break;
    case Style::Underline: change.setFontUnderline(!alone); break;
    case Style::Strike: change.setFontStrikeOut(!alone); break;
    }
    ui->RichEdit1->mergeCurrentCharFormat(change);
}

// `TForm65.BtBoldClick`.
void TForm65::BtBoldClick() { toggle(Style::Bold); }
// `TForm65.BtItalicClick`.
void TForm65::BtItalicClick() { toggle(Style::Italic); }
// `TForm65.BtUnderlineClick`.
void TForm65::BtUnderlineClick() { toggle(Style::Underline); }
// `TForm65.BtStrikeClick`.
void TForm65::BtStrikeClick() { toggle(Style::Strike); }

void TForm65::align(Qt::Alignment alignment)
{
    ui->RichEdit1->setAlignment(alignment);
}

// `TForm65.BtBulletsClick`.
void TForm65::BtBulletsClick()
{
    QTextCursor cursor = ui->RichEdit1->textCursor();
    if (QTextList *list = cursor.currentList()) {
        // Without a selection, start and end lie in the same paragraph and the loop runs once. The
        // end test comes after the work, so the last paragraph is included.
        const QTextBlock end = ui->RichEdit1->document()->findBlock(cursor.selectionEnd());
        for (QTextBlock b = ui->RichEdit1->document()->findBlock(cursor.selectionStart()); b.isValid(); b = b.next()) {
            if (b.textList() == list)
                list->remove(b);
            QTextCursor plain(b);
            // Read after the removal: a format taken earlier would still name the list and put the
            // paragraph back into it. Only the indent is changed, so the alignment survives.
            QTextBlockFormat format = b.blockFormat();
            format.setIndent(0);
            plain.setBlockFormat(format);
            if (b == end)
                break;
        }
    } else {
        cursor.createList(QTextListFormat::ListDisc);
    }
}

// `TForm65.ComboFontChange`.
void TForm65::ComboFontChange(const QString &family)
{
    QTextCharFormat change;
    change.setFontFamilies(QStringList{family});
    ui->RichEdit1->mergeCurrentCharFormat(change);
}

// `TForm65.ComboSizeChange`.
void TForm65::ComboSizeChange(const QString &size)
{
    bool ok = false;
    // Blanks around the number are accepted, while "10,5", "0" and "abc" are turned down.
    const int points = size.trimmed().toInt(&ok);
    if (!ok || points <= 0 || points > 1638) {
        // Not a whole number: the selection keeps its size and the list shows it again.
        const double current = ui->RichEdit1->currentCharFormat().fontPointSize();
        ui->ComboSize->setCurrentText(current > 0 ? QString::number(qRound(current)) : QStringLiteral("12"));
        return;
    }
    QTextCharFormat change;
    change.setFontPointSize(points);
    ui->RichEdit1->mergeCurrentCharFormat(change);
}

// Print (`TForm65.ToolButton2Click`).
void TForm65::ToolButton2Click()
{
    if (!systemPrinterInstalled()) {
        Dialogs::information(QStringLiteral("Não há impressoras instaladas."), this);
        return;
    }
    // The file on disk is printed: changes not yet saved are not in it (`TForm65.ExecFile`).
    Desktop::execFile(m_fileName, this, Desktop::ExecFileTexts::LoanAgreement);
}

bool TForm65::mayClose()
{
    if (!ui->RichEdit1->document()->isModified())
        return true;
    switch (Dialogs::askYesNoCancel(UnsavedQuestion, this)) {
    case Dialogs::Answer::Yes:
        BtSaveClick();
        // `BtSaveClick` returns nothing, so the modified flag tells how it went. A cancelled
        // dialog or a failed write leaves the flag set, and the window stays open with the text.
        return !ui->RichEdit1->document()->isModified();
    case Dialogs::Answer::No:
        return true;
    case Dialogs::Answer::Cancel:
        break;
    }
    return false;
}

// The close box and Esc come here too (QDialog's close event asks reject()).
void TForm65::reject()
{
    // When the clerk cancels, nothing is called and the dialog simply stays open.
    if (mayClose())
        QDialog::done(QDialog::Rejected);
}
