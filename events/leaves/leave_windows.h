#pragma once

// Makes the main window's commands reach the leave windows ("TForm58").
namespace Leaves {

void registraJanelas();

} // namespace Leaves
