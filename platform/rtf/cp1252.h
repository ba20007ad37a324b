#pragma once

#include <QChar>

// The Windows-1252 code page, which rich text files name with \ansicpg1252 and which plain text
// files of the Windows desktop use. Qt's own converters offer only Latin-1, which differs exactly
// in 0x80-0x9F (the euro sign, typographic quotes and dashes).
namespace Cp1252 {

QChar toUnicode(unsigned char byte);

// The byte for a character, or -1 when the code page has none.
int fromUnicode(QChar c);

} // namespace Cp1252
