#pragma once

#include <QString>

#include <optional>

// The amounts of union contributions and of the raises their agreements grant, on exact decimal
// values (platform/money).
namespace UnionAmounts {

// The contribution typed as a percentage of the salary: the percentage cut to two decimals, the
// product not cut. 1.234 % of 2000.00 is 24.6.
double valorDoPercentual(double percentual, double salario);

// A percentage of the salary cut to four decimals: 2.50 % of 1234.50 is 30.8625.
double percentualDoSalario(double percentual, double salario);

// A fixed amount plus a percentage of the salary cut to four decimals (contributions of types
// other than "A" and "S").
double fixoMaisPercentual(double fixo, double percentual, double salario);

// One day of salary cut to three decimals (the yearly union contribution): 1000.00 gives 33.333.
double diaDeSalario(double salario);

// The salary after an agreed raise of `percentual`: the raise cut to four decimals, added.
double salarioReajustado(double salario, double percentual);

// "MM/AAAA" as the number YYYYMM, for putting agreements in order; nothing when the text is not
// such a month (empty, letters, a month outside 01..12).
std::optional<int> mesDissidio(const QString &mmaaaa);

} // namespace UnionAmounts
