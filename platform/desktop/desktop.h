#pragma once

#include <QString>

#include <functional>

// Opening a document (a PDF, a spreadsheet, a folder) with the desktop's default program. Every
// place that hands a file to the desktop goes through here, so that tests and batch runs can keep
// the viewer from popping up.
namespace Desktop {

// Opens `path` with the desktop's default program (xdg-open). Returns false when the opener could
// not be started. Nothing is started while TAVOLIM_NO_OPEN is set in the environment or a handler
// is installed.
bool openDocument(const QString &path);

// Installs a handler that receives every path instead of the desktop (tests); an empty function
// goes back to the desktop.
void setOpenHandler(std::function<void(const QString &path)> handler);

} // namespace Desktop
