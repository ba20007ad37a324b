/*
 * Runs one SQL statement for many rows in a single execution, through the MariaDB client's array
 * binding. Values arrive one at a time through text() and null(), which go round the marks in
 * order, so a row is complete once its last mark has its value. exec() takes the client handle out
 * of Qt's connection, prepares the statement if it holds none for that handle, binds the rows and
 * executes. The prepared form is kept between successful runs, while the values are dropped after
 * each run, successful or not.
 */
#include "platform/dataset/array_statement.h"

#include "platform/dataset/sql_support.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <mysql.h>

#include <cstring>
#include <vector>

namespace {

MYSQL *clientHandle(const QString &connectionName)
{
    // The false keeps Qt from opening a closed connection here; the caller gets null instead. The
    // handle still belongs to Qt's driver and must not be closed by this code.
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid() || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt's driver hands its MYSQL* over under the type's own name.
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<MYSQL *>())
        return nullptr;
    return *static_cast<MYSQL *const *>(handle.constData());
}

// The server's refusal of a statement, classified as every other refusal is.
DbError refusal(MYSQL_STMT *stmt)
{
    return DbError::fromSql(QSqlError(QString(), QString::fromUtf8(mysql_stmt_error(stmt)), QSqlError::StatementError,
                                      QString::number(mysql_stmt_errno(stmt))));
}

} // namespace

struct ArrayStatementPrivate {
    QString sql;
    int marks = 0;
    QString connection;
    MYSQL_STMT *stmt = nullptr;
    MYSQL *preparedOn = nullptr;
    // Each mark's values laid end to end, where each one starts, and whether it is NULL.
    std::vector<QByteArray> bytes;
    // For "ab", NULL, "cde" the bytes are "abcde" and the starts 0, 2, 2, which gives the lengths
    // 2, 0 and 3.
    std::vector<std::vector<qsizetype>> starts;
    std::vector<std::vector<char>> indicators;
    int next = 0; // the mark the next value goes to

    void close()
    {
        if (stmt)
            mysql_stmt_close(stmt);
        stmt = nullptr;
        preparedOn = nullptr;
    }
    void clear()
    {
        for (int m = 0; m < marks; ++m) {
            bytes[size_t(m)].clear();
            starts[size_t(m)].clear();
            indicators[size_t(m)].clear();
        }
        next = 0;
    }
};

ArrayStatement::ArrayStatement(QString sql, int marks, QString connectionName)
    : d(std::make_unique<ArrayStatementPrivate>())
{
    d->sql = std::move(sql);
    d->marks = marks;
    d->connection = std::move(connectionName);
    d->bytes.resize(size_t(marks));
    d->starts.resize(size_t(marks));
    d->indicators.resize(size_t(marks));
}

ArrayStatement::~ArrayStatement()
{
    d->close();
}

void ArrayStatement::text(QByteArrayView value)
{
    const size_t m = size_t(d->next);
    d->starts[m].push_back(d->bytes[m].size());
    d->bytes[m].append(value);
    d->indicators[m].push_back(STMT_INDICATOR_NONE);
    d->next = (d->next + 1) % d->marks;
}

void ArrayStatement::null()
{
    // A NULL adds no bytes but still takes a start, so that a row has the same index in starts and
    // indicators.
    const size_t m = size_t(d->next);
    d->starts[m].push_back(d->bytes[m].size());
    d->indicators[m].push_back(STMT_INDICATOR_NULL);
    d->next = (d->next + 1) % d->marks;
}

int ArrayStatement::rows() const
{
    // Counting the last mark leaves out a row still being filled: with 2 marks and 3 values given,
    // the result is 1.
    return d->marks == 0 ? 0 : int(d->starts[size_t(d->marks - 1)].size());
}

DbError ArrayStatement::exec()
{
    const unsigned int rows = unsigned(this->rows());
    if (rows == 0) {
        d->clear();
        return DbError();
    }
    MYSQL *handle = clientHandle(d->connection);
    if (!handle) {
        d->clear();
        // Built with make(), so the observer of lost connections is not told, as it would be by
        // fromSql().
        return DbError::make(DbError::Kind::ConnectionLost, QStringLiteral("A conexão com o banco de dados não está aberta."));
    }
    // A form prepared on a connection since closed and opened again is not the new one's.
    if (d->preparedOn != handle)
        d->close();
    if (!d->stmt) {
        d->stmt = mysql_stmt_init(handle);
        const QByteArray sql = d->sql.toUtf8();
        if (!d->stmt || mysql_stmt_prepare(d->stmt, sql.constData(), sql.size()) != 0) {
            const DbError e = d->stmt ? refusal(d->stmt)
                                      : DbError::make(DbError::Kind::Database, QStringLiteral("Sem memória para o comando."));
            d->close();
            d->clear();
            return e;
        }
        d->preparedOn = handle;
    }
    // Column-wise arrays: each mark gets a pointer, a length and an indicator per row.
    const size_t marks = size_t(d->marks);
    std::vector<std::vector<const char *>> values(marks, std::vector<const char *>(rows));
    std::vector<std::vector<unsigned long>> lengths(marks, std::vector<unsigned long>(rows));
    std::vector<MYSQL_BIND> binds(marks);
    for (size_t m = 0; m < marks; ++m) {
        const QByteArray &bytes = d->bytes[m];
        const std::vector<qsizetype> &starts = d->starts[m];
        for (size_t r = 0; r < rows; ++r) {
            // The last value has no next start and ends where the bytes end.
            const qsizetype end = r + 1 < starts.size() ? starts[r + 1] : bytes.size();
            values[m][r] = bytes.constData() + starts[r];
            lengths[m][r] = static_cast<unsigned long>(end - starts[r]);
        }
        MYSQL_BIND &b = binds[m];
        std::memset(&b, 0, sizeof b);
        b.buffer_type = MYSQL_TYPE_STRING;
        // The client reads through these pointers during the execution, so the local arrays and
        // the collected bytes must stay untouched until it returns; the values are cleared only
        // after that.
        b.buffer = values[m].data();
        b.length = lengths[m].data();
        b.u.indicator = d->indicators[m].data();
    }
    unsigned int size = rows;
    // Counted once per array run, however many rows it carries, and before the outcome is known.
    DatasetSql::countStatement();
    const bool ran = mysql_stmt_attr_set(d->stmt, STMT_ATTR_ARRAY_SIZE, &size) == 0
        && mysql_stmt_bind_param(d->stmt, binds.data()) == 0 && mysql_stmt_execute(d->stmt) == 0;
    DbError e;
    if (!ran) {
        // The error text and number belong to the statement, so they are read before close() frees
        // it.
        e = refusal(d->stmt);
        d->close(); // prepared again on the next run, on whatever connection is open then
    }
    d->clear();
    return e;
}
