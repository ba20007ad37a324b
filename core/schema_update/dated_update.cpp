/*
 * Replays a list of dated SQL statements against a database. An item is a ten-character date
 * joined directly to its statement, so run() splits it at a fixed position, compares the date with
 * the stored one and sends the rest. The caller supplies the stored date and has to save the
 * returned one itself.
 */
#include "core/schema_update/dated_update.h"

#include "platform/dataset/statements/statement.h"

namespace DatedUpdate {

QStringList items()
{
    return {QStringLiteral("01/01/2020ALTER TABLE `tipoempregado`\n  ADD PRIMARY KEY (`Tipo`)"), QStringLiteral("*")};
}

Outcome run(QSqlDatabase db, const QString &storedDate, const QStringList &list,
            const std::function<void(int)> &progress)
{
    Outcome outcome;
    const QString format = QStringLiteral("dd/MM/yyyy");
    const QDate stored = QDate::fromString(storedDate.trimmed(), format);
    if (!stored.isValid())
        return outcome;
    int done = 0;
    for (const QString &item : list) {
        if (item.startsWith(QLatin1Char('*')))
            break;
        const QDate date = QDate::fromString(item.left(10), format);
        // Leaves `completed` false, although statements of earlier items may already have been
        // sent.
        if (!date.isValid())
            return outcome;
        outcome.lastDate = item.left(10);
        if (progress)
            progress(++done);
        // The stored date itself is included: with 01/01/2020 stored, an item of 01/01/2020 is
        // sent again.
        if (date >= stored) {
            // A step that the database already holds (a key added before) is refused and
            // skipped; the steps after it still run.
            (void)Statement::run(item.mid(10), {}, nullptr, db.connectionName());
            ++outcome.executed;
        }
    }
    outcome.completed = true;
    return outcome;
}

} // namespace DatedUpdate
