#pragma once

#include <QByteArray>
#include <QStringList>

class QTextDocument;

// Rich text files of the kind word processors and the Windows rich-text control write, read into
// and written from a QTextDocument. Only what the program's small editor sets survives a round
// trip: the sheet's size and margins, fonts, sizes, bold, italic, underline, strike-out, paragraph
// alignment and spacing, bullets, line breaks and tabs. Everything else a file may hold is skipped; what a user would miss (pictures,
// tables, embedded objects) is named in the result so the editor can say so before saving over it.
namespace Rtf {

// The sheet a file was laid out for, in twips (1/1440 inch); 0 where the file did not say.
struct Page {
    int width = 0, height = 0;
    int left = 0, right = 0, top = 0, bottom = 0;
    bool landscape = false;
};

// A4, which a file without a sheet of its own is written for (a word processor would otherwise
// take its own default, often Letter).
inline constexpr Page A4{11906, 16838};

struct ReadResult {
    // False when the bytes did not begin with "{\rtf": they were read as Windows-1252 plain text.
    bool rich = true;
    // What was in the file and could not be kept, in the words the editor shows ("imagens",
    // "tabelas", "objetos").
    QStringList dropped;
    // The file ended early or was malformed (unbalanced braces, nesting beyond reason); what could
    // be read is in the document all the same.
    bool damaged = false;
    Page page; // written back by write() so that the file keeps its sheet
};

// Replaces the document's content with what the bytes hold. Never fails: damaged input gives
// whatever text could be recovered.
ReadResult read(const QByteArray &bytes, QTextDocument &document);

// The document as rich text, in the Windows-1252 code page with \u escapes for the rest, laid out
// for `page` (its zero measures left to the reader), with the paragraphs' spacing, indents and bullets.
QByteArray write(const QTextDocument &document, const Page &page = A4);

} // namespace Rtf
