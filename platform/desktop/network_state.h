#pragma once

// `TForm1.ConectadoInternet`: whether the system reports a connection. A system that cannot tell
// counts as connected.
namespace Desktop {

bool conectadoInternet();

} // namespace Desktop
