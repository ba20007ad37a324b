#include "core/general_settings/prefix_change.h"

#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"

#include <QVariant>

namespace PrefixChange {

namespace {

Outcome trocaOnce(const QString &from, const QString &to, DbError *refused);

} // namespace

// Paths only: while another clerk holds rows of the image bank it is waited for closed and run
// again whole, the paths read anew.
Outcome troca(const QString &from, const QString &to)
{
    Outcome out;
    const DbError e = RowWait::again(mainConnection(), [&] {
        DbError refused;
        out = trocaOnce(from, to, &refused);
        return refused;
    });
    if (!e.ok()) {
        out.changed = 0;
        out.error = errorText(e);
    }
    return out;
}

namespace {

Outcome trocaOnce(const QString &from, const QString &to, DbError *refused)
{
    Outcome out;
    QList<QPair<QVariant, QString>> updates;
    // All paths or none: a refused update or commit leaves every path as it was. The paths are
    // held from the reading on, so a path another clerk changes meanwhile is not written over
    // with one made from what it held before.
    Transaction t;
    if (!t.isActive()) {
        *refused = t.error();
        out.error = errorText(t.error());
        return out;
    }
    {
        Statement q(QStringLiteral("SELECT Numero, Caminho FROM bancoimagens ORDER BY Numero FOR UPDATE"));
        if (DbError e = q.exec(); !e.ok()) {
            *refused = e;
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
    const auto failed = [&out, refused](const DbError &e) {
        *refused = e;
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

} // namespace

} // namespace PrefixChange
