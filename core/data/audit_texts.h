#pragma once

#include <QString>

class Dataset;

// The key value that follows the fixed part of an audit text (see AuditText in table_rules.h).
namespace AuditTexts {

// The key value of `keySpec` on the current row of `row`; `employee` is the employee dataset that
// "registro." keys read.
//   "Campo"                  the field of the row
//   "Campo1+Campo2"          the fields joined by " - "
//   "registro.Codigofunci"   the field of the current employee row
QString keyValue(const QString &keySpec, Dataset &row, Dataset *employee);

} // namespace AuditTexts
