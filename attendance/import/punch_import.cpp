#include "attendance/import/punch_import.h"

#include "attendance/import/importer.h"
#include "platform/dataset/statements/sql_support.h"
#include "platform/dataset/statements/statement.h"

#include <QDate>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace PunchImport {

namespace {

// The employees with a PIS, the only ones a punch finds; `r` names `registro` in the statement.
QString withPis(const QString &r = QString())
{
    return QStringLiteral("%1pis IS NOT NULL AND %1pis <> ''").arg(r);
}

} // namespace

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
    if (m_passStarts.empty())
        m_lineNumber = counts.read;
    // A line without a punch keeps its number in place of a day, for the log.
    const auto number = qint32(std::min<qint64>(m_lineNumber, std::numeric_limits<qint32>::max()));
    if (line.kind == ReadLine::Kind::OtherRecord) {
        ++counts.otherRecords;
        m_entries.push_back(Entry{Kind::OtherRecord, PunchFile::Fault::None, 0, number, -1});
        return;
    }
    if (line.kind == ReadLine::Kind::NoPunch) {
        const PunchFile::Fault fault = line.columns.fault;
        if (fault == PunchFile::Fault::NoDateTime) {
            ++counts.skipped;
            m_entries.push_back(Entry{Kind::Skipped, fault, 0, number, -1});
        } else {
            ++counts.refused;
            m_entries.push_back(Entry{Kind::Refused, fault, 0, number, textIndex(line.columns.field)});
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
    const int shift = shiftOf(*e, jd, minutes);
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

bool Importer::foresee(QIODevice &input)
{
    m_lastLines.assign(m_employees.size(), {});
    m_linesByDay = {};
    PunchReader lines(input);
    lines.findEmployeesIn(m_byPis);
    qint64 number = 0;
    while (const ReadLine *line = lines.next()) {
        ++number;
        if (number % m_options.linesPerProgress == 0 && !progress(bytesRead))
            return false;
        if (line->kind != ReadLine::Kind::Punch)
            continue;
        const Employee *e = employeeFor(*line);
        const qint64 jd = line->julianDay;
        if (!e || !e->listed) {
            m_linesByDay.add(jd);
            continue;
        }
        const qint64 day = jd + shiftOf(*e, jd, line->columns.minutes());
        m_linesByDay.add(day);
        LastLines &l = m_lastLines[size_t(e->same)];
        if (l.lines.empty()) {
            l.firstDay = day;
        } else if (day < l.firstDay) {
            l.lines.insert(l.lines.begin(), size_t(l.firstDay - day), 0);
            l.firstDay = day;
        }
        const auto at = size_t(day - l.firstDay);
        if (at >= l.lines.size())
            l.lines.resize(at + 1, 0);
        l.lines[at] = qint32(std::min<qint64>(number, std::numeric_limits<qint32>::max()));
    }
    lines.stop();
    m_foreseen = input.atEnd();
    m_foreseenLines = number;
    if (!m_foreseen)
        m_lastLines.clear();
    return m_foreseen;
}

qint64 Importer::lastLineOf(int employee, qint64 day) const
{
    const LastLines &l = m_lastLines[size_t(employee)];
    const qint64 at = day - l.firstDay;
    return at >= 0 && at < qint64(l.lines.size()) ? l.lines[size_t(at)] : 0;
}

bool Importer::readsByDays() const
{
    return m_foreseen && m_passStarts.empty() && waitingPunches() > m_options.linesPerBatch / 2;
}

void Importer::startReadingByDays()
{
    m_passesFrom = m_firstLine;
    // The waiting days are read again with their pass, from the file's start.
    counts.read -= m_carriedEntries;
    for (PendingDay &d : m_pending)
        d.carried = false;
    keepCarried();
    // Passes of consecutive days, a batch's lines each at most (unless one day holds more); the
    // days written already count too, which bounds a pass the more.
    qint64 held = 0;
    for (size_t at = 0; at < m_linesByDay.lines.size(); ++at) {
        const qint64 lines = m_linesByDay.lines[at], day = m_linesByDay.firstDay + qint64(at);
        if (lines == 0)
            continue;
        if (m_passStarts.empty() || held + lines > m_options.linesPerBatch) {
            m_passStarts.push_back(day);
            held = 0;
        }
        held += lines;
    }
    if (m_passStarts.empty())
        m_passStarts.push_back(0);
    m_linesByDay = {};
}

bool Importer::inPass(const ReadLine &line, qint64 number, int pass)
{
    m_lineNumber = number;
    const auto passOf = [&](qint64 day) {
        const auto after = std::upper_bound(m_passStarts.begin(), m_passStarts.end(), day);
        return after == m_passStarts.begin() ? 0 : int(after - m_passStarts.begin()) - 1;
    };
    if (line.kind == ReadLine::Kind::Punch) {
        const Employee *e = employeeFor(line);
        const qint64 jd = line.julianDay;
        if (!e || !e->listed)
            return number >= m_passesFrom && passOf(jd) == pass;
        const qint64 day = jd + shiftOf(*e, jd, line.columns.minutes());
        // A day whose last line came before the passes was written by its batch.
        return lastLineOf(e->same, day) >= m_passesFrom && passOf(day) == pass;
    }
    // A line without a date goes with the pass of its place in the file.
    if (number < m_passesFrom)
        return false;
    const qint64 span = std::max<qint64>(1, m_foreseenLines - m_passesFrom + 1);
    return (number - m_passesFrom) * qint64(m_passStarts.size()) / span == pass;
}

bool Importer::continuesLater(const PendingDay &d) const
{
    if (m_foreseen)
        return lastLineOf(d.employee, d.julianDay) > m_lineNumber;
    // Without the file's end in view: a file in time order adds only to the days of the last date
    // read, or after it, and to a night shift of the day before.
    const PunchSlots::Timetable &t = (*m_employees[d.timetable].week)[weekday(d.julianDay)];
    return d.julianDay >= m_lastDate || (d.julianDay == m_lastDate - 1 && t.reachesNextDay());
}

void Importer::leaveOutHalfReadDays()
{
    if (m_heldLog) // the batch is settled
        return;
    for (PendingDay &d : m_pending) {
        d.leftOut = continuesLater(d);
        d.carried = false;
    }
}

qint64 Importer::waitingPunches() const
{
    return m_carriedEntries;
}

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
    if (c.interrupted > 0)
        line += QStringLiteral("; não gravadas pela interrupção: %1").arg(c.interrupted);
    if (c.otherRecords > 0)
        line += QStringLiteral("; registros do arquivo que não são marcações: %1").arg(c.otherRecords);
    return line;
}

QString cancelledTooLate()
{
    return QStringLiteral("O cancelamento foi pedido depois da gravação da última marcação: o arquivo foi importado "
                          "por inteiro.");
}

Result run(QIODevice &input, QIODevice &log, const QString &connectionName, const Options &options)
{
    Result result;
    Importer imp(log, connectionName, options);
    const auto finish = [&](const QString &message) {
        result.counts = imp.counts;
        result.message = message;
        if (options.answered)
            options.answered(result);
        imp.writeHeldLog();
        if (!message.isEmpty())
            imp.logLine(message);
        imp.logLine(countsLine(result.counts));
        return result;
    };
    // A stop names the first line of which nothing was written: a batch is written whole or not
    // at all, and the lines after it were not read. The punches of earlier lines whose days go on
    // in the batch (`waiting`) were not written either.
    const auto stop = [&](QString why, qint64 firstUnwritten, qint64 waiting = 0) {
        result.stopped = true;
        while (why.endsWith(QLatin1Char('.'))) // the server's texts end with a full stop of their own
            why.chop(1);
        if (firstUnwritten <= 1)
            return finish(QStringLiteral("Importação interrompida: %1. Nenhuma marcação foi gravada.").arg(why));
        const QString except = waiting > 0
            ? QStringLiteral(", menos %1 de dias que continuam da linha %2 em diante").arg(waiting).arg(firstUnwritten)
            : QString();
        return finish(QStringLiteral("Importação interrompida: %1. Ficaram gravadas as marcações das linhas 1 a %2 "
                                     "(%3)%4; nada foi gravado da linha %5 em diante.")
                          .arg(why)
                          .arg(firstUnwritten - 1)
                          .arg(imp.counts.written)
                          .arg(except)
                          .arg(firstUnwritten));
    };
    // Writes the lines gathered (`last`: the days waiting for later lines too); false when the
    // batch was refused (the import has stopped).
    const auto flush = [&](bool last) {
        const qint64 first = imp.firstLineOfBatch();
        const qint64 waiting = imp.waitingPunches();
        if (DbError e = imp.flush(last); !e.ok()) {
            stop(e.message, first, waiting);
            return false;
        }
        return true;
    };
    // A punch record takes 36 bytes with its line end; a file's size gives about its lines.
    imp.expectLines(input.size() / 36 + 1);
    const qint64 origin = input.pos();
    // The file is read from now on, while the employees are, and their settings.
    imp.startReadingSettings();
    imp.startSideCalculation();
    std::optional<PunchReader> lines(std::in_place, input);
    const DbError loaded = imp.loadEmployees();
    // Reading the employees takes a while on a busy server: a cancel asked meanwhile (which may
    // have stopped the read) is heard before any line is.
    if (!imp.progress(0)) {
        lines->stop();
        result.stopped = result.cancelled = true;
        return finish(QStringLiteral("Importação cancelada antes de lida a primeira linha: nada foi gravado."));
    }
    if (!loaded.ok())
        return stop(loaded.message, 1);
    lines->findEmployeesIn(imp.employeesByPis());
    int pendingLines = 0;
    bool first = true, foreseen = false, readToEnd = false, cutShort = false, byDays = false;
    const ReadLine *line = lines->next();
    for (; line; line = lines->next()) {
        if (first) {
            imp.setClockFile(lines->clockFile());
            first = false;
        }
        if (pendingLines >= options.linesPerBatch && imp.endsBatchBefore(*line, pendingLines - options.linesPerBatch)) {
            // A file of more than one batch is read to its end once before the first batch is
            // written: each batch then knows which of its days later lines add to, and leaves them
            // for the batch that reads their last punch. A file that cannot be read again is
            // taken to be in time order.
            if (!foreseen && !input.isSequential()) {
                foreseen = true;
                const qint64 handled = imp.counts.read;
                lines.reset();
                if (!input.seek(origin)) {
                    cutShort = true;
                    break;
                }
                const bool whole = imp.foresee(input);
                line = nullptr;
                if (!imp.cancelled() && input.seek(origin)) {
                    lines.emplace(input);
                    lines->findEmployeesIn(imp.employeesByPis());
                    for (qint64 skipped = 0; skipped <= handled; ++skipped)
                        if (!(line = lines->next()))
                            break;
                }
                if (imp.cancelled()) {
                    imp.leaveOutHalfReadDays();
                    if (!flush(true))
                        return result;
                    break;
                }
                if (!line || !whole) { // the file changed or no longer reads
                    cutShort = true;
                    break;
                }
            }
            pendingLines = 0;
            if (!flush(false))
                return result;
            if (imp.cancelled()) { // heard during the batch's writes: this line is not read
                imp.leaveOutHalfReadDays();
                if (!flush(true))
                    return result;
                break;
            }
            if (imp.readsByDays()) {
                byDays = true;
                break;
            }
        }
        imp.handle(*line);
        ++pendingLines;
        if (imp.counts.read % options.linesPerProgress == 0) {
            if (imp.progress(imp.bytesRead = line->consumed))
                imp.readStoredAhead();
        }
        if (imp.cancelled()) {
            imp.leaveOutHalfReadDays();
            if (!flush(true))
                return result;
            break;
        }
    }
    readToEnd = !line && !cutShort && !imp.cancelled();
    if (lines)
        lines->stop(); // the file is ours again
    // Read by days, a pass's batch holds every punch of its days: a stop names the days.
    int pass = 0;
    const auto stopByDays = [&](QString why) {
        result.stopped = true;
        while (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        return finish(QStringLiteral("Importação interrompida: %1. O arquivo não segue a ordem das datas e era gravado "
                                     "por períodos de dias: ficaram gravadas %2 marcações, cada dia por inteiro; dos "
                                     "dias de %3 em diante, só os gravados antes.")
                          .arg(why)
                          .arg(imp.counts.written)
                          .arg(QDate::fromJulianDay(imp.passStart(pass)).toString(QStringLiteral("dd/MM/yyyy"))));
    };
    if (byDays) {
        lines.reset();
        imp.startReadingByDays();
        const qint64 size = std::max<qint64>(1, input.size() - origin);
        for (; pass < imp.passes(); ++pass) {
            if (!input.seek(origin)) {
                imp.abandon();
                return stopByDays(QStringLiteral("erro de leitura do arquivo (%1)").arg(input.errorString()));
            }
            PunchReader again(input);
            again.findEmployeesIn(imp.employeesByPis());
            qint64 number = 0;
            while (const ReadLine *l = again.next()) {
                ++number;
                if (imp.inPass(*l, number, pass))
                    imp.handle(*l);
                if (number % options.linesPerProgress == 0
                    && !imp.progress(imp.bytesRead = (pass * size + l->consumed) / imp.passes()))
                    break;
            }
            again.stop();
            if (imp.cancelled()) {
                imp.leaveOutHalfReadDays();
            } else if (number != imp.foreseenLines() || !input.atEnd()) { // the file changed or no longer reads
                imp.abandon();
                return stopByDays(QStringLiteral("erro de leitura do arquivo (%1)").arg(input.errorString()));
            }
            if (DbError e = imp.flush(true); !e.ok())
                return stopByDays(e.message);
            if (imp.cancelled()) {
                if (imp.batchCommitted()) // heard once the pass was written: it stays, whole
                    ++pass;
                break;
            }
        }
        readToEnd = !imp.cancelled();
    }
    // A read that ended before the end of the file is an error: what was read is written.
    const bool readWhole = imp.cancelled() || (!cutShort && input.atEnd());
    if (!imp.cancelled() && !flush(true))
        return result;
    // A cancel heard once the last batch was committed finds every line written.
    if (imp.cancelled() && (byDays ? pass == imp.passes() : readToEnd && imp.batchCommitted())) {
        result.cancelled = true;
        return finish(cancelledTooLate());
    }
    if (imp.cancelled()) {
        result.stopped = result.cancelled = true;
        QString message = byDays
            ? QStringLiteral("Importação cancelada. O arquivo não segue a ordem das datas e era gravado por períodos de "
                             "dias: ficaram gravadas %1 marcações, cada dia por inteiro; dos dias de %2 em diante, só "
                             "os gravados antes.")
                  .arg(imp.counts.written)
                  .arg(QDate::fromJulianDay(imp.passStart(pass)).toString(QStringLiteral("dd/MM/yyyy")))
            : readToEnd
            ? QStringLiteral("Importação cancelada depois de lida a última linha (%1). Marcações gravadas: %2.")
                  .arg(imp.counts.read)
                  .arg(imp.counts.written)
            : QStringLiteral("Importação cancelada na linha %1; as linhas seguintes não foram lidas. "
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
    // A cancel asked once every line was written is answered all the same.
    if (!imp.progress(imp.bytesRead)) {
        result.cancelled = true;
        return finish(cancelledTooLate());
    }
    return finish(QString());
}

} // namespace PunchImport
