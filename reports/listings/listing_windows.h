#pragma once

#include "core/listing/listing_config.h"

// The listing windows of the "Relatórios" menu and of the listings menu, each a description of
// the shared listing window.
namespace Listings {

ListingConfig employeesByCompany(); // TForm31, in the mode of context().ModoListagem
ListingConfig vacations();          // TForm39
ListingConfig dueDates();           // TForm41
ListingConfig admittedDismissed();  // TForm44
ListingConfig asoDueDates();        // TForm48
ListingConfig courses();            // TForm56
ListingConfig alimonies();          // TForm98
ListingConfig workHours();          // TForm101
ListingConfig occurrences();        // TForm80
ListingConfig timeCardLabels();     // TForm46

// Registers the openers of these windows with the main window's commands.
void registraJanelas();

} // namespace Listings
