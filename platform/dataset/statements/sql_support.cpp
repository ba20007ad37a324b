/*
 * Turns SQL with named parameters into positional text, sends it through Qt's SQL classes,
 * describes tables from information_schema, and converts and checks values. positional() yields
 * the text and the ordered values that run() takes; runPrepared() takes a query already prepared
 * and bound. Both count the statement, tell HeldWrites about a write, refuse it when its
 * transaction has ended, and then hand the sending to RowWait::run as a closure. Inside that
 * closure held work goes out ahead of the statement, or together with it. Counters and the
 * recorder are shared by all connections, while table descriptions are cached per connection name.
 */
#include "platform/dataset/statements/sql_support.h"

#include "platform/base/cp1252.h"
#include "platform/dataset/connections/lent_connection.h"
#include "platform/dataset/statements/held_writes.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/format/typed_number.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <QMutex>

#include <atomic>
#include <cmath>

namespace DatasetSql {

namespace {

std::atomic<qint64> statements{0};
// Shared by the whole process: a write on one connection also makes rows read ahead on another
// count as stale.
std::atomic<quint64> writes{0};

namespace {

// Whether every statement of `sql` (one, or several sent together, separated by ";") is a read.
bool onlyReads(QStringView sql)
{
    QChar inQuote;
    qsizetype start = 0;
    // Runs one step past the end, where a pretended ";" closes the last statement, so that one is
    // judged like the others.
    for (qsizetype i = 0; i <= sql.size(); ++i) {
        const QChar c = i < sql.size() ? sql.at(i) : QChar(QLatin1Char(';'));
        if (!inQuote.isNull()) {
            // An escaped character is skipped, so \' does not end the quoted text. A doubled quote
            // needs no case of its own: it closes the text and opens it again at once.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == inQuote)
                inQuote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            inQuote = c;
        } else if (c == QLatin1Char(';')) {
            // For "SELECT 1; UPDATE t SET a = 1" the first ";" is at 8, giving "SELECT 1"; start
            // becomes 9 and the second piece begins with UPDATE, so the answer is false. Empty
            // pieces, as after a trailing ";", are passed over.
            const QStringView one = sql.mid(start, i - start).trimmed();
            if (!one.isEmpty() && !one.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
                return false;
            start = i + 1;
        }
    }
    return true;
}

} // namespace

// Anything but a read may change rows (transaction control too); true when it was counted so. A
// text of several statements is a write when any of them is one.
bool countIfWrite(const QString &sql)
{
    if (onlyReads(sql))
        return false;
    ++writes;
    return true;
}

// Guards the two pointers below and what they point to, since statements may be sent from several
// threads. Null pointers mean nothing is being recorded.
QMutex recorderLock;
QStringList *recorded = nullptr;
int *recordedBound = nullptr;

void recordBound()
{
    QMutexLocker lock(&recorderLock);
    if (recordedBound)
        ++*recordedBound;
}

// connection name -> database name + tables (lower-case names)
struct SchemaCache {
    // The database the entries were read from; when the connection moves to another one,
    // tableInfo() empties the cache.
    QString database;
    // Set once the whole database has been read; from then on a missing table is asked for by its
    // own name.
    bool complete = false;
    QHash<QString, TableInfo> tables;
};
QHash<QString, SchemaCache> &caches()
{
    static QHash<QString, SchemaCache> c;
    return c;
}

// Takes the values by position, so the order of the fields in ColumnsSql and the indexes here must
// change together. Rows of one table gather under its lower-case name, in the order the query
// returns them.
void readColumns(QSqlQuery &q, QHash<QString, TableInfo> &tables)
{
    while (q.next()) {
        const QString table = q.value(0).toString();
        TableInfo &info = tables[table.toLower()];
        info.name = table;
        Column c;
        c.name = q.value(1).toString();
        c.type = typeOfSqlName(q.value(2).toString(), &c.blob);
        static const QStringList exactTypes = {"varchar", "text", "mediumtext", "longtext", "tinytext", "int",
                                               "smallint", "tinyint", "mediumint", "bigint", "double", "date",
                                               "blob", "mediumblob", "longblob", "tinyblob", "varbinary"};
        // Types left out, such as decimal, float, char and datetime, are those whose stored value
        // may differ from the one sent.
        c.exact = exactTypes.contains(q.value(2).toString().toLower());
        // The length is read as 64 bits and capped at 1073741824 before the cast: a longtext
        // reports 4294967295, which does not fit an int.
        c.size = c.type == QMetaType::QString ? int(qMin<qlonglong>(q.value(3).toLongLong(), 1 << 30)) : 0;
        c.nullable = q.value(4).toString() == QLatin1String("YES");
        // MariaDB gives the default NULL as the text "NULL", while a database NULL here means no
        // default at all; neither counts as a default.
        c.hasDefault = !q.value(5).isNull() && q.value(5).toString() != QLatin1String("NULL");
        c.autoIncrement = q.value(6).toString().contains(QLatin1String("auto_increment"), Qt::CaseInsensitive);
        c.primaryKey = q.value(7).toString() == QLatin1String("PRI");
        // The key columns are gathered in table order, because the rows come sorted by
        // ORDINAL_POSITION, which may differ from their order inside a composite key.
        if (c.primaryKey)
            info.primaryKey.append(c.name);
        info.columns.append(c);
    }
}

// A column the server computes (the hidden copies a key compares) is none of a window's business.
const char *ColumnsSql = "SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE, "
                         "COLUMN_DEFAULT, EXTRA, COLUMN_KEY FROM information_schema.COLUMNS "
                         "WHERE TABLE_SCHEMA = DATABASE() AND IS_GENERATED = 'NEVER'";

} // namespace

int TableInfo::columnIndex(const QString &n) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Takes the bare type name, without length or sign. `blob` must not be null: it is written on
// every call.
QMetaType::Type typeOfSqlName(const QString &dataType, bool *blob)
{
    const QString t = dataType.toLower();
    *blob = false;
    if (t == QLatin1String("int") || t == QLatin1String("smallint") || t == QLatin1String("tinyint")
        || t == QLatin1String("mediumint") || t == QLatin1String("year") || t == QLatin1String("bit"))
        return QMetaType::Int;
    if (t == QLatin1String("bigint"))
        return QMetaType::LongLong;
    if (t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("decimal")
        || t == QLatin1String("real"))
        return QMetaType::Double;
    if (t == QLatin1String("date"))
        return QMetaType::QDate;
    if (t == QLatin1String("time"))
        return QMetaType::QTime;
    if (t == QLatin1String("datetime") || t == QLatin1String("timestamp"))
        return QMetaType::QDateTime;
    // Matching by part of the name covers tinyblob, mediumblob, longblob, binary and varbinary in
    // one test.
    if (t.contains(QLatin1String("blob")) || t.contains(QLatin1String("binary"))) {
        *blob = true;
        return QMetaType::QByteArray;
    }
    // Whatever is not named above, such as char, varchar, text and enum, is handled as text.
    return QMetaType::QString;
}

// The first call for a database reads all its tables in one query, and later calls are answered
// from memory. The pointer returned leads into the cache: do not keep it past forgetTables(), a
// change of database or another call that may add tables, since a growing hash moves its entries.
const TableInfo *tableInfo(const QSqlDatabase &db, const QString &table, DbError *error)
{
    SchemaCache &cache = caches()[db.connectionName()];
    if (cache.database != db.databaseName()) {
        cache = SchemaCache();
        cache.database = db.databaseName();
    }
    const QString key = table.toLower();
    auto it = cache.tables.find(key);
    if (it != cache.tables.end())
        return &it.value();

    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString sql = QString::fromLatin1(ColumnsSql);
    QVariantList values;
    // The whole database was read and this table was not in it, so it may have been created since:
    // only its columns are asked for.
    if (cache.complete) {
        sql += QStringLiteral(" AND TABLE_NAME = ?");
        values << table;
    }
    sql += QStringLiteral(" ORDER BY TABLE_NAME, ORDINAL_POSITION");
    if (!run(q, sql, values, error))
        return nullptr;
    readColumns(q, cache.tables);
    // Reached only after a successful read, so a failed one leaves the flag as it was and the next
    // call tries again.
    cache.complete = true;
    it = cache.tables.find(key);
    // An unknown table is not remembered: each further call for it asks the server again.
    if (it == cache.tables.end()) {
        if (error)
            *error = DbError::make(DbError::Kind::Database,
                                   QStringLiteral("A tabela \"%1\" não existe no banco de dados.").arg(table));
        return nullptr;
    }
    return &it.value();
}

// The next tableInfo() on this connection reads the whole database again, and pointers it gave out
// before are no longer valid.
void forgetTables(const QString &connectionName)
{
    caches().remove(connectionName);
}

// A backtick inside the name is doubled, so the name cannot end early and stays one identifier.
QString quote(const QString &identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + s + QLatin1Char('`');
}

namespace {

// Calls `onParam(start, length)` for each ":name" and `onMark(position)` for each "?" outside
// quotes and comments.
template <typename F, typename M>
void scanPlaceholders(const QString &sql, F onParam, M onMark)
{
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            for (++i; i < n; ++i) {
                // Between backticks a backslash is an ordinary character, so it escapes nothing
                // there.
                if (sql[i] == QLatin1Char('\\') && c != QLatin1Char('`')) {
                    ++i;
                    continue;
                }
                if (sql[i] == c) {
                    // A doubled quote, as in 'it''s', is part of the text and does not end it.
                    if (i + 1 < n && sql[i + 1] == c) {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('#')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            i += 2;
            while (i + 1 < n && !(sql[i] == QLatin1Char('*') && sql[i + 1] == QLatin1Char('/')))
                ++i;
            // Steps from the "*" to the "/" that closes the comment; the loop's own ++i then moves
            // past it.
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < n
                   && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))
                   && (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            // The test above asks for a letter or underscore after the colon and no colon before
            // it, so ":=" and "::" are left alone.
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            onParam(i, j - i);
            // Stops on the name's last character because the loop adds one: ":vId = 1" gives j =
            // 4, a length of 4 with the colon, and i = 3.
            i = j - 1;
        } else if (c == QLatin1Char('?')) {
            onMark(i);
        }
    }
}

template <typename F>
void scanParameters(const QString &sql, F onParam)
{
    scanPlaceholders(sql, onParam, [](int) {});
}

} // namespace

// "a = :vId OR b = :VID" becomes "a = ? OR b = ?" with the same value appended twice, one for each
// mark. A "?" already in the text is copied without a value, so mixing both styles would shift the
// positions. `ordered` is appended to, not cleared.
QString positional(const QString &sql, const QVariantMap &values, QVariantList *ordered)
{
    QString out;
    out.reserve(sql.size());
    int last = 0;
    scanParameters(sql, [&](int start, int length) {
        out += QStringView(sql).mid(last, start - last);
        out += QLatin1Char('?');
        const QString name = sql.mid(start + 1, length - 1).toLower();
        ordered->append(values.value(name));
        last = start + length;
    });
    // Copies what follows the last parameter; a text without any comes out unchanged and adds no
    // values.
    out += QStringView(sql).mid(last);
    return out;
}

// Gives each name once, in the spelling and place of its first use, so the list can be shorter
// than the values positional() appends.
QStringList parameterNames(const QString &sql)
{
    QStringList names;
    scanParameters(sql, [&](int start, int length) {
        const QString name = sql.mid(start + 1, length - 1);
        bool known = false;
        for (const QString &n : names)
            known = known || n.compare(name, Qt::CaseInsensitive) == 0;
        if (!known)
            names.append(name);
    });
    return names;
}

QList<int> markPositions(const QString &sql)
{
    QList<int> marks;
    scanPlaceholders(sql, [](int, int) {}, [&](int at) { marks.append(at); });
    return marks;
}

// run() counts one per call, whatever its text holds; Statement::runTogether adds the rest itself,
// so five statements sent together count as five.
void countStatement()
{
    ++statements;
}

// There is one recorder: a new call replaces the previous one, and null pointers stop it. Both
// targets must outlive the recording. Once this returns, no other thread is still writing to the
// earlier ones.
void recordStatements(QStringList *into, int *bound)
{
    QMutexLocker lock(&recorderLock);
    recorded = into;
    recordedBound = bound;
}

void recordSent(const QString &text)
{
    QMutexLocker lock(&recorderLock);
    if (recorded)
        recorded->append(text);
}

qint64 statementCount()
{
    return statements.load();
}

quint64 writeCount()
{
    return writes.load();
}

void countWrite()
{
    ++writes;
}

namespace {

// A statement of a transaction that ended before it (its clerk gave up a wait, a deadlock undid
// it) is refused unsent: nothing lands outside the transaction it belongs to.
bool refusedAfterItsEnd(const QSqlQuery &query, DbError *error)
{
    const DbError ended = RowWait::transactionEnded(query.driver());
    if (ended.ok())
        return false;
    if (error)
        *error = ended;
    return true;
}

} // namespace

// `values` must follow the order of the "?" marks; when it is empty the text is executed as it
// stands, without being prepared. `error` is touched only on failure.
bool run(QSqlQuery &query, const QString &sql, const QVariantList &values, DbError *error, const QStringList &tables)
{
    LentConnection::checkFree(query.driver(), "A statement");
    countStatement();
    const bool writes = countIfWrite(sql);
    HeldWrites *held = HeldWrites::on(query.driver());
    // Told before anything is sent; an empty `tables` means the caller does not know which ones
    // are written.
    if (held && writes)
        held->written(tables);
    // The statement is already counted here, so even a refused write makes rows read ahead count
    // as stale.
    if (refusedAfterItsEnd(query, error))
        return false;
    DbError failure;
    // Everything a new try needs is inside, held work included, because RowWait::run may call this
    // again after a wait.
    const auto attempt = [&] {
        if (held && held->mustSend()) {
            // What is held travels with this statement; a bound one cannot join it and goes after.
            if (!held->send(query, values.isEmpty() ? sql : QString(), &failure))
                return false;
            // The text already ran in `query` along with the held work; going on would execute it
            // a second time.
            if (values.isEmpty())
                return true;
        }
        bool ok;
        if (values.isEmpty()) {
            // Recorded on each attempt, so a statement sent twice appears twice.
            recordSent(sql);
            ok = query.exec(sql);
        } else {
            recordBound();
            ok = query.prepare(sql);
            if (ok) {
                for (int i = 0; i < values.size(); ++i)
                    query.bindValue(i, values[i]);
                ok = query.exec();
            }
        }
        if (!ok) {
            failure = DbError::fromSql(query.lastError());
            // On a closed connection the driver's own error is replaced, so callers can rely on
            // the kind ConnectionLost.
            if (!query.driver() || !query.driver()->isOpen())
                failure = DbError::make(DbError::Kind::ConnectionLost,
                                        QStringLiteral("A conexão com o banco de dados não está aberta."));
        }
        return ok;
    };
    // A block keeps the steps done before the one that waited in vain: sending it again would
    // repeat them (Statement::runTogether goes on from that step instead).
    const bool repeatable = !QStringView(sql).trimmed().startsWith(QLatin1String("BEGIN NOT ATOMIC"), Qt::CaseInsensitive);
    const bool ok = RowWait::run(query.driver(), sql, repeatable, &failure, attempt);
    if (!ok && error)
        *error = failure;
    return ok;
}

QString writeBlock(const QStringList &texts)
{
    // MariaDB wants variables declared before handlers. On an error the handler copies the current
    // step into a session variable, which outlives the block, and RESIGNAL passes the original
    // error on.
    QString block = QStringLiteral("BEGIN NOT ATOMIC\nDECLARE tavolim_step INT DEFAULT 0;\n"
                                   "DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN SET @tavolim_failed = tavolim_step; RESIGNAL; END;\n");
    // With three texts the steps are 0, 1 and 2; if the second fails, @tavolim_failed holds 1. The
    // number is filled in before the text is joined, so a "%1" inside a statement stays as
    // written. Texts come without a final ";".
    for (int i = 0; i < texts.size(); ++i)
        block += QStringLiteral("SET tavolim_step = %1;\n").arg(i) + texts[i] + QStringLiteral(";\n");
    block += QStringLiteral("END");
    return block;
}

// Follows the same order as run(), but leaves the prepared form and its bound values in place, so
// a new attempt needs just exec().
bool runPrepared(QSqlQuery &query, DbError *error)
{
    LentConnection::checkFree(query.driver(), "A statement");
    countStatement();
    const bool writes = countIfWrite(query.lastQuery());
    HeldWrites *held = HeldWrites::on(query.driver());
    // No tables are named, as this function is not told which ones the statement writes.
    if (held && writes)
        held->written({});
    if (refusedAfterItsEnd(query, error))
        return false;
    DbError failure;
    const auto attempt = [&] {
        if (held && held->mustSend()) {
            // Held work goes through a query of its own: sending it through `query` would replace
            // the prepared statement and its values.
            QSqlQuery before(query.driver()->createResult());
            if (!held->send(before, QString(), &failure))
                return false;
        }
        recordBound();
        if (query.exec())
            return true;
        failure = DbError::fromSql(query.lastError());
        return false;
    };
    const bool ok = RowWait::run(query.driver(), query.lastQuery(), true, &failure, attempt);
    if (!ok && error)
        *error = failure;
    return ok;
}

// When it returns false, `*out` keeps what it had.
bool convert(const QVariant &v, QMetaType::Type type, QVariant *out)
{
    if (!v.isValid() || v.isNull()) {
        *out = QVariant();
        return true;
    }
    const bool isText = v.metaType().id() == QMetaType::QString;
    const QString text = isText ? v.toString() : QString();
    // Blank text is NULL for every type but text: two spaces become NULL as a number or date, yet
    // stay two spaces as text.
    if (isText && type != QMetaType::QString && text.trimmed().isEmpty()) {
        *out = QVariant();
        return true;
    }
    switch (type) {
    case QMetaType::QString: {
        // Dates and clock times kept in text columns are in the form the program shows them.
        QString s;
        // 5 March 2024 becomes "05/03/2024", and 08:30:00 becomes "08:30", with seconds shown only
        // when they are not zero. Doubles get 15 significant digits, so 0.1 + 0.2 is written as
        // 0.3.
        if (v.metaType().id() == QMetaType::QDate)
            s = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        else if (v.metaType().id() == QMetaType::QTime)
            s = v.toTime().toString(v.toTime().second() ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
        else if (v.metaType().id() == QMetaType::Double)
            s = QString::number(v.toDouble(), 'g', 15);
        else
            s = v.toString();
        *out = s.isEmpty() ? QVariant() : QVariant(s);
        return true;
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        bool ok = false;
        qlonglong n;
        if (isText) {
            // Whole numbers only: "12.5" and "1.000" are both refused here.
            n = text.trimmed().toLongLong(&ok);
        } else if (v.metaType().id() == QMetaType::Double) {
            const double dbl = v.toDouble();
            // Outside the 64-bit range (or NaN) the cast itself is undefined: refused before it.
            if (!(dbl >= -9223372036854775808.0 && dbl < 9223372036854775808.0))
                return false;
            // Compares the number with its whole part: 3.0 passes as 3, while 3.5 is refused
            // instead of losing its fraction.
            ok = dbl == double(qlonglong(dbl));
            n = qlonglong(dbl);
        } else if (v.metaType().id() == QMetaType::Bool) {
            n = v.toBool() ? 1 : 0;
            ok = true;
        } else {
            n = v.toLongLong(&ok);
        }
        if (!ok)
            return false;
        if (type == QMetaType::Int) {
            // 3000000000 is accepted as LongLong but refused as Int, whose highest value is
            // 2147483647.
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                return false;
            *out = QVariant(int(n));
        } else {
            *out = QVariant(n);
        }
        return true;
    }
    case QMetaType::Double: {
        bool ok = false;
        double dbl;
        if (isText) {
            // Typed the program's way ("1,412.00") or the Brazilian way ("1.412,00"); a text with
            // no single reading is refused rather than cut.
            const QString t = text.trimmed();
            const TypedNumber typed = readTypedNumber(t);
            ok = typed.ok;
            dbl = typed.value;
            // The second try is just for texts the reader does not see as a number; one refused
            // for another reason stays refused.
            if (!ok && typed.notANumber)
                dbl = t.toDouble(&ok); // "1e5" and the like
        } else {
            dbl = v.toDouble(&ok);
        }
        if (!ok || !std::isfinite(dbl)) // "nan" and "inf" read as numbers, but no column holds them
            return false;
        *out = QVariant(dbl);
        return true;
    }
    case QMetaType::QDate: {
        QDate date;
        if (v.metaType().id() == QMetaType::QDate)
            date = v.toDate();
        else if (v.metaType().id() == QMetaType::QDateTime)
            date = v.toDateTime().date();
        else if (isText) {
            // Day first, then ISO: "05/03/2024" is 5 March, and "2024-03-05" is read by the second
            // try. A QDateTime above simply loses its time.
            const QString t = text.trimmed();
            date = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
            if (!date.isValid())
                date = QDate::fromString(t, Qt::ISODate);
            if (!date.isValid())
                return false;
        } else
            return false;
        *out = date.isValid() ? QVariant(date) : QVariant();
        return true;
    }
    case QMetaType::QTime: {
        QTime time;
        if (v.metaType().id() == QMetaType::QTime)
            time = v.toTime();
        else if (v.metaType().id() == QMetaType::QDateTime)
            time = v.toDateTime().time();
        else if (isText) {
            const QString t = text.trimmed();
            // "08:30" fails the first form, for lack of seconds, and is read by the second.
            time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
            if (!time.isValid())
                time = QTime::fromString(t, QStringLiteral("HH:mm"));
            if (!time.isValid())
                return false;
        } else
            return false;
        *out = time.isValid() ? QVariant(time) : QVariant();
        return true;
    }
    case QMetaType::QDateTime: {
        QDateTime dt;
        if (v.metaType().id() == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (v.metaType().id() == QMetaType::QDate)
            dt = v.toDate().startOfDay();
        else if (isText) {
            // The day-first form needs its seconds; ISO is tried after it. A plain date above
            // becomes the start of that day.
            dt = QDateTime::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            if (!dt.isValid())
                return false;
        } else
            return false;
        *out = dt.isValid() ? QVariant(dt) : QVariant();
        return true;
    }
    case QMetaType::QByteArray:
        *out = v.toByteArray().isEmpty() ? QVariant() : QVariant(v.toByteArray());
        return true;
    default:
        *out = v;
        return true;
    }
}

bool sameValue(const QVariant &candidate, const QVariant &wanted, bool caseInsensitive, bool partial)
{
    const bool cNull = !candidate.isValid() || candidate.isNull();
    const bool wEmpty = !wanted.isValid() || wanted.isNull()
        || (wanted.metaType().id() == QMetaType::QString && wanted.toString().isEmpty());
    // An empty `wanted` matches every candidate in a partial search, but just a NULL one in an
    // exact comparison.
    if (wEmpty)
        return partial || cNull;
    if (cNull)
        return false;
    const int ct = candidate.metaType().id();
    if (ct == QMetaType::QString || ct == QMetaType::QByteArray) {
        const QString c = candidate.toString();
        const QString w = wanted.toString();
        const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // `partial` and `caseInsensitive` count for texts and bytes only; the types below are
        // compared whole.
        return partial ? c.startsWith(w, cs) : c.compare(w, cs) == 0;
    }
    QVariant w;
    // `wanted` is read as the candidate's type, so the text "5" equals the number 5. A text that
    // cannot be read so is a plain mismatch, not an error.
    if (!convert(wanted, QMetaType::Type(ct), &w) || !w.isValid())
        return false;
    switch (ct) {
    case QMetaType::Double:
        return candidate.toDouble() == w.toDouble();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return candidate.toLongLong() == w.toLongLong();
    default:
        return candidate == w;
    }
}

// The index counts UTF-16 units, as QString does.
int firstNonCp1252(const QString &text)
{
    for (int i = 0; i < text.size(); ++i)
        if (Cp1252::fromUnicode(text[i]) < 0)
            return i;
    return -1;
}

DbError checkText(const QString &field, int size, const QVariant &value)
{
    if (!value.isValid() || value.isNull() || value.metaType().id() != QMetaType::QString)
        return {};
    const QString text = value.toString();
    const int bad = firstNonCp1252(text);
    if (bad >= 0) {
        // A character outside the basic plane, such as an emoji, takes two units; both are taken
        // so the message shows it whole.
        QString ch = text.mid(bad, text[bad].isHighSurrogate() ? 2 : 1);
        return DbError::make(DbError::Kind::BadCharacter,
                             QStringLiteral("O campo \"%1\" contém o caractere \"%2\", que não pode ser gravado. "
                                            "Troque-o e grave novamente.")
                                 .arg(field, ch),
                             field);
    }
    // A size of 0 means no limit. The character check has to come first: once it passes, each unit
    // is one cp1252 character, so text.size() is the true length.
    if (size > 0 && text.size() > size)
        return DbError::make(DbError::Kind::TooLong,
                             QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres; o texto digitado tem %3.")
                                 .arg(field)
                                 .arg(size)
                                 .arg(text.size()),
                             field);
    return {};
}

} // namespace DatasetSql
