/*
 * Stores rows given one at a time through multi-row INSERT statements and tells apart the rows
 * that are refused. add() converts and checks a row into a flat queue, which flush() sends when it
 * holds rowsPerStatement rows or when finish() is called. flush() tries a text with the values
 * written in, then bound marks, and after a refusal sends the rows singly. Counts and refusals
 * gather in one Result, which finish() returns. A lost connection or missing table information
 * sets dead, and add() then refuses rows without queuing them.
 */
#include "platform/dataset/statements/bulk_insert.h"

#include "platform/dataset/connections/lent_connection.h"
#include "platform/dataset/statements/sql_literal.h"
#include "platform/dataset/statements/sql_support.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace DatasetSql;

struct BulkInserterPrivate {
    QString table;
    QString connection;
    QStringList columns;
    int rowsPerStatement = 1000;
    // types and sizes run parallel to columns; a column the table information lacks counts as text
    // of size 0.
    QVector<QMetaType::Type> types;
    QVector<int> sizes;
    // The queued rows' values one after the other, as they are bound: one allocation for a whole
    // statement instead of one per row.
    QVariantList queue;
    // One entry per queued row: its number among all add() calls, refused ones included, so a
    // refusal points at the caller's row.
    QVector<qint64> queueIndex;
    qint64 added = 0;
    BulkInserter::Result result;
    std::unique_ptr<QSqlQuery> full;
    std::unique_ptr<QSqlQuery> single;
    bool dead = false;

    void refuse(qint64 row, const DbError &e)
    {
        ++result.refused;
        ++result.refusedByKind[e.kind];
        // Only the details stop at 1000, which bounds their memory; the counts above go on.
        if (result.refusals.size() < 1000)
            result.refusals.append({row, e});
    }
    QString insertText(int rows) const
    {
        QStringList cols;
        for (const QString &c : columns)
            cols << quote(c);
        const QString one = QLatin1Char('(') + QStringList(QVector<QString>(columns.size(), QStringLiteral("?"))).join(',')
            + QLatin1Char(')');
        QString text = QStringLiteral("INSERT INTO ") + quote(table) + QStringLiteral(" (") + cols.join(QLatin1String(", "))
            + QStringLiteral(") VALUES ");
        text.reserve(text.size() + rows * (one.size() + 1));
        for (int r = 0; r < rows; ++r) {
            if (r)
                text += QLatin1Char(',');
            text += one;
        }
        return text;
    }
    bool send(QSqlQuery &q, int from, int n, DbError *error)
    {
        const int width = int(columns.size());
        // Marks are numbered from 0 in each statement while the queue is flat: with 3 columns and
        // `from` 2, marks 0 to 2 take queue values 6 to 8.
        for (int pos = 0, end = n * width; pos < end; ++pos)
            q.bindValue(pos, queue.at(from * width + pos));
        return runPrepared(q, error);
    }
    // The first `n` queued rows in one statement with their values written in by the driver's
    // escaping: one round trip, where a kept prepared form takes two (the driver resets it before
    // each execute). False when a value has no literal form: the caller binds them.
    bool sendText(QSqlDatabase &db, int n, bool *ok, DbError *error)
    {
        const int width = int(columns.size());
        QString text;
        if (!withLiterals(*db.driver(), insertText(n), queue.mid(0, qsizetype(n) * width), &text))
            return false;
        QSqlQuery q(db);
        *ok = run(q, text, {}, error);
        return true;
    }
    void flush();
};

void BulkInserterPrivate::flush()
{
    if (queueIndex.isEmpty())
        return;
    const int n = int(queueIndex.size());
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    LentConnection::checkFree(db.driver(), "A bulk insert");
    DbError error;
    bool ok = false;
    if (!db.isOpen()) {
        error = DbError::make(DbError::Kind::ConnectionLost, QStringLiteral("A conexão com o banco de dados não está aberta."));
    } else if (sendText(db, n, &ok, &error)) {
        // sent whole
    } else if (n == rowsPerStatement) {
        if (!full) {
            full = std::make_unique<QSqlQuery>(db);
            if (!full->prepare(insertText(n))) {
                error = DbError::fromSql(full->lastError());
                // Dropped so that the next full queue prepares afresh; ok stays false, and unless
                // the connection was lost the rows go to the single-row pass below.
                full.reset();
            }
        }
        if (full)
            ok = send(*full, 0, n, &error);
    } else {
        QSqlQuery q(db);
        if (q.prepare(insertText(n)))
            ok = send(q, 0, n, &error);
        else
            error = DbError::fromSql(q.lastError());
    }
    if (ok) {
        result.inserted += n;
    } else if (error.kind == DbError::Kind::ConnectionLost) {
        dead = true;
        result.fatal = error;
        for (int r = 0; r < n; ++r)
            refuse(queueIndex[r], error);
    } else {
        // Find the refused rows one by one; the others are kept.
        if (!single) {
            single = std::make_unique<QSqlQuery>(db);
            single->prepare(insertText(1));
        }
        // Every row is sent again, so this relies on the refused statement having stored none of
        // them. With three rows and the second a duplicate, the first and third go in and the
        // second is refused.
        for (int r = 0; r < n; ++r) {
            DbError e;
            if (send(*single, r, 1, &e)) {
                ++result.inserted;
            } else {
                refuse(queueIndex[r], e);
                if (e.kind == DbError::Kind::ConnectionLost) {
                    dead = true;
                    result.fatal = e;
                    // The rows after this one were not sent singly; they take the same error so
                    // that each queued row ends up counted as inserted or refused.
                    for (int rest = r + 1; rest < n; ++rest)
                        refuse(queueIndex[rest], e);
                    break;
                }
            }
        }
    }
    // Both lists are emptied together, whatever the outcome, because queueIndex[r] describes the
    // values starting at r times the number of columns.
    queue.clear();
    queueIndex.clear();
}

BulkInserter::BulkInserter(const QString &table, const QStringList &columns, int rowsPerStatement,
                           const QString &connectionName)
    : d(new BulkInserterPrivate)
{
    d->table = table;
    d->columns = columns;
    d->connection = connectionName;
    // A prepared statement counts its marks in 16 bits, so rows times columns must stay within
    // 65535: 10 columns allow at most 6553 rows.
    const int perStatement = columns.isEmpty() ? 1 : 65535 / int(columns.size());
    d->rowsPerStatement = qBound(1, rowsPerStatement, perStatement);
    DbError error;
    const TableInfo *info = tableInfo(QSqlDatabase::database(connectionName, false), table, &error);
    for (const QString &c : columns) {
        const int i = info ? info->columnIndex(c) : -1;
        d->types << (i >= 0 ? info->columns[i].type : QMetaType::QString);
        d->sizes << (i >= 0 ? info->columns[i].size : 0);
    }
    if (!info) {
        d->dead = true;
        d->result.fatal = error;
    }
    d->queue.reserve(qsizetype(d->rowsPerStatement) * columns.size());
}

// Queued rows are not sent here: an incomplete last batch is stored only if finish() was called.
BulkInserter::~BulkInserter() = default;

void BulkInserter::add(const QVariantList &values)
{
    const qint64 index = d->added++;
    if (d->dead) {
        d->refuse(index, d->result.fatal);
        return;
    }
    if (values.size() != d->columns.size()) {
        d->refuse(index, DbError::make(DbError::Kind::InvalidValue,
                                       QStringLiteral("Linha com %1 valores para %2 colunas.").arg(values.size()).arg(d->columns.size())));
        return;
    }
    const qsizetype start = d->queue.size();
    for (int c = 0; c < values.size(); ++c) {
        QVariant v;
        const QVariant &given = values[c];
        // A text for a text column needs no conversion: it is kept as given, an empty one as NULL,
        // which is what convert() makes of it.
        if (d->types[c] == QMetaType::QString && given.metaType().id() == QMetaType::QString) {
            if (!given.toString().isEmpty())
                v = given;
        } else if (!convert(given, d->types[c], &v)) {
            // The values of this row already appended are taken back; left in, they would shift
            // every later row's values.
            d->queue.resize(start);
            d->refuse(index, DbError::make(DbError::Kind::InvalidValue,
                                           QStringLiteral("Valor inválido para o campo \"%1\": \"%2\".")
                                               .arg(d->columns[c], given.toString()),
                                           d->columns[c]));
            return;
        }
        if (d->types[c] == QMetaType::QString) {
            const DbError e = checkText(d->columns[c], d->sizes[c], v);
            if (!e.ok()) {
                d->queue.resize(start);
                d->refuse(index, e);
                return;
            }
        }
        d->queue.append(std::move(v));
    }
    // Reached only with the whole row queued, which keeps queue.size() equal to queueIndex.size()
    // times the number of columns.
    d->queueIndex.append(index);
    if (d->queueIndex.size() >= d->rowsPerStatement)
        d->flush();
}

BulkInserter::Result BulkInserter::finish()
{
    d->flush();
    return d->result;
}

QString BulkInserter::Result::summary() const
{
    if (refused == 0)
        return QString();
    QStringList parts;
    for (auto it = refusedByKind.begin(); it != refusedByKind.end(); ++it) {
        QString why;
        switch (it.key()) {
        case DbError::Kind::Duplicate: why = QStringLiteral("já cadastradas"); break;
        case DbError::Kind::TooLong: why = QStringLiteral("com texto longo demais"); break;
        case DbError::Kind::BadCharacter: why = QStringLiteral("com caractere não aceito"); break;
        case DbError::Kind::Required: why = QStringLiteral("sem campo obrigatório"); break;
        case DbError::Kind::InvalidValue: why = QStringLiteral("com valor inválido"); break;
        case DbError::Kind::ConnectionLost: why = QStringLiteral("por perda da conexão"); break;
        default: why = QStringLiteral("por erro do banco de dados"); break;
        }
        parts << QStringLiteral("%1 %2").arg(it.value()).arg(why);
    }
    QString text = QStringLiteral("%1 linha(s) recusada(s): %2.").arg(refused).arg(parts.join(QLatin1String("; ")));
    // Refusals stand in the order recorded, not in row order: a row refused by add() comes before
    // an earlier one still queued that the server refuses at the next flush().
    if (!refusals.isEmpty() && !refusals.first().error.message.isEmpty())
        text += QStringLiteral(" Primeira: ") + refusals.first().error.message;
    return text;
}
