#pragma once

#include <QByteArray>
#include <QStringList>

class QTextDocument;

// Rich text files of the kind word processors and the Windows rich-text control write, read into
// and written from a QTextDocument. Only what the program's small editor sets survives a round
// trip: fonts, sizes, bold, italic, underline, strike-out, paragraph alignment, bullets, line
// breaks and tabs. Everything else a file may hold is skipped; what a user would miss (pictures,
// tables, embedded objects) is named in the result so the editor can say so before saving over it.
namespace Rtf {

struct ReadResult {
    // False when the bytes did not begin with "{\rtf": they were read as Windows-1252 plain text.
    bool rich = true;
    // What was in the file and could not be kept, in the words the editor shows ("imagens",
    // "tabelas", "objetos").
    QStringList dropped;
    // The file ended early or was malformed (unbalanced braces, nesting beyond reason); what could
    // be read is in the document all the same.
    bool damaged = false;
};

// Replaces the document's content with what the bytes hold. Never fails: damaged input gives
// whatever text could be recovered.
ReadResult read(const QByteArray &bytes, QTextDocument &document);

// The document as rich text, in the Windows-1252 code page with \u escapes for the rest.
QByteArray write(const QTextDocument &document);

} // namespace Rtf
