/*
 * Collects rows in one flat list of values and writes them as INSERT statements of many rows.
 * add() sends a batch whenever the list reaches the full size, and finish() must be called at the
 * end, or the rows still queued are not written. After the first error nothing more is queued or
 * sent, so a caller may check the result late.
 */
#include "bench/datagen/multi_row_insert.h"

#include <QSqlError>

namespace Datagen {

// With 9 columns the limit is 65535 / 9 = 7281 rows, so a request for 1000 stands; with 100
// columns it drops to 655. The outer max keeps a request of zero or less at one row.
MultiRowInsert::MultiRowInsert(QSqlDatabase db, const QString &table, const QStringList &columns, int rowsPerStatement)
    : m_db(db)
    , m_table(table)
    , m_columns(columns)
    , m_rowsPerStatement(std::max(1, std::min(rowsPerStatement, int(65535 / std::max<qsizetype>(1, columns.size())))))
    , m_full(db)
{
    m_pending.reserve(m_rowsPerStatement * columns.size());
}

// For three columns and two rows the values part is (?,?,?),(?,?,?). The text depends only on the
// row count, which is why the full-size one can be prepared once.
QString MultiRowInsert::statement(int rows) const
{
    QStringList quoted;
    for (const QString &c : m_columns)
        quoted << QLatin1Char('`') + c + QLatin1Char('`');
    QString one = QStringLiteral("(?") + QStringLiteral(",?").repeated(m_columns.size() - 1) + QLatin1Char(')');
    QString sql = QStringLiteral("INSERT INTO `%1` (%2) VALUES ").arg(m_table, quoted.join(QLatin1Char(',')));
    sql.reserve(sql.size() + rows * (one.size() + 1));
    for (int i = 0; i < rows; ++i) {
        if (i)
            sql += QLatin1Char(',');
        sql += one;
    }
    return sql;
}

bool MultiRowInsert::add(const QVariantList &row)
{
    if (!m_error.isEmpty())
        return false;
    // Values are matched to columns by position alone, so one short row would shift all values
    // after it.
    if (row.size() != m_columns.size()) {
        m_error = QStringLiteral("%1: row of %2 values for %3 columns").arg(m_table).arg(row.size()).arg(m_columns.size());
        return false;
    }
    for (const QVariant &v : row)
        m_pending.append(v);
    if (m_pending.size() >= m_rowsPerStatement * m_columns.size())
        return send(m_rowsPerStatement);
    return true;
}

bool MultiRowInsert::finish()
{
    if (!m_error.isEmpty())
        return false;
    if (m_pending.isEmpty())
        return true;
    // The division is exact because add() queues whole rows only.
    return send(int(m_pending.size() / m_columns.size()));
}

// Full batches share the prepared m_full; a shorter one, which comes only from finish(), gets a
// statement of its own. On failure the queue is kept but not sent again, since m_error now blocks
// both callers.
bool MultiRowInsert::send(int rows)
{
    QSqlQuery partial(m_db);
    QSqlQuery *query = &m_full;
    if (rows == m_rowsPerStatement) {
        if (!m_fullPrepared) {
            if (!m_full.prepare(statement(rows))) {
                m_error = m_table + QStringLiteral(": ") + m_full.lastError().text();
                return false;
            }
            m_fullPrepared = true;
        }
    } else {
        query = &partial;
        if (!partial.prepare(statement(rows))) {
            m_error = m_table + QStringLiteral(": ") + partial.lastError().text();
            return false;
        }
    }
    for (int i = 0; i < m_pending.size(); ++i)
        query->bindValue(i, m_pending.at(i));
    if (!query->exec()) {
        m_error = m_table + QStringLiteral(": ") + query->lastError().text();
        return false;
    }
    m_written += rows;
    m_pending.clear();
    return true;
}

} // namespace Datagen
