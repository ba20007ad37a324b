#include "platform/dataset/statements/transaction.h"

#include "platform/dataset/connections/lent_connection.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/held_writes.h"
#include "platform/dataset/statements/sql_support.h"
#include "platform/dataset/views/change_notice.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

// A connection is used by the thread that opened it alone: each thread counts its own.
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

Transaction::Transaction(const QString &connectionName) : m_connection(connectionName)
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
        if (HeldWrites *held = HeldWrites::on(db.driver())) {
            // Sent with the first statement of the transaction, or not at all when none comes.
            held->holdBegin();
        } else {
            DatasetSql::recordSent(QStringLiteral("BEGIN"));
            if (!db.transaction()) {
                m_error = DbError::fromSql(db.lastError());
                return;
            }
        }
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

DbError Transaction::commit()
{
    if (!m_active)
        return m_error.ok() ? DbError::make(DbError::Kind::NotEditable, QStringLiteral("Não há transação aberta.")) : m_error;
    m_active = false;
    --depths()[m_connection];
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    LentConnection::checkFree(db.driver(), "The end of a transaction");
    DbError error;
    if (m_savepoint.isEmpty()) {
        DatasetSql::countStatement();
        DatasetSql::countWrite();
        HeldWrites *held = HeldWrites::on(db.driver());
        bool ok;
        if (held && held->beginHeld() && !held->holdsWrites() && !held->holdsReads()) {
            held->drop(); // nothing of the transaction was sent: nothing to end
            ok = true;
        } else if (held && held->mustSend()) {
            // What is held goes with the COMMIT; its refusal is the transaction's.
            QSqlQuery q(db);
            ok = held->send(q, QStringLiteral("COMMIT"), &error);
            if (!held->error().ok())
                error = held->error();
        } else {
            DatasetSql::recordSent(QStringLiteral("COMMIT"));
            ok = db.commit();
            if (!ok)
                error = DbError::fromSql(db.lastError());
        }
        if (held)
            held->forgetAnswers(); // what was read ahead belonged to the transaction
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
        HeldWrites *held = HeldWrites::on(db.driver());
        // A BEGIN still held means nothing of the transaction reached the server.
        const bool sent = !held || !held->beginHeld();
        if (held)
            held->drop();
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
