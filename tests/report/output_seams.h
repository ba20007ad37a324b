#pragma once

#include "platform/base/clock.h"
#include "platform/desktop/desktop.h"
#include "platform/report/output/pdf_printer.h"
#include "platform/report/output/preview.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// A case of printed output runs on a fixed clock, writes its PDFs under `folder`, and collects in
// `opened` what the desktop would have opened, so that no viewer starts during the tests.
inline void captureOutput(const QDateTime &now, const QString &folder, QStringList *opened)
{
    Clock::setFixed(now);
    opened->clear();
    Desktop::setOpenHandler([opened](const QString &path) { *opened << path; });
    Report::PdfPrinter::setFolder(folder);
}

// After the case: the real clock, desktop, preview and PDF folder again.
inline void releaseOutput()
{
    Clock::reset();
    Desktop::setOpenHandler({});
    Report::Preview::setHandler({});
    Report::PdfPrinter::setFolder(QString());
}
