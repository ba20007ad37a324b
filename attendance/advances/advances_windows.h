#pragma once

// The advances windows the main window opens.
namespace Advances {
void registraJanelas();
}
