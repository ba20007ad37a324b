#include "platform/dataset/statements/held_writes.h"

#include "platform/dataset/statements/sql_support.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace {

// A connection's driver is used by the thread that opened it alone: each thread keeps its own.
QHash<const QSqlDriver *, HeldWrites *> &holders()
{
    static thread_local QHash<const QSqlDriver *, HeldWrites *> h;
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

// The tables `text` writes; false when it may write rows without naming a table we can tell.
bool writtenTables(const QString &text, QStringList *tables)
{
    static const QRegularExpression target(QStringLiteral("\\b(?:UPDATE|INTO|DELETE\\s+FROM)\\s+`?(\\w+)`?"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto it = target.globalMatch(text); it.hasNext();)
        *tables << it.next().captured(1).toLower();
    const QStringView head = QStringView(text).trimmed();
    return !tables->isEmpty() || head.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("IF "), Qt::CaseInsensitive);
}

} // namespace

HeldWrites::HeldWrites(const QString &connectionName, Posts posts) : m_driver(driverOf(connectionName)), m_posts(posts)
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
    written(text);
    m_writes << text;
}

void HeldWrites::holdAnswer(const QString &text, const QStringList &tables)
{
    if (m_answers.contains(text))
        return;
    QStringList lower;
    for (const QString &t : tables)
        lower << t.toLower();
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
    if (m_outer)
        return m_outer->takeAnswer(text);
    if (!m_error.ok()) // nothing runs on after a refusal, not even from what was read before it
        return nullptr;
    const auto asked = m_answers.constFind(text);
    if (asked == m_answers.constEnd() || !asked->answer)
        return nullptr;
    std::shared_ptr<const HeldAnswer> answer = asked->answer;
    m_answers.erase(asked);
    return answer;
}

void HeldWrites::written(const QString &text)
{
    if (m_outer) {
        m_outer->written(text);
        return;
    }
    if (m_answers.isEmpty())
        return;
    QStringList tables;
    if (!writtenTables(text, &tables)) {
        m_answers.clear();
        return;
    }
    m_answers.removeIf([&tables](const auto &asked) {
        for (const QString &t : asked.value().tables)
            if (tables.contains(t))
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
    m_answers.clear();
}
