#pragma once

#include <QDialog>
#include <QSqlError>
#include <QList>
#include <QStringList>

namespace Ui {
class TForm33;
}
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSqlQueryModel;
class QTableView;

// "Cadastramento de usuários": the users with their type and rights, and the audit log.
class TForm33 : public QDialog {
    Q_OBJECT
public:
    explicit TForm33(QWidget *parent = nullptr);
    ~TForm33() override;

    void Novo();
    void Exclui();
    void ApagaRegistros();
    void Fecha();

    // Posts the pending row; false (with the reason shown) when it was refused.
    bool grava();
    bool isEditing() const { return m_editing; }
    int currentRow() const;
    bool selectUser(const QString &name);

    QLineEdit *nomeEdit() const { return m_nome; }
    QLineEdit *senhaEdit() const { return m_senha; }
    QRadioButton *tipoAdministrador() const { return m_admin; }
    QRadioButton *tipoOperador() const { return m_operador; }
    QCheckBox *rightBox(int i) const { return m_rights[i]; }
    QTableView *usersGrid() const { return m_users; }
    QTableView *auditGrid() const { return m_audit; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    struct Row {
        qint64 id = 0; // 0: not yet in the table
        QString usuario;
        QString tipo;
        QStringList rights;
        QString novaSenha; // a password typed here, kept until the row is posted
        QString senha;     // the stored hash as read, never shown: tells another administrator's change
    };

    void reloadUsers(qint64 keepId);
    void reloadAudit();
    // Tells the clerk why a list could not be read.
    void toldFailure(const QSqlError &error);
    void showRow();
    bool gravaAlteracao();
    // Says why the row is not stored and puts the focus where it is to be corrected.
    bool refuseUser(const QString &why, QLineEdit *field);
    void markEdited();
    void leaveSenha();
    void rowChanged(int newRow);
    int administradores() const;

    Ui::TForm33 *ui;
    QTableView *m_users = nullptr;
    QTableView *m_audit = nullptr;
    QSqlQueryModel *m_usersModel = nullptr;
    QSqlQueryModel *m_auditModel = nullptr;
    QLineEdit *m_nome = nullptr;
    QLineEdit *m_senha = nullptr;
    QObject *m_senhaWatch = nullptr; // the password's focus watch, gone before the window is
    QRadioButton *m_admin = nullptr;
    QRadioButton *m_operador = nullptr;
    QList<QCheckBox *> m_rights;
    QList<qint64> m_ids;
    Row m_row;
    Row m_original;
    bool m_editing = false;
    bool m_loading = false;
    bool m_closing = false;
};
