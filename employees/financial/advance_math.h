#pragma once

#include <optional>

// The two ways round of a salary advance: the amount from the percentage and the percentage
// from the amount, each cut to three decimals, the amount then taken to the cent (halves up), as
// it is paid. nullopt when it cannot be worked out (no salary
// to take a percentage of): the fields are then left as they were.
namespace Advances {

std::optional<double> valueOf(double percentual, double salario);
std::optional<double> percentOf(double valor, double salario);

} // namespace Advances
