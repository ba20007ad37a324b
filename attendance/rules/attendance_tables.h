#pragma once

class CalcBatch;
class CalcRow;
class Dataset;

// The tables of time, attendance and payroll as the data module sees them: schedules, hour
// entries and the hour bank, credits, attendance summaries, the payroll sheet, month deductions,
// bank deposits (audit texts, duplicate keys, calculated columns, formats, the columns that carry
// the employee key) and their rules.
namespace AttendanceTables {

// Declares every attendance and payroll table in the table registry (core/data/table_rules.h).
void registra();

// folha: receberfora = Liquido - deposbanco (per row), descontosmes = the month's extra
// deductions (one statement per batch).
void TblFolhaCalcFields(CalcRow &row);
void TblFolhaCalcFieldsBatch(Dataset &dataset, CalcBatch &batch);

} // namespace AttendanceTables
