#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <functional>

class QIODevice;

// Turns a time clock's punch file into clock times of the employees' schedule rows: each punch
// goes to the entry, start of break, end of break or exit time of the day whose expected time
// (the employee's weekly timetable, that weekday) it falls near, within the employee's tolerance.
// A file that opens with a clock file's header is read by record type: only punch records are
// punches. The file is streamed, employees are read once, and day rows with their stored
// hour-bank differences are written in batches, each batch in one transaction. A day is written
// by one batch with all its punches: a day that later lines add to waits for the batch that reads
// them, so that a stop (an unreadable file, a refused write, a lost server) keeps what earlier
// batches wrote, every day of it whole, and says how far the import got. A file whose days recur
// far apart (lines out of date order) would make too many days wait: it is then read again once
// per period of days, each period written as a batch.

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
    qint64 unsent = 0;       // punches not written: the clerk's cancel came before their day's write
    qint64 unchanged = 0;    // punches not written: their day already holds the times they take
    qint64 unlisted = 0;     // punches not written: their employee is not in the employee list shown
    qint64 interrupted = 0;  // punches not written: the import stopped before their day's write
};

struct Result {
    Counts counts;
    bool stopped = false;   // true: the import stopped before the end of the file
    bool cancelled = false; // it stopped because the clerk asked
    QString message;        // why it stopped and what was kept, or that the file holds no punch
};

struct Options {
    // Called once the employees are read, every few thousand lines read (also while a file of
    // several batches is first read to its end, and in each reading by days), between the groups
    // of a batch's writes, every two thousand days or so within a group, every tenth of a second
    // while a group's figures or the employees' settings are waited for, after a statement of
    // the writes failed, after each batch's commit and while its log is still being written, and
    // once at the end, with the bytes and lines read so far, on the thread
    // the import runs on. False asks the import to stop: the batch being written is taken back
    // whole (a statement of it that fails meanwhile, stopped by the caller, is part of the
    // cancel); what earlier batches wrote stays, whole, with its stored differences, and the log
    // says which lines were read and not written.
    std::function<bool(qint64 bytesRead, qint64 linesRead)> progress;
    // Looked at, without a report of progress, while the import waits for the server's answer to
    // a batch's write or to its stored days read ahead, on the thread the import runs on: true
    // once the clerk asked to stop. The import then stops as when progress returns false,
    // without waiting for that answer: a statement a busy server holds up does not hold the clerk.
    std::function<bool()> stopAsked;
    // Called before each batch's commit, on the thread the import runs on: false when the clerk's
    // cancel came first (the batch is then taken back whole). After true, nothing may stop the
    // import's statements until committed() is called, the commit's outcome known.
    std::function<bool()> mayCommit;
    std::function<void()> committed;
    // Called once the outcome is known (what was written is committed, the counts are final),
    // on the thread the import runs on, before the log's lines still to come are written: the
    // lines of a batch that a cancel or a stop left unwritten (up to a whole batch of them), then
    // the message and the counts. The clerk is answered then, not once a million lines are logged.
    std::function<void(const Result &)> answered;
    // Called with the server's number of each connection the import opens beside its own (the
    // employees' settings and the days' figures are read on them), on that connection's thread
    // as it opens: a caller that stops the import's statements on a cancel stops theirs too,
    // whose outcome the import no longer needs once the cancel came.
    std::function<void(qint64 session)> sideOpened;
    // Lines held before their days are written, in one transaction: bounds memory whatever the
    // size of the file. A full batch takes on up to an eighth more lines while their date is the
    // one of its last punch, so that a file in time order is written a whole day at a time.
    int linesPerBatch = 1000000;
    // Lines read between two reports of progress.
    int linesPerProgress = 16384;
    // Employees whose days a batch writes, and whose stored differences it computes, together:
    // bounds the rows and figures held.
    int employeesPerGroup = 1000;
    // The employees the program's employee list holds (the main window's filter): a condition
    // on `registro`'s columns with its named values (by their lower-case names, as a dataset's
    // filter keeps them); empty, every employee. A punch of an
    // employee the list leaves out is not written, and its log line says so.
    QString listedCondition;
    QVariantMap listedValues;
};

// Reads `input` to its end, writing one log line per line handled into `log` (UTF-8) and, at the
// end, the counts. Times compare in minutes: expected time ± tolerance, both ends included.
Result run(QIODevice &input, QIODevice &log, const QString &connectionName = mainConnection(),
           const Options &options = {});

// The closing line of the log: the counts of the import.
QString countsLine(const Counts &counts);

// The answer to a cancel asked once the import had written its last punch.
QString cancelledTooLate();

// The server's number of the connection, by which another connection may stop its statement;
// 0 when it cannot be asked.
qint64 serverSession(const QString &connection);

} // namespace PunchImport
