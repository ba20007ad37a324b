#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

#include <QHash>
#include <QStringList>
#include <QVariantMap>

// One row that a window read, showed, and writes back with a statement of its own (no dataset
// behind it): what another clerk stored in it since it was shown is never overwritten unseen.
namespace GuardedRow {

struct Target {
    QString table;
    QVariantMap key;                  // column -> value naming the one row
    QHash<QString, QString> captions; // column -> the caption the clerk reads it under
    bool startMissing = false;        // a one-row table: the row is started when there is none
    QString connectionName = mainConnection();
};

// The values of `columns` as stored now (null ones, and `found` false, for no row).
[[nodiscard]] DbError read(const Target &row, const QStringList &columns, QVariantMap *out, bool *found = nullptr);

// Writes the columns of `typed` (column -> value) whose value differs from `shown` (what the
// clerk was shown of them), in one transaction holding the row. Columns the clerk left alone
// keep whatever another clerk stored in them. A column he changed that another clerk changed
// too since it was shown is not written over: nothing is written and the error (Kind::Changed)
// names it by its caption; a row gone is Kind::RowGone. Either way, and on success, `stored`
// receives every column of `typed` as it stands now. Table and columns are the program's own
// names, never typed by the clerk.
[[nodiscard]] DbError write(const Target &row, const QVariantMap &typed, const QVariantMap &shown,
                            QVariantMap *stored = nullptr);

// Two values as the clerk compares them: an empty text reads as no value, and an amount is the
// same amount whether it came back from the server as text or was typed as a number.
bool same(const QVariant &a, const QVariant &b);

} // namespace GuardedRow
