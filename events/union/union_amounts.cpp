/*
 * Works out contribution and raise amounts on exact decimals, turning to double at the end, so
 * that cuts fall on decimal digits and not on binary residue.
 */
#include "events/union/union_amounts.h"

#include "platform/money/money.h"

namespace UnionAmounts {

using Money::exact;

double valorDoPercentual(double percentual, double salario)
{
    return (exact(percentual).rounded(2, Money::Rounding::TowardZero) * exact(salario) / 100).toDouble();
}

double percentualDoSalario(double percentual, double salario)
{
    return (exact(percentual) * exact(salario) / 100).cut(4);
}

double fixoMaisPercentual(double fixo, double percentual, double salario)
{
    // The fixed part is added uncut: 10 plus 1.25 % of 1234.57 is 10 + 15.4321 = 25.4321.
    return (exact(fixo) + (exact(percentual) * exact(salario) / 100).rounded(4, Money::Rounding::TowardZero)).toDouble();
}

double diaDeSalario(double salario)
{
    return (exact(salario) / 30).cut(3);
}

double salarioReajustado(double salario, double percentual)
{
    const Money::Exact raise = (exact(percentual) * exact(salario) / 100).rounded(4, Money::Rounding::TowardZero);
    return (raise + exact(salario)).toDouble();
}

std::optional<int> mesDissidio(const QString &mmaaaa)
{
    // The length is tested first, so at(2) stays within the text.
    if (mmaaaa.size() != 7 || mmaaaa.at(2) != QLatin1Char('/'))
        return std::nullopt;
    const QString mes = mmaaaa.left(2);
    const QString ano = mmaaaa.mid(3, 4);
    for (const QString &part : {mes, ano})
        for (const QChar c : part)
            if (!c.isDigit())
                return std::nullopt;
    const int m = mes.toInt();
    if (m < 1 || m > 12)
        return std::nullopt;
    // Year first makes numbers sort by time: "12/2023" gives 202312, below 202403 for "03/2024".
    return ano.toInt() * 100 + m;
}

} // namespace UnionAmounts
