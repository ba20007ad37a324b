/*
 * Hands out an installed scanner, or a shared SANE one when none is set.
 */
#include "platform/scanner/scanner.h"

#include "platform/scanner/sane_scanner.h"

namespace {
Scanner *g_scanner = nullptr;
}

Scanner &Scanners::current()
{
    static SaneScanner sane;
    return g_scanner ? *g_scanner : sane;
}

void Scanners::setCurrent(Scanner *scanner)
{
    g_scanner = scanner;
}
