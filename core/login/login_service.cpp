#include "core/login/login_service.h"

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/connection.h"
#include "core/login/passwords.h"
#include "core/login/rights.h"
#include "platform/base/clock.h"

#include <QSqlQuery>
#include <QVariant>

namespace LoginService {

bool criaAdministradorSeVazio(QSqlDatabase db, WorkingContext &ctx)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM usuarios")) || !q.next() || q.value(0).toLongLong() > 0)
        return false;
    ctx.TipoUsuario = Administrador;
    ctx.Usuario = Administrador;
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO usuarios (Usuario, Senha, Tipo) VALUES (:u, :s, :t)"));
    insert.bindValue(QStringLiteral(":u"), Administrador);
    insert.bindValue(QStringLiteral(":s"), Passwords::hash(QStringLiteral("pulnox")));
    insert.bindValue(QStringLiteral(":t"), Administrador);
    return insert.exec();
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
