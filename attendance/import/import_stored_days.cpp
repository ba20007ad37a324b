#include "attendance/import/importer.h"

#include "platform/dataset/statements/positional_rows.h"
#include "platform/dataset/statements/statement.h"

#include <QDate>
#include <QStringList>

#include <algorithm>

namespace PunchImport {

namespace {

// Numbers in one `Numero IN (...)` list at most. The server turns a list of a thousand values or
// more into a join with a table of them, which looks up each employee's days by number and
// company alone: it then reads (and, for the batch, locks) every day the employee ever had,
// instead of those of the dates asked, and a database holding years of days is read whole.
constexpr int NumbersPerList = 500;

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
// The stored days of a group of employees, `numbers` of each company in turn (a company of many
// employees in several lists), from a first day to a last, or (`aheadLimit` > 0) from the first
// day on, `aheadLimit` rows at most. Each list's employees are found by
// `Empresa = ? AND Numero IN (...)`: compared with its column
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

} // namespace

void Importer::askFor(const QList<int> &employees, int from, int to, QVariantList *values, QList<int> *numbers) const
{
    // Employees come in the order read, by company: each company's numbers follow it, in lists
    // of NumbersPerList at most.
    const Employee *company = nullptr; // the first of the company being given
    for (int i = from; i < to; ++i) {
        const Employee &e = m_employees[employees[i]];
        // A null company (which finds no row) is not the empty one.
        if (!company || e.empresa != company->empresa || e.empresa.isNull() != company->empresa.isNull()
            || numbers->last() == NumbersPerList) {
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

DbError Importer::takeStoredAhead(qint64 firstDay, QHash<qint64, StoredDay> *stored, bool *whole)
{
    QHash<QString, int> byKey; // employeeKey -> employee, for every employee asked
    const QList<Employee> &employees = m_employees; // read alone: no copy is made
    for (int i = 0; i < employees.size(); ++i)
        if (employees[i].same == i)
            byKey.insert(employees[i].key, i);
    // Only days from the batch's first on are kept: the day before it, read in case a night
    // shift's end belongs to it, is mostly the batch before's last, of every employee.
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

} // namespace PunchImport
