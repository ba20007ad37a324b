#pragma once

// The payroll windows the main window opens: the sheet ("Montar planilha de
// Contabilidade") and the accounting report ("Relatório de Contabilidade").
namespace Payroll {
void registraJanelas();
}
