#include "attendance/payroll/payroll_windows.h"

#include "attendance/payroll/payroll_sheet_window.h"
#include "core/commands/command_registry.h"

namespace Payroll {

void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm68"), [](QWidget *) { Commands::openModal<TForm68>(); });
}

} // namespace Payroll
