#pragma once

#include <QDate>
#include <QString>

class CalcBatch;
class CalcRow;
class Dataset;

// The personnel-event tables as the data module sees them: vacations, leaves, occurrences,
// termination, rubrics, receipts, financial entries, advances, loan items and their stock,
// benefits, protocols, exit permits, meals and collective raises (audit texts, duplicate keys,
// calculated columns, formats, the columns that carry the employee key) and their rules.
//
// Calculated values that need the database are read for a whole batch of rows (one page of a
// grid, or the row being edited) with one or two statements of their own, never one per row. A
// database error leaves the batch at its empty or zero values.
namespace EventTables {

// Declares every event table in the table registry (core/data/table_rules.h).
void registra();

// The days of a leave: `licenca` from its first to its last day, `retorno` from its first day to
// the day of return, both ends counted, 0 when the end is before the start (or not set). A leave
// of some hours within one day (`horasFora`) counts no day. Without a first day both are 0.
struct LeaveDays {
    int licenca = 0;
    int retorno = 0;
};
LeaveDays diasDeLicenca(const QDate &de, const QDate &ate, const QDate &retorno, bool horasFora);

// ---- the rules, named after the dataset and the event ----------------------------------------
// licencas: DiasLicenca, DiasRetorno (left empty while the leave has no first day).
void TblLicencasCalcFields(CalcRow &row);
// ocorrencias: Texto, the first 140 characters of Ocorrencia.
void TblOcorrenciasCalcFields(CalcRow &row);
// beneficios: Total = VALOR - VALOREMPRESA.
void tblBeneficioCalcFields(CalcRow &row);
// refeicao.funcionario: the employee's name by (Matricula, Empresa).
void TblRefeicaoCalcFields(Dataset &dataset, CalcBatch &batch);
// protocolo.Empregado: the employee's name by (Matricula, Empresa).
void TblProtocoloCalcFields(Dataset &dataset, CalcBatch &batch);
// itens: QtEntrada, QtEntregue, SaldoEstoque, ValorMedio.
void TblItensCalcFields(Dataset &dataset, CalcBatch &batch);
// historicodissidios: SalarioAtual, SalarioAnterior. When the history cannot be read, the
// previous salary is the function's starting salary (0 without a function).
void TblDissidiosCalcFields(Dataset &dataset, CalcBatch &batch);
// lancamentos: Saldo, the employee's credits minus debits over all entries.
void TblLancamentosCalcFields(Dataset &dataset, CalcBatch &batch);
// A collective raise needs a salary and a percentage: without one the row is dropped and the
// missing value named.
QString TblDissidiosBeforePost(Dataset &dissidios);
// The stock columns of the item follow its entries.
void TblEntradaItensAfterPost(Dataset &entradaItens);
// The benefit row is re-read after its audit row.
void tblBeneficioAfterPost(Dataset &beneficios);

} // namespace EventTables
