#pragma once

#include <QString>

// The CPF check digits of a CPF stored with its mask "999.999.999-99".
enum class CpfCheck {
    NotChecked, // empty, partly typed or not digits: nothing is said
    Valid,
    Invalid,    // "CPF é inválido"
};

// Original name: `TForm1.ValidaCPF`.
CpfCheck ValidaCPF(const QString &cic);
