#include "core/general_settings/prefix_change.h"

#include "core/database/connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace PrefixChange {

Outcome troca(const QString &from, const QString &to)
{
    Outcome out;
    QSqlDatabase db = Connection::main();
    QList<QPair<QVariant, QString>> updates;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT Numero, Caminho FROM bancoimagens ORDER BY Numero"))) {
            out.error = q.lastError().databaseText();
            return out;
        }
        while (q.next()) {
            const QString caminho = q.value(1).toString();
            if (caminho.startsWith(to, Qt::CaseInsensitive))
                continue;
            if (!caminho.startsWith(from, Qt::CaseInsensitive))
                continue;
            const QString novo = to + caminho.mid(from.size());
            if (novo.size() > MaxPath) {
                ++out.tooLong;
                continue;
            }
            updates.append({q.value(0), novo});
        }
    }
    if (updates.isEmpty())
        return out;
    db.transaction();
    QSqlQuery u(db);
    u.prepare(QStringLiteral("UPDATE bancoimagens SET Caminho = :c WHERE Numero = :n"));
    for (const auto &[numero, caminho] : updates) {
        u.bindValue(QStringLiteral(":c"), caminho);
        u.bindValue(QStringLiteral(":n"), numero);
        if (!u.exec()) {
            out.error = u.lastError().databaseText();
            db.rollback();
            out.changed = 0;
            return out;
        }
        ++out.changed;
    }
    db.commit();
    return out;
}

} // namespace PrefixChange
