#include "platform/dataset/statements/array_statement.h"

#include "platform/dataset/connections/lent_connection.h"
#include "platform/dataset/statements/client_library.h"
#include "platform/dataset/statements/held_writes.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/sql_support.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <system_error>
#include <utility>
#include <vector>


// Rows given, mark by mark: each mark's values laid end to end, where each one starts, and
// whether it is NULL; once started, also what the client library reads them through.
struct ArrayRows {
    std::vector<QByteArray> bytes;
    std::vector<std::vector<qsizetype>> starts;
    std::vector<std::vector<char>> indicators;
    std::vector<std::vector<const char *>> values;
    std::vector<std::vector<unsigned long>> lengths;
    std::vector<MYSQL_BIND> binds;

    explicit ArrayRows(size_t marks) : bytes(marks), starts(marks), indicators(marks), values(marks), lengths(marks), binds(marks) {}
    void clear()
    {
        for (size_t m = 0; m < bytes.size(); ++m) {
            bytes[m].resize(0); // keeps its room for the next rows
            starts[m].clear();
            indicators[m].clear();
        }
    }
    // The column-wise arrays the client library reads: a pointer, a length and an indicator per
    // row for each mark.
    void bind(unsigned int rows)
    {
        for (size_t m = 0; m < bytes.size(); ++m) {
            values[m].resize(rows);
            lengths[m].resize(rows);
            for (size_t r = 0; r < rows; ++r) {
                const qsizetype end = r + 1 < starts[m].size() ? starts[m][r + 1] : bytes[m].size();
                values[m][r] = bytes[m].constData() + starts[m][r];
                lengths[m][r] = static_cast<unsigned long>(end - starts[m][r]);
            }
            MYSQL_BIND &b = binds[m];
            std::memset(&b, 0, sizeof b);
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = values[m].data();
            b.length = lengths[m].data();
            b.u.indicator = indicators[m].data();
        }
    }
};

struct ArrayStatementPrivate {
    QString sql;
    int marks = 0;
    QString connection;
    MYSQL_STMT *stmt = nullptr;
    MYSQL *preparedOn = nullptr;
    ArrayRows given, running; // the rows being given, and those of the run started
    int next = 0;             // the mark the next value goes to
    int rows = 0;             // the rows given and ended
    // Rows given wrong (a value too many or too few): the next run is refused with this, since
    // every later value would land a column off.
    DbError fault;
    DbError broken; // a statement whose marks are not those declared: refused on every run
    std::future<int> run;                // the run started and not waited for
    const QSqlDriver *lent = nullptr;    // the connection's driver while the run has it

    explicit ArrayStatementPrivate(int marks)
        : marks(std::max(marks, 0)), given(size_t(this->marks)), running(size_t(this->marks))
    {
    }
    void close()
    {
        if (stmt)
            mysql_stmt_close(stmt);
        stmt = nullptr;
        preparedOn = nullptr;
    }
    void clear()
    {
        given.clear();
        next = 0;
        rows = 0;
        fault = DbError();
    }
    // Where the next value goes, or -1 (and the fault recorded) when the row has all its values.
    int nextMark()
    {
        if (next < marks)
            return next++;
        if (fault.ok())
            fault = DbError::make(DbError::Kind::Database,
                                  QStringLiteral("Linha com valores demais: o comando recebe %1 por linha.").arg(marks));
        return -1;
    }
    // The result of a run: a refusal closes the form, prepared again on the next run on whatever
    // connection is open then.
    DbError result(int executed)
    {
        if (executed == 0)
            return DbError();
        const DbError e = ClientLibrary::refusal(stmt);
        close();
        return e;
    }
};

ArrayStatement::ArrayStatement(QString sql, int marks, QString connectionName)
    : d(std::make_unique<ArrayStatementPrivate>(marks))
{
    d->sql = std::move(sql);
    d->connection = std::move(connectionName);
    const qsizetype written = DatasetSql::markPositions(d->sql).size();
    if (marks < 1 || written != marks)
        d->broken = DbError::make(DbError::Kind::Database,
                                  QStringLiteral("Comando com %1 parâmetros (?) declarado com %2: não pode ser executado.")
                                      .arg(written)
                                      .arg(marks));
}

ArrayStatement::~ArrayStatement()
{
    (void)wait();
    d->close();
}

void ArrayStatement::text(QByteArrayView value)
{
    const int mark = d->nextMark();
    if (mark < 0)
        return;
    const size_t m = size_t(mark);
    d->given.starts[m].push_back(d->given.bytes[m].size());
    d->given.bytes[m].append(value);
    d->given.indicators[m].push_back(STMT_INDICATOR_NONE);
}

void ArrayStatement::null()
{
    const int mark = d->nextMark();
    if (mark < 0)
        return;
    const size_t m = size_t(mark);
    d->given.starts[m].push_back(d->given.bytes[m].size());
    d->given.indicators[m].push_back(STMT_INDICATOR_NULL);
}

void ArrayStatement::endRow()
{
    if (d->next != d->marks && d->fault.ok())
        d->fault = DbError::make(DbError::Kind::Database,
                                 QStringLiteral("Linha incompleta: o comando recebe %1 valores por linha e recebeu %2.")
                                     .arg(d->marks)
                                     .arg(d->next));
    // A row given wrong refuses the whole run; the next row starts at the first mark either way.
    d->next = 0;
    ++d->rows;
}

int ArrayStatement::rows() const
{
    return d->rows;
}

DbError ArrayStatement::exec()
{
    return run(false);
}

DbError ArrayStatement::start()
{
    return run(true);
}

DbError ArrayStatement::run(bool aside)
{
    if (DbError e = wait(); !e.ok()) {
        d->clear();
        return e;
    }
    const unsigned int rows = unsigned(this->rows());
    if (rows == 0 && d->next == 0) {
        d->clear();
        return DbError();
    }
    if (!d->broken.ok() || !d->fault.ok() || d->next != 0) {
        const DbError e = !d->broken.ok() ? d->broken
            : !d->fault.ok()              ? d->fault
                                          : DbError::make(DbError::Kind::Database,
                                                          QStringLiteral("Linha sem fim: os valores dados não formam linhas inteiras."));
        d->clear();
        return e;
    }
    const QSqlDriver *driver = nullptr;
    MYSQL *handle = ClientLibrary::handle(d->connection, &driver);
    if (!handle) {
        d->clear();
        return DbError::make(DbError::Kind::ConnectionLost, QStringLiteral("A conexão com o banco de dados não está aberta."));
    }
    // As any statement of the connection: not after its transaction ended, and after what that
    // transaction holds.
    DbError refused = RowWait::transactionEnded(driver);
    if (refused.ok()) {
        LentConnection::checkFree(driver, "An array statement");
        if (HeldWrites *held = HeldWrites::on(driver)) {
            held->written({});
            QSqlQuery before(driver->createResult());
            if (held->mustSend())
                (void)held->send(before, QString(), &refused);
        }
    }
    if (!refused.ok()) {
        d->clear();
        return refused;
    }
    // A form prepared on a connection since closed and opened again is not the new one's.
    if (d->preparedOn != handle)
        d->close();
    if (!d->stmt) {
        d->stmt = mysql_stmt_init(handle);
        const QByteArray sql = d->sql.toUtf8();
        if (!d->stmt || mysql_stmt_prepare(d->stmt, sql.constData(), sql.size()) != 0) {
            const DbError e = d->stmt ? ClientLibrary::refusal(d->stmt)
                                      : DbError::make(DbError::Kind::Database, QStringLiteral("Sem memória para o comando."));
            d->close();
            d->clear();
            return e;
        }
        d->preparedOn = handle;
    }
    // The rows given become the run's; the next ones are given into the other arrays meanwhile.
    std::swap(d->given, d->running);
    d->clear();
    d->running.bind(rows);
    unsigned int size = rows;
    DatasetSql::countStatement();
    if (mysql_stmt_attr_set(d->stmt, STMT_ATTR_ARRAY_SIZE, &size) != 0
        || mysql_stmt_bind_param(d->stmt, d->running.binds.data()) != 0)
        return d->result(-1); // refused before it runs, as a refused run
    if (!aside)
        return d->result(mysql_stmt_execute(d->stmt));
    LentConnection::lend(driver);
    d->lent = driver;
    try {
        d->run = std::async(std::launch::async, [stmt = d->stmt] { return mysql_stmt_execute(stmt); });
    } catch (const std::system_error &e) {
        // No thread to run on: nothing was sent, and the rows are dropped as a refused run's are.
        LentConnection::giveBack(driver);
        d->lent = nullptr;
        return DbError::make(DbError::Kind::Database,
                             QStringLiteral("Não foi possível iniciar a gravação: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    return DbError();
}

DbError ArrayStatement::wait()
{
    if (!d->run.valid())
        return DbError();
    const int executed = d->run.get();
    LentConnection::giveBack(d->lent);
    d->lent = nullptr;
    return d->result(executed);
}

bool ArrayStatement::ready(int msecs) const
{
    return !d->run.valid() || d->run.wait_for(std::chrono::milliseconds(msecs)) == std::future_status::ready;
}

void ArrayStatement::clear()
{
    d->clear();
}
