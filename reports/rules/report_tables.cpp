#include "reports/rules/report_tables.h"

#include "core/data/table_rules.h"

namespace ReportTables {

namespace {

// A template or clause number typed twice: the typing is dropped and the row that holds the
// number is shown, without a message (the editor of templates relies on it).
constexpr TableRegistry::DuplicateRow Duplicates[] = {
    {"TblCaput", nullptr, "Contrato"},
    {"TblClausula", nullptr, "Contrato;Ordem"},
};

} // namespace

void registra()
{
    TableRegistry::declare(Duplicates);
}

} // namespace ReportTables
