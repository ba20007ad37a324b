#pragma once

#include <QDate>

class CalcBatch;
class CalcRow;
class Dataset;

// The calculated fields of the event and reference tables. Values that need the database are
// read for a whole batch of rows (one page of a grid, or the row being edited) with one or two
// statements on a query of their own, never one statement per row and never through the shared
// qBusca that windows also use. A database error leaves the batch at its empty or zero values.
namespace Calculos {

// licencas: DiasLicenca, DiasRetorno.
void licencas(CalcRow &row);
// ocorrencias: Texto, the first 140 characters of Ocorrencia.
void ocorrencias(CalcRow &row);
// beneficios: Total = VALOR - VALOREMPRESA.
void beneficios(CalcRow &row);
// folha: receberfora = Liquido - deposbanco.
void folha(CalcRow &row);

// refeicao.funcionario / protocolo.Empregado: the employee's name by (Matricula, Empresa).
void nomeEmpregado(Dataset &query, CalcBatch &batch, const char *target);
// itens: QtEntrada, QtEntregue, SaldoEstoque, ValorMedio.
void itens(Dataset &query, CalcBatch &batch);
// historicodissidios: SalarioAtual, SalarioAnterior. When the history cannot be read, the
// previous salary is the function's starting salary (0 without a function).
void dissidios(Dataset &query, CalcBatch &batch);
// lancamentos: Saldo, the employee's credits minus debits over all entries.
void lancamentos(Dataset &query, CalcBatch &batch);
// folha: descontosmes, the month's extra deductions.
void folhaDescontos(Dataset &query, CalcBatch &batch);

} // namespace Calculos
