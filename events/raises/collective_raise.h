#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QString>

#include <optional>

class Dataset;

// Collective raises of a job function (`historicodissidios`): recorded once per function and
// carried into the function's salary, into the salary and salary in words of every employee of
// the function, and into each of those employees' raise history (`aumentossalariais`, one row
// per raise, linked by `Vinculo`). Every run rewrites the whole history of the function into
// every current employee of it, so an employee who joined later gets the earlier raises too.
namespace CollectiveRaise {

// The salary a percentage gives over the previous one, the raise cut to whole cents: 7.5 % on
// 1234.50 is 1327.08. Nothing without a previous salary above 0.
std::optional<double> salarioDoPercentual(double anterior, double percentual);
// The percentage a salary means over the previous one (not cut): 1650.00 over 1500.00 is 10.
std::optional<double> percentualDoSalario(double salario, double anterior);

// Why the raise on the current row of `dissidios` cannot be recorded, in the order the clerk is
// told; empty when it can.
QString confere(const Dataset &dissidios);

// The question to ask before a raise that lowers the function's salary (a negative percentage or
// a salary below the previous one) touches every employee; empty when it does not lower it.
QString reducao(const Dataset &dissidios);

// Carries the latest raise of `cargo` into its employees and writes every employee's raise rows
// (three statements whatever the number of employees). `moeda` names the currency of the words.
[[nodiscard]] DbError Atualiza(const QString &cargo, const QString &cbo, const QString &moeda);

// "Grava/Gera": posts the raise on the current row of `dissidios`, sets the function the raise
// names (made the current row of `funcoes`, whichever row that showed) to its latest raise's
// salary and runs Atualiza, all in one transaction. Empty when done; otherwise what to tell the
// clerk (nothing was written then, and the raise row keeps what was typed).
QString gravaGera(Dataset &funcoes, Dataset &dissidios, const QString &moeda);

// "Exclui": the raise on the current row and its rows in every employee's history go together;
// salaries stay as they are.
[[nodiscard]] DbError exclui(Dataset &dissidios);

} // namespace CollectiveRaise
