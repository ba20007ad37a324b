/*
 * Keeps the employee's list of digital documents, each a description with a file path, and the
 * folder they are stored in. Two datasets are at work: the document rows belong to this tab, while
 * the folder is a field of the employee record, saved by postEmployee. A path enters by picking a
 * file, by scanning, or from the list of files in the folder. In that list BuscaDocumentos, insere
 * and descricaoSaiu act in sequence and share the current item and the edit state of the dataset.
 */
#include "employees/record/tabs/tab_doc_digitais.h"

#include "core/data/data_module.h"
#include "core/settings/program_folder.h"
#include "employees/record/employee_record.h"
#include "employees/record/exit_watch.h"
#include "employees/scanning/scan_window.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/desktop/exec_file.h"
#include "platform/widgets/text/text_room.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Called while the base class is still being constructed, so it must not touch any member of the
// object.
DetailTabConfig DigitalDocumentsTab::description()
{
    DetailTabConfig c;
    c.objectName = QStringLiteral("TabSheet14");
    c.right = QStringLiteral("TabSheet14");
    c.dataset = QStringLiteral("TblBancoImagens");
    c.grid = {{QStringLiteral("Descricao"), QStringLiteral("Descrição")}, {QStringLiteral("Caminho"), QStringLiteral("Caminho")}};
    c.fields = {{QStringLiteral("Descrição do documento"), QStringLiteral("Descricao"), DetailField::Kind::Text, 80},
                {QStringLiteral("Caminho do documento"), QStringLiteral("Caminho"), DetailField::Kind::Text, PathLength}};
    c.newCaption = QStringLiteral("Nova");
    // The cast holds because the constructor passes this configuration to its own base, so the tab
    // handed to the buttons is a DigitalDocumentsTab.
    const auto self = [](DetailTab &t) -> DigitalDocumentsTab & { return static_cast<DigitalDocumentsTab &>(t); };
    c.buttons = {{QStringLiteral("Grava"), QStringLiteral("sButton46"), [](DetailTab &t) { t.post(); }},
                 {QStringLiteral("Visualiza"), QStringLiteral("sButton47"), [self](DetailTab &t) { self(t).visualiza(); }},
                 {QStringLiteral("Obter"), QStringLiteral("sBitBtn24"), [self](DetailTab &t) { self(t).obter(); }}};
    return c;
}

DigitalDocumentsTab::DigitalDocumentsTab(EmployeeRecord &record, QWidget *parent)
    : DetailTab(description(), record, parent)
{
    auto *pathButtons = new QHBoxLayout;
    auto *pick = new QToolButton(this);
    pick->setObjectName(QStringLiteral("SpeedButton18"));
    pick->setText(QStringLiteral("..."));
    pick->setToolTip(QStringLiteral("Escolhe o arquivo do documento"));
    auto *clear = new QToolButton(this);
    clear->setObjectName(QStringLiteral("SpeedButton5"));
    clear->setText(QStringLiteral("X"));
    clear->setToolTip(QStringLiteral("Limpa o caminho do documento"));
    pathButtons->addWidget(pick);
    pathButtons->addWidget(clear);
    pathButtons->addStretch();
    extraArea()->addLayout(pathButtons);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(
        QStringLiteral("Local padrão para documentos do empregado (caso não exista será criada)"), this));
    pasta = new QLineEdit(this);
    pasta->setObjectName(QStringLiteral("PastaDocumentos"));
    TextRoom::limit(pasta, FolderLength);
    // Bound to the employee record and not to the document rows, which is why leaving this field
    // goes through postEmployee.
    record.binder().bind(pasta, QStringLiteral("PastaDocumentos"));
    folderRow->addWidget(pasta, 1);
    auto *chooseFolder = new QToolButton(this);
    chooseFolder->setObjectName(QStringLiteral("SpeedButton13"));
    chooseFolder->setText(QStringLiteral("..."));
    chooseFolder->setToolTip(QStringLiteral("Escolhe a pasta de documentos do empregado"));
    auto *showFiles = new QToolButton(this);
    showFiles->setObjectName(QStringLiteral("SpeedButton14"));
    showFiles->setText(QStringLiteral("Arquivos"));
    showFiles->setToolTip(QStringLiteral("Mostra arquivos na pasta padrão de documento do empregado."));
    folderRow->addWidget(chooseFolder);
    folderRow->addWidget(showFiles);
    extraArea()->addLayout(folderRow);

    painelArquivos = new QGroupBox(QStringLiteral("ARQUIVOS NA PASTA PADRÃO DO EMPREGADO"), this);
    auto *pl = new QVBoxLayout(painelArquivos);
    pl->addWidget(new QLabel(QStringLiteral("Para adicionar na lista de documentos digitais do empregado"), painelArquivos));
    pl->addWidget(new QLabel(QStringLiteral("clique no botão INSERE,  informe a descrição e dê <ENTER>"), painelArquivos));
    // A folder may be as long as the column holds: shown in a field of its own, it scrolls, where a
    // caption would widen the record past the screen.
    rotuloPasta = new QLineEdit(painelArquivos);
    rotuloPasta->setReadOnly(true);
    rotuloPasta->setFrame(false);
    pl->addWidget(rotuloPasta);
    arquivos = new QListWidget(painelArquivos);
    arquivos->setObjectName(QStringLiteral("FileListBox1"));
    arquivos->setUniformItemSizes(true); // thousands of names list at once
    pl->addWidget(arquivos, 1);
    auto *insertRow = new QHBoxLayout;
    insertRow->addWidget(new QLabel(QStringLiteral("Descrição"), painelArquivos));
    descricaoArquivo = new QLineEdit(painelArquivos);
    descricaoArquivo->setObjectName(QStringLiteral("DBEdit133"));
    TextRoom::limit(descricaoArquivo, 80);
    descricaoArquivo->setEnabled(false);
    insertRow->addWidget(descricaoArquivo, 1);
    insereButton = new QPushButton(QStringLiteral("Insere"), painelArquivos);
    insereButton->setObjectName(QStringLiteral("sBitBtn23"));
    insereButton->setAutoDefault(false);
    insereButton->setEnabled(false);
    insertRow->addWidget(insereButton);
    pl->addLayout(insertRow);
    painelArquivos->hide();
    extraArea()->addWidget(painelArquivos);

    connect(pick, &QToolButton::clicked, this, [this] { escolheArquivo(); });
    connect(clear, &QToolButton::clicked, this, &DigitalDocumentsTab::limpaCaminho);
    connect(chooseFolder, &QToolButton::clicked, this, [this] { escolhePasta(); });
    connect(showFiles, &QToolButton::clicked, this, &DigitalDocumentsTab::mostraArquivos);
    onExit(pasta, this, [this] { pastaSaiu(); });
    // The signal can also come with no current item, as when the list is cleared; BuscaDocumentos
    // returns at once in that case.
    connect(arquivos, &QListWidget::currentItemChanged, this, [this] { BuscaDocumentos(); });
    connect(insereButton, &QPushButton::clicked, this, &DigitalDocumentsTab::insere);
    // Comes on Enter and again when the field loses focus. After a successful post the dataset is
    // no longer editing, so the second call finds nothing to do.
    connect(descricaoArquivo, &QLineEdit::editingFinished, this, &DigitalDocumentsTab::descricaoSaiu);
}

QString DigitalDocumentsTab::deleteQuestion() const
{
    return QStringLiteral("Deseja excluir realmente \"\n%1\" ?").arg(dataset()->value(QStringLiteral("Descricao")).toString());
}

QString DigitalDocumentsTab::folder() const
{
    return record().dataset().value(QStringLiteral("PastaDocumentos")).toString();
}

// True means nothing of the record is left unsaved, including when nothing was being edited. The
// typed text is submitted before the state is tested, so a folder just typed is not missed.
bool DigitalDocumentsTab::postEmployee()
{
    record().binder().submit();
    Dataset &d = record().dataset();
    if (!d.isEditing())
        return true;
    return DM().grava(d, this).ok();
}

// True means a value may be set on the current row. With no documents yet it starts a row,
// otherwise it edits the one on show. A cancelled attempt returns false without a message; other
// errors are shown here, so callers just stop.
bool DigitalDocumentsTab::editEntry()
{
    attach();
    Dataset &d = *dataset();
    if (d.isEditing())
        return true;
    if (!record().hasEmployee())
        return false;
    const DbError e = d.isEmpty() ? d.append() : d.edit();
    if (!e.ok() && e.kind != DbError::Kind::Cancelled)
        Dialogs::error(e.message, this);
    return e.ok();
}

void DigitalDocumentsTab::visualiza()
{
    const QString path = dataset()->value(QStringLiteral("Caminho")).toString();
    if (!path.isEmpty())
        Desktop::execFile(path, this);
}

bool DigitalDocumentsTab::escolheArquivo()
{
    const QString path = Dialogs::openFile(QStringLiteral("Documento do empregado"), folder(),
                                           QStringLiteral("Todos os arquivos (*)"), this);
    if (path.isEmpty())
        return false;
    const QString native = QDir::toNativeSeparators(path);
    // Checked before editEntry, so a path that is refused does not leave a row open for editing or
    // start an empty one.
    if (const QString refusal = pathRefusal(native, PathLength); !refusal.isEmpty()) {
        Dialogs::warning(refusal, this);
        return false;
    }
    if (!editEntry())
        return false;
    dataset()->setValue(QStringLiteral("Caminho"), native);
    return true;
}

void DigitalDocumentsTab::limpaCaminho()
{
    if (editEntry())
        dataset()->setValue(QStringLiteral("Caminho"), QVariant());
}

// Posts the pending entry, makes sure there is a folder, scans, then records the path. False means
// the scan was not recorded, though the file may already be on disk when the failure comes after
// scanning.
bool DigitalDocumentsTab::obter()
{
    if (!record().hasEmployee() || !post())
        return false;
    QString where = folder();
    if (where.isEmpty()) {
        // Never at the root of the file system: the clerk says where the documents go.
        Dialogs::information(QStringLiteral("Informe a pasta de documentos do empregado."), this);
        // The chosen folder is stored in the record by this call, so it is read back from there
        // afterwards.
        if (!escolhePasta())
            return false;
        where = folder();
    }
    // For employee 15 the name passed on is "Doc_15". The length limit goes along because the
    // resulting path has to fit the "Caminho" field.
    const QString path = TForm124::digitaliza({where, QStringLiteral("Doc_") + record().numero(), PathLength}, this);
    if (path.isEmpty())
        return false;
    Dataset &d = *dataset();
    // The entry just started for this scan takes it; an entry naming another file keeps it.
    const bool fresh = d.state() == Dataset::State::Insert
        || (!d.isEmpty() && d.value(QStringLiteral("Caminho")).toString().isEmpty());
    // A fresh row already in edit is used as it stands, with a default DbError meaning success; a
    // fresh row at rest is opened; in the remaining case a new row is appended.
    const DbError started = fresh ? (d.isEditing() ? DbError() : d.edit()) : d.append();
    if (!started.ok()) {
        // The file exists although no row points to it, so the message names it and it can still
        // be found.
        Dialogs::error(QStringLiteral("%1\nO arquivo foi gravado em \"%2\".").arg(started.message, path), this);
        return false;
    }
    d.setValue(QStringLiteral("Caminho"), path);
    // Once stored, the row is opened again so its description can be typed. The result of that is
    // ignored, because the scan is already recorded.
    if (!post())
        return false;
    (void)d.edit();
    return true;
}

// Length, existence and creation are settled before the record is opened, so a folder that is
// refused or cannot be created leaves the record as it was.
bool DigitalDocumentsTab::escolhePasta()
{
    QString chosen = Dialogs::directory(QStringLiteral("Pasta de documentos do empregado"), ProgramFolder::path(), this);
    if (chosen.isEmpty())
        return false;
    chosen = QDir::toNativeSeparators(chosen);
    if (const QString refusal = pathRefusal(chosen, FolderLength); !refusal.isEmpty()) {
        Dialogs::warning(refusal, this);
        return false;
    }
    // A path that names a plain file also fails this test. mkpath creates the missing parent
    // folders as well.
    if (!QFileInfo(chosen).isDir()) {
        if (!Dialogs::confirm(QStringLiteral("A pasta \"%1\" não existe. Deseja criá-la?").arg(chosen), this))
            return false;
        if (!QDir().mkpath(chosen)) {
            Dialogs::warning(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(chosen), this);
            return false;
        }
    }
    if (!record().edit()) {
        Dialogs::information(QStringLiteral("Registro não pode ser editado!"), this);
        return false;
    }
    record().dataset().setValue(QStringLiteral("PastaDocumentos"), chosen);
    if (!postEmployee())
        return false;
    (void)record().edit();
    return true;
}

// The folder name is stored first and the folder created afterwards, so a failed creation gives a
// warning but the name stays in the record. Cleared text creates nothing.
void DigitalDocumentsTab::pastaSaiu()
{
    if (!postEmployee())
        return;
    const QString where = folder();
    if (!where.isEmpty() && !QFileInfo(where).isDir() && !QDir().mkpath(where))
        Dialogs::warning(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(where), this);
}

void DigitalDocumentsTab::mostraArquivos()
{
    // The result is not tested: even if the record cannot be stored, the list is shown for the
    // folder its dataset holds.
    postEmployee();
    const QString where = folder();
    arquivos->clear();
    // An empty name has to be skipped, because QDir takes it as the current directory and would
    // list the program's working folder.
    if (!where.isEmpty())
        arquivos->addItems(QDir(where).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
    rotuloPasta->setText(QStringLiteral("Pasta: ") + where);
    rotuloPasta->setCursorPosition(0); // where the folder starts, as a caption shows it
    // The new list has no chosen file yet; BuscaDocumentos enables these again once one is
    // selected.
    descricaoArquivo->setEnabled(false);
    insereButton->setEnabled(false);
    painelArquivos->show();
}

// Tells a new file from one already recorded. "Insere" is enabled at the start and each early
// return leaves it so. Only when a row with this path is found is it disabled, and the stored
// description is then opened for editing instead.
void DigitalDocumentsTab::BuscaDocumentos()
{
    if (!arquivos->currentItem())
        return;
    descricaoArquivo->setEnabled(false);
    descricaoArquivo->clear();
    insereButton->setEnabled(true);
    // The query compares the path as text, so it has to be built just as descricaoSaiu stores it,
    // native separators included.
    const QString path = QDir::toNativeSeparators(QDir(folder()).filePath(arquivos->currentItem()->text()));
    Statement q(QStringLiteral("SELECT Numero FROM bancoimagens WHERE Matricula = :n AND Empresa = :e AND Caminho = :c"));
    q.bind(QStringLiteral("n"), record().numero());
    q.bind(QStringLiteral("e"), record().empresa());
    q.bind(QStringLiteral("c"), path);
    if (!q.exec().ok() || !q.next())
        return;
    attach();
    // An entry still being typed is posted before the cursor moves to another row; if that fails,
    // the cursor stays on it.
    if (!post() || !dataset()->locate(QStringLiteral("Numero"), q.value(0)))
        return;
    insereButton->setEnabled(false);
    descricaoArquivo->setEnabled(true);
    descricaoArquivo->setText(dataset()->value(QStringLiteral("Descricao")).toString());
    (void)dataset()->edit();
}

// Starts the row and stops there: it remains in insert until descricaoSaiu gives it a description
// and path and posts it. An entry that was open before is posted first.
void DigitalDocumentsTab::insere()
{
    descricaoArquivo->setEnabled(true);
    descricaoArquivo->clear();
    attach();
    if (!post())
        return;
    if (const DbError e = dataset()->append(); !e.ok()) {
        if (e.kind != DbError::Kind::Cancelled)
            Dialogs::error(e.message, this);
        return;
    }
    descricaoArquivo->setFocus();
}

// Completes the row that insere or BuscaDocumentos opened. Without an open row there is nothing to
// store.
void DigitalDocumentsTab::descricaoSaiu()
{
    Dataset &d = *dataset();
    if (!d.isEditing())
        return;
    // Without a chosen file there is no path to record, so the open row is discarded.
    if (!arquivos->currentItem()) {
        d.cancel();
        return;
    }
    const QString path = QDir::toNativeSeparators(QDir(folder()).filePath(arquivos->currentItem()->text()));
    // On a refusal the row stays open and unposted, so another attempt or a cancel remains
    // possible.
    if (const QString refusal = pathRefusal(path, PathLength); !refusal.isEmpty()) {
        Dialogs::warning(refusal, this);
        return;
    }
    const QString text = descricaoArquivo->text().trimmed();
    // A description of blanks alone is trimmed to nothing and stored as "N/D", so an entry from
    // this list does not end up without a description.
    d.setValue(QStringLiteral("Descricao"), text.isEmpty() ? QStringLiteral("N/D") : text);
    d.setValue(QStringLiteral("Caminho"), path);
    // If the post fails, the field stays enabled and the text can be corrected.
    if (post())
        descricaoArquivo->setEnabled(false);
}
