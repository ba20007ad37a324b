#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace Datagen {

// Inserts many rows fast: multi-row INSERT statements with bound values (one round trip per batch
// instead of one per row), each batch prepared once and reused.
class MultiRowInsert {
public:
    // `rowsPerStatement` is lowered so a statement never binds more than the server's 65535 values.
    MultiRowInsert(QSqlDatabase db, const QString &table, const QStringList &columns, int rowsPerStatement = 1000);

    // Queues one row (one value per column, in order); sends a batch when it is full.
    bool add(const QVariantList &row);
    // Sends what is queued.
    bool finish();

    qint64 rowsWritten() const { return m_written; }
    QString error() const { return m_error; }

private:
    bool send(int rows);
    QString statement(int rows) const;

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    QVector<QVariant> m_pending;
    QSqlQuery m_full;
    bool m_fullPrepared = false;
    qint64 m_written = 0;
    QString m_error;
};

} // namespace Datagen
