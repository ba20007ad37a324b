#pragma once

// The advances windows the main window opens: the generation, the listing and the receipts.
namespace Advances {
void registraJanelas();
}
