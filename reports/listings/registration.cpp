/*
 * Ties each window's id to the function that describes it, so a command can open the shared
 * listing window by id.
 */
#include "reports/listings/listing_windows.h"

#include "core/commands/command_registry.h"
#include "core/listing/listing_window.h"

void Listings::registraJanelas()
{
    const auto listing = [](const QString &id, ListingConfig (*describe)()) {
        // The description is built at each opening, not at registration; the pointer is captured
        // by copy because the opener outlives this call.
        Commands::registerOpener(id, [describe](QWidget *) { Commands::openModal<ListingWindow>(describe()); });
    };
    listing(QStringLiteral("TForm31"), employeesByCompany);
    listing(QStringLiteral("TForm39"), vacations);
    listing(QStringLiteral("TForm41"), dueDates);
    listing(QStringLiteral("TForm44"), admittedDismissed);
    listing(QStringLiteral("TForm48"), asoDueDates);
    listing(QStringLiteral("TForm56"), courses);
    listing(QStringLiteral("TForm98"), alimonies);
    listing(QStringLiteral("TForm101"), workHours);
    listing(QStringLiteral("TForm80"), occurrences);
    listing(QStringLiteral("TForm46"), timeCardLabels);
}
