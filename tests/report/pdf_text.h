#pragma once

#include "platform/report/pages/document.h"
#include "platform/report/pages/render.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The text poppler reads from a PDF, laid out as on the page ("-layout"), pages separated by
// form feeds.
inline QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString documentText(const Report::Document &doc, const QTemporaryDir &dir, const QString &name = QStringLiteral("doc"))
{
    const QString path = dir.filePath(name + QStringLiteral(".pdf"));
    QString error;
    if (!Report::writePdf(doc, path, &error))
        return QStringLiteral("<no pdf: ") + error + QLatin1Char('>');
    return pdfText(path);
}

// Lines of the text with the runs of blanks between words squeezed to one.
inline QStringList squeezedLines(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(QLatin1Char('\n')))
        out << line.simplified();
    return out;
}

#include <QMap>
#include <QRegularExpression>

// Right edge (points) of the last word of each text line of the first page, by line top.
inline QMap<int, double> pdfLineRightEdges(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"));
    QMap<int, double> edges;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const int top = qRound(m.captured(2).toDouble());
        edges[top] = std::max(edges.value(top), m.captured(3).toDouble());
    }
    return edges;
}
