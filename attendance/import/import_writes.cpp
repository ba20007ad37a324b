#include "attendance/import/importer.h"

#include "platform/dataset/connections/own_connection_thread.h"
#include "platform/dataset/statements/row_wait.h"

#include <QDate>
#include <QSqlDatabase>
#include <QThread>
#include <QTime>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace PunchImport {

namespace {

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
// The server's refusal of a statement stopped by KILL QUERY.
constexpr int QueryInterrupted = 1317;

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

} // namespace

Importer::Importer(QIODevice &log, QString connection, const Options &options)
    : m_log(log)
    , m_connection(std::move(connection))
    , m_options(options)
    , m_write(WriteText, WriteMarks, m_connection)
{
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
    if (!writeSettled())
        return DbError(); // the clerk's cancel: the caller sees cancelled()
    return m_write.start();
}

bool Importer::writeSettled()
{
    while (!m_write.ready(20))
        if (stopAsked())
            return false;
    return true;
}

// The days order[from..to), their punches placed, as they will stand once written: a stored row
// keeps the times this batch did not set; an absent day is left as it is, and its punches are not
// written. The days that change are given to the write (their punched times), the others need no
// write. Placing the punches here, day by day, keeps it beside the writes under way. A day goes
// to the calculation as its period times alone, under the number and company its row is written
// with (a stored row's own).
DbError Importer::asWritten(const QList<int> &order, int from, int to, const QHash<qint64, StoredDay> &stored,
                            Attendance::DayStore::DifferencePass *pass, int *end)
{
    *end = to;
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
    int looked = from;
    for (int i = from; i < to; ++i) {
        // Each day's stored difference is its own: days cut between employees leave every day
        // written whole, with its difference.
        if (i - looked >= DaysPerLook && m_pending[order[i]].employee != m_pending[order[i - 1]].employee) {
            looked = i;
            if (!progress(bytesRead)) {
                *end = i;
                return DbError();
            }
        }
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
            if (m_cancelled) {
                *end = i;
                return DbError();
            }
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
        if (m_cancelled) {
            *end = i;
            return DbError();
        }
    }
    return DbError();
}

DbError Importer::flush(bool last)
{
    if (m_heldLog) // the import ended with the batch held
        return DbError();
    if (!last && !m_cancelled)
        for (PendingDay &d : m_pending)
            d.carried = continuesLater(d);
    m_committing = false;
    DbError e = writeBatch();
    if (!e.ok() && !m_committing && (e.nativeCode == QueryInterrupted || e.kind == DbError::Kind::ConnectionLost)
        && !progress(bytesRead)) {
        // The clerk's cancel stopped the statement under way: the batch is taken back whole. A
        // connection lost meanwhile took nothing of the batch either (it was not committed, and
        // the server undoes it): the clerk asked to stop, and is told so.
        takeBackForCancel();
        e = DbError();
    }
    // A batch that stopped leaves its transaction here, to be undone, and an answer not taken.
    // Cancelled, it is undone once the clerk has the answer: taking back a batch's writes on a
    // busy server may take longer than the clerk should wait, and none of them was committed.
    if (!m_cancelled) {
        m_storedAhead.drop();
        m_batch.reset();
    }
    // A cancel that came during the commit, or while the batch's log is still being written
    // ahead, is answered at once: the batch stays whole, and its log of up to a million lines is
    // written once the clerk has the answer.
    m_batchCommitted = e.ok() && m_committing;
    if (m_batchCommitted) {
        bool goOn = progress(bytesRead);
        while (goOn && m_loggedAhead && !m_loggedAhead->done()) {
            QThread::msleep(10);
            goOn = progress(bytesRead);
        }
        if (!goOn) {
            settleCommittedForCancel();
            return e;
        }
    }
    bool logged = false;
    if (m_loggedAhead) {
        m_dropLogAhead = !e.ok(); // cut back below: no need to finish it
        const Counts ahead = m_loggedAhead->take();
        m_loggedAhead.reset();
        m_dropLogAhead = false;
        if (e.ok()) {
            counts = ahead;
            logged = true;
        } else {
            // The batch failed after its log was written: its lines are written again, saying so.
            // A device that fails to go back keeps both, and the stop's message says what stayed.
            (void)m_log.cutBack(m_loggedAt);
        }
    }
    if (!logged && (m_cancelled || !e.ok())) {
        // Nothing follows a batch cancelled or refused: its lines, up to a whole batch not
        // written, are counted now and logged once the clerk has the outcome.
        m_heldLog = e.ok();
        logBatch(e.ok(), &counts, false);
        return e;
    }
    if (!logged)
        logBatch(true, &counts);
    m_firstLine = counts.read + 1;
    keepCarried();
    return e;
}

void Importer::settleCommittedForCancel()
{
    takeBackForCancel(true);
    m_heldLog = true;
    logBatch(true, &counts, false);
}

void Importer::abandon()
{
    (void)m_write.wait();
    m_write.clear();
    m_takingAhead.reset();
    m_storedAhead.drop();
    m_batch.reset();
    m_heldLog = false;
    logBatch(false, &counts, false);
}

void Importer::takeBackForCancel(bool committed)
{
    // The log written ahead is taken back, and the batch told again: as not written, or (committed)
    // with its days that waited for later lines left out.
    if (m_loggedAhead) {
        m_dropLogAhead = true;
        (void)m_loggedAhead->take();
        m_loggedAhead.reset();
        m_dropLogAhead = false;
        (void)m_log.cutBack(m_loggedAt);
    }
    for (PendingDay &d : m_pending) {
        // The days that waited for later lines will not get them.
        if (d.carried) {
            d.carried = false;
            d.leftOut = true;
        }
        if (!committed)
            d.unsent = !d.leftOut;
    }
}

void Importer::writeHeldLog()
{
    // A write that a cancel left under way holds the connection until it ends (stopped, as a
    // rule, by the cancel), and the batch is undone after it.
    (void)m_write.wait();
    m_write.clear();
    m_takingAhead.reset();
    m_storedAhead.drop();
    m_batch.reset();
    if (!m_heldLog)
        return;
    Counts again; // counted once already
    logBatch(*m_heldLog, &again);
    m_heldLog.reset();
}

void Importer::keepCarried()
{
    std::vector<int> movedTo(size_t(m_pending.size()), -1);
    QList<PendingDay> days;
    for (int i = 0; i < m_pending.size(); ++i) {
        const PendingDay &d = m_pending[i];
        if (!d.carried)
            continue;
        movedTo[size_t(i)] = int(days.size());
        days << PendingDay{d.employee, d.timetable, d.julianDay, {NotSet, NotSet, NotSet, NotSet}, false};
    }
    // The lines in the order read, each with its text, which the batch's own list of texts held.
    std::vector<Entry> entries;
    QList<QByteArray> texts;
    for (const Entry &entry : m_entries) {
        if (entry.kind != Kind::Punch && entry.kind != Kind::Outside && entry.kind != Kind::Surplus)
            continue;
        const int to = movedTo[size_t(entry.day)];
        if (to < 0)
            continue;
        Entry kept = entry;
        kept.kind = Kind::Punch;
        kept.day = to;
        kept.next = -1;
        if (kept.text >= 0) {
            texts << m_texts[kept.text];
            kept.text = qint32(texts.size()) - 1;
        }
        entries.push_back(kept);
    }
    m_entries.clear(); // keeps its room, as the other lists do
    m_texts.clear();
    m_textIndex.clear();
    m_pending.clear();
    m_pendingIndex.clear();
    m_daysIndexed = false;
    std::fill(m_latestDay.begin(), m_latestDay.end(), -1);
    m_pending << days;
    for (Entry entry : entries) {
        if (entry.text >= 0)
            entry.text = textIndex(texts[entry.text]);
        PendingDay &d = m_pending[entry.day];
        const auto at = qint32(m_entries.size());
        (d.lastPunch < 0 ? d.firstPunch : m_entries[size_t(d.lastPunch)].next) = at;
        d.lastPunch = at;
        m_entries.push_back(entry);
    }
    // An employee's next line looks at the latest of the days waiting first, as it would at the
    // day it read last.
    for (int i = 0; i < m_pending.size(); ++i) {
        int &latest = m_latestDay[size_t(m_pending[i].employee)];
        if (latest < 0 || m_pending[latest].julianDay < m_pending[i].julianDay)
            latest = i;
    }
    m_carriedEntries = int(m_entries.size());
}

DbError Importer::writeBatch()
{
    // Cancelled while its lines were read, the batch writes nothing: its lines wait for the
    // file's next import. The stored days read ahead are dropped once the clerk has the answer.
    if (m_cancelled) {
        takeBackForCancel();
        return DbError();
    }
    // The clerk's cancel is heard before anything of a batch that has days to write: taking the
    // stored days read ahead, sorting the days and reading the first group's take a while on a
    // batch of a million lines, and the stop must not wait for them (the groups after the first
    // hear it between them, and every group within it).
    const bool writes = std::any_of(m_pending.cbegin(), m_pending.cend(),
                                    [](const PendingDay &d) { return !d.leftOut && !d.carried; });
    if (writes && !progress(bytesRead)) {
        takeBackForCancel();
        return DbError();
    }
    // The stored days read ahead come first: until they are taken the connection is theirs. A
    // busy server may take seconds to answer, in which the clerk's cancel is heard: they are
    // taken on a thread of their own, waited for once the clerk has the answer.
    QHash<qint64, StoredDay> ahead;
    bool aheadWhole = false;
    if (m_storedAhead.pending()) {
        qint64 firstDay = std::numeric_limits<qint64>::max();
        for (const PendingDay &d : std::as_const(m_pending))
            firstDay = std::min(firstDay, d.julianDay);
        m_takingAhead.emplace([this, firstDay] {
            const OwnConnectionThread own;
            StoredAhead taken;
            taken.error = takeStoredAhead(firstDay, &taken.days, &taken.whole);
            return taken;
        });
        while (!m_takingAhead->done()) {
            if (stopAsked()) {
                takeBackForCancel();
                return DbError();
            }
            QThread::msleep(5);
        }
        StoredAhead taken = m_takingAhead->take();
        m_takingAhead.reset();
        ahead = std::move(taken.days);
        aheadWhole = taken.whole;
        if (const DbError &e = taken.error; !e.ok()) {
            // Another clerk held some of the days a moment too long: the server undid that read
            // alone, and they are read again below, waiting as any statement waits, with the
            // clerk told.
            if (!RowWait::canRepeat(QSqlDatabase::database(m_connection, false).driver(), e))
                return e;
            ahead.clear();
            aheadWhole = false;
        }
    }
    if (m_pending.isEmpty())
        return DbError();
    // The settings are read on a connection of their own, which no cancel stops: the clerk's
    // cancel is heard while they are waited for.
    for (int waited = 1; !m_settingsTaken && !m_settingsReader->finished(); ++waited) {
        QThread::msleep(5);
        if (waited % 20 == 0 && !progress(bytesRead)) {
            takeBackForCancel();
            return DbError();
        }
    }
    if (DbError e = takeSettings(); !e.ok())
        return e;
    m_fullStatements = 0;
    // Days by employee, then date: the calculation reads each employee's rows once. Counted by
    // employee, then each employee's few days sorted by date.
    QList<int> first(m_employees.size() + 1, 0);
    for (const PendingDay &d : std::as_const(m_pending))
        if (!d.leftOut && !d.carried)
            ++first[d.employee + 1];
    for (qsizetype i = 1; i < first.size(); ++i)
        first[i] += first[i - 1];
    if (first.last() == 0)
        return DbError();
    QList<int> order(first.last());
    {
        QList<int> next = first;
        for (int i = 0; i < m_pending.size(); ++i)
            if (!m_pending[i].leftOut && !m_pending[i].carried)
                order[next[m_pending[i].employee]++] = i;
    }
    for (qsizetype e = 0; e + 1 < first.size(); ++e)
        if (first[e + 1] - first[e] > 1)
            std::sort(order.begin() + first[e], order.begin() + first[e + 1],
                      [&](int a, int b) { return m_pending[a].julianDay < m_pending[b].julianDay; });
    Transaction &t = m_batch ? *m_batch : m_batch.emplace(m_connection);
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
    // uses the connection waits for the write under way; on the way out, so does the rollback (a
    // cancelled batch's once the clerk has the answer), and days left unsent stay out of the next
    // batch.
    Attendance::SideCalculation &side = *m_side;
    struct WriteSettled {
        ArrayStatement &write;
        const bool &cancelled;
        ~WriteSettled()
        {
            if (cancelled) // waited for once the clerk has the answer (writeHeldLog())
                return;
            (void)write.wait();
            write.clear();
        }
    } settled{m_write, m_cancelled};
    // The figures are read on another connection, which no cancel stops: the clerk's cancel is
    // heard while they are waited for.
    const auto figuresReady = [&] {
        while (!side.ready(100))
            if (!progress(bytesRead))
                return false;
        return true;
    };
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
        // The clerk's cancel is heard between groups (before the first, above) and within them:
        // the batch is then taken back whole, and its days wait for the file's next import. A
        // statement under way is stopped by whoever heard the click (BackgroundImport), so a
        // cancel never waits for the server's writes.
        if (g > 0 && !progress(bytesRead)) {
            takeBackForCancel();
            return DbError();
        }
        Attendance::DayStore::DifferencePass pass;
        int end = 0;
        if (DbError e = asWritten(order, groups[g].from, groups[g].to, readAhead ? ahead : stored, &pass, &end); !e.ok())
            return e;
        if (end < groups[g].to) {
            takeBackForCancel();
            return DbError();
        }
        if (g + 1 == groups.size())
            logAhead();
        // Before the group's last days go, the connection serves what needs it: the stored
        // differences of the group before (written whole by now, and its figures freed before
        // this group's are made), this group's figures when no side connection could be opened,
        // and the next group's stored days.
        if (!writeSettled()) {
            takeBackForCancel();
            return DbError();
        }
        if (DbError e = m_write.wait(); !e.ok())
            return e;
        if (side.pending() > 0) {
            if (!figuresReady()) {
                takeBackForCancel();
                return DbError();
            }
            if (DbError e = writeComputed(); !e.ok())
                return e;
        }
        // The imported days get their figures and stored differences as a typed day would.
        side.submit(std::move(pass));
        stored.clear();
        if (!readAhead && g + 1 < groups.size() && end == groups[g].to)
            if (DbError e = readStored(employees, groups[g + 1].first, groups[g + 1].last, firstDay, lastDay, &stored);
                !e.ok())
                return e;
        if (DbError e = m_write.start(); !e.ok())
            return e;
    }
    if (!writeSettled()) {
        takeBackForCancel();
        return DbError();
    }
    if (DbError e = m_write.wait(); !e.ok())
        return e;
    while (side.pending() > 0) {
        if (!figuresReady()) {
            takeBackForCancel();
            return DbError();
        }
        if (DbError e = writeComputed(); !e.ok())
            return e;
    }
    // From here on a cancel waits for the commit: a commit stopped halfway would leave the
    // clerk told of writes that stayed, or of writes lost that were not.
    m_committing = true;
    if (m_options.mayCommit && !m_options.mayCommit()) {
        m_committing = false;
        m_cancelled = true;
        takeBackForCancel();
        return DbError();
    }
    const DbError committed = t.commit();
    if (m_options.committed)
        m_options.committed();
    return committed;
}

} // namespace PunchImport
