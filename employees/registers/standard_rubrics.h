#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace Registers {

// The standard rubrics of a termination form, in the order they are offered.
const QStringList &standardRubrics();

struct RubricInsertResult {
    int inserted = 0;
    int refused = 0;         // rows the database would not take (listed with their reasons)
    QStringList reasons;
};

// Adds to `cadrubricas` every standard rubric that no row holds with exactly that text, in list
// order; running it again adds nothing.
RubricInsertResult insertStandardRubrics(QSqlDatabase db);

} // namespace Registers
