#pragma once

#include "platform/report/pages/document.h"

#include <QImage>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

// The one way a laid-out document reaches paper, PDF, pictures and the screen: every output
// below paints through paintPage(), so the preview shows exactly what prints.
namespace Report {

// Paints page `page` on `painter`, whose device has `dpi` dots per inch and whose origin is the
// top-left corner of the sheet.
void paintPage(QPainter &painter, const Document &doc, int page, double dpi);

// The page as a picture of `dpi` dots per inch on white.
QImage pageImage(const Document &doc, int page, double dpi);

// Writes the document as a PDF (fonts embedded) to `path`.
bool writePdf(const Document &doc, const QString &path, QString *error);

// Prints every page on `printer` (already chosen and set up). Paper and orientation follow the
// document.
bool printDocument(const Document &doc, QPrinter &printer, QString *error);

// Prints to the printer named `printerName` without a dialog: the system's queue of that name,
// or the built-in PDF printer (see pdf_printer.h) when the name is that printer's.
bool printToPrinter(const Document &doc, const QString &printerName, QString *error);

// Saves every page as a picture: the first page as `baseName` + `extension` ("jpg", "bmp", "png"),
// the second as `baseName` + "_2." + extension, the third "_3", and so on. Returns the files
// written; stops at the first failure with the reason in `error`.
QStringList savePageImages(const Document &doc, const QString &baseName, const QString &extension,
                           QString *error, double dpi = 150);

} // namespace Report
