#pragma once

#include "core/output/report_output.h"
#include "platform/report/engine/data_source.h"

#include <memory>

class QWidget;

// Printing the forms and memos for the employee row of employee_row.h: each fills its print-time
// texts and goes to the chosen output. True when it was output.
namespace EmployeeDocuments {

enum class Form { ValeTransporte, DeclaraNaoVale, FichaSindicato, Comprovante, MemoSeguranca, MemoFerramenta, MemoTreinamento };

bool printForm(Form form, const std::shared_ptr<Report::TableSource> &employee, OutputKind kind, QWidget *parent);

// The admission form with its sender and recipient; its "ÚLT. CONTR. SINDICAL" is the employee's
// contribution with the latest `DataGuia` (ties: the last entered).
bool printAdmissionForm(const std::shared_ptr<Report::TableSource> &employee, const QString &remetente,
                        const QString &destinatario, OutputKind kind, QWidget *parent);

} // namespace EmployeeDocuments
