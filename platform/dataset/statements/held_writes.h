#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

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

// While it lives, the writes of one action whose outcome nobody reads at once (the rows a key
// change carries along, the audit row) are held back on its connection and reach the server with
// the next statement that has to be sent anyway: a read, or the end of the transaction. The BEGIN
// of a transaction started while it lives waits the same way, and is not sent at all when nothing
// follows it. Against a distant server every round trip costs more than the statements it carries.
//
//     HeldWrites held;                     // before the transaction
//     Transaction t;                       // its BEGIN is held
//     (void)Statement::runTogether(batch); // held
//     Statement q(select);
//     (void)q.exec();                      // the BEGIN, the batch and the SELECT: one round trip
//     if (!held.error().ok())
//         return held.error();             // `t` rolls back
//     return t.commit();                   // whatever was held since, and the COMMIT
//
// The writes held are sent as one block (Statement::runTogether's) that stops at the first one the
// server refuses. A refusal is kept in error(), and every statement the caller sends afterwards on
// the connection is refused without being sent, so nothing runs on after it; the caller checks
// error() before committing (commit() refuses too). Which statement of a block was refused is not
// told: a caller that must name it sends its statements again one by one.
//
// Only writes whose outcome is not read are held (Statement::run without a count of rows,
// Statement::runTogether); a statement whose result is read goes at once, with what is held.
// A read that its caller can take later (holdRead) travels the same way, ahead of the next
// statement; its caller sends it itself (sendReads) before it needs the answer.
//
// A read asked ahead (Statement::readAhead: a later step of the action will make it, and its values
// are known now) travels the same way; its rows are kept as the answer that a statement of the very
// same text takes later, once, without a round trip of its own. The answer is dropped as soon as a
// write to one of the tables it reads is held or sent.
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
    explicit HeldWrites(const QString &connectionName = mainConnection(), Posts posts = Posts::Sent);
    ~HeldWrites();
    HeldWrites(const HeldWrites &) = delete;
    HeldWrites &operator=(const HeldWrites &) = delete;

    // The first refusal of what was held (success while there is none).
    DbError error() const { return m_outer ? m_outer->error() : m_error; }

    // ---- for the dataset layer's senders ------------------------------------------------------
    // The writes held on `driver`'s connection, or nullptr when none are being held there.
    static HeldWrites *on(const QSqlDriver *driver);
    static HeldWrites *on(const QString &connectionName);
    void holdBegin();
    bool beginHeld() const { return m_beginHeld; }
    bool holdsWrites() const { return !m_writes.isEmpty(); }
    bool holdsPosts() const { return m_posts == Posts::Held; }
    bool holdsReads() const { return !m_reads.isEmpty(); }
    // `text` has its values written in as literals already.
    void hold(const QString &text);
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
    // `text` writes rows, held or sent: the answers over the tables it writes are no longer true.
    void written(const QString &text);
    // The transaction ended: what was read ahead in it is no longer true.
    void forgetAnswers() { m_answers.clear(); }
    // Something held, or a refusal: the next statement must go through send().
    bool mustSend() const { return m_beginHeld || !m_writes.isEmpty() || !m_reads.isEmpty() || !m_error.ok(); }
    // Sends what is held followed by `text` (when not empty), as one round trip through `query`,
    // which is left on `text`'s result. False with the reason when the server refused any of it.
    bool send(QSqlQuery &query, const QString &text, DbError *error);
    // Drops what is held and not sent (the transaction is rolled back).
    void drop();

private:
    const QSqlDriver *m_driver = nullptr;
    HeldWrites *m_outer = nullptr; // one made while another held writes on the same connection
    Posts m_posts = Posts::Sent;
    bool m_beginHeld = false;
    QStringList m_writes;
    QList<std::pair<QString, std::function<void(QSqlQuery &)>>> m_reads;
    struct Asked {
        QStringList tables; // lower case
        std::shared_ptr<const HeldAnswer> answer; // null until the server answered
    };
    QHash<QString, Asked> m_answers;
    DbError m_error;
};
