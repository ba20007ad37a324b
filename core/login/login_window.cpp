/*
 * Runs the login dialog: checks the typed name and password, makes the user replace the initial
 * password, writes audit rows and decides when the dialog may close. The handlers put the user and
 * the action text in m_ctx before each call to registraAcesso(), which reads them from there.
 * m_podeFechar is the shared gate: the two button handlers raise it, and reject() and closeEvent()
 * refuse to close until then.
 */
#include "core/login/login_window.h"

#include "ui_login_window.h"

#include "core/context/working_context.h"
#include "core/database/connection.h"
#include "core/login/login_service.h"
#include "core/login/passwords.h"
#include "platform/base/dialogs.h"
#include "platform/desktop/enter_navigation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStyle>

TForm32::TForm32(WorkingContext &ctx, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TForm32)
    , m_ctx(ctx)
{
    ui->setupUi(this);
    // Comes after setupUi(), which gives the dialog the size that is fixed here.
    setFixedSize(size());
    ui->Image1->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(40, 40));
    EnterNavigation::install(this);
    connect(ui->sButton1, &QPushButton::clicked, this, &TForm32::sButton1Click);
    connect(ui->sButton2, &QPushButton::clicked, this, &TForm32::sButton2Click);
}

TForm32::~TForm32()
{
    delete ui;
}

QLineEdit *TForm32::userEdit() const { return ui->Edit1; }
QLineEdit *TForm32::passwordEdit() const { return ui->Edit2; }

void TForm32::limpa()
{
    ui->Edit1->clear();
    ui->Edit2->clear();
    ui->Edit1->setFocus();
}

// ActivationChange comes on losing the focus as well as on gaining it; only the gain clears the
// fields. Returning from another program or from a message box therefore empties what was typed.
void TForm32::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        limpa();
}

// `TForm32.sButton1Click`.
void TForm32::sButton1Click()
{
    // Copied before any message opens, because the fields are cleared when the window becomes
    // active again.
    const QString name = ui->Edit1->text().trimmed();
    const QString password = ui->Edit2->text().trimmed();
    // autentica() fills the type and the rights but not the name, and the audit row of a failure
    // needs it too.
    m_ctx.Usuario = name;
    if (!LoginService::autentica(Connection::main(), name, password, m_ctx)) {
        m_ctx.AcaoAcesso = QStringLiteral("Falha de login no sistema");
        LoginService::registraAcesso(m_ctx);
        // A password longer than any given is told with the rule; such a one kept by an earlier
        // copy still opens the door above.
        Dialogs::information(
            QStringLiteral("Você não está autorizado a utilizar\neste aplicativo. Consultar o administrador.")
                + (password.size() > Passwords::MaxLength ? QLatin1Char('\n') + Passwords::lengthRule() : QString()),
            this);
        ++m_failures;
        // Nothing here resets the count. Counted from 0, the first three failures lead back to an
        // empty form and the fourth ends the login through the exit button's handler.
        if (m_failures > 3) {
            m_ctx.AcaoAcesso = QStringLiteral("Esgotadas as tentativas de login no sistema");
            LoginService::registraAcesso(m_ctx);
            Dialogs::information(QStringLiteral("Número de tentativas esgotadas.\nO aplicativo será encerrado"), this);
            sButton2Click();
            return;
        }
        limpa();
        return;
    }
    // Every installation starts with the same administrator password: nobody goes on with it.
    if (password == LoginService::SenhaInicial && !trocaSenhaInicial(name)) {
        // Giving up the change returns to an empty form, without a login audit row and without
        // counting as a failure.
        limpa();
        return;
    }
    m_ctx.AcaoAcesso = QStringLiteral("Login no sistema");
    LoginService::registraAcesso(m_ctx);
    // Raised before closing, as in the exit handler, since closing is refused while it is false.
    m_podeFechar = true;
    accept();
}

// Asks until a password passes every rule or the user cancels either prompt. Each refusal asks for
// both entries again, starting from empty strings. A failed write is reported and returns false
// instead of asking again, so the login does not go on.
bool TForm32::trocaSenhaInicial(const QString &name)
{
    const QString title = QStringLiteral("Nova senha");
    for (;;) {
        QString nova;
        QString repetida;
        if (!Dialogs::password(title,
                               QStringLiteral("A senha de \"%1\" ainda é a senha inicial do programa.\n"
                                              "Informe uma nova senha (no máximo %2 caracteres):")
                                   .arg(name)
                                   .arg(Passwords::MaxLength),
                               nova, this)
            || !Dialogs::password(title, QStringLiteral("Repita a nova senha:"), repetida, this))
            return false;
        // Typed passwords are compared trimmed at the login, so they are kept trimmed.
        nova = nova.trimmed();
        if (nova.isEmpty()) {
            Dialogs::information(QStringLiteral("A nova senha não pode ficar em branco."), this);
            continue;
        }
        // Refused whole: a cut one would not be the password its owner goes on typing.
        if (nova.size() > Passwords::MaxLength) {
            Dialogs::information(Passwords::lengthRule(), this);
            continue;
        }
        if (nova == LoginService::SenhaInicial) {
            Dialogs::information(QStringLiteral("A nova senha deve ser diferente da senha inicial."), this);
            continue;
        }
        if (nova != repetida.trimmed()) {
            Dialogs::information(QStringLiteral("As duas senhas digitadas não são iguais."), this);
            continue;
        }
        QString why;
        if (LoginService::gravaSenha(Connection::main(), name, nova, &why))
            return true;
        Dialogs::information(QStringLiteral("A nova senha não pôde ser gravada:\n") + why, this);
        return false;
    }
}

// `TForm32.sButton2Click`.
void TForm32::sButton2Click()
{
    // The exit is recorded under whatever name stands in the field, even an empty one or one that
    // never logged in.
    m_ctx.Usuario = ui->Edit1->text().trimmed();
    m_ctx.AcaoAcesso = QStringLiteral("Encerramento do aplicativo");
    LoginService::registraAcesso(m_ctx);
    m_podeFechar = true;
    QDialog::reject();
}

// QDialog calls this for Escape, so the override is what keeps the dialog open.
void TForm32::reject()
{
    // Escape and the title bar do not leave the login.
    if (m_podeFechar)
        QDialog::reject();
}

// An ignored close event leaves the window open; once the gate is raised, QDialog's own handling
// applies.
void TForm32::closeEvent(QCloseEvent *event)
{
    if (!m_podeFechar)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
