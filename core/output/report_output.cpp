/*
 * Runs a report in two steps: build() lays it out into a document, which is then previewed or sent
 * to a printer. The overloads taking a Run build first and pass the document on, stopping with
 * false if that fails. The functions nest, so one output may mark its end several times; each mark
 * restarts the click interval, and the last one counts.
 */
#include "core/output/report_output.h"

#include "core/output/hourglass.h"
#include "core/output/listing_filter.h"
#include "core/output/output_clicks.h"

#include "core/context/working_context.h"
#include "platform/base/dialogs.h"
#include "platform/printing/printers.h"
#include "platform/report/output/preview.h"
#include "platform/report/pages/render.h"

namespace ReportOutput {
namespace {

// The end of an output, however the function leaves.
struct Ending {
    QWidget *parent;
    ~Ending() { OutputClicks::ended(parent); }
};

} // namespace

bool build(Report::Run &run, Report::Document &doc, QWidget *parent)
{
    // Declared first, so it is destroyed last: the click interval starts after the warning below
    // has been closed.
    const Ending ending{parent};
    QString why;
    bool built = false;
    {
        // The inner scope restores the pointer before a warning can open.
        Hourglass wait;
        built = run.build(doc, &why);
    }
    if (built)
        return true;
    Dialogs::warning(listingFailureMessage(why), parent);
    return false;
}

bool print(const Report::Document &doc, OutputKind kind, QWidget *parent)
{
    const Ending ending{parent};
    if (kind == OutputKind::Screen) {
        Report::Preview::show(doc, Report::Preview::Mode::Preview, parent);
        return true;
    }
    return printTo(doc, context().ImpressoraPDF, parent);
}

bool print(Report::Run &run, OutputKind kind, QWidget *parent)
{
    Report::Document doc;
    if (!build(run, doc, parent))
        return false;
    return print(doc, kind, parent);
}

bool previewThenPrint(Report::Run &run, QWidget *parent)
{
    // build() marks an end of its own before the preview opens; this one marks it again once
    // show() has returned.
    const Ending ending{parent};
    Report::Document doc;
    if (!build(run, doc, parent))
        return false;
    Report::Preview::show(doc, Report::Preview::Mode::PreviewThenPrint, parent);
    return true;
}

bool printTo(const Report::Document &doc, const QString &printerName, QWidget *parent)
{
    const Ending ending{parent};
    QString why;
    if (Report::printToPrinter(doc, printerName, &why))
        return true;
    Dialogs::warning(why, parent);
    return false;
}

bool printTo(Report::Run &run, const QString &printerName, QWidget *parent)
{
    Report::Document doc;
    if (!build(run, doc, parent))
        return false;
    return printTo(doc, printerName, parent);
}

bool printToDefault(Report::Run &run, QWidget *parent)
{
    // Checked before the layout, so without a printer the report's rows are not read at all.
    const QString printer = Printers::defaultPrinter();
    if (printer.isEmpty()) {
        Dialogs::warning(QStringLiteral("Nenhuma impressora padrão está instalada."), parent);
        return false;
    }
    return printTo(run, printer, parent);
}

bool pdfAvailable()
{
    // Index 0 is a valid printer; a negative index means none.
    return context().IndiceImpressoraPDF >= 0;
}

} // namespace ReportOutput
