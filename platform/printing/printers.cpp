/*
 * Lists the printers and hands text jobs to the system's lp command. The built-in PDF printer sits
 * at position 0, ahead of the queues Qt reports, and the list is read anew on each call, so a
 * position holds only while the queues stay the same. printText runs lp as a child process and
 * blocks until it ends or times out.
 */
#include "platform/printing/printers.h"

#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

namespace Printers {

QStringList names()
{
    QStringList list{BuiltinPdfName};
    list += QPrinterInfo::availablePrinterNames();
    return list;
}

int indexOf(const QString &name)
{
    if (name.isEmpty())
        return -1;
    const QStringList list = names();
    // The real list is searched first, so a queue that is itself called "PDFCreator" wins over the
    // built-in printer; isBuiltinPdf follows the same order.
    const int at = list.indexOf(name);
    if (at >= 0)
        return at;
    if (name == LegacyPdfName)
        return 0;
    return -1;
}

bool isBuiltinPdf(const QString &name)
{
    if (name == BuiltinPdfName)
        return true;
    return name == LegacyPdfName && !QPrinterInfo::availablePrinterNames().contains(LegacyPdfName);
}

QString defaultPrinter()
{
    return QPrinterInfo::defaultPrinterName();
}

bool printText(const QString &queue, const QString &text, bool raw, QString *error, const QString &title)
{
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) {
        if (error)
            *error = QStringLiteral("O comando lp não está instalado.");
        return false;
    }
    QStringList args{QStringLiteral("-d"), queue};
    if (raw)
        args << QStringLiteral("-o") << QStringLiteral("raw");
    if (!title.isEmpty())
        args << QStringLiteral("-t") << title;
    QProcess process;
    process.start(lp, args);
    if (!process.waitForStarted(10000)) {
        if (error)
            *error = process.errorString();
        return false;
    }
    process.write(text.toLatin1());
    // lp reads the job from standard input until it ends; without this close it would wait until
    // the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        process.kill();
        // Gives the killed process time to end before the QProcess is destroyed.
        process.waitForFinished(1000);
        if (error)
            *error = QStringLiteral("A impressora não respondeu.");
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

} // namespace Printers
