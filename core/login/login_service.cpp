#include "core/login/login_service.h"

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/connection.h"
#include "core/login/passwords.h"
#include "core/login/rights.h"
#include "platform/base/clock.h"
#include "platform/dataset/statement.h"

#include <QVariant>

namespace LoginService {

bool criaAdministradorSeVazio(QSqlDatabase db, WorkingContext &ctx)
{
    Statement q(QStringLiteral("SELECT COUNT(*) FROM usuarios"), db.connectionName());
    if (!q.exec().ok() || !q.next() || q.value(0).toLongLong() > 0)
        return false;
    ctx.TipoUsuario = Administrador;
    ctx.Usuario = Administrador;
    return Statement::run(QStringLiteral("INSERT INTO usuarios (Usuario, Senha, Tipo) VALUES (:u, :s, :t)"),
                          {{QStringLiteral("u"), Administrador},
                           {QStringLiteral("s"), Passwords::hash(QStringLiteral("pulnox"))},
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
        if (row.value(1).toString() != name)
            continue;
        bool rehash = false;
        if (!Passwords::verify(row.value(2).toString(), password, &rehash))
            return false;
        ctx.TipoUsuario = row.value(3).toString();
        int k = 4;
        for (const Right &r : rights())
            ctx.*(r.field) = row.value(k++).toString() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
        if (rehash) {
            // The old hash still opens the door; the stronger one is written when it can be.
            (void)Statement::run(QStringLiteral("UPDATE usuarios SET Senha = :s WHERE id = :id"),
                                 {{QStringLiteral("s"), Passwords::hash(password)}, {QStringLiteral("id"), row.value(0)}},
                                 nullptr, db.connectionName());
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
