/*
 * Adds, changes and deletes users, and shows or trims the access log. Typing goes into m_row while
 * m_original keeps the row as read; m_editing marks a pending row, and m_loading silences the
 * handlers while code fills the widgets. Moving to another row, Novo and Fecha first go through
 * grava, which inserts a new user itself and hands an existing one to gravaAlteracao. Every
 * reloadUsers ends in rowChanged, which posts a pending row, so m_editing must be cleared before
 * the list is re-read.
 */
#include "core/login/users_window.h"

#include "core/data/guarded_row.h"

#include "platform/dataset/connections/lent_connection.h"
#include "platform/dataset/statements/statement.h"
#include "ui_users_window.h"

#include "core/context/working_context.h"
#include "core/database/connection.h"
#include "core/login/login_service.h"
#include "core/login/passwords.h"
#include "core/login/rights.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/text/text_room.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>

namespace {

const QString LastAdminMessage =
    QStringLiteral("Deve existir pelo menos um usuário cadastrado como administrador no sistema!");

// The text travels in the context, so it has to be set before registraAcesso is called with that
// context.
void audit(const QString &text)
{
    WorkingContext &ctx = context();
    ctx.AcaoAcesso = text;
    LoginService::registraAcesso(ctx);
}

// Calls one function when the watched widget gains the focus and another when it loses it; either
// may be empty. The event itself is passed on, so the widget still handles it.
class FocusOut : public QObject {
public:
    FocusOut(QObject *parent, std::function<void()> in, std::function<void()> out)
        : QObject(parent), m_in(std::move(in)), m_out(std::move(out)) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn && m_in)
            m_in();
        else if (e->type() == QEvent::FocusOut && m_out)
            m_out();
        return QObject::eventFilter(o, e);
    }
private:
    std::function<void()> m_in, m_out;
};

} // namespace

TForm33::TForm33(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TForm33)
{
    ui->setupUi(this);
    m_users = ui->DBGrid1;
    m_usersModel = new QSqlQueryModel(this);
    m_users->setModel(m_usersModel);
    m_users->verticalHeader()->setDefaultSectionSize(m_users->fontMetrics().height() + 6);
    m_nome = ui->DBEdit1;
    m_senha = ui->Edit1;
    TextRoom::limit(m_nome, m_nome->maxLength());
    TextRoom::limit(m_senha, Passwords::MaxLength);
    m_admin = ui->TipoAdministrador;
    m_operador = ui->TipoOperador;
    auto *tipoGroup = new QButtonGroup(this);
    tipoGroup->addButton(m_admin);
    tipoGroup->addButton(m_operador);

    for (int i = 0; i < 12; ++i) {
        // Each check box must have the column name of its right as its object name in the form;
        // box i then stands for entry i of rights().
        auto *box = findChild<QCheckBox *>(QLatin1String(rights()[i].column));
        m_rights << box;
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
            // showRow sets the boxes too, and that must not count as an edit by the clerk.
            if (m_loading)
                return;
            markEdited();
            m_row.rights[i] = on ? QStringLiteral("S") : QStringLiteral("N");
        });
    }

    m_audit = ui->DBGrid2;
    m_auditModel = new QSqlQueryModel(this);
    m_audit->setModel(m_auditModel);
    m_audit->verticalHeader()->setDefaultSectionSize(m_audit->fontMetrics().height() + 6);
    // The audit grid's navigator.
    const QList<QPair<QPushButton *, int>> moves{
        {ui->NavPrimeiro, 0}, {ui->NavAnterior, 1}, {ui->NavProximo, 2}, {ui->NavUltimo, 3}};
    for (const auto &[b, move] : moves) {
        // The init capture is needed because a structured binding cannot be captured directly in
        // C++17.
        connect(b, &QPushButton::clicked, this, [this, move = move] {
            // The model loads its rows in batches, so rowCount covers only those fetched so far;
            // "last" needs them all.
            while (move == 3 && m_auditModel->canFetchMore())
                m_auditModel->fetchMore();
            const int rows = m_auditModel->rowCount();
            if (rows == 0)
                return;
            const int current = m_audit->currentIndex().isValid() ? m_audit->currentIndex().row() : 0;
            // Moves stop at the ends: with 10 rows, "next" on row 9 gives min(9, 10) = 9 and
            // "previous" on row 0 gives max(0, -1) = 0.
            const int target = move == 0 ? 0 : move == 1 ? std::max(0, current - 1)
                                           : move == 2 ? std::min(rows - 1, current + 1) : rows - 1;
            m_audit->selectRow(target);
        });
    }

    connect(ui->sButton1, &QPushButton::clicked, this, &TForm33::Novo);
    connect(ui->sButton2, &QPushButton::clicked, this, &TForm33::Exclui);
    connect(ui->sButton3, &QPushButton::clicked, this, &TForm33::ApagaRegistros);
    connect(ui->sButton4, &QPushButton::clicked, this, &TForm33::Fecha);

    // textEdited comes from typing only, not from setText, so no test of m_loading is needed for
    // the name to stay as loaded.
    connect(m_nome, &QLineEdit::textEdited, this, [this](const QString &t) {
        markEdited();
        m_row.usuario = t;
    });
    // Choosing one type toggles both buttons; only the one switched on sets the type.
    connect(m_admin, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_loading && on) {
            markEdited();
            m_row.tipo = LoginService::Administrador;
        }
    });
    connect(m_operador, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_loading && on) {
            markEdited();
            m_row.tipo = LoginService::Operador;
        }
    });
    // The stored password is never shown; what is typed here becomes the new one.
    m_senhaWatch = new FocusOut(this, [this] { m_senha->clear(); }, [this] { leaveSenha(); });
    m_senha->installEventFilter(m_senhaWatch);

    // Comes after the check boxes and type buttons are in place, because loading the first row
    // ends in showRow, which uses them.
    reloadUsers(0);
    reloadAudit();
    EnterNavigation::install(this);
}

TForm33::~TForm33()
{
    // Hiding the dialog (in QDialog's destructor) moves the focus out of the password: its watch
    // would then call into a window already half destroyed.
    delete m_senhaWatch;
    delete ui;
}


// Moves a typed password into the pending row and empties the field. Blanks at the ends are
// dropped, and a field with nothing else in it changes nothing, so a password taken earlier stays
// pending.
void TForm33::leaveSenha()
{
    const QString typed = m_senha->text().trimmed();
    if (typed.isEmpty())
        return;
    markEdited();
    m_row.novaSenha = typed;
    m_senha->clear();
}

// Returns false in every case, so that grava can refuse and leave in one statement.
bool TForm33::refuseUser(const QString &why, QLineEdit *field)
{
    Dialogs::information(why, this);
    field->setFocus();
    return false;
}

void TForm33::markEdited()
{
    if (m_loading)
        return;
    m_editing = true;
}

int TForm33::currentRow() const
{
    const QModelIndexList rows = m_users->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Re-reads the list, selects the user with keepId and loads that row. Without a match (0 is passed
// for "none in particular") the first row is taken, and -1 when the table is empty.
void TForm33::reloadUsers(qint64 keepId)
{
    m_loading = true;
    LentConnection::checkFree(Connection::main(), "The users' list");
    m_usersModel->setQuery(QStringLiteral("SELECT id, Usuario AS `Usuário`, Tipo FROM usuarios ORDER BY Usuario, id"),
                           Connection::main());
    toldFailure(m_usersModel->lastError());
    // All rows are fetched at once so that m_ids gets the key of each grid row; a row still
    // unfetched would have no key and could not be selected by it.
    while (m_usersModel->canFetchMore())
        m_usersModel->fetchMore();
    m_users->hideColumn(0);
    m_ids.clear();
    int select = m_usersModel->rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < m_usersModel->rowCount(); ++r) {
        m_ids << m_usersModel->index(r, 0).data().toLongLong();
        if (m_ids.last() == keepId)
            select = r;
    }
    // The old connection is dropped before selecting and made again afterwards: otherwise each
    // reload would add one more, and a single move would run rowChanged several times.
    disconnect(m_users->selectionModel(), nullptr, this, nullptr);
    if (select >= 0)
        m_users->selectRow(select);
    connect(m_users->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) { rowChanged(current.row()); });
    // Must be cleared before the call below, since rowChanged returns at once while loading.
    m_loading = false;
    rowChanged(select);
}

void TForm33::reloadAudit()
{
    // Dates as the clerk reads them everywhere else ("dd/mm/yyyy"), not in the driver's form.
    LentConnection::checkFree(Connection::main(), "The access log");
    m_auditModel->setQuery(QStringLiteral("SELECT DATE_FORMAT(Data, '%d/%m/%Y') AS Data, Hora, Usuario AS `Usuário`, "
                                          "Acao AS `Ação` FROM acessos ORDER BY Registro"),
                           Connection::main());
    toldFailure(m_auditModel->lastError());
}

void TForm33::toldFailure(const QSqlError &error)
{
    // Classified as every read of the program: a lost connection is reconnected before the next action.
    if (error.type() != QSqlError::NoError)
        Dialogs::warning(errorText(DbError::fromSql(error)), this);
}

// Posts the pending row, if there is one, before leaving it; otherwise reads the chosen user
// afresh from the table into m_row and m_original. A row of -1, or one outside m_ids, gives an
// empty row with id 0.
void TForm33::rowChanged(int newRow)
{
    if (m_loading)
        return;
    // The key is taken now because grava may re-read the list, after which newRow can point at
    // another user.
    const qint64 target = newRow >= 0 && newRow < m_ids.size() ? m_ids[newRow] : 0;
    if (m_editing) {
        if (!grava()) {
            // The grid goes back to the row still in edit, so that what is shown is what
            // "Exclui" and the next post act on (once the grid has finished its own move).
            QTimer::singleShot(0, this, [this] {
                m_loading = true;
                // A new user has no row in the grid, so the selection is cleared instead.
                const int editing = m_row.id != 0 ? int(m_ids.indexOf(m_row.id)) : -1;
                if (editing >= 0)
                    m_users->selectRow(editing);
                else
                    m_users->selectionModel()->clear();
                m_loading = false;
            });
            return;
        }
        // Posting re-read the list (the posted row may have moved in it): go to the row chosen,
        // by its key.
        if (target != 0 && target != m_row.id)
            reloadUsers(target);
        return;
    }
    m_row = Row();
    // Twelve entries are set up first, so that the indexed writes are valid and the rights read
    // "N" when the user cannot be read.
    m_row.rights = QStringList(12, QStringLiteral("N"));
    if (newRow >= 0 && newRow < m_ids.size()) {
        QString columns;
        for (const Right &r : rights())
            columns += QStringLiteral(", ") + QLatin1String(r.column);
        // The result order is fixed by this text: 0 id, 1 name, 2 type, 3 to 14 the rights in the
        // order of rights(), and 15 the password. The loop and the reads by number depend on it.
        Statement q(QStringLiteral("SELECT id, Usuario, Tipo") + columns + QStringLiteral(", Senha FROM usuarios WHERE id = :id"));
        q.bind(QStringLiteral("id"), m_ids[newRow]);
        if (DbError e = q.exec(); !e.ok())
            Dialogs::warning(e.message.isEmpty() ? e.databaseText : e.message, this);
        else if (q.next()) {
            m_row.id = q.value(0).toLongLong();
            m_row.usuario = q.value(1).toString();
            m_row.tipo = q.value(2).toString();
            for (int i = 0; i < 12; ++i)
                m_row.rights[i] = q.value(3 + i).toString();
            m_row.senha = q.value(15).toString();
        }
    }
    m_original = m_row;
    m_editing = false;
    showRow();
}

// Copies m_row into the widgets. The password field is only emptied: a password waiting in
// novaSenha stays there and is still posted.
void TForm33::showRow()
{
    m_loading = true;
    m_nome->setText(m_row.usuario);
    m_senha->clear();
    auto *group = m_admin->group();
    // An exclusive group does not let its checked button be switched off, yet a new user has no
    // type and must show neither button checked.
    group->setExclusive(false);
    m_admin->setChecked(m_row.tipo == LoginService::Administrador);
    m_operador->setChecked(m_row.tipo == LoginService::Operador);
    group->setExclusive(true);
    for (int i = 0; i < 12; ++i)
        m_rights[i]->setChecked(m_row.rights.value(i) == QLatin1String("S"));
    m_loading = false;
}

int TForm33::administradores() const
{
    // Unreadable counts as none: the last administrator stays protected.
    Statement q(QStringLiteral("SELECT Usuario, Tipo FROM usuarios"));
    (void)q.exec();
    int count = 0;
    while (q.next())
        if (q.value(1).toString() == LoginService::Administrador)
            ++count;
    return count;
}

// Checks the pending row and stores it. True also when there was nothing to store; on false the
// row stays pending, with the reason already shown.
bool TForm33::grava()
{
    // The focus may still be in the password field, so its text is taken here; this has to come
    // before the test of m_editing because it can start the edit.
    if (!m_senha->text().trimmed().isEmpty())
        leaveSenha();
    if (!m_editing)
        return true;
    // The login trims the name it is given and then matches it exactly: a name is kept as the
    // login will look for it. A user without a name or without a password could never log in.
    m_row.usuario = m_row.usuario.trimmed();
    if (m_nome->text() != m_row.usuario)
        m_nome->setText(m_row.usuario);
    if (m_row.usuario.isEmpty())
        return refuseUser(QStringLiteral("Informe o nome do usuário!"), m_nome);
    // Only a new user needs a password here; for an existing one an empty novaSenha means the
    // stored password is kept.
    if (m_row.id == 0 && m_row.novaSenha.isEmpty())
        return refuseUser(QStringLiteral("Informe a senha do usuário!"), m_senha);
    // Taking away the type of the last administrator would lock everyone out of "Configurações".
    if (m_row.id != 0 && m_original.tipo == LoginService::Administrador && m_row.tipo != LoginService::Administrador
        && administradores() <= 1) {
        Dialogs::information(LastAdminMessage, this);
        // The type is put back, and the rest of the edit goes on to be posted. If the type was the
        // only change, nothing is left to write and the edit simply ends.
        m_row.tipo = LoginService::Administrador;
        showRow();
        if (m_row.usuario == m_original.usuario && m_row.rights == m_original.rights && m_row.novaSenha.isEmpty()) {
            m_editing = false;
            return true;
        }
    }
    if (m_row.id != 0)
        return gravaAlteracao();
    QString columns;
    QString values;
    // Columns and placeholders grow in the same pass, so they line up: each right adds its column
    // to one list and a placeholder of the same name to the other, which the binding loop below
    // fills.
    for (const Right &r : rights()) {
        columns += QStringLiteral(", ") + QLatin1String(r.column);
        values += QStringLiteral(", :") + QLatin1String(r.column);
    }
    Statement q(QStringLiteral("INSERT INTO usuarios (Usuario, Tipo, Senha") + columns + QStringLiteral(") VALUES (:u, :t, :s")
                + values + QStringLiteral(")"));
    q.bind(QStringLiteral("u"), m_row.usuario);
    q.bind(QStringLiteral("t"), m_row.tipo.isEmpty() ? QVariant() : QVariant(m_row.tipo));
    q.bind(QStringLiteral("s"), m_row.novaSenha.isEmpty() ? QVariant() : QVariant(Passwords::hash(m_row.novaSenha)));
    for (int i = 0; i < 12; ++i)
        q.bind(QLatin1String(rights()[i].column), m_row.rights.value(i));
    if (DbError e = q.exec(); !e.ok()) {
        const QString why = e.isDuplicate() ? QStringLiteral("Usuário já cadastrado!") : errorText(e);
        Dialogs::information(why, this);
        return false;
    }
    // The new key is needed at once: the reload below uses it to find the user, wherever the name
    // order has put the row.
    m_row.id = q.lastInsertId().toLongLong();
    audit(QStringLiteral("INSERIDO registro na tabela de Usuários ") + m_row.usuario);
    m_row.novaSenha.clear();
    m_original = m_row;
    // Cleared before the reload, or rowChanged would call grava again for the row just stored.
    m_editing = false;
    reloadUsers(m_row.id);
    return true;
}

namespace {

// A user's row as the window writes it: the columns of `usuarios` it shows, by their captions.
QVariantMap columnsOf(const QString &usuario, const QString &tipo, const QStringList &rightsOn)
{
    // Empty text becomes null, and a name of blanks as well. The typed and the shown row both pass
    // through here, so a value left alone looks the same in both.
    QVariantMap row{{QStringLiteral("Usuario"), usuario.trimmed().isEmpty() ? QVariant() : QVariant(usuario)},
                    {QStringLiteral("Tipo"), tipo.isEmpty() ? QVariant() : QVariant(tipo)}};
    for (int i = 0; i < 12; ++i)
        row.insert(QLatin1String(rights()[i].column), rightsOn.value(i));
    return row;
}

} // namespace

// Writes an existing user through GuardedRow, giving it the new values and the values the clerk
// was shown. The outcome decides what follows: a vanished user becomes a new one, a row changed
// meanwhile is merged and left pending, another error leaves the edit as it is, and success
// reloads the list.
bool TForm33::gravaAlteracao()
{
    GuardedRow::Target user;
    user.table = QStringLiteral("usuarios");
    user.key = {{QStringLiteral("id"), m_row.id}};
    user.captions = {{QStringLiteral("Usuario"), QStringLiteral("Nome usuário")},
                     {QStringLiteral("Tipo"), QStringLiteral("Tipo")},
                     {QStringLiteral("Senha"), QStringLiteral("Senha")}};
    // The captions of the rights are taken from the check boxes, so messages can use the words
    // seen in the window.
    for (int i = 0; i < 12; ++i)
        user.captions.insert(QLatin1String(rights()[i].column), m_rights[i]->text());
    QVariantMap typed = columnsOf(m_row.usuario, m_row.tipo, m_row.rights);
    QVariantMap shown = columnsOf(m_original.usuario, m_original.tipo, m_original.rights);
    // The password takes part only when a new one was typed. The hash as read then goes in as the
    // shown value, since that is the one to compare with what is stored now.
    if (!m_row.novaSenha.isEmpty()) {
        typed.insert(QStringLiteral("Senha"), Passwords::hash(m_row.novaSenha));
        shown.insert(QStringLiteral("Senha"), m_original.senha);
    }
    QVariantMap stored;
    const DbError e = GuardedRow::write(user, typed, shown, &stored);
    if (e.kind == DbError::Kind::RowGone) {
        // Deleted by another administrator: the typing stays as a new user, which a second post
        // stores and "Exclui" drops.
        Dialogs::information(errorText(e), this);
        // A copy is needed because the reload below loads another user into m_row. The id becomes
        // 0 so that the next post inserts, and that post asks for a password unless one was
        // already typed.
        Row typedRow = m_row;
        typedRow.id = 0;
        typedRow.senha.clear();
        m_editing = false;
        reloadUsers(0);
        m_loading = true;
        m_users->clearSelection();
        m_loading = false;
        m_row = typedRow;
        m_original = Row();
        m_original.rights = QStringList(12, QStringLiteral("S"));
        // Set only after the reload; set earlier, it would make rowChanged try to post in the
        // middle of the re-read.
        m_editing = true;
        showRow();
        return false;
    }
    if (e.kind == DbError::Kind::Changed) {
        // What the other administrator stored is shown where this one changed nothing; his own
        // changes stay, and a second post writes them over what he has now seen.
        Row now = m_original;
        now.usuario = stored.value(QStringLiteral("Usuario")).toString();
        now.tipo = stored.value(QStringLiteral("Tipo")).toString();
        for (int i = 0; i < 12; ++i)
            now.rights[i] = stored.value(QLatin1String(rights()[i].column)).toString();
        if (stored.contains(QStringLiteral("Senha")))
            now.senha = stored.value(QStringLiteral("Senha")).toString();
        // A field counts as the clerk's own change when it differs from m_original. If he changed
        // only the type while the name went from "Ana" to "Bia", the name becomes "Bia" and his
        // type stays.
        if (m_row.usuario == m_original.usuario)
            m_row.usuario = now.usuario;
        if (m_row.tipo == m_original.tipo)
            m_row.tipo = now.tipo;
        for (int i = 0; i < 12; ++i)
            if (m_row.rights.value(i) == m_original.rights.value(i))
                m_row.rights[i] = now.rights[i];
        // Replaced only after the merge, which still needs the old values. From here on the next
        // post is compared with what was just read, so the same change is not reported again.
        m_original = now;
        showRow();
        Dialogs::information(errorText(e), this);
        return false;
    }
    if (!e.ok()) {
        Dialogs::information(e.isDuplicate() ? QStringLiteral("Usuário já cadastrado!") : errorText(e), this);
        return false;
    }
    // The hash now stored becomes the one read, so that a later password change is compared with
    // it.
    if (stored.contains(QStringLiteral("Senha")))
        m_row.senha = stored.value(QStringLiteral("Senha")).toString();
    m_row.novaSenha.clear();
    m_original = m_row;
    m_editing = false;
    reloadUsers(m_row.id);
    return true;
}

// Selects the first user whose name matches exactly, letter case included. Selecting runs
// rowChanged, so a pending row is posted first.
bool TForm33::selectUser(const QString &name)
{
    for (int r = 0; r < m_usersModel->rowCount(); ++r) {
        if (m_usersModel->index(r, 1).data().toString() == name) {
            m_users->selectRow(r);
            return currentRow() == r;
        }
    }
    return false;
}

void TForm33::Novo()
{
    // A pending user is posted first; if that is refused, no new one is started and the typing
    // stays.
    if (!grava())
        return;
    m_loading = true;
    m_users->clearSelection();
    m_loading = false;
    m_row = Row();
    // A new user starts with every right on and no type chosen. The row is pending from the start,
    // so leaving it means completing it, dropping it with Exclui or discarding it in Fecha.
    m_row.rights = QStringList(12, QStringLiteral("S"));
    m_original = m_row;
    m_editing = true;
    showRow();
    m_nome->setFocus();
}

void TForm33::Exclui()
{
    if (m_editing && m_row.id == 0) {
        // An unposted new row is simply dropped.
        m_editing = false;
        reloadUsers(0);
        return;
    }
    const int count = int(m_ids.size());
    // The type as read counts, not the button now checked: an administrator switched to operator
    // but not yet posted is still an administrator in the table.
    const bool lastAdmin = m_original.tipo == LoginService::Administrador && administradores() <= 1;
    if (count <= 1 || m_row.id == 0 || lastAdmin) {
        Dialogs::information(LastAdminMessage, this);
        return;
    }
    // The name as stored is shown, since an edit not yet posted may have changed the one in the
    // field.
    if (!Dialogs::confirm(QStringLiteral("Deseja apagar o usuário \"") + m_original.usuario + QStringLiteral("\" ?"), this))
        return;
    int deleted = 0;
    if (DbError e = Statement::run(QStringLiteral("DELETE FROM usuarios WHERE id = :id"), {{QStringLiteral("id"), m_row.id}}, &deleted);
        !e.ok()) {
        Dialogs::information(errorText(e), this);
        return;
    }
    // Another administrator deleted the user first: nothing was deleted here, nor is it recorded.
    if (deleted == 0) {
        Dialogs::information(DbError::rowGone().message, this);
        m_editing = false;
        reloadUsers(0);
        return;
    }
    audit(QStringLiteral("DELETADO registro na tabela de Usuários ") + m_original.usuario);
    // Edits pending on the deleted user are dropped here; otherwise the reload would try to post
    // them.
    m_editing = false;
    reloadUsers(0);
    // The deletion has just been recorded, so the log is read again to show it.
    reloadAudit();
}

// Deletes the access log up to a date the clerk types, with today offered as the default.
// Cancelling the question or typing an impossible date such as 31/02/2024 deletes nothing.
void TForm33::ApagaRegistros()
{
    QString text = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    if (!Dialogs::input(QStringLiteral("Data limite para apagar"), QStringLiteral("Informe data"), text, this))
        return;
    // Day and month may be typed with one digit ("1/5/2024").
    const QDate limit = QDate::fromString(text.trimmed(), QStringLiteral("d/M/yyyy"));
    if (!limit.isValid()) {
        Dialogs::information(QStringLiteral("Data não parece ser válida"), this);
        return;
    }
    // The limit is included: with 10/05/2024, entries dated that day go too.
    if (DbError e = Statement::run(QStringLiteral("DELETE FROM acessos WHERE Data <= :d"), {{QStringLiteral("d"), limit}});
        !e.ok())
        Dialogs::information(errorText(e), this);
    reloadAudit();
}

// The way out for the button, for reject and for the window's close event. A pending row is posted
// first; if it is refused, the clerk may discard it or stay in the window.
void TForm33::Fecha()
{
    if (!grava()) {
        if (!Dialogs::confirm(QStringLiteral("Descartar as alterações do usuário?"), this, false))
            return;
        m_editing = false;
    }
    m_closing = true;
    accept();
}

// QDialog calls this for the Esc key, which would otherwise close the window without posting the
// pending row.
void TForm33::reject()
{
    Fecha();
}

void TForm33::closeEvent(QCloseEvent *event)
{
    // Once Fecha has decided to close, the event must pass; sending it to Fecha again would repeat
    // the whole closing step.
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    Fecha();
}
