#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// The Windows-1252 code page: the 8-bit text of the program's files ("Rure.ini", "Configura.cfg",
// "VersaoFTP.ini"), of rich text files that name it with \ansicpg1252, and what the database's
// latin1 columns hold. Qt's own converters offer only Latin-1, which differs exactly in 0x80-0x9F
// (the euro sign, typographic quotes and dashes). Five bytes there (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// name no character: read, they give the C1 control of the same value, as Windows reads them.
namespace Cp1252 {

QChar toUnicode(unsigned char byte);

// The byte of a character the code page defines, or -1 (the five controls above included: they
// are no character a text may carry).
int fromUnicode(QChar c);

// A file's bytes read, and a text written back: the five controls above become their bytes again,
// so that a file read and written keeps them; other characters the code page cannot hold become '?'.
QString decode(const QByteArray &bytes);
QByteArray encode(const QString &text);

// `text` in capitals as the searches compare it: a letter whose capital the code page holds
// becomes it ("ž" "Ž", "ÿ" "Ÿ"), any other stays as typed ("µ" has only a Greek capital, "ß" only
// "SS"), so a search never sends a character the column cannot be compared with.
QString upper(const QString &text);

// The SQL expression of the latin1 `column` in the capitals upper() gives. The server's UPPER
// keeps "š", "œ", "ž" and "ÿ" as they are and its collation holds them apart from their capitals:
// a search compares this with upper() of what was typed, and finds a name whatever the case of
// any of its letters.
QString upperSql(const QString &column);

// True when `text` holds a letter the server compares apart from its other case (above).
bool hasUnfoldedLetter(const QString &text);

} // namespace Cp1252
