#pragma once

#include <QString>

class QWidget;

// `TForm1.ExecFile`: opens a file with the program the desktop associates with it (xdg-open).
namespace Desktop {

// Whose table of failure messages is shown: the main window's (in English, as it always showed
// them) or the loan-agreement editor's (the same failures in Portuguese).
enum class ExecFileTexts { MainWindow, LoanAgreement };

// The message shown for a failure code of the table below; empty for other codes.
QString execFileMessage(int code, ExecFileTexts texts = ExecFileTexts::MainWindow);

// Checks what can be checked at once (missing file or folder, no read access) and then hands the
// file to the desktop's opener without waiting for it. A failure shows one message, chosen by
// its code, in the table `texts`; the opener's own failure is reported when it ends. A blank path
// names no file (code 2). Returns the code found at once (0 when the file was handed over).
int execFile(const QString &path, QWidget *parent = nullptr, ExecFileTexts texts = ExecFileTexts::MainWindow);

// The code of the table for an exit status of xdg-open (0 for success and unknown statuses).
int codeForOpenerExit(int exitStatus);

} // namespace Desktop
