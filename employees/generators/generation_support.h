#pragma once

#include "platform/dataset/statements/bulk_insert.h"

#include <QDate>
#include <QString>

// What the generators share: the head-office settings they read and the count of refused rows.
namespace GenerationSupport {

// "N registro(s) não gravado(s):" with one line per reason (empty when nothing was refused).
QString refusalText(const BulkResult &result);

// The last day a stored date may hold.
QDate calendarEnd();

// Tells the views of `table` that a generator added rows to it.
void announceInserted(const QString &table);

// The end of a generator's inserts into `table`: the rows stored, refused (with the reasons) and a
// failure that stopped them go into `out`, and the views of the table hear of the rows added.
template<typename Outcome>
void finish(BulkInserter &bulk, const QString &table, Outcome &out)
{
    const BulkResult r = bulk.finish();
    out.inserted = int(r.inserted);
    out.refused = int(r.refused);
    out.refusals = refusalText(r);
    if (!r.fatal.ok())
        out.error = r.fatal;
    if (r.inserted > 0)
        announceInserted(table);
}

} // namespace GenerationSupport
