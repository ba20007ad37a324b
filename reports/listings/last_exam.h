#pragma once

#include <QString>

// The join that gives each row the employee's last exam date, the latest done date of his `aso`
// rows, read with the rows instead of one lookup per row (and whatever filter the main window
// applies to its employees).
namespace LastExam {

// " left join (...) UltimoExame on ..." for a statement whose employee is `numberColumn` and
// `companyColumn`; the date arrives as `as`.
QString join(const QString &numberColumn, const QString &companyColumn);
inline const QString Column = QStringLiteral("UltimoExame.DtUltimo");

} // namespace LastExam
