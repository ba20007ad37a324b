#pragma once

#include "platform/dataset/db_error.h"

#include <QDate>
#include <QString>

class QIODevice;

// Turns a time clock's punch file into clock times of the employees' schedule rows: each punch
// goes to the entry, start of break, end of break and exit times of the day whose expected time
// (the employee's weekly timetable, that weekday) it falls near, within the employee's tolerance.
// The file is streamed, employees are read once, and day rows with their stored hour-bank
// differences are written in batches, each batch in one transaction: a stop (an unreadable file,
// a refused write) keeps what earlier batches wrote and says how far the import got.
namespace PunchImport {

struct Counts {
    qint64 read = 0;         // lines read
    qint64 written = 0;      // punches written to a schedule row
    qint64 unidentified = 0; // lines whose PIS no employee carries
    qint64 skipped = 0;      // lines without a date and a time
};

struct Result {
    Counts counts;
    bool stopped = false; // true: the import stopped before the end of the file
    QString message;      // why it stopped, and how far it got
};

// Reads `input` to its end, writing one log line per line handled into `log` (UTF-8) and, at the
// end, the counts. Times compare in minutes: expected time ± tolerance, both ends included.
Result run(QIODevice &input, QIODevice &log, const QString &connectionName = QStringLiteral("tavolim"));

// The closing line of the log: the counts of the import.
QString countsLine(const Counts &counts);

// The window of one expected time: `expected` ("HH:MM", `fallback` minutes when it does not
// read) ± `tolerance` ("HH:MM"; 60 minutes when it does not read or reads 00:00).
bool takes(const QString &expected, int fallback, const QString &tolerance, int punchMinutes);

} // namespace PunchImport
