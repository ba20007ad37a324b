#pragma once

#include <QString>
#include <QStringList>

// The direct text printer of the label windows: lines of plain text sent to a printer either
// painted on an ordinary printer's page as on a text canvas, or as raw text to a dot-matrix
// printer's queue.
namespace Report::TextPrinter {

enum class Kind {
    Canvas,    // an ordinary printer: Courier New 10 pt, 119 columns, 72 lines a page, no margins
    DotMatrix, // raw text (draft font, 10 cpi, 6 lpi: 80 columns, 66 lines), no page breaks added
};

// Prints `lines` on `printerName` (a system queue; for Canvas also the built-in PDF printer).
// Each line ends with a line break; a line beginning with "\f" starts a new page. `title` names
// the print job (and the file, on a PDF printer).
bool print(const QStringList &lines, Kind kind, const QString &printerName, QString *error,
           const QString &title = QStringLiteral("Etiquetas"));

} // namespace Report::TextPrinter
