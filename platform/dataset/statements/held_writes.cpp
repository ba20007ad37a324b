#include "platform/dataset/statements/held_writes.h"

#include "platform/dataset/statements/sql_support.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace {

QHash<const QSqlDriver *, HeldWrites *> &holders()
{
    static QHash<const QSqlDriver *, HeldWrites *> h;
    return h;
}

const QSqlDriver *driverOf(const QString &connectionName)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    return db.isValid() && db.isOpen() ? db.driver() : nullptr;
}

DbError refusedBefore()
{
    return DbError::make(DbError::Kind::Database,
                         QStringLiteral("Comando não enviado: um comando anterior desta operação foi recusado pelo "
                                        "banco de dados."));
}

} // namespace

HeldWrites::HeldWrites(const QString &connectionName) : m_driver(driverOf(connectionName))
{
    if (!m_driver)
        return;
    // One holder per connection: a nested one leaves the holding to the outer one.
    if (HeldWrites *outer = holders().value(m_driver)) {
        m_outer = outer;
        return;
    }
    holders().insert(m_driver, this);
}

HeldWrites::~HeldWrites()
{
    if (!m_driver || m_outer)
        return;
    // What is held and never followed by a statement or the transaction's end still goes: nothing
    // given to the server is dropped by the holding itself, and a transaction still open goes on.
    if ((m_beginHeld || !m_writes.isEmpty() || !m_reads.isEmpty()) && m_error.ok() && m_driver->isOpen()) {
        QSqlQuery q(m_driver->createResult());
        DbError ignored;
        send(q, QString(), &ignored);
    }
    holders().remove(m_driver);
}

HeldWrites *HeldWrites::on(const QSqlDriver *driver)
{
    return driver && !holders().isEmpty() ? holders().value(driver) : nullptr;
}

HeldWrites *HeldWrites::on(const QString &connectionName)
{
    if (holders().isEmpty()) // the usual case, asked at every statement: no connection lookup
        return nullptr;
    return on(driverOf(connectionName));
}

void HeldWrites::holdBegin()
{
    m_beginHeld = true;
}

void HeldWrites::hold(const QString &text)
{
    DatasetSql::countWrite();
    m_writes << text;
}

void HeldWrites::holdRead(const QString &text, std::function<void(QSqlQuery &)> take)
{
    DatasetSql::countStatement();
    m_reads.append({text, std::move(take)});
}

void HeldWrites::sendReads()
{
    if (m_reads.isEmpty() || !m_driver->isOpen())
        return;
    QSqlQuery q(m_driver->createResult());
    q.setForwardOnly(true);
    DbError ignored; // kept in error() when it was the server's refusal
    send(q, QString(), &ignored);
}

bool HeldWrites::send(QSqlQuery &query, const QString &text, DbError *error)
{
    if (!m_error.ok()) {
        if (error)
            *error = refusedBefore();
        return false;
    }
    QStringList texts;
    if (m_beginHeld)
        texts << QStringLiteral("START TRANSACTION");
    if (!m_writes.isEmpty())
        texts << DatasetSql::writeBlock(m_writes);
    const int firstRead = int(texts.size());
    const auto reads = std::exchange(m_reads, {});
    for (const auto &read : reads)
        texts << read.first;
    const int held = int(texts.size());
    if (!text.isEmpty())
        texts << text;
    m_beginHeld = false;
    m_writes.clear();
    if (texts.isEmpty())
        return true;
    // The server runs them in order and stops at the first it refuses; each answers in turn.
    const QString joined = texts.join(QStringLiteral(";\n"));
    DatasetSql::recordSent(joined);
    int at = 0;
    bool ok = query.exec(joined);
    while (ok) {
        if (at >= firstRead && at < held)
            reads[at - firstRead].second(query);
        if (++at >= texts.size())
            break;
        ok = query.nextResult();
    }
    if (ok)
        return true;
    DbError e = DbError::fromSql(query.lastError());
    if (!m_driver->isOpen())
        e = DbError::make(DbError::Kind::ConnectionLost, QStringLiteral("A conexão com o banco de dados não está aberta."));
    if (at < held)
        m_error = e;
    if (error)
        *error = e;
    return false;
}

void HeldWrites::drop()
{
    m_beginHeld = false;
    m_writes.clear();
    m_reads.clear();
}
