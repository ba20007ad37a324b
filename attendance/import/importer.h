#pragma once

// One punch import's work, shared by the files of its roles: the lines and employees
// (punch_import.cpp), the stored days (import_stored_days.cpp), the writes (import_writes.cpp)
// and the log (import_batch_log.cpp).

#include "attendance/import/beside_work.h"
#include "attendance/import/import_log.h"
#include "attendance/import/pis_table.h"
#include "attendance/import/punch_import.h"
#include "attendance/import/punch_line.h"
#include "attendance/import/punch_reader.h"
#include "attendance/import/punch_slots.h"
#include "attendance/schedule/day_store.h"
#include "attendance/schedule/side_calculation.h"
#include "platform/dataset/connections/side_connection.h"
#include "platform/dataset/statements/array_statement.h"
#include "platform/dataset/statements/sent_reads.h"
#include "platform/dataset/statements/transaction.h"

#include <QHash>
#include <QIODevice>
#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace PunchImport {

using Attendance::ScheduleDay;

// Days per statement within a batch: the first two statements small, so that the server starts on
// the batch's days soon after the first are made ready, the others larger, so that it waits less
// between statements (a round trip and the next run's start each), yet each answered well within
// the time the program waits for the server's answer on a busy server (16,384 days took up to
// 6 seconds there, a third of that time).
constexpr int FirstRowsPerStatement = 1024;
constexpr int RowsPerStatement = 4096;
// Employees per group: per reading of their stored days and per calculation (as many as the
// calculation reads in one statement).
constexpr int EmployeesPerRead = 1000;
// Days per group at most (unless one employee has more): bounds the rows and figures held.
constexpr int DaysPerGroup = 20000;
// Days made ready between two looks at the clerk's cancel within a group: a stop waits for no
// more than these and the writes already sent.
constexpr int DaysPerLook = 2048;
// Stored days a read sent ahead takes per EmployeesPerRead employees at most (the day before a
// batch's first, written by the batch before it, and a few days typed ahead): more, and the batch
// reads its days by group after all, as it holds no more than a group's at a time.
constexpr int AheadDaysPerRead = 4096;
constexpr int Day = DayMinutes;
// A time no punch took (a punch before midnight may count from the next day's start: below 0).
constexpr qint16 NotSet = std::numeric_limits<qint16>::min();

const char *const TimeColumns[4] = {"HD", "ID", "IA", "HA"};
// Characters of a timetable's clock time column.
constexpr int TimeWidth = 5;

// A week's timetables [weekday 1 Sunday..7 Saturday].
using Week = std::array<PunchSlots::Timetable, 8>;

struct Employee {
    // What every punch line reads comes first, together: ten thousand employees are no list a
    // processor's cache holds, and each line finds its employee anywhere in it.
    qint64 admissao = std::numeric_limits<qint64>::min();    // julian day; none: the earliest
    qint64 desligamento = std::numeric_limits<qint64>::max(); // julian day; none: the latest
    int same = 0;         // the first employee the database takes for the same number and company
    int nextSamePis = -1; // the next employee of the same PIS, in the order read; -1 none
    // The PIS as the file wrote it first: the form most of its lines share. Held in place, since
    // every punch is compared with it.
    std::array<char, 12> pis{};
    qint8 pisSize = -1; // -1: no line of the employee read yet
    bool listed = true; // in the employee list the clerk's filter shows: only then are its punches written
    // Shared by the employees of the same times and tolerance, a few in all: the three days a
    // line reads of it stay in the processor's cache, while the employee's own place is read anew.
    const Week *week = nullptr;
    QString numero, empresa;
    QByteArray logPrefix; // "empresa numero nome " as the log writes it
    QByteArray logHead;   // logPrefix, then the usual PIS and a blank; made by the employee's first line
    QByteArray numeroText, empresaText; // as a written day binds them: a null one as an empty text
    QString key;                        // employeeKey()
    const Attendance::DayStore::Employee *settings = nullptr; // for the stored differences; none: not computed
    QByteArrayView writtenPis() const { return QByteArrayView(pis.data(), std::max<qsizetype>(0, pisSize)); }
};


} // namespace PunchImport

// Made of Qt's values and plain numbers: the list of employees read moves by memory copy as it grows.
Q_DECLARE_TYPEINFO(PunchImport::Employee, Q_RELOCATABLE_TYPE);

namespace PunchImport {

struct PendingDay {
    int employee;  // the `same` of the employee
    int timetable; // the employee whose timetable places the day's punches
    qint64 julianDay;
    std::array<qint16, 4> minutes; // the punch each time takes, from the start of the day; NotSet none
    bool absent;                   // stored as absent: the day is left as it is
    bool leftOut = false;          // the clerk's cancel may have cut it: not written
    // Lines after the batch's last add to it: the day waits for them in the next batch, so that
    // no batch stores a day from part of its punches.
    bool carried = false;
    bool unsent = false;           // the clerk's cancel came before its batch was committed
    bool unchanged = false;        // stored with every time its punches take: no write
    // The day's punches, linked in the order read as the lines come (Entry::next): placing them
    // then needs no sorting of the batch's lines by day.
    int firstPunch = -1, lastPunch = -1; // indexes into the entries; -1 none
};

// One line read in a batch, for the log in the order read. A punch that no time takes is told
// apart once its day's punches are placed: outside every window, or one more than the times
// whose windows it falls in.
enum class Kind : quint8 { Punch, Outside, Surplus, Unidentified, Unlisted, Skipped, Refused, OtherRecord };
struct Entry {
    Kind kind;
    PunchFile::Fault fault; // Refused: why
    qint16 minutes;         // Punch: from the start of its row's day; Unidentified, Unlisted: of its date
    qint32 day;             // Punch: index into the pending days; Unidentified, Unlisted: the julian day;
                            // other kinds: the line's number in the file
    // Index into the batch's texts (PIS, refused field, an unlisted employee's start of line as
    // logged); -1 the employee's usual PIS.
    qint32 text;
    qint32 next = -1;       // Punch: the day's next punch; -1 none
};

// A schedule row as stored before the batch writes it.
struct StoredDay {
    ScheduleDay day;
    bool absent; // `Falta` = 'S'
};

// Key of an employee's day among the pending ones.
inline qint64 dayOf(int employee, qint64 julianDay)
{
    return (qint64(employee) << 32) | (julianDay & 0xffffffff);
}
// 1 Sunday to 7 Saturday. Julian day 0 was a Monday.
inline int weekday(qint64 julianDay)
{
    return int(((julianDay + 1) % 7 + 7) % 7) + 1;
}
// Lines a full batch may take on while it waits for the date to change.
inline qint64 linesPast(const Options &options)
{
    return options.linesPerBatch / 8;
}
// One import's work. Who works on it, and what each may touch, each held to it by the type named:
// - the import's thread (the caller's; the window's BackgroundImport): everything here, but what
//   follows while it is lent;
// - the reader (PunchReader): the input, until its stop(); it hands the lines over one by one;
// - the settings reading (SideConnection, SettingsRead): a connection of its own and what it
//   fills, which takeSettings() takes over once the reading is done;
// - the side calculation (SideCalculation): a connection of its own and the passes handed to it,
//   handed back by its take();
// - the array run (ArrayStatement) and the read sent ahead (SentReads): the import's connection,
//   lent until their wait() and take(); any other use of it meanwhile stops the program;
// - the log written ahead (BesideWork): reads the batch (its lines, days, texts and employees),
//   which nothing changes meanwhile, and writes the log, which nothing else writes until flush()
//   takes the counts it hands back.
class Importer {
public:
    Importer(QIODevice &log, QString connection, const Options &options);

    // Starts reading the employees' settings beside the rest; the first batch waits for them.
    void startReadingSettings();
    // Opens the side calculation's connection beside the rest; the first batch's figures wait for it.
    void startSideCalculation()
    {
        m_side = std::make_unique<Attendance::SideCalculation>(m_store, m_connection,
                                                               [this](const QString &side) { tellSideOpened(side); });
    }
    DbError loadEmployees();
    // Room for the lines of a batch, taken once: a list grown line by line would hold up to twice
    // its size while it moves. Likewise for its days, at four punches a day as clocks mostly write
    // (a file of fewer grows them once or twice).
    void expectLines(qint64 lines)
    {
        const qsizetype batch = qsizetype(std::min<qint64>(lines, m_options.linesPerBatch + linesPast(m_options)));
        m_entries.reserve(size_t(batch));
        m_pending.reserve(batch / 4 + 1);
    }
    const PisTable &employeesByPis() const { return m_byPis; }
    // A clock file's punches carry their PIS in a 12-digit field.
    void setClockFile(bool clockFile) { m_clockFile = clockFile; }
    void handle(const ReadLine &line);
    // Reads `input` from where it stands to its end, noting the last line that adds a punch to
    // each employee's day, for a file of more than one batch: a batch then knows which of its days
    // later lines complete. False when it was not read to its end (the clerk's cancel, or the file
    // could not be read), and nothing is known.
    bool foresee(QIODevice &input);
    // Whether what waits for later batches outgrew half a batch (a file whose days recur far
    // apart, as in a file out of date order): the rest is then read by days.
    bool readsByDays() const;
    // From the batch after the last one written on, the file is read once per pass, each pass
    // taking the lines of its days (and of its share of the lines without a date) and written as
    // one batch, whole: what waits is dropped, to be read again with its pass.
    void startReadingByDays();
    int passes() const { return int(m_passStarts.size()); }
    qint64 passStart(int pass) const { return m_passStarts[size_t(pass)]; }
    qint64 foreseenLines() const { return m_foreseenLines; }
    // Whether line `number` of the file is read by `pass`; the line is the one read last.
    bool inPass(const ReadLine &line, qint64 number, int pass);
    // Whether a full batch ends before `line`, `past` lines after its size was reached. A file
    // written in time order holds each day's punches together: cut where the date changes, the
    // batch writes whole days, and the next batch neither completes its last days nor rewrites
    // their stored differences. A file in another order is cut at once, and a batch grows by an
    // eighth of its size at most.
    bool endsBatchBefore(const ReadLine &line, qint64 past) const;
    // Writes the batch in one transaction, then its lines to the log: written, or not and why. Unless
    // `last`, the days that later lines add to wait for the next batch with their lines. The last
    // batch of a cancelled or stopped import is counted only: its lines wait for writeHeldLog(), so
    // that the clerk is answered before they are written.
    DbError flush(bool last);
    // Whether the last flush() committed its batch: a cancel heard after that leaves it whole.
    bool batchCommitted() const { return m_batchCommitted; }
    // Leaves the batch gathered unwritten: the import stops. Its lines are logged so by writeHeldLog().
    void abandon();
    // Writes the log of the batch that flush() held back, if any.
    void writeHeldLog();
    // Punches of days read that are waiting for the next batch.
    qint64 waitingPunches() const;
    // Reports progress; false once the clerk asked to stop.
    bool progress(qint64 bytesRead)
    {
        if (m_options.progress && !m_options.progress(bytesRead, counts.read))
            m_cancelled = true;
        return !m_cancelled;
    }
    bool cancelled() const { return m_cancelled; }
    // Whether the clerk asked to stop, looked at while the server's answer is waited for (no
    // report of progress): heard as a report that returns false is.
    bool stopAsked()
    {
        if (!m_cancelled && m_options.stopAsked && m_options.stopAsked())
            m_cancelled = true;
        return m_cancelled;
    }
    // A cancel cuts a file, which clocks write in time order, within the day being read: the days
    // that the lines not read may still add to (those of the last date read, and a night shift of
    // the day before) are told apart in the log, so that the clerk knows the file was cut there.
    // Like the batch's other days they are not written until the file is imported again.
    void leaveOutHalfReadDays();
    // Begins the batch's transaction and sends the read of its stored days ahead, for every
    // employee a punch can find and from the batch's first days on, so that the server reads
    // them while the batch's other lines are read. Once only per batch, after it took a punch.
    void readStoredAhead();
    // The first line of the batch being gathered (not written yet).
    qint64 firstLineOfBatch() const { return m_firstLine; }
    void logLine(const QString &text)
    {
        m_log.put(text.toUtf8());
        m_log.put('\n');
        m_log.flush();
    }
    Counts counts;
    qint64 bytesRead = 0;

private:
    // Tells the caller the server's number of a connection opened beside the import's, on its
    // thread: only the options are read, which nothing changes during the import.
    void tellSideOpened(const QString &side) const;
    Employee *employeeFor(const ReadLine &line);
    // The day, relative to its date, that a punch of `minutes` of an employee belongs to.
    static int shiftOf(const Employee &e, qint64 julianDay, int minutes)
    {
        const Week &week = *e.week;
        return PunchSlots::dayOf(week[weekday(julianDay - 1)], week[weekday(julianDay)], week[weekday(julianDay + 1)],
                                 minutes);
    }
    // Whether lines not read yet may add to the pending day `d`.
    bool continuesLater(const PendingDay &d) const;
    // The clerk's cancel came during the batch's writes: none of its days is committed, and
    // each waits for the file's next import (`committed`: it came as the batch was committed,
    // which then stays whole, but for its days that waited for later lines).
    void takeBackForCancel(bool committed = false);
    // The clerk's cancel came as the batch was committed: the batch becomes the import's last, its
    // days waiting for later lines left out, and its log (the one written ahead taken back) is
    // written once the clerk has the answer.
    void settleCommittedForCancel();
    // Moves the days that wait for the next batch, with their lines, to its start.
    void keepCarried();
    qint32 textIndex(QByteArrayView text);
    // The time each punch of the pending day `d` fills.
    void placePunches(int d);
    DbError writeBatch();
    DbError takeSettings();
    // Writes the batch's lines to the log, counting them into `c`; reads the batch alone.
    void logBatch(bool written, Counts *c, bool put = true);
    // Starts writing the batch's log on a thread of its own while its last writes are under way,
    // as they will stand once committed, when the log can be taken back should the batch fail
    // after all.
    void logAhead();
    // Gives employees[from..to) to a read of their stored days: each company's name, then its
    // employees' numbers (`numbers` of each, in turn).
    void askFor(const QList<int> &employees, int from, int to, QVariantList *values, QList<int> *numbers) const;
    DbError readStored(const QList<int> &employees, int from, int to, qint64 firstDay, qint64 lastDay,
                       QHash<qint64, StoredDay> *stored);
    // The stored days read ahead, from `firstDay` on; `whole` false when a read reached its limit
    // (they are then read by group after all). Reads the employees alone of the batch.
    DbError takeStoredAhead(qint64 firstDay, QHash<qint64, StoredDay> *stored, bool *whole);
    // Waits for the days' write under way, listening for the clerk: false once the clerk asked to
    // stop, the write still under way (it is waited for once the clerk has the answer).
    bool writeSettled();
    // The clerk's cancel is heard every DaysPerLook days or so, between two employees: `*end` is
    // then the first day not made ready, else `to`.
    DbError asWritten(const QList<int> &order, int from, int to, const QHash<qint64, StoredDay> &stored,
                      Attendance::DayStore::DifferencePass *pass, int *end);
    // Gives the write a pending day with the times its punches took (the others not set by this
    // batch); a full statement starts on its way.
    DbError writeDay(const PendingDay &d);

    LogPieces m_log;
    QString m_connection;
    const Options &m_options;
    bool m_clockFile = false;
    bool m_cancelled = false;
    bool m_committing = false; // the batch's commit was asked for: a failure now is no cancel's
    bool m_batchCommitted = false;
    // The last batch's lines, counted but not logged yet (writeHeldLog()): whether it was written.
    std::optional<bool> m_heldLog;
    QList<Employee> m_employees;               // by company, then number
    std::deque<Week> m_weeks;                  // the employees' weeks; a week never moves
    // The employees' settings for their days' stored differences, read on a connection of their
    // own while the file is read and the employees are, once for the whole import: the reading
    // owns what it fills until takeSettings() waited for it. Left as read, the side calculation
    // reads them while this thread goes on.
    struct SettingsRead {
        QHash<QString, Attendance::DayStore::Employee> settings;
        DbError error;
    };
    std::shared_ptr<SettingsRead> m_settingsRead = std::make_shared<SettingsRead>();
    std::unique_ptr<SideConnection> m_settingsReader;
    QHash<QString, Attendance::DayStore::Employee> m_settings;
    DbError m_settingsError;
    bool m_settingsTaken = false;
    PisTable m_byPis;                          // PIS number -> its first employee (then nextSamePis)
    QHash<qint64, int> m_pendingIndex;         // dayOf() -> index in m_pending + 1, once m_daysIndexed
    bool m_daysIndexed = false;                // the batch went back in time for an employee
    std::vector<int> m_latestDay;              // employee -> index in m_pending of the day last taken, -1 none
    QList<PendingDay> m_pending;
    std::vector<Entry> m_entries;              // the batch's lines: a vector appends in place
    qint64 m_firstLine = 1;                    // number of the batch's first line
    int m_carriedEntries = 0;                  // leading entries: lines of earlier batches, carried
    // When the whole file was foreseen: for each employee (its `same`), the last line that adds a
    // punch to each of its days, from the first day of the file's on. Held by day rather than in a
    // table of days: a year's file of ten thousand employees takes some 15 MB so.
    struct LastLines {
        qint64 firstDay = 0;
        std::vector<qint32> lines; // by day from firstDay; 0 none
    };
    std::vector<LastLines> m_lastLines;
    bool m_foreseen = false;
    qint64 m_foreseenLines = 0;
    qint64 lastLineOf(int employee, qint64 day) const; // 0 none
    // Lines by day (a punch's day, another line's date), for passes over the file by days.
    struct LinesByDay {
        qint64 firstDay = 0;
        std::vector<qint32> lines; // by day from firstDay
        void add(qint64 day)
        {
            if (lines.empty()) {
                firstDay = day;
            } else if (day < firstDay) {
                lines.insert(lines.begin(), size_t(firstDay - day), 0);
                firstDay = day;
            }
            const auto at = size_t(day - firstDay);
            if (at >= lines.size())
                lines.resize(at + 1, 0);
            ++lines[at];
        }
    } m_linesByDay;
    std::vector<qint64> m_passStarts; // first day of each pass, once the file is read by days
    qint64 m_passesFrom = 0;          // the first line not written when the passes began
    qint64 m_lineNumber = 0;          // the number in the file of the line read last
    qint64 m_lastDate = 0;                     // julian day of the last line read as a punch
    QList<QByteArray> m_texts;                 // the batch's PIS other than employees' usual, refused fields
    QHash<QByteArray, qint32> m_textIndex;
    QList<QVariant> m_values;                  // a statement's values, kept for its size
    ArrayStatement m_write;                    // the days' write, over arrays of values
    int m_fullStatements = 0;                  // full statements of the batch started
    Attendance::DayStore m_store{m_connection}; // writes the stored differences
    // The batch's transaction when it began with the read of its stored days sent ahead, the
    // read, and the first day the read covers (through the last one stored). The read is declared
    // after the transaction: an answer not taken is dropped before the transaction rolls back.
    std::optional<Transaction> m_batch;
    SentReads m_storedAhead{m_connection};
    qint64 m_aheadFrom = 0;
    // The answer to the read sent ahead, taken on a thread of its own while the clerk's cancel is
    // listened for. Declared after the read: on the way out it is waited for first.
    struct StoredAhead {
        QHash<qint64, StoredDay> days;
        bool whole = false;
        DbError error;
    };
    std::optional<BesideWork<StoredAhead>> m_takingAhead;
    // The log written ahead (by logBatch() on a thread of its own, which hands back the counts
    // with the batch's lines) and where the batch's lines start in it.
    std::optional<BesideWork<Counts>> m_loggedAhead;
    std::atomic<bool> m_dropLogAhead{false}; // the batch is taken back: the log ahead stops short
    qint64 m_loggedAt = 0;
    // The days' stored differences, computed beside the writes on a connection of its own, opened
    // as the import starts, for the whole import.
    std::unique_ptr<Attendance::SideCalculation> m_side;
};

} // namespace PunchImport
