/*
 * Registers under their class names the openers that show the payroll sheet window and the
 * accounting report window as modal dialogs; the opener's widget argument goes unused.
 */
#include "attendance/payroll/payroll_windows.h"

#include "attendance/payroll/accounting_window.h"
#include "attendance/payroll/payroll_sheet_window.h"
#include "core/commands/command_registry.h"

namespace Payroll {

void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm68"), [](QWidget *) { Commands::openModal<TForm68>(); });
    Commands::registerOpener(QStringLiteral("TForm70"), [](QWidget *) { Commands::openModal<TForm70>(); });
}

} // namespace Payroll
