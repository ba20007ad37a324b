/*
 * Registers the two voucher windows under the names `Commands` opens them by, each as a modal
 * window.
 */
#include "reports/vouchers/receipt_window.h"
#include "reports/vouchers/voucher_window.h"

#include "core/commands/command_registry.h"

void Vouchers::registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm47"), [](QWidget *) { Commands::openModal<TForm47>(); });
    Commands::registerOpener(QStringLiteral("TForm73"), [](QWidget *) { Commands::openModal<TForm73>(); });
}
