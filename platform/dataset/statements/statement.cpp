#include "platform/dataset/statements/statement.h"

#include "platform/dataset/connections/lent_connection.h"
#include "platform/dataset/statements/client_session.h"
#include "platform/dataset/statements/held_writes.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/sql_literal.h"
#include "platform/dataset/statements/sql_support.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

struct Statement::Slot {
    QSqlQuery query;
    bool busy = false;
};

namespace {

// The prepared forms of one connection, by positional text. `session` is the client library's
// connection they were prepared on: a reopened connection starts an empty set.
struct PreparedSet {
    ClientLibrary::Session session;
    QHash<QString, QList<std::shared_ptr<Statement::Slot>>> byText;
    QHash<QString, quint64> lastUse;
    quint64 clock = 0;
};

// The server holds every prepared form until it is closed, and the dataset layer writes many texts
// (a lookup's IN list has one per count of keys): past this many texts the least used idle forms go.
constexpr int MaxPreparedTexts = 300;

void trim(PreparedSet &set)
{
    if (set.byText.size() <= MaxPreparedTexts)
        return;
    QList<QPair<quint64, QString>> byAge;
    for (auto it = set.lastUse.cbegin(); it != set.lastUse.cend(); ++it)
        byAge.append({it.value(), it.key()});
    std::sort(byAge.begin(), byAge.end());
    for (const auto &[use, text] : byAge) {
        if (set.byText.size() <= MaxPreparedTexts * 3 / 4)
            break;
        QList<std::shared_ptr<Statement::Slot>> &forms = set.byText[text];
        forms.erase(std::remove_if(forms.begin(), forms.end(), [](const auto &slot) { return !slot->busy; }), forms.end());
        if (forms.isEmpty()) {
            set.byText.remove(text);
            set.lastUse.remove(text);
        }
    }
}

// A connection is used only by the thread that opened it, so each thread keeps the forms of its own.
QHash<QString, PreparedSet> &preparedSets()
{
    static thread_local QHash<QString, PreparedSet> sets;
    return sets;
}

bool hold(const QList<std::pair<QString, QVariantMap>> &statements, const QString &connectionName,
          const QStringList &tables);

QVariantMap lowerKeys(const QVariantMap &values)
{
    QVariantMap out;
    for (auto it = values.begin(); it != values.end(); ++it)
        out.insert(it.key().toLower(), it.value());
    return out;
}

} // namespace

Statement::Statement(QString sql, QString connectionName)
    : m_sql(std::move(sql))
    , m_connection(std::move(connectionName))
{
}

Statement::~Statement()
{
    release();
}

Statement::Statement(Statement &&other) noexcept = default;

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        release();
        m_sql = std::move(other.m_sql);
        m_connection = std::move(other.m_connection);
        m_values = std::move(other.m_values);
        m_slot = std::move(other.m_slot);
        m_answer = std::move(other.m_answer);
        m_answerRow = other.m_answerRow;
    }
    return *this;
}

Statement &Statement::bind(const QString &name, const QVariant &value)
{
    QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    m_values.insert(key.toLower(), value);
    return *this;
}

Statement &Statement::bind(const QVariantMap &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        bind(it.key(), it.value());
    return *this;
}

void Statement::release()
{
    m_answer.reset();
    m_answerRow = -1;
    if (!m_slot)
        return;
    m_slot->query.finish();
    m_slot->busy = false;
    m_slot.reset();
}

DbError Statement::exec()
{
    QVariantList ordered;
    const QString text = DatasetSql::positional(m_sql, m_values, &ordered); // bind() lowered the names
    return execText(text, ordered);
}

DbError Statement::execPositional(const QVariantList &values)
{
    return execText(m_sql, values);
}

DbError Statement::execText(const QString &text, const QVariantList &ordered)
{
    release();
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isValid() || !db.isOpen())
        return DbError::make(DbError::Kind::ConnectionLost,
                             QStringLiteral("A conexão com o banco de dados não está aberta."));
    LentConnection::checkFree(db.driver(), "A statement");

    DbError error;
    // With its values written in by the driver's escaping the statement costs one round trip; a
    // kept prepared form costs two on every run, since the driver resets it before each execute.
    // Without parameters the text runs as it is (the server cannot prepare every statement).
    QString literal;
    if (ordered.isEmpty() || DatasetSql::withLiterals(*db.driver(), text, ordered, &literal)) {
        if (HeldWrites *held = HeldWrites::on(db.driver())) {
            // Asked ahead: it goes now with the other reads asked, and takes its answer from them.
            if (held->awaits(ordered.isEmpty() ? text : literal))
                held->sendReads();
            if ((m_answer = held->takeAnswer(ordered.isEmpty() ? text : literal)))
                return DbError::success(); // read ahead, with what travelled before
        }
        m_slot = std::make_shared<Slot>();
        m_slot->query = QSqlQuery(db);
        m_slot->query.setForwardOnly(true);
        m_slot->busy = true;
        if (!DatasetSql::run(m_slot->query, ordered.isEmpty() ? text : literal, {}, &error))
            return error;
        return DbError::success();
    }

    PreparedSet &set = preparedSets()[m_connection];
    const ClientLibrary::Session session = ClientLibrary::session(m_connection);
    if (set.session != session) {
        set.byText.clear();
        set.lastUse.clear();
        set.session = session;
    }
    if (!set.byText.contains(text))
        trim(set);
    set.lastUse[text] = ++set.clock;
    QList<std::shared_ptr<Slot>> &forms = set.byText[text];
    for (const auto &slot : forms) {
        if (!slot->busy) {
            m_slot = slot;
            break;
        }
    }
    const bool fresh = !m_slot;
    if (fresh) {
        m_slot = std::make_shared<Slot>();
        m_slot->query = QSqlQuery(db);
        m_slot->query.setForwardOnly(true);
        if (!m_slot->query.prepare(text)) {
            DatasetSql::countStatement();
            error = DbError::fromSql(m_slot->query.lastError());
            m_slot.reset();
            return error;
        }
        forms.append(m_slot);
    }
    m_slot->busy = true;
    for (int i = 0; i < ordered.size(); ++i)
        m_slot->query.bindValue(i, ordered[i]);
    if (!DatasetSql::runPrepared(m_slot->query, &error)) {
        // A prepared form that failed is not trusted again (the server may have dropped it).
        forms.removeAll(m_slot);
        m_slot->busy = false;
        m_slot.reset();
        if (!db.isOpen() || error.kind == DbError::Kind::ConnectionLost)
            forgetPrepared(m_connection);
        return error;
    }
    return DbError::success();
}

bool Statement::next()
{
    if (m_answer)
        return ++m_answerRow < m_answer->rows.size();
    return m_slot && m_slot->query.isActive() && m_slot->query.next();
}

QVariant Statement::value(int column) const
{
    if (m_answer)
        return m_answerRow >= 0 && m_answerRow < m_answer->rows.size() ? m_answer->rows[m_answerRow].value(column) : QVariant();
    if (!m_slot)
        return QVariant();
    // The driver's value handed on as it is, not copied: loops read hundreds of thousands of them.
    QVariant v = m_slot->query.value(column);
    return v.isNull() ? QVariant() : v;
}

QVariant Statement::value(const QString &column) const
{
    if (m_answer) {
        const int c = m_answer->record.indexOf(column);
        const bool at = c >= 0 && m_answerRow >= 0 && m_answerRow < m_answer->rows.size();
        return at ? DatasetSql::normalize(m_answer->rows[m_answerRow].at(c)) : QVariant();
    }
    return m_slot ? DatasetSql::normalize(m_slot->query.value(column)) : QVariant();
}

int Statement::columnCount() const
{
    if (m_answer)
        return m_answer->record.count();
    return m_slot ? m_slot->query.record().count() : 0;
}

QSqlRecord Statement::record() const
{
    if (m_answer)
        return m_answer->record;
    return m_slot ? m_slot->query.record() : QSqlRecord();
}

QString Statement::columnName(int column) const
{
    if (m_answer)
        return m_answer->record.fieldName(column);
    return m_slot ? m_slot->query.record().fieldName(column) : QString();
}

int Statement::rowsAffected() const
{
    if (m_answer)
        return int(m_answer->rows.size());
    return m_slot ? m_slot->query.numRowsAffected() : 0;
}

QVariant Statement::lastInsertId() const
{
    return m_slot ? m_slot->query.lastInsertId() : QVariant();
}

DbError Statement::scalar(const QString &sql, const QVariantMap &values, QVariant *out, const QString &connectionName)
{
    Statement s(sql, connectionName);
    s.bind(values);
    *out = QVariant();
    DbError e = s.exec();
    if (e.ok() && s.next())
        *out = s.value(0);
    return e;
}

DbError Statement::run(const QString &sql, const QVariantMap &values, int *affected, const QString &connectionName)
{
    if (!affected && hold({{sql, values}}, connectionName, {}))
        return {};
    Statement s(sql, connectionName);
    s.bind(values);
    DbError e = s.exec();
    if (affected)
        *affected = e.ok() ? s.rowsAffected() : 0;
    return e;
}

namespace {

// The statements with their values written in by the driver's escaping; none when a value has
// no literal form.
QStringList literalTexts(const QSqlDriver &driver, const QList<std::pair<QString, QVariantMap>> &statements)
{
    QStringList texts;
    DatasetSql::LiteralCache literals;
    // Statements of one action often share one set of values (the same key in every table).
    QVariantMap lastValues;
    QVariantMap lowered;
    for (const auto &[sql, values] : statements) {
        if (!values.isSharedWith(lastValues) || values.isEmpty()) {
            lastValues = values;
            lowered = lowerKeys(values);
        }
        QVariantList ordered;
        const QString marked = DatasetSql::positional(sql, lowered, &ordered);
        QString text;
        if (!DatasetSql::withLiterals(driver, marked, ordered, &text, &literals))
            return {};
        texts << text;
    }
    return texts;
}

// A statement that writes rows, or a check among them that refuses the whole block
// ("IF ... THEN SIGNAL ...; END IF"): what a block of writes may hold.
bool writesRows(const QString &text)
{
    const QStringView head = QStringView(text).trimmed().left(7);
    return head.startsWith(QLatin1String("UPDATE "), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("DELETE "), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("INSERT "), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("IF "), Qt::CaseInsensitive);
}

// Statements that write rows, run by the server as one block: it answers once for all of them,
// where statements sent together are answered one by one, and still stops at the first it
// refuses, with that statement's own error. Which one it was is asked only then.
DbError runAsBlock(QSqlDatabase &db, const QStringList &texts, int *failed, const QStringList &tables)
{
    const QString block = DatasetSql::writeBlock(texts);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    DbError error;
    if (DatasetSql::run(q, block, {}, &error, tables))
        return {};
    if (failed) {
        *failed = 0;
        QSqlQuery which(db);
        if (db.isOpen() && which.exec(QStringLiteral("SELECT @tavolim_failed")) && which.next())
            *failed = which.value(0).toInt();
        // Forgotten once read: a block the server refuses before running it (it does not parse)
        // leaves no step, and must not report an earlier block's.
        if (db.isOpen())
            which.exec(QStringLiteral("SET @tavolim_failed = NULL"));
    }
    return error;
}

// Writes whose outcome the caller does not read, held when the connection's transaction holds
// writes (held_writes.h): true when they were. They write `tables` (none: not told).
bool hold(const QList<std::pair<QString, QVariantMap>> &statements, const QString &connectionName,
          const QStringList &tables)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    HeldWrites *held = db.isValid() && db.isOpen() ? HeldWrites::on(db.driver()) : nullptr;
    // After a refusal nothing more is held: the statement is refused when it is sent. Behind a held
    // read a write goes at once, after it.
    if (!held || !held->holdsWrites() || !held->error().ok() || held->holdsReads() || statements.isEmpty())
        return false;
    const QStringList texts = literalTexts(*db.driver(), statements);
    if (texts.isEmpty() || !std::all_of(texts.cbegin(), texts.cend(), writesRows))
        return false;
    for (const QString &text : texts) {
        DatasetSql::countStatement();
        held->hold(text, tables);
    }
    return true;
}

} // namespace

DbError Statement::runTogether(const QList<std::pair<QString, QVariantMap>> &statements, int *failed,
                               const QString &connectionName, const QStringList &tables)
{
    if (failed)
        *failed = -1;
    if (hold(statements, connectionName, tables))
        return {};
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid() || !db.isOpen())
        return DbError::make(DbError::Kind::ConnectionLost,
                             QStringLiteral("A conexão com o banco de dados não está aberta."));
    const QStringList texts = literalTexts(*db.driver(), statements);
    if (texts.isEmpty()) {
        // A value that stays bound: each statement on its own.
        for (int i = 0; i < statements.size(); ++i) {
            if (DbError e = run(statements[i].first, statements[i].second, nullptr, connectionName); !e.ok()) {
                if (failed)
                    *failed = i;
                return e;
            }
        }
        return {};
    }
    for (int i = 1; i < texts.size(); ++i)
        DatasetSql::countStatement();
    // The statements before one that waited in vain for another clerk's row stay done: it waits
    // again alone, and the rest follow it.
    const auto goOnFrom = [&](int from) {
        if (failed)
            *failed = from;
        if (DbError e = run(statements[from].first, statements[from].second, nullptr, connectionName); !e.ok())
            return e;
        if (failed)
            *failed = -1;
        if (from + 1 == statements.size())
            return DbError();
        int later = -1;
        DbError e = runTogether(statements.mid(from + 1), &later, connectionName, tables);
        if (failed && later >= 0)
            *failed = from + 1 + later;
        return e;
    };
    if (texts.size() > 1 && std::all_of(texts.cbegin(), texts.cend(), writesRows)) {
        int step = -1;
        const DbError e = runAsBlock(db, texts, &step, tables);
        if (!e.ok() && step >= 0) {
            if (RowWait::canRepeat(db.driver(), e))
                return goOnFrom(step);
            RowWait::metIn(db.driver(), statements[step].first);
        }
        if (failed && !e.ok())
            *failed = step;
        return e;
    }
    // The driver opens its sessions taking several statements at once; the server runs them in
    // order and stops at the first it refuses.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    DbError error;
    if (!DatasetSql::run(q, texts.join(QStringLiteral(";\n")), {}, &error, tables)) {
        if (failed)
            *failed = 0;
        return error;
    }
    for (int i = 1; i < texts.size(); ++i) {
        if (!q.nextResult()) {
            if (failed)
                *failed = i;
            error = DbError::fromSql(q.lastError());
            if (!db.isOpen())
                error = DbError::make(DbError::Kind::ConnectionLost,
                                      QStringLiteral("A conexão com o banco de dados não está aberta."));
            if (RowWait::canRepeat(db.driver(), error)) {
                q.finish();
                return goOnFrom(i);
            }
            RowWait::metIn(db.driver(), statements[i].first);
            return error;
        }
    }
    return {};
}

void Statement::readAhead(const QString &sql, const QVariantMap &values, const QStringList &tables,
                          const QString &connectionName)
{
    HeldWrites *held = HeldWrites::on(connectionName);
    if (!held || !held->error().ok())
        return;
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    QVariantList ordered;
    const QString text = DatasetSql::positional(sql, lowerKeys(values), &ordered);
    QString literal;
    if (ordered.isEmpty())
        literal = text;
    else if (!DatasetSql::withLiterals(*db.driver(), text, ordered, &literal))
        return; // a value that stays bound: the read goes when it is made
    held->holdAnswer(literal, tables);
}

void Statement::forgetPrepared(const QString &connectionName)
{
    // Slots still held by a live Statement stay valid for it and are dropped when it releases them.
    preparedSets().remove(connectionName);
}
