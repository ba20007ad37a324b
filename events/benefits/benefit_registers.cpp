/*
 * Supplies the two one-column registers of benefits and ties the four benefit windows to their
 * command names. Both registers come from one helper and differ in texts, dataset, field and
 * width. `registraJanelas` has to run before a command or a button of the benefit form asks for
 * one of these names.
 */
#include "events/benefits/benefit_registers.h"

#include "core/commands/command_registry.h"
#include "core/listing/listing_window.h"
#include "employees/registers/register_opener.h"
#include "events/benefits/benefit_form.h"
#include "events/benefits/benefit_listing.h"
#include "events/forms/event_form.h"

namespace Benefits {

namespace {

// Renaming or deleting a contract or a type leaves the benefits that name it as they are.
RegisterConfig oneColumn(const char *className, const char *caption, const char *heading, const char *dataset,
                         const char *field, int width)
{
    RegisterConfig c;
    // Class, dataset and field names are plain ASCII, so Latin-1 is enough. Captions and headings
    // carry accents in UTF-8 and would come out garbled if read as Latin-1.
    c.className = QString::fromLatin1(className);
    c.caption = QString::fromUtf8(caption);
    c.heading = QString::fromUtf8(heading);
    c.dataset = QString::fromLatin1(dataset);
    RegisterField f;
    // The one field serves as label, grid column and key alike.
    f.label = QString::fromLatin1(field);
    f.field = f.label;
    f.width = width;
    c.fields = {f};
    c.grid = {{f.field, {}}};
    c.keyField = f.field;
    c.closingPosts = true;
    return c;
}

} // namespace

RegisterConfig contractRegister()
{
    return oneColumn("TForm87", "Cadastra Contrato de Benefícios", "Cadastramento de Contrato de Benefício",
                     "TblContratoBene", "Contrato", 20);
}

RegisterConfig typeRegister()
{
    return oneColumn("TForm88", "Cadastra Tipo de Benefício", "Cadastramento de Tipo de Benefício", "TblTipoBeneficio",
                     "Tipo", 50);
}

void registraJanelas()
{
    // The configuration is built inside the opener, so each opening starts from a fresh one.
    Commands::registerOpener(QStringLiteral("TForm87"), [](QWidget *) { Registers::openRegister(contractRegister()); });
    Commands::registerOpener(QStringLiteral("TForm88"), [](QWidget *) { Registers::openRegister(typeRegister()); });
    Commands::registerOpener(QStringLiteral("TForm85"), [](QWidget *) { Commands::openModal<EventForm>(benefitForm()); });
    Commands::registerOpener(QStringLiteral("TForm86"),
                             [](QWidget *) { Commands::openModal<ListingWindow>(benefitListing()); });
}

} // namespace Benefits
