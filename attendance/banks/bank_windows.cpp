/*
 * Registers under the name "TForm90" an opener that runs the bank sheet dialog modally.
 */
#include "attendance/banks/bank_windows.h"

#include "attendance/banks/bank_window.h"
#include "core/commands/command_registry.h"

namespace BankSheet {

void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm90"), [](QWidget *) { Commands::openModal<TForm90>(); });
}

} // namespace BankSheet
