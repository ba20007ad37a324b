#pragma once

#include <QStringList>

// The rubrics of a termination form, in one list: those the register of rubrics ("cadrubricas")
// is offered, and those the form lists as credits or debits when the employee has no row for them.
// Texts as printed on the termination forms the clerks know, spelling included.
namespace StandardRubrics {

enum Use {
    Register = 1, // offered to the register of rubrics
    Credit = 2,   // a credit line of the termination form
    Debit = 4,    // a debit line of the termination form
};

// The rubrics of that use, in the order they are offered.
QStringList of(Use use);

} // namespace StandardRubrics
