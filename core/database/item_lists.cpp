/*
 * Wraps SQL text in deferred readers: each call of a Provider runs its statement afresh. A failed
 * statement yields nullopt, distinct from an empty list, and values() folds both into an empty
 * list.
 */
#include "core/database/item_lists.h"

#include "core/database/connection.h"
#include "platform/dataset/statements/statement.h"

#include <QRegularExpression>

namespace ItemLists {

namespace {

bool plainName(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

} // namespace

Provider query(const QString &sql)
{
    return [sql]() -> std::optional<QStringList> {
        Statement q(sql);
        if (!q.exec().ok())
            return std::nullopt;
        QStringList items;
        while (q.next())
            items.append(q.value(0).toString());
        return items;
    };
}

QStringList values(const QString &sql)
{
    return query(sql)().value_or(QStringList());
}

Provider distinctValues(const QString &table, const QString &column)
{
    // Names cannot be bound as statement parameters and are joined into the text, so one like "a
    // b" gets a provider that answers nullopt without running anything.
    if (!plainName(table) || !plainName(column))
        return [] { return std::optional<QStringList>(); };
    return query(QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY %1").arg(column, table));
}

} // namespace ItemLists
