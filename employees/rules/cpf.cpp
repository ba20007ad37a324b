/*
 * Recomputes both check digits of a masked CPF by weighted sums modulo 11 and compares them with
 * the typed ones.
 */
#include "employees/rules/cpf.h"

CpfCheck ValidaCPF(const QString &cic)
{
    if (cic.size() < 14)
        return CpfCheck::NotChecked;
    // Skips the mask positions 3, 7 and 11 whatever they hold.
    const QString digits = cic.mid(0, 3) + cic.mid(4, 3) + cic.mid(8, 3) + cic.mid(12, 2);
    int d[11];
    for (int i = 0; i < 11; ++i) {
        const QChar c = digits.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return CpfCheck::NotChecked;
        d[i] = c.unicode() - '0';
    }
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (10 - i) * d[i];
    int dv1 = 11 - sum % 11;
    // Remainders 0 and 1 would give 11 and 10, which count as 0.
    if (dv1 >= 10)
        dv1 = 0;
    sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (11 - i) * d[i];
    sum += 2 * dv1;
    int dv2 = 11 - sum % 11;
    if (dv2 >= 10)
        dv2 = 0;
    // Repeated digits (111.111.111-11) pass, as they always have.
    return (dv1 == d[9] && dv2 == d[10]) ? CpfCheck::Valid : CpfCheck::Invalid;
}
