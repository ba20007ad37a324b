#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QDate>
#include <QString>

// The occurrence log keeps at most one row per employee and day: a window that records an event
// adds its text to that day's row, after the old text and " - ", or starts the row.
//
// The row goes through the data module's rules for `ocorrencias` (audit, change notices), on the
// program's connection, so a caller that holds a Transaction gets it undone with the rest.
namespace OccurrenceLog {

// The text the day's row holds after `text` is added to `oldText`.
QString appended(const QString &oldText, const QString &text);

// Adds `text` to the row of (numero, empresa, data), starting it when there is none.
[[nodiscard]] DbError append(const QString &numero, const QString &empresa, QDate data, const QString &text);

} // namespace OccurrenceLog
