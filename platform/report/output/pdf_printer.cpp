/*
 * Turns a document into a PDF file in the chosen or default folder, then opens the file at once
 * or, inside a Batch, leaves that to the end of the outermost Batch, which opens the folder. The
 * folder choice, batch depth and counters are process-wide variables without a lock, so calls must
 * not overlap between threads. A Batch has to exist before the first print it is meant to keep
 * quiet.
 */
#include "platform/report/output/pdf_printer.h"

#include "platform/report/pages/render.h"

#include "platform/base/clock.h"
#include "platform/desktop/desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace Report::PdfPrinter {

namespace {

QString &chosenFolder()
{
    static QString f;
    return f;
}

int batchDepth = 0;
int batchFiles = 0;
int counter = 0;

QString safeTitle(const QString &title)
{
    QString t = title.simplified();
    t.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral("-"));
    if (t.isEmpty())
        t = QStringLiteral("Relatório");
    return t.left(120);
}

} // namespace

QString folder()
{
    if (!chosenFolder().isEmpty())
        return chosenFolder();
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty() || !QDir().mkpath(docs))
        docs = QDir::homePath();
    return docs;
}

void setFolder(const QString &path)
{
    chosenFolder() = path;
}

QString print(const Document &doc, QString *error)
{
    const QString dir = folder();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("A pasta %1 não pôde ser criada.").arg(dir);
        return QString();
    }
    const QString stamp = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss-zzz"));
    QString path;
    // The counter is not reset between prints, so two prints in the same millisecond differ, as in
    // "1.pdf" and "2.pdf".
    do {
        ++counter;
        path = QDir(dir).filePath(QStringLiteral("%1 %2 %3.pdf").arg(safeTitle(doc.title), stamp).arg(counter));
    } while (QFileInfo::exists(path));
    if (!writePdf(doc, path, error))
        return QString();
    if (batchDepth > 0)
        ++batchFiles;
    else
        Desktop::openDocument(path);
    return path;
}

Batch::Batch()
{
    // An inner Batch leaves the count alone, so files written before it still open the folder at
    // the end.
    if (batchDepth++ == 0)
        batchFiles = 0;
}

Batch::~Batch()
{
    if (--batchDepth == 0 && batchFiles > 0)
        Desktop::openDocument(folder());
}

} // namespace Report::PdfPrinter
