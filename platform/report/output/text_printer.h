#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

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
// the print job (and the file, on a PDF printer). No lines: nothing is sent, and that is no error.
bool print(const QStringList &lines, Kind kind, const QString &printerName, QString *error,
           const QString &title = QStringLiteral("Etiquetas"));

// What the user picks before a direct print: the kind of printer and the printer itself.
struct Choice {
    Kind kind = Kind::Canvas;
    QString printer;
};

// Asks the user for the kind of printer (an ordinary printer used as a text canvas, or a
// dot-matrix printer) and the printer (the system's default offered first). False when the user
// cancels; `choice` then keeps what it held.
bool choose(Choice &choice, QWidget *parent = nullptr);

// Tests install a handler that answers choose() instead of the window (nothing blocks); an empty
// function goes back to the window.
void setChooser(std::function<bool(Choice &choice)> handler);

} // namespace Report::TextPrinter
