/*
 * Opens register windows modally, from a configuration or by name, and registers an opener for
 * each reference register.
 */
#include "employees/registers/register_opener.h"

#include "employees/registers/register_window.h"

#include <memory>

namespace Registers {

void openRegister(const RegisterConfig &config, QWidget *parent)
{
    // exec() returns only when the window closes, and the unique_ptr then destroys it.
    auto window = std::make_unique<RegisterWindow>(config, parent);
    window->exec();
}

bool openReferenceRegister(const QString &className, QWidget *parent)
{
    const RegisterConfig *config = referenceRegister(className);
    if (!config)
        return false;
    openRegister(*config, parent);
    return true;
}

} // namespace Registers

#include "core/commands/command_registry.h"

namespace Registers {

void registraJanelas()
{
    // The name is captured by value because the opener outlives this loop.
    for (const QString &name : referenceRegisterNames())
        Commands::registerOpener(name, [name](QWidget *) { openReferenceRegister(name); });
}

} // namespace Registers
