/*
 * Takes the PDF printer's name from the first `titular` row, leaves it and its index in the
 * context, and reports whether that index is non-negative.
 */
#include "core/general_settings/pdf_printer.h"

#include "core/context/working_context.h"
#include "core/database/connection.h"
#include "platform/printing/printers.h"

#include <QSqlQuery>
#include <QVariant>

bool LocalizaImpressoraPDF(WorkingContext &ctx)
{
    QSqlQuery q(Connection::main());
    QVariant name;
    if (q.exec(QStringLiteral("SELECT ImpressoraPDF FROM titular ORDER BY Empresa, IdTitular LIMIT 1")) && q.next())
        name = q.value(0);
    // A failed query, an empty table and a NULL column all end here.
    ctx.ImpressoraPDF = name.isNull() ? Printers::LegacyPdfName : name.toString();
    ctx.IndiceImpressoraPDF = Printers::indexOf(ctx.ImpressoraPDF);
    return ctx.IndiceImpressoraPDF >= 0;
}
