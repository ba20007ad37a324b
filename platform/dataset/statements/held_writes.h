#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QSqlDriver;
class QSqlQuery;

// The holding of one transaction that asked for it (Transaction::Holding): the writes of its
// action whose outcome nobody reads at once (the rows a key change carries along, the audit row)
// are held back and reach the server with the next statement that has to be sent anyway: a read,
// or the transaction's end. Its BEGIN waits the same way, and is not sent at all when nothing
// follows it. Against a distant server every round trip costs more than the statements it carries.
//
//     Transaction t(connection, Transaction::Holding::Writes); // its BEGIN is held
//     (void)Statement::runTogether(batch, nullptr, connection, tables); // held
//     Statement q(select, connection);
//     (void)q.exec();                      // the BEGIN, the batch and the SELECT: one round trip
//     if (!t.heldError().ok())
//         return t.heldError();            // `t` rolls back
//     return t.commit();                   // whatever was held since, and the COMMIT
//
// The transaction owns it and ends it: commit() sends what is held with the COMMIT, a rollback
// drops it. While it lives it hangs on its connection's driver, where the senders of the dataset
// layer find it (on()); a connection is used by one thread at a time, so nothing of it is read
// by another thread.
//
// The writes held are sent as one block (Statement::runTogether's) that stops at the first one the
// server refuses. A refusal is kept in error(), and every statement sent afterwards on the
// connection is refused without being sent, so nothing runs on after it; the caller checks the
// transaction's heldError() before committing (commit() refuses too). Which statement of a block
// was refused is not told: a caller that must name it sends its statements again one by one.
//
// A read asked ahead (Statement::readAhead: a later step of the action will make it, and its values
// are known now) travels the same way; its rows are kept as the answer that a statement of the very
// same text takes later, once, without a round trip of its own. Which answers a write makes stale
// comes from its sender: a write that declares the tables it writes drops the answers read from
// them; one that declares nothing (any statement but a read) drops them all.
struct HeldAnswer {
    QSqlRecord record;
    QList<QVector<QVariant>> rows;
};

class HeldWrites {
public:
    // Whether the UPDATE of a dataset's post is held too (Dataset::post): behind a guard that
    // refuses the whole block when the row is not found as it was read. The caller of such a
    // holding sends the action again one by one on a refusal, from the edit state it kept
    // (Dataset::pendingEdit), so that the post then tells what became of the row.
    enum class Posts { Sent, Held };
    // Holds on `driver`'s connection, starting with the transaction's BEGIN.
    HeldWrites(QSqlDriver *driver, Posts posts);
    // Holds reads asked ahead alone, outside any transaction of its own (ReadsTogether): writes
    // go at once, carrying what is held.
    static std::unique_ptr<HeldWrites> readsOnly(QSqlDriver *driver);
    ~HeldWrites();
    HeldWrites(const HeldWrites &) = delete;
    HeldWrites &operator=(const HeldWrites &) = delete;

    // The first refusal of what was held (success while there is none).
    DbError error() const { return m_error; }

    // ---- for the transaction that owns it ---------------------------------------------------
    // Sends what is held with the COMMIT; nothing at all when nothing of the transaction was sent.
    bool commit(DbError *error);
    // Drops what is held and not sent; true when the transaction's BEGIN had reached the server.
    bool drop();

    // ---- for the dataset layer's senders ------------------------------------------------------
    // The holding on `driver`'s connection, or nullptr when its transaction holds nothing.
    static HeldWrites *on(const QSqlDriver *driver);
    static HeldWrites *on(const QString &connectionName);
    bool holdsPosts() const { return m_posts == Posts::Held; }
    bool holdsWrites() const { return m_holdsWrites; }
    bool holdsReads() const { return !m_reads.isEmpty(); }
    // `text` has its values written in as literals already; it writes `tables` (none: unknown).
    void hold(const QString &text, const QStringList &tables);
    // `text` (values written in) is sent with the next statement; `take` reads its rows from the
    // query then. Not called when the server refused it or anything before it.
    void holdRead(const QString &text, std::function<void(QSqlQuery &)> take);
    // Sends what is held now when a read is among it (its answer is needed).
    void sendReads();
    // `text` (values written in) reads `tables`: held as a read whose rows are kept for takeAnswer.
    void holdAnswer(const QString &text, const QStringList &tables);
    // The rows read ahead for exactly `text`, once; nullptr when there are none (not asked, refused,
    // or a write to a table it reads came since).
    std::shared_ptr<const HeldAnswer> takeAnswer(const QString &text);
    // Whether `text` was asked ahead and waits, unsent, for its answer.
    bool awaits(const QString &text) const;
    // A write to `tables`, held or sent: the answers read from them are no longer true. No tables:
    // the writer did not say, and no answer is kept.
    void written(const QStringList &tables);
    // Something held, or a refusal: the next statement must go through send().
    bool mustSend() const { return m_beginHeld || !m_writes.isEmpty() || !m_reads.isEmpty() || !m_error.ok(); }
    // Sends what is held followed by `text` (when not empty), as one round trip through `query`,
    // which is left on `text`'s result. False with the reason when the server refused any of it.
    bool send(QSqlQuery &query, const QString &text, DbError *error);

private:
    QSqlDriver *m_driver = nullptr;
    Posts m_posts = Posts::Sent;
    bool m_beginHeld = true;
    bool m_holdsWrites = true;
    QStringList m_writes;
    QList<std::pair<QString, std::function<void(QSqlQuery &)>>> m_reads;
    struct Asked {
        QStringList tables; // lower case
        std::shared_ptr<const HeldAnswer> answer; // null until the server answered
    };
    QHash<QString, Asked> m_answers;
    DbError m_error;
};
