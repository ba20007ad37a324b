/*
 * Leaves the printer's name and list position in the shared working context and answers from that
 * position.
 */
#include "output/pdf_printer_lookup.h"

#include "context/working_context.h"
#include "database/connection.h"
#include "printing/printers.h"

#include <QSqlQuery>

bool LocalizaImpressoraPDF()
{
    WorkingContext &c = context();
    c.IndiceImpressoraPDF = -1;
    QVariant name;
    QSqlQuery q(Connection::main());
    if (q.exec(QStringLiteral("select ImpressoraPDF from titular limit 1")) && q.next())
        name = q.value(0);
    // A failed query, a table without rows and a null column all leave `name` null and end in the
    // legacy name.
    c.ImpressoraPDF = name.isNull() ? Printers::LegacyPdfName : name.toString();
    c.IndiceImpressoraPDF = Printers::indexOf(c.ImpressoraPDF);
    return c.IndiceImpressoraPDF >= 0;
}
