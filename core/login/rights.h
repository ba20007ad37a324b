#pragma once

#include <QString>

#include <array>

struct WorkingContext;

// The twelve view rights of a user, in the order in which they are read and applied.
struct Right {
    const char *column;               // column of `usuarios`
    QString WorkingContext::*field;   // field of the working context
    const char *tab;                  // object name of the employee record's tab
    const char *caption;              // check box of the users window
};

const std::array<Right, 12> &rights();
