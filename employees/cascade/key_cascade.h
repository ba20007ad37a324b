#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

#include <QString>

class Dataset;

// The routines that carry an employee's key (number + company) into every table that holds it.
// Each runs in one transaction together with the write that starts it, so a failure leaves the
// database as it was; every value is bound. The statement-only routines join the caller's open
// transaction (as a savepoint) and are meant for callers that write their own row first.
namespace Cascade {

struct EmployeeKey {
    QString numero;
    QString empresa;
};

// True when some employee (whatever the main window's filter shows) has this number in this company.
bool keyTaken(const QString &numero, const QString &empresa, DbError *error = nullptr);

// ---- statements only (inside the caller's transaction) --------------------------------------
// Holds the employee's register row until the transaction ends. A write that first asks whether
// the employee has a row of some kind and then starts one takes it first: another clerk's same
// write then waits, and asks after this one is committed, so the row is never started twice.
DbError holdEmployee(const EmployeeKey &key, const QString &connectionName = mainConnection());

// Moves the dependent rows of one employee from `from` to `to`. Job-opening requests (`vagas`)
// belong to the company, not to the employee, and stay where they are.
DbError moveDependents(const EmployeeKey &from, const EmployeeKey &to);
// Deletes the rows of one employee in every dependent table.
DbError deleteDependents(const EmployeeKey &key);
// A company renamed: every row of every table that names it, job-opening requests included;
// employees without a company receive the new name too.
DbError renameCompanyRows(const QString &from, const QString &to);

// ---- whole actions ------------------------------------------------------------------------
// `TForm1.Alteracao`: moves an employee key that the caller has not written yet, the employee
// row last. Refused with a Duplicate error when the new pair belongs to another employee.
DbError Alteracao(const QString &numeroAntes, const QString &numeroDepois, const QString &empresaAntes,
                  const QString &empresaDepois);

// The employee row of `registro` (current row, in edit or not) moves to `novaEmpresa` and/or
// `novoNumero`: checks the pair, posts the row with the new key (and whatever else was typed) and
// carries the dependent rows, all in one transaction. On failure nothing is written and the
// error says why (Duplicate when the pair is taken); a row that was in edit is in edit again with
// everything typed, under its stored number and company (also when the post had gone through and
// was undone with the cascade).
DbError moveEmployee(Dataset &registro, const QString &novoNumero, const QString &novaEmpresa);

// `TForm1.ExcluiEmpregado` followed by the delete of the employee row: the current row of
// `registro` and all its dependent rows go, or nothing does.
DbError ExcluiEmpregado(Dataset &registro);

// `TForm24.MudaGeral`: renames company `from` to `to` everywhere (call inside the transaction that
// posts the company row, or alone).
DbError MudaGeral(const QString &from, const QString &to);

// "Altera Geral": every row of every table receives the company `nome`.
DbError AlteraGeral(const QString &nome);

// The bulk salary update: every employee takes salary and CBO codes from its registered job
// function. A function whose statement is refused is skipped and counted in `refused`.
DbError atualizaSalariosPorFuncao(int *updatedFunctions = nullptr, int *refused = nullptr);

// Statements sent by this module since start (for benchmarks).
qint64 statementCount();

} // namespace Cascade
