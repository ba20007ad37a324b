#pragma once

#include "platform/report/pages/document.h"

#include <QString>

// The built-in PDF printer ("Tavolim PDF", also answering to "PDFCreator"): a document printed
// to it becomes a PDF file in the user's documents folder, opened with the desktop's viewer.
namespace Report::PdfPrinter {

// Writes `doc` to a new file and opens it (except inside a Batch). The name is the document's
// title, the date and time to the millisecond and a counter ("Relação de férias
// 2026-12-12 10-41-05-123 1.pdf"); an existing file is never overwritten. Returns the path, or an
// empty text with the reason in `error`.
QString print(const Document &doc, QString *error);

// Folder the files go to: the documents folder (the home folder when there is none), or the
// folder set here (an empty text goes back to the default).
QString folder();
void setFolder(const QString &path);

// While a Batch lives, files are written but not opened one by one; when the outermost Batch
// ends, the folder that received them is opened once.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;
};

} // namespace Report::PdfPrinter
