/*
 * Runs the statement once and gathers column 0; a refused exec gives an empty list.
 */
#include "platform/dataset/statements/column_values.h"

#include "platform/dataset/statements/statement.h"

QStringList columnValues(const QString &sql)
{
    QStringList out;
    Statement q(sql);
    if (q.exec().ok())
        while (q.next())
            out << q.value(0).toString();
    return out;
}
