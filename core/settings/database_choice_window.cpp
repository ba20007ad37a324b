/*
 * Lets the user pick an entry of the database list and copies its connection values into the
 * shared working context. The constructor fills the drop-down through Inicia(), and showing the
 * window closes the main connection. One button reads the list file again, copies the chosen entry
 * and accepts; the other sets the context's end flag and rejects.
 */
#include "core/settings/database_choice_window.h"

#include "ui_database_choice_window.h"

#include "core/context/working_context.h"
#include "core/database/connection.h"
#include "core/settings/configura_list.h"
#include "core/settings/program_folder.h"
#include "platform/base/dialogs.h"
#include "platform/desktop/enter_navigation.h"

#include <QFileInfo>

TForm128::TForm128(WorkingContext &ctx, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TForm128)
    , m_ctx(ctx)
{
    ui->setupUi(this);
    setFixedSize(size());
    EnterNavigation::install(this);
    connect(ui->sButton1, &QPushButton::clicked, this, &TForm128::sButton1Click);
    connect(ui->sButton2, &QPushButton::clicked, this, &TForm128::sButton2Click);
    Inicia();
}

TForm128::~TForm128()
{
    delete ui;
}

QComboBox *TForm128::comboBox() const
{
    return ui->ComboBox1;
}

// `TForm128.Inicia`.
void TForm128::Inicia()
{
    // Set before the existence check because sButton1Click() loads from this path too.
    m_ctx.ArquivoConfigura = ProgramFolder::configuraPath();
    if (!QFileInfo::exists(m_ctx.ArquivoConfigura))
        return;
    ConfiguraList list;
    QString why;
    if (!list.load(m_ctx.ArquivoConfigura, &why)) {
        Dialogs::error(why, this);
        return;
    }
    ui->ComboBox1->clear();
    ui->ComboBox1->addItems(list.names());
    // Set separately from the items: names() skips the file's last line, so this text may be a
    // name that the drop-down does not offer.
    ui->ComboBox1->setEditText(list.firstName());
}

void TForm128::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Connection::main().close();
    ui->ComboBox1->setFocus();
}

// "Acessa" (`TForm128.sButton1Click`).
void TForm128::sButton1Click()
{
    ConfiguraList list;
    QString why;
    if (!list.load(m_ctx.ArquivoConfigura, &why)) {
        Dialogs::error(why, this);
    } else {
        ConfiguraList::Entry e;
        // Only a match overwrites the context; after an unknown name or a load error it keeps the
        // values it had.
        if (list.find(ui->ComboBox1->currentText(), &e)) {
            m_ctx.BaseDados = e.baseDados;
            m_ctx.Servidor = e.servidor;
            m_ctx.Porta = e.porta;
            m_ctx.UsuarioBanco = e.usuario;
            m_ctx.Senha = e.senha;
        }
    }
    accept();
}

// "Encerra" (`TForm128.sButton2Click`).
void TForm128::sButton2Click()
{
    // Escape also rejects the dialog but leaves this flag alone, so the dialog result by itself
    // does not tell that the program is to end.
    m_ctx.EncerraInicio = true;
    reject();
}
