#pragma once

#include "platform/rtf/rtf.h"

#include <QString>

class QTextDocument;

// The loan agreement's file on disk: rich text by default, whatever name the clerk gives it.
namespace AgreementFile {

// The name a first save gives the file: ".rtf" is added unless the name already ends in a dot and
// three characters ("termo.txt" stays, "contrato" and "termo.docx" get ".rtf").
QString withExtension(const QString &chosen);

struct Loaded {
    bool ok = false;
    QString error; // why the file could not be read
    Rtf::ReadResult content;
};

// Reads the file into the document; a file that cannot be read leaves the document empty.
Loaded load(const QString &path, QTextDocument &document);

// Writes the document as rich text for `page` (the sheet the opened file had), replacing the file
// only once all of it was written.
bool save(const QString &path, const QTextDocument &document, const Rtf::Page &page, QString *error);

// "imagens, tabelas e objetos": what a read could not keep, for the editor's messages.
QString listOfDropped(const QStringList &dropped);

} // namespace AgreementFile
