/*
 * Passes reads and writes of the one `titular` row to GuardedRow under the fixed key Unica = 1,
 * and rewords the refusal given when another clerk changed a column.
 */
#include "core/data/head_office_row.h"

#include "core/data/guarded_row.h"

namespace HeadOfficeRow {

namespace {

GuardedRow::Target theRow(const QString &connectionName)
{
    GuardedRow::Target row;
    row.table = QStringLiteral("titular");
    row.key = {{QStringLiteral("Unica"), 1}};
    // Only a write acts on this: a read adds no row.
    row.startMissing = true;
    row.connectionName = connectionName;
    return row;
}

} // namespace

DbError read(const QStringList &columns, QVariantMap *out, const QString &connectionName)
{
    return GuardedRow::read(theRow(connectionName), columns, out);
}

DbError write(const QVariantMap &typed, const QVariantMap &shown, QVariantMap *stored, const QString &connectionName)
{
    // The target carries no captions, so GuardedRow's own refusal would name raw columns. Errors
    // of other kinds pass through as they came.
    DbError e = GuardedRow::write(theRow(connectionName), typed, shown, stored);
    // The head office's texts are not read as a record with fields: the refusal says so plainly.
    if (e.kind == DbError::Kind::Changed)
        e = DbError::make(DbError::Kind::Changed,
                          QStringLiteral("Outro usuário alterou estes dados depois que eles foram mostrados: nada foi "
                                         "gravado. Confira o que ele gravou e grave de novo."));
    return e;
}

} // namespace HeadOfficeRow
