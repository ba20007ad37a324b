/*
 * Records the SQL the program sends between start() and stop(), then sends it again on a plain
 * connection. The recorder writes straight into the file-wide list and counter, so there is one
 * recording at a time and start() discards the previous one.
 */
#include "bench/datagen/replay.h"

#include "platform/dataset/statements/sql_support.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Replay {

namespace {

QStringList g_statements;
int g_bound = 0;

bool readAll(QSqlQuery &q)
{
    // exec() already stands on the first result, so it is read before nextResult() moves on.
    do {
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c)
                (void)q.value(c);
    } while (q.nextResult());
    return !q.lastError().isValid();
}

} // namespace

void start()
{
    g_statements.clear();
    g_bound = 0;
    DatasetSql::recordStatements(&g_statements, &g_bound);
}

bool stop(QStringList *statements, QString *error)
{
    DatasetSql::recordStatements(nullptr, nullptr);
    *statements = g_statements;
    if (g_bound > 0) {
        *error = QStringLiteral("%1 statements were sent with bound values").arg(g_bound);
        return false;
    }
    return true;
}

bool run(QSqlDatabase db, const QStringList &statements, QString *error)
{
    for (const QString &sql : statements) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql) || !readAll(q)) {
            *error = q.lastError().text() + QStringLiteral(": ") + sql.left(200);
            return false;
        }
    }
    return true;
}

} // namespace Replay
