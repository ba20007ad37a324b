#include "core/login/login_service.h"

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/connection.h"
#include "core/login/passwords.h"
#include "core/login/rights.h"
#include "platform/base/clock.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"

#include <QVariant>

namespace LoginService {

bool criaAdministradorSeVazio(QSqlDatabase db, WorkingContext &ctx)
{
    QVariant count;
    if (!Statement::scalar(QStringLiteral("SELECT COUNT(*) FROM usuarios"), {}, &count, db.connectionName()).ok()
        || count.toLongLong() > 0)
        return false;
    ctx.TipoUsuario = Administrador;
    ctx.Usuario = Administrador;
    const QString senha = Passwords::hash(SenhaInicial);
    Dataset *usuarios = hasDM() ? DM().TblUsuarios : nullptr;
    if (usuarios && usuarios->isOpen() && usuarios->connectionName() == db.connectionName()) {
        if (!usuarios->append().ok())
            return false;
        usuarios->setValue(QStringLiteral("Usuario"), Administrador);
        usuarios->setValue(QStringLiteral("Senha"), senha);
        usuarios->setValue(QStringLiteral("Tipo"), Administrador);
        if (usuarios->post().ok())
            return true;
        usuarios->cancel();
        return false;
    }
    return Statement::run(QStringLiteral("INSERT INTO usuarios (Usuario, Senha, Tipo) VALUES (:u, :s, :t)"),
                          {{QStringLiteral("u"), Administrador}, {QStringLiteral("s"), senha},
                           {QStringLiteral("t"), Administrador}},
                          nullptr, db.connectionName())
        .ok();
}

bool autentica(QSqlDatabase db, const QString &name, const QString &password, WorkingContext &ctx)
{
    QString columns;
    for (const Right &r : rights())
        columns += QStringLiteral(", ") + QLatin1String(r.column);
    // The server's collation ignores letter case and trailing blanks; the match is made here.
    Statement q(QStringLiteral("SELECT id, Usuario, Senha, Tipo") + columns + QStringLiteral(" FROM usuarios WHERE Usuario = :u"),
                db.connectionName());
    q.bind(QStringLiteral("u"), name);
    if (!q.exec().ok())
        return false;
    // Read whole before the password's rehash runs on the same connection.
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < q.columnCount(); ++c)
            row << q.value(c);
        rows << row;
    }
    for (const QVariantList &row : std::as_const(rows)) {
        // A name stored with blanks around it by an earlier copy is still its owner's.
        if (row.value(1).toString().trimmed() != name)
            continue;
        bool rehash = false;
        if (!Passwords::verify(row.value(2).toString(), password, &rehash))
            return false;
        ctx.TipoUsuario = row.value(3).toString();
        int k = 4;
        for (const Right &r : rights())
            ctx.*(r.field) = row.value(k++).toString() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
        if (rehash) {
            // The old hash still opens the door; the stronger one is written when it can be, and
            // only over that hash: a password an administrator set meanwhile stays.
            (void)Statement::run(QStringLiteral("UPDATE usuarios SET Senha = :s WHERE id = :id AND Senha = :old"),
                                 {{QStringLiteral("s"), Passwords::hash(password)}, {QStringLiteral("id"), row.value(0)},
                                  {QStringLiteral("old"), row.value(2)}},
                                 nullptr, db.connectionName());
        }
        return true;
    }
    return false;
}

bool gravaSenha(QSqlDatabase db, const QString &name, const QString &password, QString *error)
{
    const QString hashed = Passwords::hash(password);
    if (hashed.isEmpty()) {
        if (error)
            *error = QStringLiteral("Sem memória para cifrar a senha.");
        return false;
    }
    // The server's collation ignores letter case: the row is the one whose name matches exactly.
    Statement rows(QStringLiteral("SELECT id, Usuario FROM usuarios WHERE Usuario = :u"), db.connectionName());
    rows.bind(QStringLiteral("u"), name);
    DbError e = rows.exec();
    QVariant id;
    while (e.ok() && rows.next())
        if (rows.value(1).toString() == name)
            id = rows.value(0);
    if (e.ok() && !id.isValid())
        e = DbError::make(DbError::Kind::RowGone, QStringLiteral("Usuário \"%1\" não encontrado.").arg(name));
    if (e.ok())
        e = Statement::run(QStringLiteral("UPDATE usuarios SET Senha = :s WHERE id = :id"),
                           {{QStringLiteral("s"), hashed}, {QStringLiteral("id"), id}}, nullptr, db.connectionName());
    if (!e.ok()) {
        if (error)
            *error = e.message;
        return false;
    }
    // The users table of the data module shows the stored hash, not the one it read before.
    if (hasDM() && DM().TblUsuarios && DM().TblUsuarios->isOpen() && DM().TblUsuarios->connectionName() == db.connectionName())
        (void)DM().TblUsuarios->refresh(); // the password is stored; a stale list re-reads on next use
    return true;
}

void registraAcesso(const WorkingContext &ctx)
{
    if (hasDM() && &ctx == &context()) {
        DM().RegistraAcesso();
        return;
    }
    const QDateTime now = Clock::now();
    // The columns are 15 and 200 wide; a longer typed name must not cost the audit row. A failed
    // audit row never stops the login.
    (void)Statement::run(QStringLiteral("INSERT INTO acessos (Data, Hora, Usuario, Acao) VALUES (:d, :h, :u, :a)"),
                         {{QStringLiteral("d"), now.date()},
                          {QStringLiteral("h"), now.time()},
                          {QStringLiteral("u"), ctx.Usuario.left(15)},
                          {QStringLiteral("a"), ctx.AcaoAcesso.left(200)}});
}

} // namespace LoginService
