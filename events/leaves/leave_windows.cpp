#include "events/leaves/leave_windows.h"

#include "core/commands/command_registry.h"
#include "core/listing/listing_window.h"
#include "events/leaves/leave_listing.h"

namespace Leaves {

void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm58"),
                             [](QWidget *) { Commands::openModal<ListingWindow>(leaveListing()); });
}

} // namespace Leaves
