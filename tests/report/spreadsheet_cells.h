#pragma once

#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// The first sheet of a workbook read back by openpyxl: "sheet:<title>", then one
// "<cell> <type>:<value>" line for each cell that holds a value.
inline QStringList readCells(const QString &xlsx)
{
    QProcess p;
    p.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, openpyxl\n"
                            "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                            "print('sheet:' + ws.title)\n"
                            "for row in ws.iter_rows():\n"
                            "    for c in row:\n"
                            "        if c.value is not None:\n"
                            "            print('%s %s:%s' % (c.coordinate, type(c.value).__name__, c.value))\n"),
             xlsx});
    p.waitForFinished(60000);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (!err.isEmpty())
        qWarning().noquote() << err;
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}
