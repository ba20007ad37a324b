#pragma once

#include <QString>

// A table that only the tests know: `provisoria` (Matricula, Empresa, Codigo unique, Valor,
// Desconto), declared in the table registry from here as a subsystem would declare its own.
namespace ThrowawayTable {

extern const char *const Create; // its CREATE TABLE statement
extern const char *const Name;   // "TblProvisoria"

// Declares it: calculated Liquido = Valor - Desconto, a check that refuses a negative value,
// audit texts on insert and delete, a duplicate message on Codigo, the employee key columns.
void registra();
// Drops the declaration again.
void esquece();

} // namespace ThrowawayTable
