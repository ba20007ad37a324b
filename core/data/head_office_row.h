#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

#include <QVariantMap>

// The head office's data and the program's settings are the one row of `titular` (its key
// refuses a second). A window that writes some of its columns without a dataset (a text kept on
// closing, the payroll's rubric names) writes them through here.
namespace HeadOfficeRow {

// The values of `columns` as stored now (null ones for a row not started yet).
[[nodiscard]] DbError read(const QStringList &columns, QVariantMap *out, const QString &connectionName = mainConnection());

// Writes the columns of `typed` (column -> value) whose value differs from `shown` (what the
// clerk was shown of them), starting the row when there is none, in one transaction. Two clerks
// doing it at once take turns on the row: neither starts a second one. A column that another
// clerk changed since it was shown is not written over unseen: nothing is written, the error
// (Kind::Changed) says so and `stored` receives every column of `typed` as it stands now. The
// columns are the program's own names, never typed by the clerk.
[[nodiscard]] DbError write(const QVariantMap &typed, const QVariantMap &shown, QVariantMap *stored = nullptr,
                            const QString &connectionName = mainConnection());

} // namespace HeadOfficeRow
