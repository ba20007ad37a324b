#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit code page of the program's text files ("Rure.ini", "Configura.cfg", "VersaoFTP.ini").
namespace Cp1252 {

QString decode(const QByteArray &bytes);
// Characters the code page cannot hold become '?'.
QByteArray encode(const QString &text);

} // namespace Cp1252
