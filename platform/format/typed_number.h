#pragma once

#include <QString>

// A number as a clerk types it. The program writes '.' for decimals and ',' for thousands, but
// either key types the decimals, and the Brazilian form ("2.150,50") is typed as well. A text is
// read only when it has one reading: with both separators the last one is the decimal one when
// every other stands at a thousands position; a lone separator is the decimal one. Anything else
// is refused with a reason, never cut to what happens to fit.
struct TypedNumber {
    bool ok = false;
    double value = 0;
    QString refusal; // why the text is no number, ready to show (empty for an empty text)
    // Refused because the text is not written as a number at all (letters, an exponent, too many
    // digits), as against a number with no single reading or too many decimals.
    bool notANumber = false;
};

// `decimals` is the most decimals the field keeps; -1 takes any number of them.
TypedNumber readTypedNumber(const QString &text, int decimals = -1);

// `value` the program's way: `decimals` places, rounded half away from zero on the decimal value,
// ',' between thousands and '.' before the decimals ("1,412.00").
QString programNumber(double value, int decimals);
