#include "employees/registers/standard_rubrics.h"

#include "employees/financial/standard_rubric_list.h"
#include "employees/registers/run_statement.h"
#include "platform/dataset/statements/statement.h"

#include <QSet>

namespace Registers {

const QStringList &standardRubrics()
{
    static const QStringList list = StandardRubrics::of(StandardRubrics::Register);
    return list;
}

RubricInsertResult insertStandardRubrics(QSqlDatabase db)
{
    RubricInsertResult result;
    // Compared on the client: exact text, case and trailing blanks included.
    QSet<QString> present;
    // Unreadable: every standard rubric is offered, and the key refuses the ones already there.
    Statement existing(QStringLiteral("SELECT rubrica FROM cadrubricas"), db.connectionName());
    if (existing.exec().ok()) {
        while (existing.next())
            present.insert(existing.value(0).toString());
    }
    for (const QString &rubric : standardRubrics()) {
        if (present.contains(rubric))
            continue;
        QString why;
        if (runStatement(db, QStringLiteral("INSERT INTO cadrubricas (rubrica) VALUES (:rubrica)"),
                         {{QStringLiteral(":rubrica"), rubric}}, &why)) {
            present.insert(rubric);
            ++result.inserted;
        } else {
            ++result.refused;
            result.reasons << rubric + QStringLiteral(": ") + why;
        }
    }
    return result;
}

} // namespace Registers
