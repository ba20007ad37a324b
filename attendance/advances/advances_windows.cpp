#include "attendance/advances/advances_windows.h"

#include "attendance/advances/advances_window.h"
#include "core/commands/command_registry.h"

namespace Advances {

void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm66"), [](QWidget *) { Commands::openModal<TForm66>(); });
}

} // namespace Advances
