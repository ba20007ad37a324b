#pragma once

#include <QString>

// Registration numbers are eight characters padded on the left with "0".
QString padMatricula(const QString &typed);
// True when every character is a digit 0-9 (an empty text is not numeric).
bool matriculaNumerica(const QString &number);
