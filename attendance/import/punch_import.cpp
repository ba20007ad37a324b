#include "attendance/import/punch_import.h"

#include "attendance/import/punch_line.h"
#include "attendance/schedule/day_store.h"
#include "attendance/schedule/side_calculation.h"
#include "core/helpers/clock_times.h"
#include "platform/dataset/positional_rows.h"
#include "platform/dataset/statement.h"
#include "platform/dataset/transaction.h"

#include <QHash>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <algorithm>
#include <array>

namespace PunchImport {

namespace {

using Attendance::ScheduleDay;

// Lines held before their days are written: bounds memory whatever the size of the file. A batch
// holds a few bytes per day; the rows and figures are held for a group of employees at a time.
constexpr int LinesPerBatch = 1000000;
// Days per statement within a batch; a full statement's prepared form is sent again and again.
constexpr int RowsPerStatement = 2048;
// Employees per group: per reading of their stored days and per calculation (as many as the
// calculation reads in one statement).
constexpr int EmployeesPerRead = 1000;
// Days per group at most (unless one employee has more): bounds the rows and figures held.
constexpr int DaysPerGroup = 20000;
// A line longer than this is no punch; the rest of it is read and dropped.
constexpr int LongestLine = 4096;
// The log is written in pieces of about this size.
constexpr int LogPiece = 256 * 1024;

constexpr int Fallback[4] = {7 * 60, 12 * 60, 13 * 60, 18 * 60};
const char *const TimeColumns[4] = {"HD", "ID", "IA", "HA"};

// The punch minutes an expected time takes, both ends included.
struct Window {
    int from = 0, to = -1;
    bool contains(int minutes) const { return from <= minutes && minutes <= to; }
};

Window windowOf(const QString &expected, int fallback, const QString &tolerance)
{
    bool ok = false;
    int e = HoraEmMinutos(expected, &ok);
    if (!ok)
        e = fallback;
    int tol = HoraEmMinutos(tolerance, &ok);
    if (!ok || tol == 0)
        tol = 60;
    return {e - tol, e + tol};
}

struct Employee {
    QString numero, empresa;
    QByteArray logPrefix; // "empresa numero nome " as the log writes it
    QByteArray jsonKey;   // `["numero","empresa",` as a written day starts
    QDate admissao, desligamento;
    std::array<std::array<Window, 4>, 8> windows; // [weekday 1..7][entry, break start, break end, exit]
    int same = 0; // the first employee the database takes for the same number and company
};

struct PendingDay {
    int employee; // the `same` of the employee
    qint64 julianDay;
    std::array<qint16, 4> minutes; // -1: not set by this batch
    int punches;
};

// A schedule row as stored before the batch writes it.
struct StoredDay {
    ScheduleDay day;
    bool absent; // `Falta` = 'S': the write clears its times
};

// Key of an employee's day among the pending ones.
qint64 dayOf(int employee, qint64 julianDay)
{
    return (qint64(employee) << 32) | (julianDay & 0xffffffff);
}

QString clockText(int minutes)
{
    const QChar text[5] = {QChar(u'0' + minutes / 600), QChar(u'0' + minutes / 60 % 10), QChar(u':'),
                           QChar(u'0' + minutes % 60 / 10), QChar(u'0' + minutes % 10)};
    return QString(text, 5);
}

// Appends the PIS columns as the log shows them: without the blanks around them.
void appendPis(QByteArray &log, QByteArrayView pis)
{
    for (char c : pis)
        if (c < 0x20 || c > 0x7e) {
            log += QString::fromLatin1(pis.toByteArray()).trimmed().toUtf8();
            return;
        }
    qsizetype from = 0, to = pis.size();
    while (from < to && pis[from] == ' ')
        ++from;
    while (to > from && pis[to - 1] == ' ')
        --to;
    log.append(pis.sliced(from, to - from));
}

QString readText(int employees)
{
    // The server compares `Falta` itself, so an absent day reads as the write below takes it.
    return QStringLiteral("SELECT Numero, Empresa, DataDe, HoraDe, HoraIntervaloDe, HoraIntervaloAte, HoraAte, ExtraDe, "
                          "ExtraAte, Falta = 'S' FROM escala WHERE (Numero, Empresa) IN (%1) AND DataDe >= ? "
                          "AND DataDe <= ? FOR UPDATE")
        .arg(PositionalRows::marks(employees, 2));
}

// The days go to the server as one document per statement, bound as one value: a statement of
// thousands of days is not thousands of bound values for the client and the server to take up.
const QString WriteText = QStringLiteral(
    "INSERT INTO escala (Numero, Empresa, DataDe, HoraDe, HoraIntervaloDe, HoraIntervaloAte, HoraAte, Falta) "
    "SELECT n, e, d, a, b, c, x, 'N' FROM JSON_TABLE(?, '$[*]' COLUMNS (n VARCHAR(8) PATH '$[0]', "
    "e VARCHAR(50) PATH '$[1]', d DATE PATH '$[2]', a VARCHAR(5) PATH '$[3]', b VARCHAR(5) PATH '$[4]', "
    "c VARCHAR(5) PATH '$[5]', x VARCHAR(5) PATH '$[6]')) AS j "
    // A time this batch did not set keeps the stored one; an absent day keeps no times.
    "ON DUPLICATE KEY UPDATE "
    "HoraDe = IF(Falta = 'S', NULL, COALESCE(VALUES(HoraDe), HoraDe)), "
    "HoraIntervaloDe = IF(Falta = 'S', NULL, COALESCE(VALUES(HoraIntervaloDe), HoraIntervaloDe)), "
    "HoraIntervaloAte = IF(Falta = 'S', NULL, COALESCE(VALUES(HoraIntervaloAte), HoraIntervaloAte)), "
    "HoraAte = IF(Falta = 'S', NULL, COALESCE(VALUES(HoraAte), HoraAte))");

class Importer {
public:
    Importer(QIODevice &log, QString connection)
        : m_log(log)
        , m_connection(std::move(connection))
        , m_read(readText(EmployeesPerRead), m_connection)
        , m_write(WriteText, m_connection)
    {}
    ~Importer() { flushLog(); }

    DbError loadEmployees();
    void handle(QByteArrayView line);
    DbError flush();
    void logLine(const QString &text)
    {
        m_logBuffer += text.toUtf8();
        m_logBuffer += '\n';
        flushLog();
    }
    void flushLog()
    {
        m_log.write(m_logBuffer);
        m_logBuffer.clear();
    }
    Counts counts;

private:
    const Employee *employeeFor(const PunchFile::Columns &p, qint64 julianDay) const;
    DbError readStored(const QList<int> &employees, int from, int to, qint64 firstDay, qint64 lastDay,
                       QHash<qint64, StoredDay> *stored);
    void asWritten(const QList<int> &order, int from, int to, const QHash<qint64, StoredDay> &stored,
                   QList<ScheduleDay> *days, QList<int> *changed, QList<std::array<QVariant, 4>> *punched) const;
    // Writes the pending days `days[i]` with their punched times `times[i]` (null: not set by this
    // batch), a full statement at a time.
    DbError writeDays(const QList<int> &days, const QList<std::array<QVariant, 4>> &times);

    QIODevice &m_log;
    QByteArray m_logBuffer;
    QString m_connection;
    Statement m_read, m_write;                 // prepared for full statements
    QList<Employee> m_employees;               // by company, then number
    QHash<qint64, QList<int>> m_byPis;         // PIS number -> employees, in that order
    QHash<qint64, int> m_pendingIndex;         // dayOf() -> index in m_pending
    QList<PendingDay> m_pending;
    QList<QVariant> m_values;                  // a statement's values, kept for its size
    Attendance::DayStore m_store{m_connection}; // the employees' settings, read once
};

DbError Importer::loadEmployees()
{
    QStringList columns{QStringLiteral("numero"), QStringLiteral("Empresa"), QStringLiteral("funcionario"),
                        QStringLiteral("pis"), QStringLiteral("admissao"), QStringLiteral("DtDesligamento"),
                        QStringLiteral("Tolerancia")};
    for (int n = 1; n <= 7; ++n)
        for (const char *c : TimeColumns)
            columns << QStringLiteral("%1%2").arg(QLatin1String(c)).arg(n);
    Statement q(QStringLiteral("SELECT %1 FROM registro WHERE pis IS NOT NULL AND pis <> '' ORDER BY Empresa, numero")
                    .arg(columns.join(QLatin1String(", "))),
                m_connection);
    if (DbError e = q.exec(); !e.ok())
        return e;
    QHash<QString, int> byKey; // employeeKey -> first employee of that key
    while (q.next()) {
        const qint64 key = PunchFile::pisNumber(q.value(3).toString());
        if (key == 0)
            continue;
        Employee e;
        e.numero = q.value(0).toString();
        e.empresa = q.value(1).toString();
        const QString nome = q.value(2).toString();
        e.logPrefix = (e.empresa + QLatin1Char(' ') + e.numero + QLatin1Char(' ') + nome + QLatin1Char(' ')).toUtf8();
        e.jsonKey = QJsonDocument(QJsonArray{e.numero, e.empresa}).toJson(QJsonDocument::Compact);
        e.jsonKey.chop(1); // the closing bracket: the day's date and times follow
        e.jsonKey += ',';
        e.admissao = q.value(4).toDate();
        e.desligamento = q.value(5).toDate();
        const QString tolerancia = q.value(6).toString();
        for (int n = 1; n <= 7; ++n)
            for (int i = 0; i < 4; ++i)
                e.windows[n][i] = windowOf(q.value(7 + (n - 1) * 4 + i).toString(), Fallback[i], tolerancia);
        const int index = int(m_employees.size());
        e.same = byKey.value(Attendance::employeeKey(e.numero, e.empresa), index);
        byKey.insert(Attendance::employeeKey(e.numero, e.empresa), e.same);
        m_byPis[key] << index;
        m_employees << e;
    }
    return DbError();
}

// Of several employees with one PIS, the one employed on the punch date (a rehired employee has
// a row per contract); when none is, the first.
const Employee *Importer::employeeFor(const PunchFile::Columns &p, qint64 julianDay) const
{
    auto found = m_byPis.constFind(p.pisKey11);
    if (found == m_byPis.cend() && p.pisKey12 != p.pisKey11)
        found = m_byPis.constFind(p.pisKey12);
    if (found == m_byPis.cend())
        return nullptr;
    const QDate date = QDate::fromJulianDay(julianDay);
    for (int i : *found) {
        const Employee &e = m_employees[i];
        const bool admitted = !e.admissao.isValid() || e.admissao <= date;
        const bool stillThere = !e.desligamento.isValid() || e.desligamento >= date;
        if (admitted && stillThere)
            return &e;
    }
    return &m_employees[found->first()];
}

void Importer::handle(QByteArrayView line)
{
    ++counts.read;
    const std::optional<PunchFile::Columns> p = PunchFile::columns(line);
    if (!p) {
        ++counts.skipped;
        logLine(QStringLiteral("Linha %1 ignorada: sem data e hora").arg(counts.read));
        return;
    }
    // "dd/MM/yyyy HH:MM", from the columns already checked to be digits.
    const char *c = line.data();
    const char dateTime[16] = {c[10], c[11], '/', c[12], c[13], '/', c[14], c[15], c[16], c[17], ' ',
                               c[18], c[19], ':', c[20], c[21]};
    const qint64 jd = p->date().toJulianDay();
    const Employee *e = employeeFor(*p, jd);
    if (!e) {
        ++counts.unidentified;
        appendPis(m_logBuffer, p->pis);
        m_logBuffer += " NÃO IDENTIFICADO ";
        m_logBuffer.append(dateTime, sizeof dateTime).append('\n');
        if (m_logBuffer.size() >= LogPiece)
            flushLog();
        return;
    }
    const qint64 key = dayOf(e->same, jd);
    auto it = m_pendingIndex.find(key);
    if (it == m_pendingIndex.end()) {
        it = m_pendingIndex.insert(key, int(m_pending.size()));
        m_pending << PendingDay{e->same, jd, {-1, -1, -1, -1}, 0};
    }
    PendingDay &day = m_pending[*it];
    const int n = p->date().dayOfWeek() % 7 + 1;
    const int minutes = p->minutes();
    // Each expected time is tested by itself: one punch may set several, and a later punch in
    // the same window replaces an earlier one.
    for (int i = 0; i < 4; ++i)
        if (e->windows[n][i].contains(minutes))
            day.minutes[i] = qint16(minutes);
    ++day.punches;
    m_logBuffer += e->logPrefix;
    appendPis(m_logBuffer, p->pis);
    m_logBuffer.append(' ').append(dateTime, sizeof dateTime).append('\n');
    if (m_logBuffer.size() >= LogPiece)
        flushLog();
}

// The stored days of employees[from..to) between two days, locked until the batch commits so that
// what is computed is what is written.
DbError Importer::readStored(const QList<int> &employees, int from, int to, qint64 firstDay, qint64 lastDay,
                             QHash<qint64, StoredDay> *stored)
{
    m_values.clear();
    QHash<QString, int> byKey; // employeeKey of the rows read -> employee
    for (int i = from; i < to; ++i) {
        const Employee &e = m_employees[employees[i]];
        m_values << e.numero << e.empresa;
        byKey.insert(Attendance::employeeKey(e.numero, e.empresa), e.same);
    }
    m_values << QDate::fromJulianDay(firstDay) << QDate::fromJulianDay(lastDay);
    std::optional<Statement> partial;
    Statement *q = &m_read;
    if (to - from != EmployeesPerRead)
        q = &partial.emplace(readText(to - from), m_connection);
    if (DbError e = q->execPositional(m_values); !e.ok())
        return e;
    while (q->next()) {
        ScheduleDay day{q->value(0).toString(), q->value(1).toString(), q->value(2).toDate(), q->value(3),
                        q->value(4), q->value(5), q->value(6), q->value(7), q->value(8)};
        const auto employee = byKey.constFind(Attendance::employeeKey(day.numero, day.empresa));
        if (employee != byKey.cend() && day.data.isValid())
            stored->insert(dayOf(*employee, day.data.toJulianDay()), StoredDay{day, q->value(9).toInt() == 1});
    }
    return DbError();
}

DbError Importer::writeDays(const QList<int> &days, const QList<std::array<QVariant, 4>> &times)
{
    QByteArray document;
    for (int start = 0, end; start < days.size(); start = end) {
        end = std::min(int(days.size()), start + RowsPerStatement);
        document.clear();
        document += '[';
        for (int i = start; i < end; ++i) {
            const PendingDay &d = m_pending[days[i]];
            const Employee &e = m_employees[d.employee];
            if (i > start)
                document += ',';
            document += e.jsonKey; // ["numero","empresa",
            document += '"';
            document += QDate::fromJulianDay(d.julianDay).toString(Qt::ISODate).toLatin1();
            document += '"';
            for (const QVariant &t : times[i]) // null or a clock time "HH:MM"
                document += t.isNull() ? QByteArray(",null") : ",\"" + t.toString().toLatin1() + '"';
            document += ']';
        }
        document += ']';
        m_values = {QString::fromUtf8(document)};
        if (DbError e = m_write.execPositional(m_values); !e.ok())
            return e;
    }
    return DbError();
}

// The days order[from..to) as they will stand once written: a stored row keeps the times this
// batch did not set, an absent day keeps none. The days that change are handed back with their
// punched times (null: not set by this batch), the others need no write.
void Importer::asWritten(const QList<int> &order, int from, int to, const QHash<qint64, StoredDay> &stored,
                         QList<ScheduleDay> *days, QList<int> *changed, QList<std::array<QVariant, 4>> *punched) const
{
    days->reserve(to - from);
    for (int i = from; i < to; ++i) {
        const PendingDay &d = m_pending[order[i]];
        const Employee &e = m_employees[d.employee];
        std::array<QVariant, 4> times;
        for (int j = 0; j < 4; ++j)
            if (d.minutes[j] >= 0)
                times[j] = clockText(d.minutes[j]);
        const auto old = stored.constFind(dayOf(d.employee, d.julianDay));
        if (old == stored.cend()) {
            *days << ScheduleDay{e.numero, e.empresa, QDate::fromJulianDay(d.julianDay), times[0], times[1], times[2],
                                 times[3], {}, {}};
            *changed << order[i];
            *punched << times;
            continue;
        }
        ScheduleDay day = old->day;
        QVariant *kept[4] = {&day.horaDe, &day.horaIntervaloDe, &day.horaIntervaloAte, &day.horaAte};
        bool changes = false;
        for (int j = 0; j < 4; ++j) {
            const QVariant now = old->absent ? QVariant() : times[j].isNull() ? *kept[j] : times[j];
            changes = changes || now.isNull() != kept[j]->isNull() || now.toString() != kept[j]->toString();
            *kept[j] = now;
        }
        *days << day;
        if (changes) {
            *changed << order[i];
            *punched << times;
        }
    }
}

DbError Importer::flush()
{
    if (m_pending.isEmpty())
        return DbError();
    // Days by employee, then date: the calculation reads each employee's rows once.
    QList<int> order(m_pending.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const PendingDay &x = m_pending[a], &y = m_pending[b];
        return x.employee != y.employee ? x.employee < y.employee : x.julianDay < y.julianDay;
    });
    Transaction t(m_connection);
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
    // A group of employees at a time: their stored days read at once and their days written here,
    // while the group before is read and computed on a connection of its own; its stored
    // differences are then written here, in the batch's one transaction. At most two groups' rows
    // and figures are held.
    Attendance::SideCalculation side(m_store, m_connection);
    const auto writeComputed = [&]() -> DbError {
        Attendance::DayStore::FullPass computed;
        if (DbError e = side.take(&computed); !e.ok())
            return e;
        return m_store.writeFull(computed);
    };
    int groupStart = 0; // in `order`
    for (int first = 0, last; first < employees.size(); first = last) {
        // Whole employees, up to EmployeesPerRead of them and DaysPerGroup days (one at least).
        last = first;
        int groupEnd = groupStart;
        while (last < employees.size() && last - first < EmployeesPerRead) {
            int next = groupEnd;
            while (next < order.size() && m_pending[order[next]].employee == employees[last])
                ++next;
            if (last > first && next - groupStart > DaysPerGroup)
                break;
            groupEnd = next;
            ++last;
        }
        QHash<qint64, StoredDay> stored;
        if (DbError e = readStored(employees, first, last, firstDay, lastDay, &stored); !e.ok())
            return e;
        Attendance::DayStore::FullPass pass;
        pass.detail = Attendance::Detail::Sums; // the import keeps only the stored differences
        QList<int> changed;
        QList<std::array<QVariant, 4>> punched;
        asWritten(order, groupStart, groupEnd, stored, &pass.days, &changed, &punched);
        groupStart = groupEnd;
        if (DbError e = writeDays(changed, punched); !e.ok())
            return e;
        // The imported days get their figures and stored differences as a typed day would.
        side.submit(std::move(pass));
        if (side.pending() > 1)
            if (DbError e = writeComputed(); !e.ok())
                return e;
    }
    while (side.pending() > 0)
        if (DbError e = writeComputed(); !e.ok())
            return e;
    if (DbError e = t.commit(); !e.ok())
        return e;
    for (const PendingDay &d : m_pending)
        counts.written += d.punches;
    m_pending.clear();
    m_pendingIndex.clear();
    return DbError();
}

// The next line of `input`, without its line end; a line longer than LongestLine is cut there
// and the rest of it dropped. False at the end of the input or on a read error.
bool readLine(QIODevice &input, QByteArray *line)
{
    // One buffer for every line: no allocation per line.
    line->resize(LongestLine + 2);
    qint64 n = input.readLine(line->data(), LongestLine + 2);
    if (n <= 0) {
        line->clear();
        return false;
    }
    line->resize(n);
    if (line->endsWith('\n') || n < LongestLine)
        return true;
    char rest[LongestLine + 2];
    while ((n = input.readLine(rest, sizeof rest)) > 0)
        if (rest[n - 1] == '\n' || n < LongestLine)
            break;
    return true;
}

} // namespace

bool takes(const QString &expected, int fallback, const QString &tolerance, int punchMinutes)
{
    return windowOf(expected, fallback, tolerance).contains(punchMinutes);
}

QString countsLine(const Counts &c)
{
    return QStringLiteral("Linhas lidas: %1; marcações gravadas: %2; não identificadas: %3; linhas ignoradas: %4")
        .arg(c.read)
        .arg(c.written)
        .arg(c.unidentified)
        .arg(c.skipped);
}

Result run(QIODevice &input, QIODevice &log, const QString &connectionName)
{
    Result result;
    Importer imp(log, connectionName);
    auto stop = [&](const QString &why) {
        result.stopped = true;
        result.counts = imp.counts;
        result.message = QStringLiteral("Importação interrompida na linha %1: %2. As marcações das linhas anteriores "
                                        "já gravadas (%3) permanecem.")
                             .arg(imp.counts.read)
                             .arg(why)
                             .arg(imp.counts.written);
        imp.logLine(result.message);
        imp.logLine(countsLine(result.counts));
        return result;
    };
    if (DbError e = imp.loadEmployees(); !e.ok())
        return stop(e.message);
    QByteArray line;
    int pendingLines = 0;
    while (readLine(input, &line)) {
        imp.handle(line);
        if (++pendingLines >= LinesPerBatch) {
            pendingLines = 0;
            if (DbError e = imp.flush(); !e.ok())
                return stop(e.message);
        }
    }
    // A read that ended before the end of the file is an error: what was read is written.
    if (!input.atEnd()) {
        if (DbError e = imp.flush(); !e.ok())
            return stop(e.message);
        return stop(QStringLiteral("erro de leitura do arquivo (%1)").arg(input.errorString()));
    }
    if (DbError e = imp.flush(); !e.ok())
        return stop(e.message);
    result.counts = imp.counts;
    imp.logLine(countsLine(result.counts));
    return result;
}

} // namespace PunchImport
