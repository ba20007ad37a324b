#include "attendance/import/punch_import.h"

#include "attendance/import/beside_work.h"
#include "attendance/import/import_log.h"

#include "attendance/import/punch_line.h"
#include "attendance/import/pis_table.h"
#include "attendance/import/punch_reader.h"
#include "attendance/import/punch_slots.h"
#include "attendance/schedule/day_store.h"
#include "attendance/schedule/side_calculation.h"
#include "platform/dataset/connections/side_connection.h"
#include "platform/dataset/statements/array_statement.h"
#include "platform/dataset/statements/positional_rows.h"
#include "platform/dataset/statements/sent_reads.h"
#include "platform/dataset/statements/sql_support.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"

#include <QBuffer>
#include <QFileDevice>
#include <QHash>
#include <QIODevice>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace PunchImport {

namespace {

using Attendance::ScheduleDay;

// Days per statement within a batch: the first two statements small, so that the server starts on
// the batch's days soon after the first are made ready, the others large, so that it waits less
// between statements (a round trip and the next run's start each).
constexpr int FirstRowsPerStatement = 4096;
constexpr int RowsPerStatement = 16384;
// Employees per group: per reading of their stored days and per calculation (as many as the
// calculation reads in one statement).
constexpr int EmployeesPerRead = 1000;
// Days per group at most (unless one employee has more): bounds the rows and figures held.
constexpr int DaysPerGroup = 20000;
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

} // namespace

} // namespace PunchImport

// Made of Qt's values and plain numbers: the list of employees read moves by memory copy as it grows.
Q_DECLARE_TYPEINFO(PunchImport::Employee, Q_RELOCATABLE_TYPE);

namespace PunchImport {

namespace {

struct PendingDay {
    int employee;  // the `same` of the employee
    int timetable; // the employee whose timetable places the day's punches
    qint64 julianDay;
    std::array<qint16, 4> minutes; // the punch each time takes, from the start of the day; NotSet none
    bool absent;                   // stored as absent: the day is left as it is
    bool leftOut = false;          // the clerk's cancel may have cut it: not written
    bool unsent = false;           // the clerk's cancel came before its group was written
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
    qint32 day;             // Punch: index into the pending days; Unidentified, Unlisted: the julian day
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
qint64 dayOf(int employee, qint64 julianDay)
{
    return (qint64(employee) << 32) | (julianDay & 0xffffffff);
}

// Stored days read, each kept under the employee its number and company name (`byKey`: their
// employeeKey -> employee). An employee's rows come together: the key is looked up when the texts
// change.
class StoredRows {
public:
    StoredRows(const QHash<QString, int> &byKey, QHash<qint64, StoredDay> *into) : m_byKey(byKey), m_into(into) {}

    void add(ScheduleDay day, bool absent)
    {
        if (m_employee < 0 || day.numero != m_numero || day.empresa != m_empresa) {
            m_employee = m_byKey.value(Attendance::employeeKey(day.numero, day.empresa), -1);
            m_numero = day.numero;
            m_empresa = day.empresa;
        }
        if (m_employee >= 0 && day.data.isValid()) {
            const qint64 key = dayOf(m_employee, day.data.toJulianDay());
            m_into->insert(key, StoredDay{std::move(day), absent});
        }
    }

private:
    const QHash<QString, int> &m_byKey;
    QHash<qint64, StoredDay> *m_into;
    QString m_numero, m_empresa; // of the row before
    int m_employee = -1;
};

// 1 Sunday to 7 Saturday. Julian day 0 was a Monday.
int weekday(qint64 julianDay)
{
    return int(((julianDay + 1) % 7 + 7) % 7) + 1;
}

// "HH:MM" of minutes from the start of a day (past 1440: of a later day), one shared text per
// clock time.
const QString &clockText(int minutes)
{
    static const QList<QString> texts = [] {
        QList<QString> all;
        all.reserve(Day);
        for (int m = 0; m < Day; ++m) {
            const QChar text[5] = {QChar(u'0' + m / 600), QChar(u'0' + m / 60 % 10), QChar(u':'),
                                   QChar(u'0' + m % 60 / 10), QChar(u'0' + m % 10)};
            all << QString(text, 5);
        }
        return all;
    }();
    return texts[(minutes % Day + Day) % Day];
}

// The stored days of a group of employees, `numbers` of each company in turn, from a first day
// to a last, or (`aheadLimit` > 0) from the first day on, `aheadLimit` rows at most. Each
// company's employees are found by `Empresa = ? AND Numero IN (...)`: compared with its column
// directly, a text is converted once by the server, where a row of two values for each employee
// costs a conversion and a row comparison per employee; either way the server looks up each
// employee's days once.
QString readText(const QList<int> &numbers, int aheadLimit = 0)
{
    QStringList companies;
    for (int n : numbers)
        companies << QStringLiteral("(Empresa = ? AND Numero IN %1)").arg(PositionalRows::marks(1, n));
    const QString days = aheadLimit > 0 ? QStringLiteral("DataDe >= ? LIMIT %1").arg(aheadLimit)
                                        : QStringLiteral("DataDe >= ? AND DataDe <= ?");
    // The server compares `Falta` itself, so an absent day reads as the write below takes it.
    return QStringLiteral("SELECT Numero, Empresa, DataDe, HoraDe, HoraIntervaloDe, HoraIntervaloAte, HoraAte, ExtraDe, "
                          "ExtraAte, Falta = 'S' FROM escala WHERE (%1) AND %2 FOR UPDATE")
        .arg(companies.join(QLatin1String(" OR ")), days);
}

// The days go to the server as one statement run over arrays of bound values, thousands of days
// a round trip, which the server takes up as fast as it loads a file.
const QLatin1StringView WriteText(
    "INSERT INTO escala (Numero, Empresa, DataDe, HoraDe, HoraIntervaloDe, HoraIntervaloAte, HoraAte, Falta) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, 'N')"
    // A time this batch did not set keeps the stored one; an absent day keeps no times (the batch
    // leaves absent days out; the rule holds for any that became absent meanwhile).
    " ON DUPLICATE KEY UPDATE "
    "HoraDe = IF(Falta = 'S', NULL, COALESCE(VALUES(HoraDe), HoraDe)), "
    "HoraIntervaloDe = IF(Falta = 'S', NULL, COALESCE(VALUES(HoraIntervaloDe), HoraIntervaloDe)), "
    "HoraIntervaloAte = IF(Falta = 'S', NULL, COALESCE(VALUES(HoraIntervaloAte), HoraIntervaloAte)), "
    "HoraAte = IF(Falta = 'S', NULL, COALESCE(VALUES(HoraAte), HoraAte))");
constexpr int WriteMarks = 7;

// "yyyy-mm-dd", as the server reads a date given as a text.
QByteArrayView dateText(qint64 julianDay, char (&out)[10])
{
    int y = 0, m = 0, d = 0;
    QDate::fromJulianDay(julianDay).getDate(&y, &m, &d);
    const char text[10] = {char('0' + y / 1000 % 10), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                           char('0' + y % 10), '-', char('0' + m / 10), char('0' + m % 10), '-',
                           char('0' + d / 10), char('0' + d % 10)};
    std::memcpy(out, text, sizeof text);
    return QByteArrayView(out, sizeof out);
}

// "HH:MM" of a punch's minutes from its day's start (one before midnight counts from the next).
QByteArrayView timeText(qint16 minutes, char (&out)[5])
{
    const int clock = (minutes % Day + Day) % Day;
    const char text[5] = {char('0' + clock / 600), char('0' + clock / 60 % 10), ':', char('0' + clock % 60 / 10),
                          char('0' + clock % 10)};
    std::memcpy(out, text, sizeof text);
    return QByteArrayView(out, sizeof out);
}

// Lines a full batch may take on while it waits for the date to change.
qint64 linesPast(const Options &options)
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
    Importer(QIODevice &log, QString connection, const Options &options)
        : m_log(log)
        , m_connection(std::move(connection))
        , m_options(options)
        , m_write(WriteText, WriteMarks, m_connection)
    {}

    // Starts reading the employees' settings beside the rest; the first batch waits for them.
    void startReadingSettings();
    // Opens the side calculation's connection beside the rest; the first batch's figures wait for it.
    void startSideCalculation() { m_side = std::make_unique<Attendance::SideCalculation>(m_store, m_connection); }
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
    // Whether a full batch ends before `line`, `past` lines after its size was reached. A file
    // written in time order holds each day's punches together: cut where the date changes, the
    // batch writes whole days, and the next batch neither completes its last days nor rewrites
    // their stored differences. A file in another order is cut at once, and a batch grows by an
    // eighth of its size at most.
    bool endsBatchBefore(const ReadLine &line, qint64 past) const;
    // Writes the batch in one transaction, then its lines to the log: written, or not and why.
    DbError flush();
    // Reports progress; false once the clerk asked to stop.
    bool progress(qint64 bytesRead)
    {
        if (m_options.progress && !m_options.progress(bytesRead, counts.read))
            m_cancelled = true;
        return !m_cancelled;
    }
    bool cancelled() const { return m_cancelled; }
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
    Employee *employeeFor(const ReadLine &line);
    qint32 textIndex(QByteArrayView text);
    // The time each punch of the pending day `d` fills.
    void placePunches(int d);
    DbError writeBatch();
    DbError takeSettings();
    // Writes the batch's lines to the log, counting them into `c`; reads the batch alone.
    void logBatch(bool written, Counts *c);
    // Starts writing the batch's log on a thread of its own while its last writes are under way,
    // as they will stand once committed, when the log can be taken back should the batch fail
    // after all.
    void logAhead();
    // Gives employees[from..to) to a read of their stored days: each company's name, then its
    // employees' numbers (`numbers` of each, in turn).
    void askFor(const QList<int> &employees, int from, int to, QVariantList *values, QList<int> *numbers) const;
    DbError readStored(const QList<int> &employees, int from, int to, qint64 firstDay, qint64 lastDay,
                       QHash<qint64, StoredDay> *stored);
    // The stored days read ahead; `whole` false when a read reached its limit (they are then read
    // by group after all).
    DbError takeStoredAhead(QHash<qint64, StoredDay> *stored, bool *whole);
    DbError asWritten(const QList<int> &order, int from, int to, const QHash<qint64, StoredDay> &stored,
                      Attendance::DayStore::DifferencePass *pass);
    // Gives the write a pending day with the times its punches took (the others not set by this
    // batch); a full statement starts on its way.
    DbError writeDay(const PendingDay &d);

    LogPieces m_log;
    QString m_connection;
    const Options &m_options;
    bool m_clockFile = false;
    bool m_cancelled = false;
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
    // The log written ahead (by logBatch() on a thread of its own, which hands back the counts
    // with the batch's lines) and where the batch's lines start in it.
    std::optional<BesideWork<Counts>> m_loggedAhead;
    qint64 m_loggedAt = 0;
    // The days' stored differences, computed beside the writes on a connection of its own, opened
    // as the import starts, for the whole import.
    std::unique_ptr<Attendance::SideCalculation> m_side;
};

// The employees with a PIS, the only ones a punch finds; `r` names `registro` in the statement.
QString withPis(const QString &r = QString())
{
    return QStringLiteral("%1pis IS NOT NULL AND %1pis <> ''").arg(r);
}

void Importer::startReadingSettings()
{
    m_settingsReader = std::make_unique<SideConnection>(m_connection, [read = m_settingsRead](const QString &side) {
        read->error = Attendance::DayStore::readSettings(side, withPis(QStringLiteral("r.")), &read->settings);
    });
}

DbError Importer::takeSettings()
{
    if (m_settingsTaken)
        return m_settingsError;
    m_settingsTaken = true;
    if (m_settingsReader->wait()) {
        m_settings = std::move(m_settingsRead->settings);
        m_settingsError = m_settingsRead->error;
    } else {
        m_settingsError = Attendance::DayStore::readSettings(m_connection, withPis(QStringLiteral("r.")), &m_settings);
    }
    m_settingsRead.reset();
    if (!m_settingsError.ok())
        return m_settingsError;
    for (Employee &e : m_employees)
        if (const auto it = m_settings.constFind(e.key); it != m_settings.cend())
            e.settings = &it.value();
    return DbError();
}

DbError Importer::loadEmployees()
{
    // The week's 28 clock times come as one text, each padded with blanks to the 5 characters of
    // its column: a shorter time reads as it would alone (not at all), and an employee costs one
    // value to take instead of 28.
    QStringList times;
    for (int n = 1; n <= 7; ++n)
        for (const char *c : TimeColumns)
            times << QStringLiteral("RPAD(IFNULL(%1%2, ''), %3, ' ')").arg(QLatin1String(c)).arg(n).arg(TimeWidth);
    // Whether the employee list holds the employee is the list's own condition, asked of the
    // server: a condition that is not true (a null column) leaves the employee out, as it does
    // the list.
    QVariantList values;
    const QString listed = m_options.listedCondition.trimmed().isEmpty()
        ? QStringLiteral("1")
        : QStringLiteral("COALESCE((%1), 0)").arg(DatasetSql::positional(m_options.listedCondition, m_options.listedValues, &values));
    Statement q(QStringLiteral("SELECT numero, Empresa, funcionario, pis, admissao, DtDesligamento, Tolerancia, "
                               "CONCAT(%1), %2 FROM registro WHERE %3 ORDER BY Empresa, numero")
                    .arg(times.join(QLatin1String(", ")), listed, withPis()),
                m_connection);
    if (DbError e = q.execPositional(values); !e.ok())
        return e;
    QHash<QString, int> byKey; // employeeKey -> first employee of that key
    QHash<qint64, int> lastOfPis;
    QHash<QString, const Week *> weeks; // by the week's times and tolerance
    while (q.next()) {
        const qint64 key = PunchFile::pisNumber(q.value(3).toString());
        if (key == 0)
            continue;
        Employee e;
        e.numero = q.value(0).toString();
        e.empresa = q.value(1).toString();
        const QString nome = q.value(2).toString();
        e.logPrefix = (e.empresa + QLatin1Char(' ') + e.numero + QLatin1Char(' ') + nome + QLatin1Char(' ')).toUtf8();
        // A null number or company is written as an empty text, as a typed day's would be.
        e.numeroText = e.numero.toUtf8();
        e.empresaText = e.empresa.toUtf8();
        if (const QDate d = q.value(4).toDate(); d.isValid())
            e.admissao = d.toJulianDay();
        if (const QDate d = q.value(5).toDate(); d.isValid())
            e.desligamento = d.toJulianDay();
        // Most employees of a company share a few timetables: each is read once.
        const QString tolerancia = q.value(6).toString();
        const QString week = q.value(7).toString();
        const QString timesKey = week + QLatin1Char('|') + tolerancia;
        auto known = weeks.constFind(timesKey);
        if (known == weeks.cend()) {
            Week read;
            for (int n = 1; n <= 7; ++n) {
                std::array<QString, 4> day;
                for (int i = 0; i < 4; ++i)
                    day[i] = week.mid(((n - 1) * 4 + i) * TimeWidth, TimeWidth);
                read[n] = PunchSlots::timetable(day, tolerancia);
            }
            m_weeks.push_back(read);
            known = weeks.insert(timesKey, &m_weeks.back());
        }
        e.week = *known;
        e.listed = q.value(8).toInt() != 0;
        const int index = int(m_employees.size());
        QString employeeKey = Attendance::employeeKey(e.numero, e.empresa);
        e.same = byKey.value(employeeKey, index);
        byKey.insert(employeeKey, e.same);
        if (const auto last = lastOfPis.find(key); last != lastOfPis.end()) {
            m_employees[*last].nextSamePis = index;
            *last = index;
        } else {
            m_byPis.insert(key, index);
            lastOfPis.insert(key, index);
        }
        e.key = std::move(employeeKey);
        m_employees << std::move(e);
    }
    m_latestDay.assign(size_t(m_employees.size()), -1);
    return DbError();
}

// Of several employees with one PIS, the one employed on the punch date (a rehired employee has
// a row per contract); when none is, the first.
Employee *Importer::employeeFor(const ReadLine &line)
{
    const PunchFile::Columns &p = line.columns;
    const qint64 julianDay = line.julianDay;
    const int found = line.employee != ReadLine::NotLookedUp ? line.employee
                                                             : m_byPis.findPunch(p.pisKey11, p.pisKey12, m_clockFile);
    if (found < 0)
        return nullptr;
    for (int i = found; i >= 0; i = m_employees[i].nextSamePis) {
        Employee &e = m_employees[i];
        if (e.admissao <= julianDay && julianDay <= e.desligamento)
            return &e;
    }
    return &m_employees[found];
}

qint32 Importer::textIndex(QByteArrayView written)
{
    const QByteArray text = written.toByteArray();
    auto it = m_textIndex.constFind(text);
    if (it != m_textIndex.cend())
        return *it;
    const qint32 index = qint32(m_texts.size());
    m_texts << text;
    m_textIndex.insert(text, index);
    return index;
}

void Importer::handle(const ReadLine &line)
{
    ++counts.read;
    if (line.kind == ReadLine::Kind::OtherRecord) {
        ++counts.otherRecords;
        m_entries.push_back(Entry{Kind::OtherRecord, PunchFile::Fault::None, 0, 0, -1});
        return;
    }
    if (line.kind == ReadLine::Kind::NoPunch) {
        const PunchFile::Fault fault = line.columns.fault;
        if (fault == PunchFile::Fault::NoDateTime) {
            ++counts.skipped;
            m_entries.push_back(Entry{Kind::Skipped, fault, 0, 0, -1});
        } else {
            ++counts.refused;
            m_entries.push_back(Entry{Kind::Refused, fault, 0, 0, textIndex(line.columns.field)});
        }
        return;
    }
    const PunchFile::Columns *p = &line.columns;
    const qint64 jd = line.julianDay;
    m_lastDate = jd;
    const int minutes = p->minutes();
    Employee *e = employeeFor(line);
    if (!e) {
        ++counts.unidentified;
        m_entries.push_back(Entry{Kind::Unidentified, PunchFile::Fault::None, qint16(minutes), qint32(jd), textIndex(p->pis)});
        return;
    }
    // The clerk imports for the employees the list shows: one it leaves out (a dismissed one,
    // when only the active are shown) gets no day from the file, and the log says why.
    if (!e->listed) {
        ++counts.unlisted;
        QByteArray start = e->logPrefix;
        appendPis(start, p->pis);
        start += ' ';
        m_entries.push_back(Entry{Kind::Unlisted, PunchFile::Fault::None, qint16(minutes), qint32(jd), textIndex(start)});
        return;
    }
    // The end of a night shift belongs to the day the shift began.
    const Week &week = *e->week;
    const int shift = PunchSlots::dayOf(week[weekday(jd - 1)], week[weekday(jd)], week[weekday(jd + 1)], minutes);
    const qint64 day = jd + shift;
    // A file in time order gives an employee's punches of one day one after another, and the
    // employee's days one after another: the day last taken is looked at first, and a later one
    // is a day not taken yet. The batch's days are searched only once a file goes back in time.
    int &latest = m_latestDay[size_t(e->same)];
    if (latest < 0 || std::as_const(m_pending)[latest].julianDay != day) {
        if (!m_daysIndexed && latest >= 0 && day < std::as_const(m_pending)[latest].julianDay) {
            for (int i = 0; i < m_pending.size(); ++i)
                m_pendingIndex.insert(dayOf(m_pending[i].employee, m_pending[i].julianDay), i + 1);
            m_daysIndexed = true;
        }
        if (!m_daysIndexed) {
            m_pending << PendingDay{e->same, int(e - m_employees.data()), day, {NotSet, NotSet, NotSet, NotSet}, false};
            latest = int(m_pending.size()) - 1;
        } else {
            int &index = m_pendingIndex[dayOf(e->same, day)]; // one look-up: 0 for a day not taken yet
            if (index == 0) {
                m_pending << PendingDay{e->same, int(e - m_employees.data()), day, {NotSet, NotSet, NotSet, NotSet}, false};
                index = int(m_pending.size());
            }
            latest = index - 1;
        }
    }
    if (e->pisSize < 0 && p->pis.size() <= qsizetype(e->pis.size())) {
        std::copy(p->pis.begin(), p->pis.end(), e->pis.begin());
        e->pisSize = qint8(p->pis.size());
        // Most lines carry the employee's usual PIS: their start of line is made once.
        e->logHead = e->logPrefix;
        appendPis(e->logHead, e->writtenPis());
        e->logHead += ' ';
    }
    const qint32 pis = e->pisSize >= 0 && p->pis == e->writtenPis() ? -1 : textIndex(p->pis);
    const auto at = qint32(m_entries.size());
    PendingDay &taken = m_pending[latest];
    (taken.lastPunch < 0 ? taken.firstPunch : m_entries[size_t(taken.lastPunch)].next) = at;
    taken.lastPunch = at;
    m_entries.push_back(Entry{Kind::Punch, PunchFile::Fault::None, qint16(minutes - shift * Day), qint32(latest), pis});
}

bool Importer::endsBatchBefore(const ReadLine &line, qint64 past) const
{
    if (past >= linesPast(m_options))
        return true;
    return line.kind == ReadLine::Kind::Punch && line.julianDay != m_lastDate;
}

void Importer::placePunches(int d)
{
    PendingDay &day = m_pending[d];
    QVarLengthArray<int, 8> punches, entries;
    for (int k = day.firstPunch; k >= 0; k = m_entries[size_t(k)].next) {
        entries << k;
        punches << m_entries[size_t(k)].minutes;
    }
    const PunchSlots::Timetable &t = (*m_employees[day.timetable].week)[weekday(day.julianDay)];
    const std::array<int, 4> taken = PunchSlots::assign(t, std::span<const int>(punches.constData(), size_t(punches.size())));
    QVarLengthArray<bool, 8> used(punches.size(), false);
    for (int j = 0; j < 4; ++j) {
        day.minutes[j] = taken[j] < 0 ? NotSet : qint16(punches[taken[j]]);
        if (taken[j] >= 0)
            used[taken[j]] = true;
    }
    for (int i = 0; i < punches.size(); ++i)
        if (!used[i])
            m_entries[size_t(entries[i])].kind = t.distance(punches[i]) < 0 ? Kind::Outside : Kind::Surplus;
}

void Importer::leaveOutHalfReadDays()
{
    for (PendingDay &d : m_pending) {
        const PunchSlots::Timetable &t = (*m_employees[d.timetable].week)[weekday(d.julianDay)];
        d.leftOut = d.julianDay >= m_lastDate || (d.julianDay == m_lastDate - 1 && t.reachesNextDay());
    }
}

void Importer::askFor(const QList<int> &employees, int from, int to, QVariantList *values, QList<int> *numbers) const
{
    // Employees come in the order read, by company: each company's numbers follow it.
    const Employee *company = nullptr; // the first of the company being given
    for (int i = from; i < to; ++i) {
        const Employee &e = m_employees[employees[i]];
        // A null company (which finds no row) is not the empty one.
        if (!company || e.empresa != company->empresa || e.empresa.isNull() != company->empresa.isNull()) {
            company = &e;
            *values << e.empresa;
            *numbers << 0;
        }
        *values << e.numero;
        ++numbers->last();
    }
}

// The stored days of employees[from..to) between two days, locked until the batch commits so that
// what is computed is what is written.
DbError Importer::readStored(const QList<int> &employees, int from, int to, qint64 firstDay, qint64 lastDay,
                             QHash<qint64, StoredDay> *stored)
{
    m_values.clear();
    QList<int> numbers;
    askFor(employees, from, to, &m_values, &numbers);
    m_values << QDate::fromJulianDay(firstDay) << QDate::fromJulianDay(lastDay);
    Statement q(readText(numbers), m_connection);
    if (DbError e = q.execPositional(m_values); !e.ok())
        return e;
    // Made at the first row: a period of days not stored yet reads none.
    QHash<QString, int> byKey; // employeeKey of the rows read -> employee
    StoredRows rows(byKey, stored);
    while (q.next()) {
        if (byKey.isEmpty())
            for (int i = from; i < to; ++i)
                byKey.insert(m_employees[employees[i]].key, m_employees[employees[i]].same);
        rows.add(ScheduleDay{q.value(0).toString(), q.value(1).toString(), q.value(2).toDate(), q.value(3), q.value(4),
                             q.value(5), q.value(6), q.value(7), q.value(8)},
                 q.value(9).toInt() == 1);
    }
    return DbError();
}

void Importer::readStoredAhead()
{
    if (m_batch || m_pending.isEmpty())
        return;
    // The batch's days start at its first lines' dates, and a night shift's end may belong to the
    // day before. Whether the read covers every day of the batch is known once it is read whole.
    qint64 from = m_pending.first().julianDay;
    for (const PendingDay &d : std::as_const(m_pending))
        from = std::min(from, d.julianDay);
    --from;
    QList<int> employees; // each number and company once
    for (int i = 0; i < m_employees.size(); ++i)
        if (m_employees[i].same == i)
            employees << i;
    QStringList statements;
    QVariantList values;
    for (int first = 0; first < employees.size(); first += EmployeesPerRead) {
        QList<int> numbers;
        askFor(employees, first, std::min<int>(first + EmployeesPerRead, int(employees.size())), &values, &numbers);
        values << QDate::fromJulianDay(from);
        statements << readText(numbers, AheadDaysPerRead + 1);
    }
    m_batch.emplace(m_connection);
    // Whatever fails here fails again when the batch is written, which says why.
    if (!m_batch->isActive() || !m_storedAhead.send(statements, values).ok()) {
        m_batch.reset();
        return;
    }
    m_aheadFrom = from;
}

DbError Importer::takeStoredAhead(QHash<qint64, StoredDay> *stored, bool *whole)
{
    QHash<QString, int> byKey; // employeeKey -> employee, for every employee asked
    for (int i = 0; i < m_employees.size(); ++i)
        if (m_employees[i].same == i)
            byKey.insert(m_employees[i].key, i);
    // Only days from the batch's first on are kept: the day before it, read in case a night
    // shift's end belongs to it, is mostly the batch before's last, of every employee.
    qint64 firstDay = std::numeric_limits<qint64>::max();
    for (const PendingDay &d : std::as_const(m_pending))
        firstDay = std::min(firstDay, d.julianDay);
    StoredRows rows(byKey, stored);
    const auto text = [](const char *column, unsigned long length) {
        return column ? QVariant(QString::fromUtf8(column, qsizetype(length))) : QVariant();
    };
    int statement = -1, taken = 0;
    *whole = true;
    const DbError e = m_storedAhead.take([&](int s, const char *const *c, const unsigned long *length) {
        if (s != statement) {
            statement = s;
            taken = 0;
        }
        if (++taken > AheadDaysPerRead) {
            *whole = false;
            return;
        }
        const QDate date = c[2] ? QDate::fromString(QString::fromLatin1(c[2], qsizetype(length[2])), Qt::ISODate) : QDate();
        if (!*whole || (date.isValid() && date.toJulianDay() < firstDay))
            return;
        rows.add(ScheduleDay{text(c[0], length[0]).toString(), text(c[1], length[1]).toString(), date, text(c[3], length[3]),
                             text(c[4], length[4]), text(c[5], length[5]), text(c[6], length[6]), text(c[7], length[7]),
                             text(c[8], length[8])},
                 c[9] && length[9] == 1 && c[9][0] == '1');
    });
    if (!*whole)
        stored->clear();
    return e;
}

DbError Importer::writeDay(const PendingDay &d)
{
    char date[10], time[5];
    const Employee &e = m_employees[d.employee];
    m_write.text(e.numeroText);
    m_write.text(e.empresaText);
    m_write.text(dateText(d.julianDay, date));
    for (qint16 t : d.minutes) {
        if (t == NotSet)
            m_write.null();
        else
            m_write.text(timeText(t, time));
    }
    m_write.endRow();
    if (m_write.rows() < (m_fullStatements < 2 ? FirstRowsPerStatement : RowsPerStatement))
        return DbError();
    ++m_fullStatements;
    return m_write.start();
}

// The days order[from..to), their punches placed, as they will stand once written: a stored row
// keeps the times this batch did not set; an absent day is left as it is, and its punches are not
// written. The days that change are given to the write (their punched times), the others need no
// write. Placing the punches here, day by day, keeps it beside the writes under way. A day goes
// to the calculation as its period times alone, under the number and company its row is written
// with (a stored row's own).
DbError Importer::asWritten(const QList<int> &order, int from, int to, const QHash<qint64, StoredDay> &stored,
                            Attendance::DayStore::DifferencePass *pass)
{
    using Pass = Attendance::DayStore::DifferencePass;
    pass->days.reserve(to - from);
    int employee = -1; // of the last person
    const auto person = [&](int e, const QString &numero, const QString &empresa) {
        if (employee != e || pass->people.last().numero != numero || pass->people.last().empresa != empresa) {
            pass->people << Pass::Person{numero, empresa, m_employees[e].settings};
            employee = e;
        }
        return int(pass->people.size()) - 1;
    };
    for (int i = from; i < to; ++i) {
        placePunches(order[i]);
        PendingDay &d = m_pending[order[i]];
        const Employee &e = m_employees[d.employee];
        const auto old = stored.constFind(dayOf(d.employee, d.julianDay));
        if (old == stored.cend()) {
            // The punched times, as the calculation reads their texts: a time not set is 00:00.
            Attendance::PeriodTimes times;
            for (int j = 0; j < 4; ++j) {
                const int clock = d.minutes[j] == NotSet ? 0 : (d.minutes[j] % Day + Day) % Day;
                times.times[j] = QTime(clock / 60, clock % 60);
            }
            pass->days << Pass::Day{person(d.employee, e.numero, e.empresa), QDate::fromJulianDay(d.julianDay), times};
            if (DbError refused = writeDay(d); !refused.ok())
                return refused;
            continue;
        }
        const ScheduleDay &day = old->day;
        const int who = person(d.employee, day.numero, day.empresa);
        if (old->absent) {
            d.absent = true;
            pass->days << Pass::Day{who, day.data, Attendance::periodTimes(day)};
            continue;
        }
        std::array<QVariant, 4> times;
        for (int j = 0; j < 4; ++j)
            if (d.minutes[j] != NotSet)
                times[j] = clockText(d.minutes[j]);
        const QVariant *kept[4] = {&day.horaDe, &day.horaIntervaloDe, &day.horaIntervaloAte, &day.horaAte};
        bool changes = false;
        for (int j = 0; j < 4; ++j)
            if (!times[j].isNull())
                changes = changes || times[j].toString() != kept[j]->toString();
        if (!changes) {
            d.unchanged = true;
            pass->days << Pass::Day{who, day.data, Attendance::periodTimes(day)};
            continue;
        }
        const ScheduleDay written{day.numero, day.empresa, day.data,
                                  times[0].isNull() ? day.horaDe : times[0],
                                  times[1].isNull() ? day.horaIntervaloDe : times[1],
                                  times[2].isNull() ? day.horaIntervaloAte : times[2],
                                  times[3].isNull() ? day.horaAte : times[3], day.extraDe, day.extraAte};
        pass->days << Pass::Day{who, day.data, Attendance::periodTimes(written)};
        if (DbError refused = writeDay(d); !refused.ok())
            return refused;
    }
    return DbError();
}

DbError Importer::flush()
{
    const DbError e = writeBatch();
    // A batch that stopped leaves its transaction here, to be undone, and an answer not taken.
    m_storedAhead.drop();
    m_batch.reset();
    if (!m_loggedAhead) {
        logBatch(e.ok(), &counts);
    } else if (const Counts logged = m_loggedAhead->take(); e.ok()) {
        counts = logged;
    } else {
        // The batch failed after its log was written: its lines are written again, saying so.
        // A device that fails to go back keeps both, and the stop's message says what stayed.
        (void)m_log.cutBack(m_loggedAt);
        logBatch(false, &counts);
    }
    m_loggedAhead.reset();
    m_firstLine = counts.read + 1;
    m_entries.clear();
    m_texts.clear();
    m_textIndex.clear();
    m_pending.clear(); // keeps its room, and the index as much
    m_pendingIndex.clear();
    m_daysIndexed = false;
    std::fill(m_latestDay.begin(), m_latestDay.end(), -1);
    return e;
}

DbError Importer::writeBatch()
{
    // The stored days read ahead come first: until they are taken the connection is theirs.
    QHash<qint64, StoredDay> ahead;
    bool aheadWhole = false;
    if (m_storedAhead.pending())
        if (DbError e = takeStoredAhead(&ahead, &aheadWhole); !e.ok())
            return e;
    if (m_pending.isEmpty())
        return DbError();
    // Cancelled while its lines were read, the batch writes nothing: its lines wait for the
    // file's next import.
    if (m_cancelled) {
        for (PendingDay &d : m_pending)
            d.unsent = !d.leftOut;
        return DbError();
    }
    if (DbError e = takeSettings(); !e.ok())
        return e;
    m_fullStatements = 0;
    // Days by employee, then date: the calculation reads each employee's rows once. Counted by
    // employee, then each employee's few days sorted by date.
    QList<int> first(m_employees.size() + 1, 0);
    for (const PendingDay &d : std::as_const(m_pending))
        if (!d.leftOut)
            ++first[d.employee + 1];
    for (qsizetype i = 1; i < first.size(); ++i)
        first[i] += first[i - 1];
    if (first.last() == 0)
        return DbError();
    QList<int> order(first.last());
    {
        QList<int> next = first;
        for (int i = 0; i < m_pending.size(); ++i)
            if (!m_pending[i].leftOut)
                order[next[m_pending[i].employee]++] = i;
    }
    for (qsizetype e = 0; e + 1 < first.size(); ++e)
        if (first[e + 1] - first[e] > 1)
            std::sort(order.begin() + first[e], order.begin() + first[e + 1],
                      [&](int a, int b) { return m_pending[a].julianDay < m_pending[b].julianDay; });
    std::optional<Transaction> own;
    Transaction &t = m_batch ? *m_batch : own.emplace(m_connection);
    if (!t.isActive())
        return t.error();
    // The batch's days as stored before it, read by employee over the batch's dates.
    QList<int> employees;
    qint64 firstDay = m_pending[order.first()].julianDay, lastDay = firstDay;
    for (int i : order) {
        const PendingDay &d = m_pending[i];
        if (employees.isEmpty() || employees.last() != d.employee)
            employees << d.employee;
        firstDay = std::min(firstDay, d.julianDay);
        lastDay = std::max(lastDay, d.julianDay);
    }
    // A group of employees at a time: whole employees, up to employeesPerGroup of them and
    // DaysPerGroup days (one employee at least).
    const int perGroup = std::clamp(m_options.employeesPerGroup, 1, EmployeesPerRead);
    struct Group {
        int first, last; // in `employees`
        int from, to;    // in `order`
    };
    QList<Group> groups;
    for (int first = 0, from = 0; first < employees.size();) {
        Group g{first, first, from, from};
        while (g.last < employees.size() && g.last - first < perGroup) {
            int next = g.to;
            while (next < order.size() && m_pending[order[next]].employee == employees[g.last])
                ++next;
            if (g.last > first && next - from > DaysPerGroup)
                break;
            g.to = next;
            ++g.last;
        }
        groups << g;
        first = g.last;
        from = g.to;
    }
    // Each group's stored days are read at once and its changed days written here, a statement
    // at a time on a thread of their own while the next days are made ready; its figures are
    // computed on a connection of its own meanwhile, and its stored differences then written here,
    // in the batch's one transaction. At most two groups' rows and figures are held. Whatever else
    // uses the connection waits for the write under way; on the way out, so does the rollback, and
    // days left unsent stay out of the next batch.
    Attendance::SideCalculation &side = *m_side;
    struct WriteSettled {
        ArrayStatement &write;
        ~WriteSettled()
        {
            (void)write.wait();
            write.clear();
        }
    } settled{m_write};
    const auto writeComputed = [&]() -> DbError {
        Attendance::DayStore::DifferencePass computed;
        if (DbError e = side.take(&computed); !e.ok())
            return e;
        const DbError e = m_store.writeDifferences(computed);
        side.release(std::move(computed));
        return e;
    };
    // Read ahead from before the batch's first day, and whole, the stored days serve every group;
    // otherwise each group's are read before its days are made ready.
    const bool readAhead = aheadWhole && firstDay >= m_aheadFrom;
    if (!readAhead)
        ahead.clear();
    QHash<qint64, StoredDay> stored;
    if (!readAhead)
        if (DbError e = readStored(employees, groups[0].first, groups[0].last, firstDay, lastDay, &stored); !e.ok())
            return e;
    // Every day is placed once the last group is made ready: the log is made from then on, while
    // the server writes the batch's last days and stored differences (flush() takes it).
    for (qsizetype g = 0; g < groups.size(); ++g) {
        // The clerk's cancel is heard between groups, whenever it came: no group starts after
        // it. The groups sent stay whole, with their stored differences, and the batch commits
        // them; the others wait for the file's next import. A group takes a fraction of a
        // second, so a cancel never waits for a whole batch.
        if (!progress(bytesRead)) {
            for (int i = groups[g].from; i < order.size(); ++i)
                m_pending[order[i]].unsent = true;
            break;
        }
        Attendance::DayStore::DifferencePass pass;
        if (DbError e = asWritten(order, groups[g].from, groups[g].to, readAhead ? ahead : stored, &pass); !e.ok())
            return e;
        if (g + 1 == groups.size())
            logAhead();
        // Before the group's last days go, the connection serves what needs it: the stored
        // differences of the group before (written whole by now, and its figures freed before
        // this group's are made), this group's figures when no side connection could be opened,
        // and the next group's stored days.
        if (DbError e = m_write.wait(); !e.ok())
            return e;
        if (side.pending() > 0)
            if (DbError e = writeComputed(); !e.ok())
                return e;
        // The imported days get their figures and stored differences as a typed day would.
        side.submit(std::move(pass));
        stored.clear();
        if (!readAhead && g + 1 < groups.size())
            if (DbError e = readStored(employees, groups[g + 1].first, groups[g + 1].last, firstDay, lastDay, &stored);
                !e.ok())
                return e;
        if (DbError e = m_write.start(); !e.ok())
            return e;
    }
    if (DbError e = m_write.wait(); !e.ok())
        return e;
    while (side.pending() > 0)
        if (DbError e = writeComputed(); !e.ok())
            return e;
    return t.commit();
}

void Importer::logAhead()
{
    if (!m_log.canCutBack())
        return;
    m_loggedAt = m_log.at();
    m_loggedAhead.emplace([this, before = counts] {
        Counts after = before;
        logBatch(true, &after);
        return after;
    });
}

void Importer::logBatch(bool written, Counts *c)
{
    qint64 line = m_firstLine;
    DateTimeText dateTime;
    QByteArray pis; // a PIS other than the employee's usual, as the log writes it
    for (const Entry &entry : std::as_const(m_entries)) {
        switch (entry.kind) {
        case Kind::OtherRecord:
            break;
        case Kind::Skipped:
            m_log.put(QStringLiteral("Linha %1 ignorada: sem data e hora").arg(line).toUtf8());
            m_log.put('\n');
            break;
        case Kind::Refused:
            m_log.put(QStringLiteral("Linha %1 recusada: %2").arg(line).arg(refusal(entry.fault, m_texts[entry.text])).toUtf8());
            m_log.put('\n');
            break;
        case Kind::Unidentified:
            pis.resize(0);
            appendPis(pis, m_texts[entry.text]);
            m_log.put(pis);
            m_log.put(" NÃO IDENTIFICADO ");
            m_log.put(dateTime.text(entry.day, entry.minutes));
            m_log.put('\n');
            break;
        case Kind::Unlisted:
            m_log.put(m_texts[entry.text]);
            m_log.put(dateTime.text(entry.day, entry.minutes));
            m_log.put(" NÃO GRAVADA: empregado fora do filtro da lista de empregados\n");
            break;
        case Kind::Punch:
        case Kind::Outside:
        case Kind::Surplus: {
            const PendingDay &d = m_pending[entry.day];
            const Employee &e = m_employees[d.timetable];
            if (entry.text < 0) {
                m_log.put(e.logHead);
            } else {
                pis.resize(0);
                appendPis(pis, m_texts[entry.text]);
                m_log.put(e.logPrefix);
                m_log.put(pis);
                m_log.put(' ');
            }
            m_log.put(dateTime.text(d.julianDay, entry.minutes));
            if (!written) {
                m_log.put(" NÃO GRAVADA: importação interrompida");
            } else if (d.leftOut) {
                m_log.put(" NÃO GRAVADA: dia lido em parte (importação cancelada)");
                ++c->leftOut;
            } else if (d.unsent) {
                m_log.put(" NÃO GRAVADA: importação cancelada antes de gravar o dia");
                ++c->unsent;
            } else if (d.absent) {
                m_log.put(" NÃO GRAVADA: dia marcado como falta");
                ++c->onAbsentDays;
            } else if (entry.kind == Kind::Outside) {
                m_log.put(" NÃO GRAVADA: fora do horário");
                ++c->outside;
            } else if (entry.kind == Kind::Surplus) {
                m_log.put(" NÃO GRAVADA: marcação excedente");
                ++c->surplus;
            } else if (d.unchanged) {
                m_log.put(" NÃO GRAVADA: o dia já tem este horário");
                ++c->unchanged;
            } else {
                ++c->written;
            }
            m_log.put('\n');
            break;
        }
        }
        ++line;
    }
    m_log.flush();
}

} // namespace

QString countsLine(const Counts &c)
{
    QString line = QStringLiteral("Linhas lidas: %1; marcações gravadas: %2; não identificadas: %3; linhas ignoradas: %4")
                       .arg(c.read)
                       .arg(c.written)
                       .arg(c.unidentified)
                       .arg(c.skipped);
    if (c.refused > 0)
        line += QStringLiteral("; linhas recusadas: %1").arg(c.refused);
    if (c.outside > 0)
        line += QStringLiteral("; não gravadas fora do horário: %1").arg(c.outside);
    if (c.surplus > 0)
        line += QStringLiteral("; não gravadas por serem excedentes: %1").arg(c.surplus);
    if (c.onAbsentDays > 0)
        line += QStringLiteral("; não gravadas em dias marcados como falta: %1").arg(c.onAbsentDays);
    if (c.unchanged > 0)
        line += QStringLiteral("; já gravadas antes: %1").arg(c.unchanged);
    if (c.unlisted > 0)
        line += QStringLiteral("; não gravadas de empregados fora do filtro: %1").arg(c.unlisted);
    if (c.leftOut > 0)
        line += QStringLiteral("; não gravadas de dias lidos em parte: %1").arg(c.leftOut);
    if (c.unsent > 0)
        line += QStringLiteral("; não gravadas pelo cancelamento: %1").arg(c.unsent);
    if (c.otherRecords > 0)
        line += QStringLiteral("; registros do arquivo que não são marcações: %1").arg(c.otherRecords);
    return line;
}

Result run(QIODevice &input, QIODevice &log, const QString &connectionName, const Options &options)
{
    Result result;
    Importer imp(log, connectionName, options);
    const auto finish = [&](const QString &message) {
        result.counts = imp.counts;
        result.message = message;
        if (!message.isEmpty())
            imp.logLine(message);
        imp.logLine(countsLine(result.counts));
        return result;
    };
    // A stop names the first line of which nothing was written: a batch is written whole or not
    // at all, and the lines after it were not read.
    const auto stop = [&](QString why, qint64 firstUnwritten) {
        result.stopped = true;
        while (why.endsWith(QLatin1Char('.'))) // the server's texts end with a full stop of their own
            why.chop(1);
        if (firstUnwritten <= 1)
            return finish(QStringLiteral("Importação interrompida: %1. Nenhuma marcação foi gravada.").arg(why));
        return finish(QStringLiteral("Importação interrompida: %1. Ficaram gravadas as marcações das linhas 1 a %2 "
                                     "(%3); nada foi gravado da linha %4 em diante.")
                          .arg(why)
                          .arg(firstUnwritten - 1)
                          .arg(imp.counts.written)
                          .arg(firstUnwritten));
    };
    // Writes the lines gathered; false when the batch was refused (the import has stopped).
    const auto flush = [&] {
        const qint64 first = imp.firstLineOfBatch();
        if (DbError e = imp.flush(); !e.ok()) {
            stop(e.message, first);
            return false;
        }
        return true;
    };
    // A punch record takes 36 bytes with its line end; a file's size gives about its lines.
    imp.expectLines(input.size() / 36 + 1);
    // The file is read from now on, while the employees are, and their settings.
    imp.startReadingSettings();
    imp.startSideCalculation();
    PunchReader lines(input);
    if (DbError e = imp.loadEmployees(); !e.ok())
        return stop(e.message, 1);
    lines.findEmployeesIn(imp.employeesByPis());
    int pendingLines = 0;
    bool first = true;
    while (const ReadLine *line = lines.next()) {
        if (first) {
            imp.setClockFile(lines.clockFile());
            first = false;
        }
        if (pendingLines >= options.linesPerBatch && imp.endsBatchBefore(*line, pendingLines - options.linesPerBatch)) {
            pendingLines = 0;
            if (!flush())
                return result;
            if (imp.cancelled()) // heard during the batch's writes: this line is not read
                break;
        }
        imp.handle(*line);
        ++pendingLines;
        if (imp.counts.read % options.linesPerProgress == 0) {
            if (imp.progress(imp.bytesRead = line->consumed))
                imp.readStoredAhead();
        }
        if (imp.cancelled()) {
            imp.leaveOutHalfReadDays();
            if (!flush())
                return result;
            break;
        }
    }
    lines.stop(); // the file is ours again
    // A read that ended before the end of the file is an error: what was read is written.
    const bool readWhole = imp.cancelled() || input.atEnd();
    if (!imp.cancelled() && !flush())
        return result;
    if (imp.cancelled()) {
        result.stopped = result.cancelled = true;
        QString message = QStringLiteral("Importação cancelada na linha %1; as linhas seguintes não foram lidas. "
                                         "Marcações gravadas: %2.")
                              .arg(imp.counts.read)
                              .arg(imp.counts.written);
        if (imp.counts.leftOut > 0)
            message += QStringLiteral(" Os dias que ficaram lidos em parte não foram gravados (%1 marcações): "
                                      "importe o arquivo de novo para gravá-los.")
                           .arg(imp.counts.leftOut);
        if (imp.counts.unsent > 0)
            message += QStringLiteral(" Marcações lidas e não gravadas por causa do cancelamento: %1; importe o "
                                      "arquivo de novo para gravá-las.")
                           .arg(imp.counts.unsent);
        return finish(message);
    }
    if (!readWhole)
        return stop(QStringLiteral("erro de leitura do arquivo (%1)").arg(input.errorString()), imp.counts.read + 1);
    const Counts &c = imp.counts;
    if (c.read == 0)
        return finish(QStringLiteral("O arquivo não contém nenhuma linha: nada foi importado."));
    if (c.written + c.unidentified + c.onAbsentDays + c.outside + c.surplus + c.unchanged + c.unlisted == 0)
        return finish(QStringLiteral(
            "Nenhuma linha do arquivo pôde ser lida como marcação: o arquivo não está no leiaute que a importação lê "
            "(marcações com data DDMMAAAA, hora HHMM e PIS em colunas fixas, como no AFD da Portaria 1.510/2009). "
            "O leiaute de 2021 (datas e horas ISO e CPF) não é lido."));
    return finish(QString());
}

} // namespace PunchImport
