#include "attendance/schedule/day_store.h"

#include "employees/rules/weekly_time.h"
#include "platform/dataset/statements/positional_rows.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/text/stored_text.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace Attendance {

namespace {

const char *const TimeColumns[4] = {"HD", "ID", "IA", "HA"};

// Rows per statement of a batch: keeps the parameter list well under the server's limits.
constexpr int Chunk = 1000;

QString trimmedRight(const QString &s)
{
    int n = int(s.size());
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// The `i`th employee's key in a list of keys (":n0", ":e0"), its texts in the columns' character set.
QString keyMarks(int i)
{
    return QStringLiteral("(%1, %2)").arg(StoredText::mark(QStringLiteral(":n%1").arg(i)),
                                         StoredText::mark(QStringLiteral(":e%1").arg(i)));
}

} // namespace

QString employeeKey(const QString &numero, const QString &empresa)
{
    return trimmedRight(numero).toLower() + QChar(0x1f) + trimmedRight(empresa).toLower();
}

DayStore::DayStore(QString connectionName) : m_connection(std::move(connectionName)) {}

DbError DayStore::loadEmployees(const QList<ScheduleDay> &days)
{
    QList<QPair<QString, QString>> wanted;
    QSet<QString> seen;
    const ScheduleDay *previous = nullptr;
    for (const ScheduleDay &d : days) {
        // Days come grouped by employee: one key per run of days.
        if (previous && previous->numero == d.numero && previous->empresa == d.empresa)
            continue;
        previous = &d;
        const QString k = employeeKey(d.numero, d.empresa);
        if (m_employees.contains(k) || seen.contains(k))
            continue;
        seen.insert(k);
        wanted << qMakePair(d.numero, d.empresa);
    }
    for (int start = 0; start < wanted.size(); start += Chunk) {
        const int end = std::min(int(wanted.size()), start + Chunk);
        QStringList tuples;
        for (int i = start; i < end; ++i)
            tuples << keyMarks(i - start);
        Statement q(employeeSelect() + QStringLiteral(" WHERE (r.numero, r.Empresa) IN (%1)").arg(tuples.join(QLatin1String(", "))),
                    m_connection);
        for (int i = start; i < end; ++i) {
            q.bind(QStringLiteral("n%1").arg(i - start), wanted[i].first);
            q.bind(QStringLiteral("e%1").arg(i - start), wanted[i].second);
        }
        if (DbError e = q.exec(); !e.ok())
            return e;
        // Employees the register does not hold compute nothing.
        for (int i = start; i < end; ++i)
            m_employees.insert(employeeKey(wanted[i].first, wanted[i].second), std::nullopt);
        readEmployees(q);
    }
    return DbError();
}

DbError DayStore::loadCompany(const QString &empresa)
{
    Statement q(employeeSelect() + QStringLiteral(" WHERE r.Empresa = :vEmpresa"), m_connection);
    q.bind(QStringLiteral("vEmpresa"), empresa);
    if (DbError e = q.exec(); !e.ok())
        return e;
    readEmployees(q);
    return DbError();
}

QString DayStore::employeeSelect(bool withSameText)
{
    QStringList settings{QStringLiteral("r.cargo"), QStringLiteral("r.Tolerancia")};
    for (int n = 1; n <= 7; ++n) {
        for (const char *c : TimeColumns)
            settings << QStringLiteral("r.%1%2").arg(QLatin1String(c)).arg(n);
        settings << QStringLiteral("r.Calc%1").arg(n);
    }
    QString select = QStringLiteral("SELECT r.numero, r.Empresa, %1, f.Funcao AS achou, f.Adicional AS categoria")
                         .arg(settings.join(QLatin1String(", ")));
    if (withSameText) {
        // Every column an employee's settings are made of, each quoted (NULL apart) so that two
        // texts are equal only when all the values are.
        settings << QStringLiteral("f.Funcao") << QStringLiteral("f.Adicional");
        for (QString &column : settings)
            column = QStringLiteral("QUOTE(%1)").arg(column);
        select += QStringLiteral(", CONCAT_WS(',', %1) AS mesmos").arg(settings.join(QLatin1String(", ")));
    }
    return select + QStringLiteral(" FROM registro r LEFT JOIN funcao f ON f.Funcao = r.cargo");
}

void DayStore::readEmployees(Statement &q)
{
    while (q.next()) {
        const QString k = employeeKey(q.value(0).toString(), q.value(1).toString());
        if (m_employees.value(k).has_value())
            continue; // two functions of one name: the first one
        m_employees.insert(k, employeeOf(q));
    }
}

DbError DayStore::readSettings(const QString &connection, const QString &condition, QHash<QString, Employee> *out)
{
    // Employees mostly share their week, job and tolerance: a row whose settings are made of the
    // same values as a row before takes the settings made for that one, instead of reading its
    // forty columns and working out its week again.
    Statement q(employeeSelect(true) + QStringLiteral(" WHERE ") + condition, connection);
    if (DbError e = q.exec(); !e.ok())
        return e;
    constexpr int SameText = 4 + 7 * 5 + 2; // after the week's 35 columns and the job's two
    QHash<QString, Employee> made;          // by the text of their values
    while (q.next()) {
        const QString k = employeeKey(q.value(0).toString(), q.value(1).toString());
        if (out->contains(k)) // two functions of one name: the first one
            continue;
        const QString same = q.value(SameText).toString();
        auto it = made.constFind(same);
        if (it == made.cend())
            it = made.insert(same, employeeOf(q));
        out->insert(k, *it);
    }
    return DbError();
}

DayStore::Employee DayStore::employeeOf(const Statement &q)
{
    Employee e;
    e.settings.cargo = q.value(2).toString();
    e.settings.tolerancia = q.value(3);
    WeekTimes times;
    for (int n = 1; n <= 7; ++n) {
        const int base = 4 + (n - 1) * 5;
        for (int i = 0; i < 4; ++i)
            times.day[n][i] = q.value(base + i).toString();
        e.settings.calc[n] = q.value(base + 4).toString();
    }
    const WeekMinutes w = tempoSemanal(times);
    for (int n = 1; n <= 7; ++n)
        e.settings.tempo[n] = w.tempo[n];
    // The job's columns follow the week's 35: by position, since a look-up by name builds the
    // row's whole record each time.
    constexpr int Found = 4 + 7 * 5;
    e.category = categoryOf(!q.value(Found).isNull(), q.value(Found + 1));
    return e;
}

std::optional<DayStore::Employee> DayStore::employee(const QString &numero, const QString &empresa)
{
    const QString k = employeeKey(numero, empresa);
    if (!m_employees.contains(k))
        (void)loadEmployees({ScheduleDay{numero, empresa, {}, {}, {}, {}, {}, {}, {}}}); // unread: no settings
    return m_employees.value(k);
}

QString dayKey(const QString &numero, const QString &empresa, QDate data)
{
    return employeeKey(numero, empresa) + QChar(0x1f) + QString::number(data.toJulianDay());
}

namespace {

// The distinct employees of `days` (first-seen order) and the earliest and latest valid date.
struct Span {
    QList<QPair<QString, QString>> employees;
    QDate from, to;
};

Span spanOf(const QList<ScheduleDay> &days)
{
    Span s;
    QSet<QString> seen;
    const ScheduleDay *previous = nullptr;
    for (const ScheduleDay &d : days) {
        if (!d.data.isValid())
            continue;
        if (!s.from.isValid() || d.data < s.from)
            s.from = d.data;
        if (!s.to.isValid() || d.data > s.to)
            s.to = d.data;
        // Days come grouped by employee: one key per run of days.
        if (previous && previous->numero == d.numero && previous->empresa == d.empresa)
            continue;
        previous = &d;
        const QString k = employeeKey(d.numero, d.empresa);
        if (!seen.contains(k)) {
            seen.insert(k);
            s.employees << qMakePair(d.numero, d.empresa);
        }
    }
    return s;
}

} // namespace

DayStore::DayRows DayStore::readRows(const QString &table, const QList<ScheduleDay> &days, DbError *error)
{
    const Span span = spanOf(days);
    return readRows(table, span.employees, span.from, span.to, error);
}

DayStore::DayRows DayStore::readRows(const QString &table, const QList<QPair<QString, QString>> &employees, QDate from,
                                     QDate to, DbError *error)
{
    DayRows rows;
    const bool manual = table == QLatin1String("entradahora");
    QVariantList values;
    for (int start = 0; start < employees.size(); start += Chunk) {
        const int end = std::min(int(employees.size()), start + Chunk);
        // Manual entries count in order of entry; a day holds one stored difference. Bound by
        // position: a thousand employees are no map of two thousand names.
        Statement q((manual ? QStringLiteral("SELECT Matricula, Empresa, Data, Tipo, Horas, Descricao FROM entradahora "
                                             "WHERE (Matricula, Empresa) IN (%1) AND Data >= ? AND Data <= ? "
                                             "ORDER BY Data, Contador")
                            : QStringLiteral("SELECT Matricula, Empresa, Data, Tipo, Horas, '' FROM entradacredito "
                                             "WHERE (Matricula, Empresa) IN (%1) AND Data >= ? AND Data <= ? "
                                             "ORDER BY Data, id"))
                        .arg(PositionalRows::rows(end - start, StoredText::mark() + QStringLiteral(", ") + StoredText::mark())),
                    m_connection);
        values.clear();
        for (int i = start; i < end; ++i)
            values << employees[i].first << employees[i].second;
        values << from << to;
        if (DbError e = q.execPositional(values); !e.ok()) {
            if (error && error->ok())
                *error = e;
            continue;
        }
        while (q.next())
            rows.add(employeeKey(q.value(0).toString(), q.value(1).toString()), q.value(2).toDate())
                << BankRow{q.value(3).toString(), q.value(4), q.value(5).toString()};
    }
    return rows;
}

QList<DayFigures> DayStore::computeFull(const QList<ScheduleDay> &days, bool write, DbError *error)
{
    FullPass pass;
    pass.days = days;
    pass.detail = m_detail;
    pass.write = write;
    const DbError read = readFull(pass);
    compute(pass);
    const DbError e = !read.ok() ? read : write ? writeFull(pass) : DbError();
    if (!e.ok() && error)
        *error = e;
    return pass.figures;
}

DbError DayStore::readFull(FullPass &pass)
{
    if (DbError e = loadEmployees(pass.days); !e.ok())
        return e;
    // The rows are read for the days of employees in the register: mostly all of them, which are
    // then not copied.
    QList<ScheduleDay> known;
    bool someUnknown = false;
    const ScheduleDay *previous = nullptr;
    bool isKnown = false;
    for (qsizetype i = 0; i < pass.days.size(); ++i) {
        const ScheduleDay &d = pass.days[i];
        // Days come grouped by employee: one look-up per run of days.
        if (!previous || previous->numero != d.numero || previous->empresa != d.empresa) {
            const QString key = employeeKey(d.numero, d.empresa);
            const auto it = m_employees.constFind(key);
            isKnown = it != m_employees.cend() && it.value().has_value();
            if (isKnown)
                pass.employees.insert(key, it.value());
            previous = &d;
        }
        if (!isKnown && !someUnknown) {
            someUnknown = true;
            known = pass.days.first(i);
        } else if (isKnown && someUnknown) {
            known << d;
        }
    }
    const QList<ScheduleDay> &read = someUnknown ? known : pass.days;
    DbError error;
    pass.manual = readRows(QStringLiteral("entradahora"), read, &error);
    if (pass.write)
        pass.stored = readRows(QStringLiteral("entradacredito"), read, &error);
    return error;
}

void DayStore::compute(FullPass &pass)
{
    pass.figures = figuresOf(pass.days, pass.employees, pass.manual, pass.detail, &pass.computed);
}

DbError DayStore::writeFull(const FullPass &pass)
{
    if (!pass.write || !pass.computed.contains(true))
        return DbError();
    return writeStored(pass.days, pass.figures, pass.computed, pass.stored);
}

QList<DayFigures> DayStore::figuresOf(const QList<ScheduleDay> &days,
                                      const QHash<QString, std::optional<Employee>> &employees, const DayRows &manual,
                                      Detail detail, QList<bool> *computed)
{
    // Each day's figures are built in place: a year of a company's days is computed per summary.
    QList<DayFigures> out;
    out.reserve(days.size());
    computed->fill(false, days.size());
    const ScheduleDay *previous = nullptr;
    const Employee *employee = nullptr;
    const QHash<qint64, QList<BankRow>> *entriesOf = nullptr;
    for (int i = 0; i < days.size(); ++i) {
        const ScheduleDay &d = days[i];
        if (!previous || previous->numero != d.numero || previous->empresa != d.empresa) {
            const QString key = employeeKey(d.numero, d.empresa);
            const auto it = employees.constFind(key);
            employee = it == employees.cend() || !it.value() ? nullptr : &*it.value();
            entriesOf = manual.of(key);
            previous = &d;
        }
        if (!employee) {
            out.emplaceBack(); // an employee not in the register: nothing computed, nothing written
            continue;
        }
        static const QList<BankRow> none;
        const QList<BankRow> &entries = entriesOf ? entriesOf->value(d.data.toJulianDay()) : none;
        out.append(calculaDiaCompleto(d, employee->settings, employee->category, entries, detail));
        if (d.data.isValid())
            (*computed)[i] = true;
    }
    return out;
}

DbError DayStore::readDifferences(DifferencePass &pass)
{
    QList<QPair<QString, QString>> known;
    for (const DifferencePass::Person &p : std::as_const(pass.people))
        if (p.employee)
            known << qMakePair(p.numero, p.empresa);
    QDate from, to;
    for (const DifferencePass::Day &d : std::as_const(pass.days)) {
        if (!d.data.isValid())
            continue;
        if (!from.isValid() || d.data < from)
            from = d.data;
        if (!to.isValid() || d.data > to)
            to = d.data;
    }
    // The manual entries weigh in a day's totals, not in its stored difference; they are read
    // all the same, as for every full calculation: days whose entries cannot be read store nothing.
    DbError error;
    pass.manual = readRows(QStringLiteral("entradahora"), known, from, to, &error);
    pass.stored = readRows(QStringLiteral("entradacredito"), known, from, to, &error);
    return error;
}

void DayStore::computeDifferences(DifferencePass &pass)
{
    pass.differences.clear();
    pass.differences.reserve(pass.days.size());
    for (const DifferencePass::Day &d : std::as_const(pass.days)) {
        if (pass.computed(d))
            pass.differences << storedDifference(d.times, d.data, pass.people[d.person].employee->settings);
        else
            pass.differences.emplaceBack();
    }
}

DbError DayStore::writeDifferences(const DifferencePass &pass)
{
    QList<ComputedDay> computed;
    computed.reserve(pass.days.size());
    for (qsizetype i = 0; i < pass.days.size(); ++i) {
        const DifferencePass::Day &d = pass.days[i];
        if (pass.computed(d)) {
            const DifferencePass::Person &p = pass.people[d.person];
            computed << ComputedDay{&p.numero, &p.empresa, d.data, &pass.differences[i]};
        }
    }
    return writeStored(computed, pass.stored);
}

QList<DayFigures> DayStore::computeFull(const QList<ScheduleDay> &days, const DayRows &manual, const DayRows &stored,
                                        bool write, DbError *error)
{
    const DbError loaded = loadEmployees(days);
    QList<bool> computed;
    const QList<DayFigures> out = figuresOf(days, m_employees, manual, m_detail, &computed);
    if (!loaded.ok()) {
        if (error)
            *error = loaded;
    } else if (write && computed.contains(true)) {
        const DbError e = writeStored(days, out, computed, stored);
        if (!e.ok() && error)
            *error = e;
    }
    return out;
}

DayStore::DayRows DayStore::readCompanyRows(const QString &table, const QString &empresa, QDate to, DbError *error)
{
    DayRows rows;
    const bool manual = table == QLatin1String("entradahora");
    // Ordered by the key of entry alone: a day's rows keep their order of entry (which counts for
    // the manual entries), and the server reads the table in that order without sorting it.
    Statement q(manual ? QStringLiteral("SELECT Matricula, Empresa, Data, Tipo, Horas, Descricao FROM entradahora "
                                        "WHERE Empresa = :vEmpresa AND Data <= :vAte ORDER BY Contador")
                       : QStringLiteral("SELECT Matricula, Empresa, Data, Tipo, Horas FROM entradacredito "
                                        "WHERE Empresa = :vEmpresa AND Data <= :vAte ORDER BY id"),
                m_connection);
    q.bind(QStringLiteral("vEmpresa"), empresa).bind(QStringLiteral("vAte"), to);
    if (DbError e = q.exec(); !e.ok()) {
        if (error)
            *error = e;
        return rows;
    }
    // The employee's key is built when the number or company read changes, not once per row.
    QString numero, company;
    QHash<qint64, QList<BankRow>> *days = nullptr;
    while (q.next()) {
        const QString n = q.value(0).toString();
        const QString e = q.value(1).toString();
        if (!days || n != numero || e != company) {
            numero = n;
            company = e;
            // Room for as many days as the employee before had: a year of days is not rehashed
            // step by step as it grows.
            const qsizetype room = days ? days->size() : 0;
            days = &rows.byEmployee[employeeKey(n, e)];
            if (days->isEmpty())
                days->reserve(room);
        }
        (*days)[q.value(2).toDate().toJulianDay()]
            << BankRow{q.value(3).toString(), q.value(4), manual ? q.value(5).toString() : QString()};
    }
    return rows;
}

DbError DayStore::writeStored(const QList<ScheduleDay> &days, const QList<DayFigures> &figures,
                              const QList<bool> &computed, const DayRows &before)
{
    QList<ComputedDay> out;
    for (int i = 0; i < days.size(); ++i)
        if (computed[i])
            out << ComputedDay{&days[i].numero, &days[i].empresa, days[i].data, &figures[i].stored};
    return writeStored(out, before);
}

DbError DayStore::writeStored(const QList<ComputedDay> &days, const DayRows &before)
{
    QList<int> remove, put;
    const ComputedDay *previous = nullptr;
    const QHash<qint64, QList<BankRow>> *storedOf = nullptr;
    QSet<qint64> done; // days of the current employee already looked at
    for (int i = 0; i < days.size(); ++i) {
        const ComputedDay &d = days[i];
        // The days of one employee mostly share their texts: compared only when they do not.
        const auto same = [](const QString *a, const QString *b) { return a == b || *a == *b; };
        if (!previous || !same(previous->numero, d.numero) || !same(previous->empresa, d.empresa)) {
            storedOf = before.of(employeeKey(*d.numero, *d.empresa));
            done.clear();
            previous = &d;
        }
        const qint64 jd = d.data.toJulianDay();
        const qsizetype seen = done.size();
        done.insert(jd);
        if (done.size() == seen)
            continue;
        static const QList<BankRow> none;
        const QList<BankRow> *old = &none;
        if (storedOf)
            if (const auto it = storedOf->constFind(jd); it != storedOf->cend())
                old = &it.value();
        const std::optional<StoredDifference> &now = *d.difference;
        const bool unchanged = now ? (old->size() == 1 && old->at(0).tipo == now->tipo && old->at(0).horas.toString() == now->horas)
                                   : old->isEmpty();
        if (!unchanged)
            (now ? put : remove) << i;
    }
    if (remove.isEmpty() && put.isEmpty())
        return DbError();
    // Computed figures only: run again whole while another clerk holds the days.
    return RowWait::again(m_connection, [&]() -> DbError {
        Transaction t(m_connection);
        if (!t.isActive())
            return t.error();
        // Values bound by position: a batch of thousands of days is no map of thousands of names.
        QVariantList values;
        for (int start = 0, end; start < remove.size(); start = end) {
            end = start + PositionalRows::piece(int(remove.size()) - start, Chunk);
            values.clear();
            for (int i = start; i < end; ++i) {
                const ComputedDay &d = days[remove[i]];
                values << *d.numero << *d.empresa << d.data;
            }
            Statement q(QStringLiteral("DELETE FROM entradacredito WHERE (Matricula, Empresa, Data) IN (%1)")
                            .arg(PositionalRows::rows(end - start, StoredText::mark() + QStringLiteral(", ")
                                                                       + StoredText::mark() + QStringLiteral(", ?"))),
                        m_connection);
            if (DbError e = q.execPositional(values); !e.ok())
                return e;
        }
        // Replace, so that two clerks computing the same day never leave two rows.
        for (int start = 0, end; start < put.size(); start = end) {
            end = start + PositionalRows::piece(int(put.size()) - start, Chunk);
            values.clear();
            for (int i = start; i < end; ++i) {
                const ComputedDay &d = days[put[i]];
                values << *d.numero << *d.empresa << d.data << (*d.difference)->tipo << (*d.difference)->horas;
            }
            Statement q(QStringLiteral("INSERT INTO entradacredito (Matricula, Empresa, Data, Tipo, Horas) VALUES %1 "
                                       "ON DUPLICATE KEY UPDATE Tipo = VALUES(Tipo), Horas = VALUES(Horas)")
                            .arg(PositionalRows::marks(end - start, 5)),
                        m_connection);
            if (DbError e = q.execPositional(values); !e.ok())
                return e;
        }
        return t.commit();
    });
}

QList<DayFigures> DayStore::computeBalance(const QList<ScheduleDay> &days, DbError *error)
{
    QList<DayFigures> out(days.size());
    const DayRows manual = readRows(QStringLiteral("entradahora"), days, error);
    const DayRows stored = readRows(QStringLiteral("entradacredito"), days, error);
    static const QList<BankRow> none;
    for (int i = 0; i < days.size(); ++i) {
        const QString k = employeeKey(days[i].numero, days[i].empresa);
        const qint64 jd = days[i].data.toJulianDay();
        const auto *s = stored.of(k);
        const auto *m = manual.of(k);
        out[i] = calculaDiaSaldo(days[i], s ? s->value(jd) : none, m ? m->value(jd) : none);
    }
    return out;
}

DbError readSchedule(const QString &connectionName, const QString &numero, const QString &empresa, QDate from,
                     QDate to, QList<ScheduleRow> *out)
{
    QString sql = QStringLiteral("SELECT ID, Numero, Empresa, DataDe, HoraDe, HoraIntervaloDe, HoraIntervaloAte, "
                                 "HoraAte, ExtraDe, ExtraAte, Falta, horasdebito, Observacao FROM escala "
                                 "WHERE Empresa = :vEmpresa AND DataDe <= :vDet");
    if (!numero.isEmpty())
        sql += QStringLiteral(" AND Numero = :vMatricula");
    if (from.isValid())
        sql += QStringLiteral(" AND DataDe >= :vDat");
    sql += QStringLiteral(" ORDER BY Numero, DataDe, ID");
    Statement q(sql, connectionName);
    q.bind(QStringLiteral("vEmpresa"), empresa).bind(QStringLiteral("vDet"), to);
    if (!numero.isEmpty())
        q.bind(QStringLiteral("vMatricula"), numero);
    if (from.isValid())
        q.bind(QStringLiteral("vDat"), from);
    if (DbError e = q.exec(); !e.ok())
        return e;
    while (q.next()) {
        ScheduleRow r;
        r.id = q.value(0);
        r.day = ScheduleDay{q.value(1).toString(), q.value(2).toString(), q.value(3).toDate(), q.value(4), q.value(5),
                            q.value(6), q.value(7), q.value(8), q.value(9)};
        r.falta = q.value(10).toString();
        r.horasdebito = q.value(11).toString();
        r.observacao = q.value(12).toString();
        out->append(std::move(r));
    }
    return DbError();
}

} // namespace Attendance
