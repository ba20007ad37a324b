#pragma once

#include <QDate>
#include <QString>

// Length of service as the employee listings print it: a month is 30 days and a year 360, as the
// department counts them on its forms, not calendar months.
namespace ServiceTime {

// Whole days from `start` to `end`; 0 when `end` is earlier than `start`.
// Original name: `TForm31.DiferencaDias`.
int DiferencaDias(const QDate &end, const QDate &start);

// `days` as years, months and days: "4 anos 3 meses 6 dias", "1 ano 1 mês  5 dias", "1 ano ".
// Original name: `TForm31.TempoServico`.
QString TempoServico(int days);

// The length of service of an employee admitted on `admission` and dismissed on `dismissal` (or
// still employed on `today`), both ends counted; empty without an admission date.
QString of(const QDate &admission, const QDate &dismissal, const QDate &today);

} // namespace ServiceTime
