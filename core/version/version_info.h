#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// The program's version block: ten keys embedded in the program file (ELF section
// ".tavolim_version", "key=value" texts each ended by a zero byte), readable from any file, so
// that the update can read a downloaded program too.
namespace VersionInfo {

inline const char *SectionName = ".tavolim_version";

// The ten keys, in their order.
QStringList keys();

// The block of the running program (keeps it linked in).
QByteArray embeddedBlock();

// The keys of the block of `file`; empty when the file is missing or has no block.
QMap<QString, QString> readFile(const QString &file);
// Parses a block's bytes.
QMap<QString, QString> parseBlock(const QByteArray &block);

// `TForm1.VerificaVersaoArquivo`: the value of `key` in `file`'s block; empty when the file or the
// key is missing; "?????" for a key that is not one of the ten.
QString VerificaVersaoArquivo(const QString &file, const QString &key);

// Compares two version texts part by part as numbers ("5.1.0.0" is newer than "5.0.10.0");
// missing parts count as 0, a part that is not a number as 0. <0, 0, >0.
int compare(const QString &a, const QString &b);

} // namespace VersionInfo
