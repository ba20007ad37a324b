#include "employees/financial/advance_math.h"

#include "platform/money/money.h"

namespace Advances {

std::optional<double> valueOf(double percentual, double salario)
{
    try {
        // Cut at three decimals, then paid to the cent (halves up) as every advance is.
        return Money::cents((Money::exact(percentual) * salario / 100).cut(3));
    } catch (const Money::Error &) {
        return std::nullopt;
    }
}

std::optional<double> percentOf(double valor, double salario)
{
    try {
        return (Money::exact(valor) * 100 / salario).cut(3);
    } catch (const Money::Error &) {
        return std::nullopt;
    }
}

} // namespace Advances
