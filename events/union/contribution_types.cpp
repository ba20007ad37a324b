/*
 * Reads the contribution types from the database in code order, and recognises the four built-in
 * codes by an exact match, so a lower-case "s" is not built in.
 */
#include "events/union/contribution_types.h"

#include "platform/dataset/statements/statement.h"

namespace ContributionTypes {

QList<Type> all()
{
    QList<Type> out;
    Statement q(QStringLiteral("select Tipo, Descricao from TipoContrib order by Tipo"));
    if (!q.exec().ok())
        return out;
    while (q.next())
        out << Type{q.value(0).toString(), q.value(1).toString()};
    return out;
}

bool builtIn(const QString &tipo)
{
    return tipo == QLatin1String("S") || tipo == QLatin1String("C") || tipo == QLatin1String("A") ||
           tipo == QLatin1String("M");
}

} // namespace ContributionTypes
