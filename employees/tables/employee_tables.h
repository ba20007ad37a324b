#pragma once

#include <QString>

class Dataset;
struct DbError;

// The employee register's tables as the data module sees them: the employee and its details,
// the companies, job functions, transport and the other reference tables (audit texts, duplicate
// keys, calculated columns, formats, the columns that carry the employee key) and their rules.
namespace EmployeeTables {

// Declares every table of the employee register in the table registry (core/data/table_rules.h).
void registra();

// ---- the rules, named after the dataset and the event ----------------------------------------
// A function without a salary takes its starting salary.
QString TblFuncaoBeforePost(Dataset &funcao);
// Every employee of the function takes its current salary and occupation codes; a refusal is
// shown, the function row stays stored.
void TblFuncaoAfterPost(Dataset &funcao);
// A route without a name is stored as "N/C".
QString TblLinhasBeforePost(Dataset &linhas);
// The employee shows company data through lookups: its views re-read.
void TblEmpresasAfterPost(Dataset &empresas);
// Putting the current employee into edit failed (the row is gone, the connection dropped):
// leave whatever was pending and go on to the next employee.
void TblRegistroEditError(Dataset &registro, const DbError &error);

} // namespace EmployeeTables
