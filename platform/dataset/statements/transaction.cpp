#include "platform/dataset/statements/transaction.h"

#include "platform/dataset/connections/lent_connection.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/held_writes.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/sql_support.h"
#include "platform/dataset/views/change_notice.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

// A connection is used by the thread that opened it: each thread counts the transactions of its own.
QHash<QString, int> &depths()
{
    static thread_local QHash<QString, int> d;
    return d;
}

// Datasets and the views that hear of changes live on the program's thread; a connection opened
// on another thread (an import's own) has none, and its end is nothing they must hear of.
bool onViewsThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

Transaction::Transaction(const QString &connectionName, Holding holding) : m_connection(connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen()) {
        m_error = DbError::make(DbError::Kind::ConnectionLost, QStringLiteral("A conexão com o banco de dados não está aberta."));
        return;
    }
    LentConnection::checkFree(db.driver(), "A transaction");
    int &depth = depths()[m_connection];
    if (depth == 0) {
        DatasetSql::countStatement();
        DatasetSql::countWrite();
        if (holding != Holding::None) {
            // The BEGIN is sent with the first statement of the transaction, or not at all when none comes.
            m_held = std::make_unique<HeldWrites>(db.driver(), holding == Holding::WritesAndPosts ? HeldWrites::Posts::Held
                                                                                                  : HeldWrites::Posts::Sent);
        } else {
            DatasetSql::recordSent(QStringLiteral("BEGIN"));
            if (!db.transaction()) {
                m_error = DbError::fromSql(db.lastError());
                return;
            }
        }
        RowWait::transactionOpened(db.driver(), true);
    } else {
        m_savepoint = QStringLiteral("tavolim_sp%1").arg(depth);
        QSqlQuery q(db);
        if (!DatasetSql::run(q, QStringLiteral("SAVEPOINT ") + m_savepoint, {}, &m_error))
            return;
    }
    ++depth;
    m_active = true;
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

DbError Transaction::heldError() const
{
    return m_held ? m_held->error() : m_heldError;
}

DbError Transaction::commit()
{
    if (!m_active)
        return m_error.ok() ? DbError::make(DbError::Kind::NotEditable, QStringLiteral("Não há transação aberta.")) : m_error;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Ended by the clerk's giving up or by the server: nothing of it is committed.
    if (const DbError ended = RowWait::transactionEnded(db.driver()); !ended.ok() && m_savepoint.isEmpty()) {
        rollback();
        return ended;
    }
    m_active = false;
    --depths()[m_connection];
    LentConnection::checkFree(db.driver(), "The end of a transaction");
    DbError error;
    if (m_savepoint.isEmpty()) {
        DatasetSql::countStatement();
        DatasetSql::countWrite();
        bool ok;
        if (m_held) {
            // What is held goes with the COMMIT; its refusal is the transaction's.
            ok = m_held->commit(&error);
            m_heldError = m_held->error();
            m_held.reset();
        } else {
            DatasetSql::recordSent(QStringLiteral("COMMIT"));
            ok = db.commit();
            if (!ok)
                error = DbError::fromSql(db.lastError());
        }
        // Open until here: held writes that meet another clerk's rows end it as any statement of it.
        RowWait::transactionOpened(db.driver(), false);
        if (!ok) {
            // A refused commit leaves nothing done: undo on our side and let datasets re-read.
            db.rollback();
            if (onViewsThread()) {
                Dataset::invalidateAll(m_connection);
                ChangeNotices::instance().rolledBack(m_connection);
            }
        } else if (onViewsThread()) {
            ChangeNotices::instance().committed(m_connection);
        }
    } else {
        QSqlQuery q(db);
        DatasetSql::run(q, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint, {}, &error);
    }
    return error;
}

DbError Transaction::rollback()
{
    if (!m_active)
        return {};
    m_active = false;
    --depths()[m_connection];
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    LentConnection::checkFree(db.driver(), "The end of a transaction");
    DbError error;
    if (m_savepoint.isEmpty()) {
        RowWait::transactionOpened(db.driver(), false);
        // A BEGIN still held means nothing of the transaction reached the server.
        const bool sent = !m_held || m_held->drop();
        if (m_held)
            m_heldError = m_held->error();
        m_held.reset();
        if (sent) {
            DatasetSql::countStatement();
            DatasetSql::countWrite();
            DatasetSql::recordSent(QStringLiteral("ROLLBACK"));
            if (!db.rollback())
                error = DbError::fromSql(db.lastError());
        }
        if (onViewsThread())
            ChangeNotices::instance().rolledBack(m_connection);
    } else {
        QSqlQuery q(db);
        DatasetSql::run(q, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint, {}, &error);
    }
    if (onViewsThread())
        Dataset::invalidateAll(m_connection);
    return error;
}

bool Transaction::inTransaction(const QString &connectionName)
{
    return depths().value(connectionName) > 0;
}
