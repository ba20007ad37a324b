#include "core/schema_update/dated_update.h"

#include <QSqlQuery>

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
        if (!date.isValid())
            return outcome;
        outcome.lastDate = item.left(10);
        if (progress)
            progress(++done);
        if (date >= stored) {
            QSqlQuery q(db);
            q.exec(item.mid(10));
            ++outcome.executed;
        }
    }
    outcome.completed = true;
    return outcome;
}

} // namespace DatedUpdate
