#pragma once

#include <QString>
#include <QStringList>

// The printers the program can print to: the system's queues (CUPS) plus one built-in PDF printer
// that writes the PDF itself. Head-office rows written for the old PDF printer name "PDFCreator"
// keep working because the built-in printer answers to that name too.
namespace Printers {

// The built-in PDF printer: documents sent to it become PDF files in the user's documents folder.
inline const QString BuiltinPdfName = QStringLiteral("Tavolim PDF");
// The name a head office without a PDF printer of its own falls back to.
inline const QString LegacyPdfName = QStringLiteral("PDFCreator");

// The printer list: the built-in PDF printer first, then the system's queues in the order CUPS
// gives them.
QStringList names();

// Position of the printer `name` in names() (exact, case-sensitive; the first of equal names
// wins). "PDFCreator" finds the built-in printer unless a system queue carries that very name.
// -1 when no printer of that name is installed, an empty name included.
int indexOf(const QString &name);

// True when documents sent to `name` go to the built-in PDF printer.
bool isBuiltinPdf(const QString &name);

// The system's default queue, empty when there is none.
QString defaultPrinter();

// Sends `text` to the queue `queue` as it is (dot-matrix label printers get the bytes unchanged
// when `raw` is true; otherwise CUPS converts the text for the printer). Latin-1 bytes, the code
// page of those printers. `title` names the job. Returns false with the reason in `error`.
bool printText(const QString &queue, const QString &text, bool raw, QString *error, const QString &title = QString());

} // namespace Printers
