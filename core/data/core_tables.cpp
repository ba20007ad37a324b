/*
 * Registers the audit texts and the duplicate-key rule of the core's own tables. TDM's constructor
 * calls it before binding dataset events, because the binding looks the rules up by dataset name.
 */
#include "core/data/core_tables.h"

#include "core/data/table_rules.h"

namespace CoreTables {

namespace {

// Written exactly as the program has always written them.
constexpr TableRegistry::AuditRow Audit[] = {
    {"TblConfig", "INSERIDO registro na tabela de Configurações ", "Informacao", nullptr, nullptr,
     "DELETADO registro na tabela de Configurações ", "Informacao"},
    {"Tblrelacionamento", "INSERIDO registro na tabela de Relacionamentos ", "C_Origem", nullptr, nullptr,
     "DELETADO registro na tabela de Relacionamentos ", "C_Origem"},
    {"TblUsuarios", "INSERIDO registro na tabela de Usuários ", "Usuario", nullptr, nullptr,
     "DELETADO registro na tabela de Usuários ", "Usuario"},
};

} // namespace

void registra()
{
    TableRegistry::declare(Audit);
    // On a duplicate key during an insert, TDM::grava then reloads the stored row and lays the
    // typed values over it.
    TableRegistry::table(QStringLiteral("TblTitular")).duplicate.laysOverStored = true;
}

} // namespace CoreTables
