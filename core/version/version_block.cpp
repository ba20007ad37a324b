#include "version/version_info.h"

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

QByteArray embeddedBlock()
{
    return QByteArray(Block, sizeof(Block));
}

} // namespace VersionInfo
