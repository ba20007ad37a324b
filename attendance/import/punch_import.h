#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

#include <QDate>
#include <QString>

#include <functional>

class QIODevice;

// Turns a time clock's punch file into clock times of the employees' schedule rows: each punch
// goes to the entry, start of break, end of break or exit time of the day whose expected time
// (the employee's weekly timetable, that weekday) it falls near, within the employee's tolerance.
// A file that opens with a clock file's header is read by record type: only punch records are
// punches. The file is streamed, employees are read once, and day rows with their stored
// hour-bank differences are written in batches, each batch in one transaction: a stop (an
// unreadable file, a refused write, the clerk's cancel) keeps what earlier batches wrote and says
// how far the import got.
namespace PunchImport {

struct Counts {
    qint64 read = 0;         // lines read
    qint64 written = 0;      // punches written to a schedule row
    qint64 unidentified = 0; // lines whose PIS no employee carries
    qint64 skipped = 0;      // lines without a date and a time
    qint64 refused = 0;      // lines whose date, time or PIS is no date, time or PIS
    qint64 otherRecords = 0; // records of a clock file that are not punches
    qint64 onAbsentDays = 0; // punches not written: their day is marked absent
    qint64 outside = 0;      // punches not written: outside every window of their day
    qint64 surplus = 0;      // punches not written: another punch nearer took their time
    qint64 leftOut = 0;      // punches not written: their day was cut by the clerk's cancel
};

struct Result {
    Counts counts;
    bool stopped = false;   // true: the import stopped before the end of the file
    bool cancelled = false; // it stopped because the clerk asked
    QString message;        // why it stopped and what was kept, or that the file holds no punch
};

struct Options {
    // Called every few thousand lines read and while a batch is written, with the bytes and
    // lines read so far; false asks the import to stop once the batch being written is written.
    std::function<bool(qint64 bytesRead, qint64 linesRead)> progress;
    // Lines held before their days are written, in one transaction: bounds memory whatever the
    // size of the file. A full batch takes on up to an eighth more lines while their date is the
    // one of its last punch, so that a file in time order is written a whole day at a time.
    int linesPerBatch = 1000000;
    // Lines read between two reports of progress.
    int linesPerProgress = 16384;
};

// Reads `input` to its end, writing one log line per line handled into `log` (UTF-8) and, at the
// end, the counts. Times compare in minutes: expected time ± tolerance, both ends included.
Result run(QIODevice &input, QIODevice &log, const QString &connectionName = mainConnection(),
           const Options &options = {});

// The closing line of the log: the counts of the import.
QString countsLine(const Counts &counts);

} // namespace PunchImport
