/*
 * Supplies the rows of a report from an SQL statement, from rows held in memory or from the lines
 * of a text file, all read through one interface. A caller opens a source, calls next until it
 * returns false, and reads the current row by column index or by name, which is first turned into
 * an index. Opening again restarts the read. For SQL and in-memory sources, opening also takes in
 * the master row's values, as query parameters in the first case and as a row filter in the
 * second. A source can also be copied into memory by running that same sequence once.
 */
#include "platform/report/engine/data_source.h"

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/lent_connection.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>

namespace Report {

// Names are compared from the first column on, so of two columns with the same name the first
// wins; an unknown name gives -1.
int DataSource::indexOf(const QString &field) const
{
    const QStringList names = fields();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DataSource::value(const QString &field) const
{
    const int i = indexOf(field);
    return i < 0 ? QVariant() : value(i);
}

// --- SqlSource

struct SqlSource::Private {
    QSqlDatabase db;
    QString sql;
    QVariantMap binds;
    QVariantList positional;
    QStringList masterParams;
    // Null until the first open, which next and value test for; each open replaces it.
    std::unique_ptr<QSqlQuery> query;
    QStringList fields;
};

SqlSource::SqlSource(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds,
                     const QStringList &masterParams)
    : d(std::make_unique<Private>())
{
    d->db = db;
    d->sql = sql;
    d->binds = binds;
    d->masterParams = masterParams;
}

SqlSource::SqlSource(const QSqlDatabase &db, const QString &sql, const QVariantList &positionalBinds)
    : d(std::make_unique<Private>())
{
    d->db = db;
    d->sql = sql;
    d->positional = positionalBinds;
}

SqlSource::~SqlSource() = default;

namespace {

// The reason a read failed, classified as every read of the program is: a lost connection is
// told to whoever reconnects before the user's next action, so the next print reads again.
QString failure(const QSqlQuery &query)
{
    return errorText(DbError::fromSql(query.lastError()));
}

} // namespace

bool SqlSource::open(QString *error, const DataSource *master)
{
    LentConnection::checkFree(d->db, "A report's read");
    d->query = std::make_unique<QSqlQuery>(d->db);
    // Has to be set before the query runs. Rows are read strictly in order, so the driver need not
    // keep earlier ones.
    d->query->setForwardOnly(true);
    if (!d->query->prepare(d->sql)) {
        // Worked out before the null test on `error`, so the failure is classified even when the
        // caller wants no text.
        const QString why = failure(*d->query);
        if (error)
            *error = why;
        return false;
    }
    for (auto it = d->binds.cbegin(); it != d->binds.cend(); ++it) {
        // Keys may come with or without the colon: "vEmpresa" and ":vEmpresa" both bind
        // ":vEmpresa".
        const QString name = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        d->query->bindValue(name, it.value());
    }
    for (int i = 0; i < d->positional.size(); ++i)
        d->query->bindValue(i, d->positional[i]);
    // Bound after the fixed values, so a name present in both takes the master's value. A column
    // the master lacks binds a null.
    if (master)
        for (const QString &p : d->masterParams) {
            const QString name = p.startsWith(QLatin1Char(':')) ? p.mid(1) : p;
            d->query->bindValue(QLatin1Char(':') + name, master->value(name));
        }
    if (!d->query->exec()) {
        const QString why = failure(*d->query);
        if (error)
            *error = why;
        return false;
    }
    // Column names are taken from the executed result, so fields() is empty until an open has
    // succeeded.
    d->fields.clear();
    const QSqlRecord rec = d->query->record();
    for (int i = 0; i < rec.count(); ++i)
        d->fields << rec.fieldName(i);
    return true;
}

bool SqlSource::next()
{
    return d->query && d->query->next();
}

QStringList SqlSource::fields() const { return d->fields; }

QVariant SqlSource::value(int index) const
{
    return d->query ? d->query->value(index) : QVariant();
}

// --- TableSource

TableSource::TableSource(const QStringList &fields) : m_fields(fields) {}

void TableSource::setFields(const QStringList &fields) { m_fields = fields; }
void TableSource::addRow(const QVariantList &values) { m_rows.push_back(values); }
void TableSource::addRow(QVariantList &&values) { m_rows.push_back(std::move(values)); }
void TableSource::clear()
{
    m_rows.clear();
    m_at = -1;
}

std::shared_ptr<TableSource> TableSource::copyOf(DataSource &source, QString *error, int room)
{
    if (!source.open(error))
        return nullptr;
    auto table = std::make_shared<TableSource>(source.fields());
    const int n = int(table->m_fields.size());
    while (source.next()) {
        QVariantList row;
        // With 5 columns and a room of 2, space for 7 values is reserved while the row still holds
        // 5; a negative room counts as 0.
        row.reserve(n + std::max(room, 0));
        for (int i = 0; i < n; ++i)
            row << source.value(i);
        table->m_rows.push_back(std::move(row));
    }
    return table;
}

void TableSource::setLink(const QStringList &masterFields, const QStringList &detailFields)
{
    m_masterFields = masterFields;
    m_detailFields = detailFields;
}

bool TableSource::open(QString *, const DataSource *master)
{
    m_at = -1;
    // The master's values are captured here, so the filter stays fixed until the next open.
    // Without a master the list stays empty and matches accepts every row.
    m_masterValues.clear();
    if (master)
        for (const QString &f : m_masterFields)
            m_masterValues << master->value(f);
    return true;
}

bool TableSource::matches(const QVariantList &row) const
{
    if (m_masterValues.isEmpty())
        return true;
    for (int i = 0; i < m_detailFields.size() && i < m_masterValues.size(); ++i) {
        const int at = indexOf(m_detailFields[i]);
        // Values are compared as text, so a number 7 matches the string "7". A linked field
        // missing from the table rejects the row.
        if (at < 0 || row.value(at).toString() != m_masterValues[i].toString())
            return false;
    }
    return true;
}

bool TableSource::next()
{
    while (++m_at < m_rows.size())
        if (matches(m_rows[m_at]))
            return true;
    return false;
}

QVariant TableSource::value(int index) const
{
    if (m_at < 0 || m_at >= m_rows.size())
        return QVariant();
    return m_rows[m_at].value(index);
}

// --- TextFileSource

TextFileSource::TextFileSource(const QString &path, const QStringList &fields, QChar separator)
    : m_path(path), m_fields(fields), m_separator(separator)
{
}

bool TextFileSource::open(QString *error, const DataSource *)
{
    m_lines.clear();
    m_at = -1;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Trimming serves just this test; a kept line retains its outer spaces.
        if (!line.trimmed().isEmpty())
            m_lines << line;
    }
    return true;
}

bool TextFileSource::next()
{
    if (++m_at >= m_lines.size())
        return false;
    // Empty parts are kept: with a comma, "a,,c" gives three values, the middle one an empty
    // string rather than null.
    m_values = m_lines[m_at].split(m_separator);
    return true;
}

QVariant TextFileSource::value(int index) const
{
    if (m_at < 0 || m_at >= m_lines.size() || index < 0 || index >= m_values.size())
        return QVariant();
    return m_values[index];
}

} // namespace Report
