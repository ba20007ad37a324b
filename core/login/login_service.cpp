#include "core/login/login_service.h"

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/connection.h"
#include "core/login/passwords.h"
#include "core/login/rights.h"
#include "platform/base/clock.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statement.h"

#include <QSqlQuery>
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
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT id, Usuario, Senha, Tipo") + columns
              + QStringLiteral(" FROM usuarios WHERE Usuario = :u"));
    q.bindValue(QStringLiteral(":u"), name);
    if (!q.exec())
        return false;
    while (q.next()) {
        if (q.value(1).toString() != name)
            continue;
        bool rehash = false;
        if (!Passwords::verify(q.value(2).toString(), password, &rehash))
            return false;
        ctx.TipoUsuario = q.value(3).toString();
        int k = 4;
        for (const Right &r : rights())
            ctx.*(r.field) = q.value(k++).toString() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
        if (rehash) {
            QSqlQuery update(db);
            update.prepare(QStringLiteral("UPDATE usuarios SET Senha = :s WHERE id = :id"));
            update.bindValue(QStringLiteral(":s"), Passwords::hash(password));
            update.bindValue(QStringLiteral(":id"), q.value(0));
            update.exec();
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
    QSqlQuery q(Connection::main());
    q.prepare(QStringLiteral("INSERT INTO acessos (Data, Hora, Usuario, Acao) VALUES (:d, :h, :u, :a)"));
    const QDateTime now = Clock::now();
    q.bindValue(QStringLiteral(":d"), now.date());
    q.bindValue(QStringLiteral(":h"), now.time());
    // The columns are 15 and 200 wide; a longer typed name must not cost the audit row.
    q.bindValue(QStringLiteral(":u"), ctx.Usuario.left(15));
    q.bindValue(QStringLiteral(":a"), ctx.AcaoAcesso.left(200));
    q.exec();
}

} // namespace LoginService
