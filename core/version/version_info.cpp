/*
 * Reads version values out of a program file without running it, and compares version texts.
 * VerificaVersaoArquivo() goes through readFile(), where elfSection() finds the named section's
 * bytes and parseBlock() turns them into a map. A file that cannot be read or does not have the
 * expected layout ends as an empty map and so an empty value, not as an error.
 */
#include "core/version/version_info.h"

#include <QFile>

#include <cstring>
#include <elf.h>

#ifndef TAVOLIM_FILE_VERSION
#define TAVOLIM_FILE_VERSION "0.0.0.0"
#endif
#ifndef TAVOLIM_PRODUCT_VERSION
#define TAVOLIM_PRODUCT_VERSION "0.0.0"
#endif

namespace {

// Kept in its own section so that the program file can be read without running it.
__attribute__((section(".tavolim_version"), used)) const char Block[] =
    "CompanyName=Tavolim Sistemas\0"
    "FileDescription=Tavolim - Departamento Pessoal\0"
    "FileVersion=" TAVOLIM_FILE_VERSION "\0"
    "InternalName=tavolim\0"
    "LegalCopyright=Tavolim Sistemas\0"
    "LegalTradeMarks=Tavolim\0"
    "OriginalFilename=tavolim\0"
    "ProductName=Tavolim\0"
    "ProductVersion=" TAVOLIM_PRODUCT_VERSION "\0"
    "Comments=\0";

} // namespace

namespace VersionInfo {
namespace {

// A short read counts as failure, so `out` may be used only after true.
template <typename T>
bool readAt(QFile &file, quint64 offset, T *out)
{
    return file.seek(qint64(offset)) && file.read(reinterpret_cast<char *>(out), sizeof(T)) == qint64(sizeof(T));
}

// The bytes of the named section of a 64-bit little-endian ELF file (the platform's own).
QByteArray elfSection(const QString &path, const char *wanted)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const quint64 size = quint64(file.size());
    Elf64_Ehdr eh;
    // The section table must lie inside the file. The offset is tested first so that the
    // subtraction cannot wrap: with offset 900 in a 1000-byte file, one 64-byte header fits and
    // two do not.
    if (!readAt(file, 0, &eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64
        || eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0
        || eh.e_shstrndx >= eh.e_shnum || eh.e_shoff > size
        || quint64(eh.e_shnum) * sizeof(Elf64_Shdr) > size - eh.e_shoff)
        return {};
    Elf64_Shdr names;
    // The name table gets the same bounds test, plus a 16 MiB cap on what is read into memory.
    if (!readAt(file, eh.e_shoff + quint64(eh.e_shstrndx) * sizeof(Elf64_Shdr), &names) || names.sh_offset > size
        || names.sh_size > size - names.sh_offset || names.sh_size > 16 * 1024 * 1024)
        return {};
    file.seek(qint64(names.sh_offset));
    const QByteArray strings = file.read(qint64(names.sh_size));
    for (quint16 i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh;
        if (!readAt(file, eh.e_shoff + quint64(i) * sizeof(Elf64_Shdr), &sh))
            return {};
        // A name offset past the table is skipped. Inside it strcmp() stops at the latest at the
        // zero byte QByteArray keeps after its data.
        if (sh.sh_name >= quint64(strings.size()))
            continue;
        if (std::strcmp(strings.constData() + sh.sh_name, wanted) != 0)
            continue;
        // A SHT_NOBITS section occupies no bytes in the file, so there is nothing to read.
        if (sh.sh_type == SHT_NOBITS || sh.sh_offset > size || sh.sh_size > size - sh.sh_offset
            || sh.sh_size > 64 * 1024)
            return {};
        file.seek(qint64(sh.sh_offset));
        return file.read(qint64(sh.sh_size));
    }
    return {};
}

} // namespace

QByteArray embeddedBlock()
{
    return QByteArray(Block, sizeof(Block));
}

QStringList keys()
{
    return {QStringLiteral("CompanyName"),     QStringLiteral("FileDescription"), QStringLiteral("FileVersion"),
            QStringLiteral("InternalName"),    QStringLiteral("LegalCopyright"),  QStringLiteral("LegalTradeMarks"),
            QStringLiteral("OriginalFilename"), QStringLiteral("ProductName"),    QStringLiteral("ProductVersion"),
            QStringLiteral("Comments")};
}

QMap<QString, QString> parseBlock(const QByteArray &block)
{
    QMap<QString, QString> values;
    for (const QByteArray &item : block.split('\0')) {
        const qsizetype eq = item.indexOf('=');
        // Skips texts without a key, among them the empty pieces after the block's final zero
        // bytes.
        if (eq <= 0)
            continue;
        const QString key = QString::fromUtf8(item.left(eq));
        // The first "=" divides the text: "FileVersion=5.1" splits at 11, and later "=" signs stay
        // in the value. The first of repeated keys wins.
        if (keys().contains(key) && !values.contains(key))
            values.insert(key, QString::fromUtf8(item.mid(eq + 1)));
    }
    return values;
}

QMap<QString, QString> readFile(const QString &file)
{
    return parseBlock(elfSection(file, SectionName));
}

QString VerificaVersaoArquivo(const QString &file, const QString &key)
{
    if (!keys().contains(key))
        return QStringLiteral("?????");
    return readFile(file).value(key);
}

int compare(const QString &a, const QString &b)
{
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const qulonglong x = i < pa.size() ? pa[i].trimmed().toULongLong() : 0;
        const qulonglong y = i < pb.size() ? pb[i].trimmed().toULongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace VersionInfo
