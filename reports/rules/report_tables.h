#pragma once

// The rules of the tables the printed documents keep (contract templates and their clauses).
namespace ReportTables {

void registra();

} // namespace ReportTables
