#pragma once

#include "platform/report/layout/layout.h"

#include <QString>

// The printed forms and memos of one employee, over the row of employee_row.h.
namespace EmployeeDocuments {

Report::Layout valeTransporte();     // TValeTransporte
Report::Layout declaraNaoVale();     // TDeclaraNaoVale
Report::Layout fichaSindicato();     // TFichaSindicato: the fee into "Mensalidade"
Report::Layout comprovante();        // TComprovante: main rows are the documents; the employee from "Registro"
// The three admission memos: 0 safety (two copies), 1 tools store (two copies), 2 training centre
// (courses from the source "Cursos").
Report::Layout memo(int sector);
Report::Layout fichaAdmissao();      // TFichaAdmissao: "De", "Para", "VT" and the contribution "Ult*" set per print

// The union's monthly fee: "R$ " and 2 % of the salary at two decimals (1234.50 gives R$ 24.69).
QString unionFee(double salario);

} // namespace EmployeeDocuments
