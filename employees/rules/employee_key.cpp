/*
 * Pads and tests registration numbers: "123" becomes "00000123", while text over eight characters
 * is kept whole.
 */
#include "employees/rules/employee_key.h"

QString padMatricula(const QString &typed)
{
    return typed.rightJustified(8, QLatin1Char('0'));
}

bool matriculaNumerica(const QString &number)
{
    if (number.isEmpty())
        return false;
    for (QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
