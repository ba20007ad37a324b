/*
 * Sends plain text lines to a printer: as raw text to a dot-matrix queue, or else laid out as a
 * document and painted.
 */
#include "report/text_printer.h"

#include "report/render.h"

#include "printing/printers.h"

namespace Report::TextPrinter {

bool print(const QStringList &lines, Kind kind, const QString &printerName, QString *error, const QString &title)
{
    if (kind == Kind::DotMatrix) {
        QString text;
        for (const QString &line : lines)
            text += line + QStringLiteral("\r\n");
        return Printers::printText(printerName, text, true, error, title);
    }
    PageSetup page;
    page.left = page.top = page.right = page.bottom = 0;
    QStringList cut;
    // A leading form feed takes up no column, so such a line keeps 120 characters: the mark and
    // 119 more.
    for (const QString &line : lines)
        cut << line.left(119 + (line.startsWith(QLatin1Char('\f')) ? 1 : 0));
    Document doc = textDocument(cut, page, 72, Font{QStringLiteral("Courier New"), 10});
    doc.title = title;
    return printToPrinter(doc, printerName, error);
}

} // namespace Report::TextPrinter
