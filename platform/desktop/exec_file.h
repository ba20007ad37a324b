#pragma once

#include <QString>

class QWidget;

// `TForm1.ExecFile`: opens a file with the program the desktop associates with it (xdg-open).
namespace Desktop {

// The message shown for a failure code of the table below; empty for other codes.
QString execFileMessage(int code);

// Checks what can be checked at once (missing file or folder, no read access) and then hands the
// file to the desktop's opener without waiting for it. A failure shows one message, chosen by
// its code; the opener's own failure is reported when it ends. A blank path
// names no file (code 2). Returns the code found at once (0 when the file was handed over).
int execFile(const QString &path, QWidget *parent = nullptr);

// The code of the table for an exit status of xdg-open (0 for success and unknown statuses).
int codeForOpenerExit(int exitStatus);

} // namespace Desktop
