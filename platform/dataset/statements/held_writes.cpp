/*
 * Queues a transaction's BEGIN, writes and early reads, then joins them in that order ahead of the
 * next statement, so that all travel in one round trip. send() is where the queues are emptied
 * onto the wire; commit() and sendReads() go through it. Rows read early land in m_answers, keyed
 * by statement text, until takeAnswer() removes them or written() finds them stale. A refusal of
 * anything held stays in m_error and blocks every later send() on this object.
 */
#include "platform/dataset/statements/held_writes.h"

#include "platform/dataset/statements/row_wait.h"

#include "platform/dataset/statements/sql_support.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace {

// Where a holding hangs on its connection's driver while its transaction lives.
constexpr char HeldProperty[] = "tavolim_held_writes";

DbError refusedBefore()
{
    return DbError::make(DbError::Kind::Database,
                         QStringLiteral("Comando não enviado: um comando anterior desta operação foi recusado pelo "
                                        "banco de dados."));
}

} // namespace

// The driver keeps only a raw pointer to this object, found again through on(), so the destructor
// must clear it before the memory goes.
HeldWrites::HeldWrites(QSqlDriver *driver, Posts posts) : m_driver(driver), m_posts(posts)
{
    m_driver->setProperty(HeldProperty, QVariant::fromValue(static_cast<void *>(this)));
}

// With m_beginHeld false from the start, no START TRANSACTION is ever put in front of what this
// holding sends.
std::unique_ptr<HeldWrites> HeldWrites::readsOnly(QSqlDriver *driver)
{
    auto held = std::make_unique<HeldWrites>(driver, Posts::Sent);
    held->m_beginHeld = false;
    held->m_holdsWrites = false;
    return held;
}

HeldWrites::~HeldWrites()
{
    // A holding of reads may end while a transaction's own holds the connection.
    if (on(m_driver) == this)
        m_driver->setProperty(HeldProperty, QVariant());
}

HeldWrites *HeldWrites::on(const QSqlDriver *driver)
{
    return driver ? static_cast<HeldWrites *>(driver->property(HeldProperty).value<void *>()) : nullptr;
}

HeldWrites *HeldWrites::on(const QString &connectionName)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    return db.isValid() && db.isOpen() ? on(db.driver()) : nullptr;
}

// After an earlier refusal the COMMIT is not sent and that first refusal is returned, leaving the
// rollback to the owner.
bool HeldWrites::commit(DbError *error)
{
    if (!m_error.ok()) {
        *error = m_error;
        return false;
    }
    m_answers.clear(); // what was read ahead belonged to the transaction
    if (m_beginHeld && m_writes.isEmpty() && m_reads.isEmpty()) {
        m_beginHeld = false; // nothing of the transaction was sent: nothing to end
        return true;
    }
    QSqlQuery q(m_driver->createResult());
    const bool ok = send(q, QStringLiteral("COMMIT"), error);
    if (!m_error.ok()) // a refusal of what was held is the transaction's
        *error = m_error;
    return ok;
}

// m_beginHeld turns false once send() has taken the BEGIN, so its negation tells the caller
// whether the server may have a transaction to roll back.
bool HeldWrites::drop()
{
    const bool reached = !m_beginHeld;
    m_beginHeld = false;
    m_writes.clear();
    m_reads.clear();
    m_answers.clear();
    return reached;
}

void HeldWrites::hold(const QString &text, const QStringList &tables)
{
    DatasetSql::countWrite();
    written(tables);
    m_writes << text;
}

void HeldWrites::holdAnswer(const QString &text, const QStringList &tables)
{
    // A text already asked or answered is not read twice.
    if (m_answers.contains(text))
        return;
    QStringList lower;
    for (const QString &t : tables)
        lower << t.toLower();
    // The entry goes in with a null answer before the read is sent: awaits() sees it as pending,
    // and written() can remove it, in which case the callback below discards the rows.
    m_answers.insert(text, {lower, nullptr});
    holdRead(text, [this, text](QSqlQuery &q) {
        const auto asked = m_answers.find(text);
        if (asked == m_answers.end()) // a write to its tables came after it in the same round trip
            return;
        auto answer = std::make_shared<HeldAnswer>();
        answer->record = q.record();
        const int columns = answer->record.count();
        while (q.next()) {
            QVector<QVariant> row(columns);
            for (int c = 0; c < columns; ++c) {
                const QVariant v = q.value(c);
                row[c] = v.isNull() ? QVariant() : v;
            }
            answer->rows << row;
        }
        asked->answer = std::move(answer);
    });
}

std::shared_ptr<const HeldAnswer> HeldWrites::takeAnswer(const QString &text)
{
    if (!m_error.ok()) // nothing runs on after a refusal, not even from what was read before it
        return nullptr;
    const auto asked = m_answers.constFind(text);
    if (asked == m_answers.constEnd() || !asked->answer)
        return nullptr;
    std::shared_ptr<const HeldAnswer> answer = asked->answer;
    m_answers.erase(asked);
    return answer;
}

bool HeldWrites::awaits(const QString &text) const
{
    const auto asked = m_answers.constFind(text);
    return m_error.ok() && asked != m_answers.constEnd() && !asked->answer && !m_reads.isEmpty();
}

// Pending entries are dropped along with answered ones. A read already queued still travels, but
// finds no entry to fill.
void HeldWrites::written(const QStringList &tables)
{
    if (m_answers.isEmpty())
        return;
    if (tables.isEmpty()) {
        m_answers.clear();
        return;
    }
    m_answers.removeIf([&tables](const auto &asked) {
        for (const QString &t : asked.value().tables)
            if (tables.contains(t, Qt::CaseInsensitive))
                return true;
        return false;
    });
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

// Example: a held BEGIN, some writes, two reads and a text give five entries, with firstRead 2 and
// held 4. Results 2 and 3 go to the read callbacks and result 4 is left in the query for the
// caller. Each entry must yield one result, or the positions drift.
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
    // The queue is emptied before sending, so a refused read is not sent again and a callback may
    // queue new reads without disturbing this loop.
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
        // Leaving before nextResult() on the last entry keeps the query on its result. When
        // nextResult() fails, `at` already names the refused entry.
        if (++at >= texts.size())
            break;
        ok = query.nextResult();
    }
    if (ok)
        return true;
    DbError e = DbError::fromSql(query.lastError());
    if (!m_driver->isOpen())
        e = DbError::make(DbError::Kind::ConnectionLost, QStringLiteral("A conexão com o banco de dados não está aberta."));
    RowWait::refused(m_driver, e);
    // Only a refusal among the held entries is kept. In the example, a failure at 1 blocks all
    // later sends, while one at 4 is reported for the caller's own statement alone.
    if (at < held)
        m_error = e;
    if (error)
        *error = e;
    return false;
}
