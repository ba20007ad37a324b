/*
 * Builds the key part of an audit text, from either the row itself or the current employee.
 */
#include "core/data/audit_texts.h"

#include "platform/dataset/dataset.h"

namespace AuditTexts {

QString keyValue(const QString &keySpec, Dataset &row, Dataset *employee)
{
    if (keySpec.isEmpty())
        return QString();
    const QString &fields = keySpec;
    static const QLatin1String EmployeePrefix("registro.");
    if (fields.startsWith(EmployeePrefix)) {
        // A new employee has no key yet.
        if (!employee || !employee->isOpen() || employee->isEmpty() || employee->state() == Dataset::State::Insert)
            return QString();
        return employee->fieldByName(fields.mid(EmployeePrefix.size())).asString();
    }
    QStringList parts;
    // A name the row lacks gives an empty part but keeps its separator: "A+B" with A = 7 and no
    // field B gives "7 - ".
    for (const QString &field : fields.split(QLatin1Char('+')))
        parts << (row.fieldIndex(field) >= 0 ? row.fieldByName(field).asString() : QString());
    return parts.join(QLatin1String(" - "));
}

} // namespace AuditTexts
