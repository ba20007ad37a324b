#pragma once

#include <QDate>

#include <memory>

namespace Report {
class TableSource;
}

// The days of a rest-interval sheet, one row per day from `from` to `to`, both included: the
// weekday's name ("Quarta") and the date ("28/02/2024"). No days when `to` is before `from`.
// Kept in memory: the sheet needs no file of its own, so two sheets printed at once never
// share one.
std::shared_ptr<Report::TableSource> restIntervalDays(const QDate &from, const QDate &to);
