#include "core/general_settings/prefix_change.h"

#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"

#include <QVariant>

namespace PrefixChange {

Outcome troca(const QString &from, const QString &to)
{
    Outcome out;
    QList<QPair<QVariant, QString>> updates;
    // All paths or none: a refused update or commit leaves every path as it was. The paths are
    // held from the reading on, so a path another clerk changes meanwhile is not written over
    // with one made from what it held before.
    Transaction t;
    if (!t.isActive()) {
        out.error = errorText(t.error());
        return out;
    }
    {
        Statement q(QStringLiteral("SELECT Numero, Caminho FROM bancoimagens ORDER BY Numero FOR UPDATE"));
        if (DbError e = q.exec(); !e.ok()) {
            out.error = errorText(e);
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
    const auto failed = [&out](const DbError &e) {
        out.error = errorText(e);
        out.changed = 0;
        return out;
    };
    Statement u(QStringLiteral("UPDATE bancoimagens SET Caminho = :c WHERE Numero = :n"));
    for (const auto &[numero, caminho] : updates) {
        u.bind(QStringLiteral("c"), caminho).bind(QStringLiteral("n"), numero);
        if (DbError e = u.exec(); !e.ok())
            return failed(e);
        ++out.changed;
    }
    if (DbError e = t.commit(); !e.ok())
        return failed(e);
    return out;
}

} // namespace PrefixChange
