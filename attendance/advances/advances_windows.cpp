/*
 * Ties three class names to functions that open their windows modally, so a command can open them
 * by name. TForm67 has no class here: it is a ListingWindow given a fresh listingConfig() at each
 * opening.
 */
#include "attendance/advances/advances_windows.h"

#include "attendance/advances/advance_receipts.h"
#include "attendance/advances/advances_listing.h"
#include "attendance/advances/advances_window.h"
#include "core/commands/command_registry.h"
#include "core/listing/listing_window.h"

namespace Advances {

void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm66"), [](QWidget *) { Commands::openModal<TForm66>(); });
    Commands::registerOpener(QStringLiteral("TForm67"), [](QWidget *) { Commands::openModal<ListingWindow>(listingConfig()); });
    Commands::registerOpener(QStringLiteral("TForm100"), [](QWidget *) { Commands::openModal<TForm100>(); });
}

} // namespace Advances
