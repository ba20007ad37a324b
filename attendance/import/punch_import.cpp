#include "attendance/import/punch_import.h"

#include "attendance/import/punch_line.h"
#include "attendance/schedule/day_store.h"
#include "core/helpers/clock_times.h"
#include "platform/dataset/statement.h"
#include "platform/dataset/transaction.h"

#include <QHash>
#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <array>

namespace PunchImport {

namespace {

using Attendance::ScheduleDay;

// Lines held before their days are written: bounds memory whatever the size of the file.
constexpr int LinesPerBatch = 50000;
// Rows per statement within a batch.
constexpr int RowsPerStatement = 1000;
// A line longer than this is no punch; the rest of it is read and dropped.
constexpr int LongestLine = 4096;

constexpr int Fallback[4] = {7 * 60, 12 * 60, 13 * 60, 18 * 60};
const char *const TimeColumns[4] = {"HD", "ID", "IA", "HA"};
const char *const DayColumns[4] = {"HoraDe", "HoraIntervaloDe", "HoraIntervaloAte", "HoraAte"};

struct Employee {
    QString numero, empresa, nome;
    QDate admissao, desligamento;
    std::array<std::array<QString, 4>, 8> times; // [weekday 1..7][entry, break start, break end, exit]
    QString tolerancia;
};

struct PendingDay {
    QString numero, empresa;
    QDate date;
    std::array<QString, 4> times; // empty: not set by this batch
    int punches = 0;
};

class Importer {
public:
    Importer(QIODevice &log, QString connection) : m_log(log), m_connection(std::move(connection)) {}

    DbError loadEmployees();
    void handle(const QByteArray &line);
    DbError flush();
    void logLine(const QString &text)
    {
        m_log.write(text.toUtf8());
        m_log.write("\n");
    }
    Counts counts;

private:
    const Employee *employeeFor(const PunchFile::Punch &p) const;

    QIODevice &m_log;
    QString m_connection;
    QList<Employee> m_employees;               // by company, then number
    QHash<QString, QList<int>> m_byPis;        // PIS key -> employees, in that order
    QHash<QString, int> m_pendingIndex;        // day key -> index in m_pending
    QList<PendingDay> m_pending;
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
    while (q.next()) {
        Employee e;
        e.numero = q.value(0).toString();
        e.empresa = q.value(1).toString();
        e.nome = q.value(2).toString();
        e.admissao = q.value(4).toDate();
        e.desligamento = q.value(5).toDate();
        e.tolerancia = q.value(6).toString();
        for (int n = 1; n <= 7; ++n)
            for (int i = 0; i < 4; ++i)
                e.times[n][i] = q.value(7 + (n - 1) * 4 + i).toString();
        const QString key = PunchFile::pisKey(q.value(3).toString());
        if (key.isEmpty())
            continue;
        m_byPis[key] << int(m_employees.size());
        m_employees << e;
    }
    return DbError();
}

// Of several employees with one PIS, the one employed on the punch date (a rehired employee has
// a row per contract); when none is, the first.
const Employee *Importer::employeeFor(const PunchFile::Punch &p) const
{
    QList<int> found = m_byPis.value(p.pisKey11);
    if (found.isEmpty() && p.pisKey12 != p.pisKey11)
        found = m_byPis.value(p.pisKey12);
    if (found.isEmpty())
        return nullptr;
    for (int i : found) {
        const Employee &e = m_employees[i];
        const bool admitted = !e.admissao.isValid() || e.admissao <= p.date;
        const bool stillThere = !e.desligamento.isValid() || e.desligamento >= p.date;
        if (admitted && stillThere)
            return &e;
    }
    return &m_employees[found.first()];
}

void Importer::handle(const QByteArray &line)
{
    ++counts.read;
    const std::optional<PunchFile::Punch> p = PunchFile::parse(line);
    if (!p) {
        ++counts.skipped;
        logLine(QStringLiteral("Linha %1 ignorada: sem data e hora").arg(counts.read));
        return;
    }
    const QString date = p->date.toString(QStringLiteral("dd/MM/yyyy"));
    const Employee *e = employeeFor(*p);
    if (!e) {
        ++counts.unidentified;
        logLine(p->pis + QStringLiteral(" NÃO IDENTIFICADO") + QLatin1Char(' ') + date + QLatin1Char(' ') + p->time);
        return;
    }
    const QString key = Attendance::dayKey(e->numero, e->empresa, p->date);
    auto it = m_pendingIndex.find(key);
    if (it == m_pendingIndex.end()) {
        it = m_pendingIndex.insert(key, int(m_pending.size()));
        m_pending << PendingDay{e->numero, e->empresa, p->date, {}, 0};
    }
    PendingDay &day = m_pending[*it];
    const int n = p->date.dayOfWeek() % 7 + 1;
    // Each expected time is tested by itself: one punch may set several, and a later punch in
    // the same window replaces an earlier one.
    for (int i = 0; i < 4; ++i)
        if (takes(e->times[n][i], Fallback[i], e->tolerancia, p->minutes))
            day.times[i] = p->time;
    ++day.punches;
    logLine(e->empresa + QLatin1Char(' ') + e->numero + QLatin1Char(' ') + e->nome + QLatin1Char(' ') + p->pis
            + QLatin1Char(' ') + date + QLatin1Char(' ') + p->time);
}

DbError Importer::flush()
{
    if (m_pending.isEmpty())
        return DbError();
    Transaction t(m_connection);
    if (!t.isActive())
        return t.error();
    QList<ScheduleDay> days;
    for (int start = 0; start < m_pending.size(); start += RowsPerStatement) {
        const int end = std::min(int(m_pending.size()), start + RowsPerStatement);
        QStringList tuples, keys;
        QVariantMap values, keyValues;
        for (int i = start; i < end; ++i) {
            const int k = i - start;
            const PendingDay &d = m_pending[i];
            keyValues.insert(QStringLiteral("n%1").arg(k), d.numero);
            keyValues.insert(QStringLiteral("e%1").arg(k), d.empresa);
            keyValues.insert(QStringLiteral("d%1").arg(k), d.date);
            tuples << QStringLiteral("(:n%1, :e%1, :d%1, :a%1, :b%1, :c%1, :f%1, 'N')").arg(k);
            keys << QStringLiteral("(:n%1, :e%1, :d%1)").arg(k);
            values.insert(QStringLiteral("n%1").arg(k), d.numero);
            values.insert(QStringLiteral("e%1").arg(k), d.empresa);
            values.insert(QStringLiteral("d%1").arg(k), d.date);
            const char *marks[4] = {"a", "b", "c", "f"};
            for (int j = 0; j < 4; ++j)
                values.insert(QStringLiteral("%1%2").arg(QLatin1String(marks[j])).arg(k),
                              d.times[j].isEmpty() ? QVariant() : QVariant(d.times[j]));
        }
        // A time this batch did not set keeps the stored one; an absent day keeps no times.
        QStringList updates;
        for (const char *c : DayColumns)
            updates << QStringLiteral("%1 = IF(Falta = 'S', NULL, COALESCE(VALUES(%1), %1))").arg(QLatin1String(c));
        if (DbError e = Statement::run(QStringLiteral("INSERT INTO escala (Numero, Empresa, DataDe, HoraDe, HoraIntervaloDe, "
                                                      "HoraIntervaloAte, HoraAte, Falta) VALUES %1 ON DUPLICATE KEY UPDATE %2")
                                           .arg(tuples.join(QLatin1String(", ")), updates.join(QLatin1String(", "))),
                                       values, nullptr, m_connection);
            !e.ok())
            return e;
        Statement q(QStringLiteral("SELECT Numero, Empresa, DataDe, HoraDe, HoraIntervaloDe, HoraIntervaloAte, HoraAte, "
                                   "ExtraDe, ExtraAte FROM escala WHERE (Numero, Empresa, DataDe) IN (%1)")
                        .arg(keys.join(QLatin1String(", "))),
                    m_connection);
        q.bind(keyValues);
        if (DbError e = q.exec(); !e.ok())
            return e;
        while (q.next())
            days << ScheduleDay{q.value(0).toString(), q.value(1).toString(), q.value(2).toDate(), q.value(3),
                                q.value(4), q.value(5), q.value(6), q.value(7), q.value(8)};
    }
    // The imported days get their figures and stored differences as a typed day would.
    DbError stored;
    m_store.computeFull(days, true, &stored);
    if (!stored.ok())
        return stored;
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
    line->clear();
    QByteArray chunk = input.readLine(LongestLine + 1);
    if (chunk.isEmpty())
        return false;
    *line = chunk;
    while (!chunk.endsWith('\n') && chunk.size() >= LongestLine) {
        chunk = input.readLine(LongestLine + 1);
        if (chunk.isEmpty())
            break;
    }
    return true;
}

} // namespace

bool takes(const QString &expected, int fallback, const QString &tolerance, int punchMinutes)
{
    bool ok = false;
    int e = HoraEmMinutos(expected, &ok);
    if (!ok)
        e = fallback;
    int tol = HoraEmMinutos(tolerance, &ok);
    if (!ok || tol == 0)
        tol = 60;
    return e - tol <= punchMinutes && punchMinutes <= e + tol;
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
