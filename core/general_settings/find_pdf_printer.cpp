/*
 * Reads one printer name from the first row by company and id, then stores it in the context
 * together with its position in the printer list.
 */
#include "core/general_settings/find_pdf_printer.h"

#include "core/context/working_context.h"
#include "core/database/connection.h"
#include "platform/dataset/statements/statement.h"
#include "platform/printing/printers.h"

#include <QVariant>

bool LocalizaImpressoraPDF(WorkingContext &ctx)
{
    Statement q(QStringLiteral("SELECT ImpressoraPDF FROM titular ORDER BY Empresa, IdTitular LIMIT 1"));
    QVariant name;
    // Unreadable head-office row: the program's own PDF printer name, as with no row.
    if (q.exec().ok() && q.next())
        name = q.value(0);
    ctx.ImpressoraPDF = name.isNull() ? Printers::LegacyPdfName : name.toString();
    ctx.IndiceImpressoraPDF = Printers::indexOf(ctx.ImpressoraPDF);
    // Position 0 is a valid printer, so only a negative index means not found.
    return ctx.IndiceImpressoraPDF >= 0;
}
