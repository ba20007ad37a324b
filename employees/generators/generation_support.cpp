/*
 * Turns the outcome of a generator's bulk insert into what the user reads and what open views
 * hear: refused rows become one message, and a notice on the main connection names the table that
 * gained rows.
 */
#include "employees/generators/generation_support.h"

#include "core/database/connection.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/change_notice.h"

#include <QMap>
#include <QStringList>

namespace GenerationSupport {

QString refusalText(const BulkResult &result)
{
    if (result.refused <= 0)
        return {};
    // Keyed by message text, so equal errors merge and lines come out sorted: three refusals, two
    // of them alike, give "A (2)" and "B (1)".
    QMap<QString, int> reasons;
    for (const BulkInserter::Refusal &r : result.refusals)
        ++reasons[errorText(r.error)];
    QStringList lines{QStringLiteral("%1 registro(s) não gravado(s):").arg(result.refused)};
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        lines << QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value());
    return lines.join(QLatin1Char('\n'));
}

QDate calendarEnd()
{
    return QDate(9999, 12, 31);
}

void announceInserted(const QString &table)
{
    ChangeNotices::instance().announce(QLatin1String(Connection::MainName), table, Dataset::UpdateKind::Insert);
}

} // namespace GenerationSupport
