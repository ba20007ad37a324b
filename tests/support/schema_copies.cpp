/*
 * Hands each test a database with the program's schema by copying a template that is built once on
 * the server and shared between processes. claim() makes sure of the template, takes the first
 * numbered copy whose named lock is free, and creates it or brings it back to the template's
 * state; release() gives up the lock and leaves the database for the next claim to clean. The
 * server ties a named lock to its connection, so the connection passed to claim() must stay open
 * and be the one passed to release().
 */
#include "tests/support/schema_copies.h"

#include "core/database/connection.h"
#include "core/schema/schema.h"
#include "tests/support/test_database.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace SchemaCopies {

namespace {

// Copies are numbered; more than this many tests holding one at once means copies are leaking.
constexpr int MaxCopies = 200;

// Twelve hex digits drawn from the base version, the table statements and the migrations. They are
// part of the template's, copies' and locks' names, so a changed schema gets new databases instead
// of meeting those of the old one.
QString hash()
{
    static const QString value = [] {
        QCryptographicHash h(QCryptographicHash::Sha1);
        h.addData(QByteArray::number(Schema::BaseVersion));
        for (const Schema::Table &t : Schema::tables())
            h.addData(t.createStatement.toUtf8());
        for (const Schema::Migration &m : Schema::migrations())
            h.addData(m.name.toUtf8() + m.script.toUtf8());
        return QString::fromLatin1(h.result().toHex().left(12));
    }();
    return value;
}

// The copies this process holds: the server grants a named lock again to the connection that
// holds it, so two fixtures alive at once would otherwise share a copy.
QSet<int> &heldHere()
{
    // Nothing guards the set, so claim() and release() belong on one thread.
    static QSet<int> held;
    return held;
}

// release() reads the number back from behind the last underscore, so it must stay at the end.
QString copyName(int n) { return QStringLiteral("t_copy_%1_%2").arg(hash()).arg(n); }
QString copyLock(int n) { return QStringLiteral("tavolim-copy-%1-%2").arg(hash()).arg(n); }

// Expects a name without a backtick, which would end the quoting early.
QString quoted(const QString &name) { return QLatin1Char('`') + name + QLatin1Char('`'); }
QString qualified(const QString &db, const QString &table) { return quoted(db) + QLatin1Char('.') + quoted(table); }

bool run(QSqlDatabase admin, const QString &sql, QString *error)
{
    QSqlQuery q(admin);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text() + QStringLiteral(" in: ") + sql.left(200);
    return false;
}

// Rows of `sql` with `values` bound in order, each row as its columns joined by ':'.
QStringList rows(QSqlDatabase admin, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery q(admin);
    // Each row is read once and in order, so Qt need not keep the earlier ones.
    q.setForwardOnly(true);
    bool ok = false;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else if (q.prepare(sql)) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        ok = q.exec();
    }
    if (!ok) {
        // Written on failure and never cleared on success, so a caller can pass one string to
        // several queries and check it once at the end. The check is needed: an empty list may
        // also mean that no row matched.
        if (error)
            *error = q.lastError().text() + QStringLiteral(" in: ") + sql.left(200);
        return {};
    }
    QStringList result;
    while (q.next()) {
        QStringList columns;
        for (int c = 0; c < q.record().count(); ++c)
            columns << (q.isNull(c) ? QStringLiteral("NULL") : q.value(c).toString());
        result << columns.join(QLatin1Char(':'));
    }
    return result;
}

// The return value tells whether the question could be answered, `found` what the answer was; on
// failure `found` is left as it was.
bool exists(QSqlDatabase admin, const QString &name, bool *found, QString *error)
{
    QString why;
    const QStringList r = rows(admin, QStringLiteral("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
                               {name}, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    *found = !r.isEmpty();
    return true;
}

// What makes a database the program's, apart from its rows and row counters.
QStringList structure(QSqlDatabase admin, const QString &name, QString *error)
{
    // Each line starts with its kind and each query sorts its rows, so two databases of equal
    // structure give equal lists. The database's own name is left out, as it would make a copy
    // differ from the template.
    QStringList lines;
    QString why;
    lines << rows(admin, QStringLiteral("SELECT 'database', DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME "
                                        "FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
                  {name}, &why);
    // AUTO_INCREMENT and TABLE_ROWS stay out, since they move as soon as a test writes; with them
    // reset() would rebuild a copy whose rows merely need cleaning.
    lines << rows(admin, QStringLiteral("SELECT 'table', TABLE_NAME, TABLE_TYPE, ENGINE, ROW_FORMAT, TABLE_COLLATION, "
                                        "CREATE_OPTIONS, TABLE_COMMENT FROM information_schema.TABLES "
                                        "WHERE TABLE_SCHEMA = ? ORDER BY TABLE_NAME"),
                  {name}, &why);
    // MariaDB reports a default of NULL as the text NULL, which is also what rows() makes of an
    // SQL NULL. '(none)' keeps a column without a default apart from it.
    lines << rows(admin, QStringLiteral("SELECT 'column', TABLE_NAME, ORDINAL_POSITION, COLUMN_NAME, COLUMN_TYPE, "
                                        "IS_NULLABLE, IFNULL(COLUMN_DEFAULT, '(none)'), EXTRA, COLLATION_NAME, "
                                        "COLUMN_COMMENT FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? "
                                        "ORDER BY TABLE_NAME, ORDINAL_POSITION"),
                  {name}, &why);
    lines << rows(admin, QStringLiteral("SELECT 'index', TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, NON_UNIQUE, "
                                        "SUB_PART, INDEX_TYPE FROM information_schema.STATISTICS "
                                        "WHERE TABLE_SCHEMA = ? ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX"),
                  {name}, &why);
    // Triggers and routines are compared by name, not by body.
    lines << rows(admin, QStringLiteral("SELECT 'trigger', TRIGGER_NAME FROM information_schema.TRIGGERS "
                                        "WHERE TRIGGER_SCHEMA = ? ORDER BY TRIGGER_NAME"),
                  {name}, &why);
    lines << rows(admin, QStringLiteral("SELECT 'routine', ROUTINE_TYPE, ROUTINE_NAME FROM information_schema.ROUTINES "
                                        "WHERE ROUTINE_SCHEMA = ? ORDER BY ROUTINE_TYPE, ROUTINE_NAME"),
                  {name}, &why);
    // One failed query discards the whole list: a partial one would look like a changed structure,
    // and reset() would drop the database for it.
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return {};
    }
    return lines;
}

// The row counter of every base table (NULL for a table without one), by table name.
QHash<QString, QString> counters(QSqlDatabase admin, const QString &name, QHash<QString, qint64> *rowEstimates,
                                 QString *error)
{
    QHash<QString, QString> result;
    QSqlQuery q(admin);
    q.prepare(QStringLiteral("SELECT TABLE_NAME, AUTO_INCREMENT, TABLE_ROWS FROM information_schema.TABLES "
                             "WHERE TABLE_SCHEMA = ? AND TABLE_TYPE = 'BASE TABLE'"));
    q.bindValue(0, name);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return {};
    }
    while (q.next()) {
        // A table without a counter still gets an entry, with a null string, because
        // templateInfo() takes its list of tables from these keys.
        result.insert(q.value(0).toString(), q.isNull(1) ? QString() : q.value(1).toString());
        if (rowEstimates)
            rowEstimates->insert(q.value(0).toString(), q.value(2).toLongLong());
    }
    return result;
}

// The tables of `database` that hold at least one row, in one round trip.
QStringList filledTables(QSqlDatabase admin, const QString &database, const QStringList &tables, QString *error)
{
    // Without tables the joined statement would be empty, which the server rejects.
    if (tables.isEmpty())
        return {};
    // Each table adds a SELECT that yields its name if it holds a row. EXISTS stops at the first
    // row and is exact, unlike TABLE_ROWS, which can be an estimate.
    QStringList parts;
    for (const QString &t : tables)
        parts << QStringLiteral("SELECT '%1' FROM DUAL WHERE EXISTS (SELECT 1 FROM %2)").arg(t, qualified(database, t));
    return rows(admin, parts.join(QLatin1String(" UNION ALL ")), {}, error);
}

// What the template holds, read once per process: it does not change while tests run.
struct Template {
    // Compared by reset() with the same list taken from a copy.
    QStringList structure;
    QStringList tables;                // base tables, by name
    QHash<QString, QString> counters;  // row counter by table
    QStringList seeded;                // tables that hold rows (the schema's own)
    // The whole clause for CREATE DATABASE, not just the character set's name.
    QString charset;
};

const Template *templateInfo(QSqlDatabase admin, QString *error)
{
    static Template info;
    // Set only after everything was read, so a failed attempt is repeated at the next call. The
    // pointer returned stays valid until the process ends.
    static bool read = false;
    if (read)
        return &info;
    const QString name = templateName();
    QString why;
    info.structure = structure(admin, name, &why);
    info.counters = counters(admin, name, nullptr, &why);
    info.tables = info.counters.keys();
    // A QHash gives its keys in no fixed order.
    info.tables.sort();
    info.seeded = filledTables(admin, name, info.tables, &why);
    const QStringList charset = rows(admin, QStringLiteral("SELECT DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME "
                                                           "FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
                                     {name}, &why);
    // No charset row means that the template does not exist, in which case the queries succeed and
    // `why` is empty.
    if (!why.isEmpty() || charset.isEmpty()) {
        if (error)
            *error = QStringLiteral("template %1: %2").arg(name, why);
        return nullptr;
    }
    // "latin1:latin1_swedish_ci" becomes "CHARACTER SET latin1 COLLATE latin1_swedish_ci".
    const QStringList parts = charset.first().split(QLatin1Char(':'));
    info.charset = QStringLiteral("CHARACTER SET %1 COLLATE %2").arg(parts.value(0), parts.value(1));
    read = true;
    return &info;
}

// LIKE brings columns and indexes but no rows, so resetRows() has to follow. It brings no foreign
// keys either, so those of the template cannot dictate the order in which resetRows() empties and
// fills tables. A copy left half-made by a failure differs in structure and is rebuilt by the next
// claim.
bool createCopy(QSqlDatabase admin, const Template &tpl, const QString &name, QString *error)
{
    if (!run(admin, QStringLiteral("CREATE DATABASE %1 %2").arg(quoted(name), tpl.charset), error))
        return false;
    for (const QString &t : tpl.tables) {
        if (!run(admin, QStringLiteral("CREATE TABLE %1 LIKE %2").arg(qualified(name, t), qualified(templateName(), t)), error))
            return false;
    }
    return true;
}

// Empties what a test wrote and puts back the seeded rows and row counters of the template.
bool resetRows(QSqlDatabase admin, const Template &tpl, const QString &name, QString *error)
{
    QString why;
    QHash<QString, qint64> estimates;
    const QHash<QString, QString> now = counters(admin, name, &estimates, &why);
    QStringList filled = filledTables(admin, name, tpl.tables, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // Three kinds of table need work: those with rows, those whose counter moved although they are
    // empty again, and the seeded ones. The remaining tables cost no statement.
    QStringList dirty = filled;
    for (const QString &t : tpl.tables) {
        if (now.value(t) != tpl.counters.value(t) && !dirty.contains(t))
            dirty << t;
    }
    // A test may have changed or deleted seeded rows without moving the counter, so these tables
    // are refilled each time.
    for (const QString &t : tpl.seeded) {
        if (!dirty.contains(t))
            dirty << t;
    }
    for (const QString &t : std::as_const(dirty)) {
        const QString table = qualified(name, t);
        const bool counterMoved = now.value(t) != tpl.counters.value(t);
        const bool hasRows = filled.contains(t);
        const bool seeded = tpl.seeded.contains(t);
        // TRUNCATE rebuilds the table and its counter: dearer than deleting a few rows, cheaper
        // than deleting many.
        const bool truncate = (hasRows && estimates.value(t) > 1000) || (seeded && counterMoved);
        // Say a seeded table holds ids 1 to 3 and its counter is 4 in the template but 9 now.
        // TRUNCATE and the insert below bring it back to 4, where DELETE would leave it at 9. An
        // unseeded table with five rows is emptied by DELETE, and the ALTER below sets its
        // counter.
        if (truncate) {
            if (!run(admin, QStringLiteral("TRUNCATE TABLE %1").arg(table), error))
                return false;
        } else if (hasRows && !run(admin, QStringLiteral("DELETE FROM %1").arg(table), error)) {
            return false;
        }
        // SELECT * pairs columns by position, which holds because the copy was made with LIKE or
        // its column order was compared by reset().
        if (seeded && !run(admin, QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(table, qualified(templateName(), t)), error))
            return false;
        // The counter goes back to where a fresh install leaves it, so the ids a test expects match.
        if (counterMoved && !seeded && !tpl.counters.value(t).isEmpty()
            && !run(admin, QStringLiteral("ALTER TABLE %1 AUTO_INCREMENT = %2").arg(table, tpl.counters.value(t)), error))
            return false;
    }
    return true;
}

} // namespace

QString templateName()
{
    return QStringLiteral("t_tpl_%1").arg(hash());
}

bool ensureTemplate(QSqlDatabase admin, QString *error)
{
    // Stays false after a failure, so the next call tries again.
    static bool ready = false;
    if (ready)
        return true;
    const QString name = templateName();
    const QString lock = QStringLiteral("tavolim-template-%1").arg(hash());
    // One process builds while the others wait here for up to 600 s, and then find the template
    // complete.
    const QStringList got = rows(admin, QStringLiteral("SELECT GET_LOCK(?, 600)"), {lock}, error);
    // The server answers 0 after a timeout and NULL on an error, and a failed query gives no row
    // at all; only 1 means the lock is held. `error` should come in empty, else the timeout's
    // message is not written.
    if (got.value(0) != QLatin1String("1")) {
        if (error && error->isEmpty())
            *error = QStringLiteral("timed out waiting for another process to build %1").arg(name);
        return false;
    }
    bool ok = false;
    // The lambda lets each early return still reach the RELEASE_LOCK below. Without it a failed
    // build would keep other processes waiting as long as this connection lives.
    [&] {
        bool found = false;
        if (!exists(admin, name, &found, error))
            return;
        if (found) {
            // Complete once the last migration stored its number; a build that died half-way is redone.
            QString why;
            // A build that died early may lack this table. That error stays in the local `why` and
            // leads to a rebuild, not to a failure.
            const QStringList version
                = rows(admin, QStringLiteral("SELECT Versao FROM %1 WHERE id = 1").arg(qualified(name, "versao_schema")), {}, &why);
            if (why.isEmpty() && version.value(0).toInt() == Schema::currentVersion()) {
                ok = true;
                return;
            }
            if (!run(admin, QStringLiteral("DROP DATABASE %1").arg(quoted(name)), error))
                return;
        }
        if (!run(admin, QStringLiteral("CREATE DATABASE %1 CHARACTER SET latin1").arg(quoted(name)), error))
            return;
        // The schema is installed over a connection of its own whose current database is the
        // template, so the admin connection keeps its own.
        ConnectionSettings s = TestDatabase::serverSettings();
        s.database = name;
        const QString connection = QStringLiteral("tavolim-test-template");
        QString why;
        if (!Connection::open(s, connection, &why, 20)) {
            if (error)
                *error = why;
            return;
        }
        ok = Schema::install(QSqlDatabase::database(connection, false), &why);
        // `false` asks for the connection without opening it. No handle is kept in a variable, so
        // nothing uses the connection when it is removed.
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
        if (!ok && error)
            *error = QStringLiteral("schema: ") + why;
    }();
    rows(admin, QStringLiteral("SELECT RELEASE_LOCK(?)"), {lock}, nullptr);
    ready = ok;
    return ok;
}

// Takes no lock itself, so the caller must hold the copy. A database that is missing gives an
// empty structure, differs from the template and is created anew.
bool reset(QSqlDatabase admin, const QString &name, QString *error)
{
    const Template *tpl = templateInfo(admin, error);
    if (!tpl)
        return false;
    QString why;
    const QStringList now = structure(admin, name, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    if (now != tpl->structure) {
        if (!run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(name)), error)
            || !createCopy(admin, *tpl, name, error))
            return false;
    }
    return resetRows(admin, *tpl, name, error);
}

bool claim(QSqlDatabase admin, QString *name, QString *error)
{
    if (!ensureTemplate(admin, error))
        return false;
    const Template *tpl = templateInfo(admin, error);
    if (!tpl)
        return false;
    // A whole run waits on nothing: each process takes the first copy nobody holds.
    for (int n = 0; n < MaxCopies; ++n) {
        if (heldHere().contains(n))
            continue;
        QString why;
        // A timeout of 0 answers at once. No lock and no error means that another connection holds
        // this copy: with 0 and 1 taken elsewhere, the loop settles on 2.
        if (rows(admin, QStringLiteral("SELECT GET_LOCK(?, 0)"), {copyLock(n)}, &why).value(0) != QLatin1String("1")) {
            if (!why.isEmpty()) {
                if (error)
                    *error = why;
                return false;
            }
            continue;
        }
        bool found = false;
        // A copy just created has the template's structure already, so its rows are filled in
        // without the comparison that reset() makes.
        const bool ok = exists(admin, copyName(n), &found, error)
                        && (found ? reset(admin, copyName(n), error)
                                  : createCopy(admin, *tpl, copyName(n), error) && resetRows(admin, *tpl, copyName(n), error));
        if (!ok) {
            // Given back so that this number can be claimed again, here or by another process.
            rows(admin, QStringLiteral("SELECT RELEASE_LOCK(?)"), {copyLock(n)}, nullptr);
            return false;
        }
        heldHere().insert(n);
        *name = copyName(n);
        return true;
    }
    if (error)
        *error = QStringLiteral("all %1 test database copies are held").arg(MaxCopies);
    return false;
}

void release(QSqlDatabase admin, const QString &name)
{
    // "t_copy_<hash>_7" gives 7. A foreign name gives some number too, often 0, but then fails the
    // comparison with copyName(). A copy that is not held, or was released before, is ignored as
    // well.
    const int n = name.section(QLatin1Char('_'), -1).toInt();
    if (name == copyName(n) && heldHere().remove(n))
        rows(admin, QStringLiteral("SELECT RELEASE_LOCK(?)"), {copyLock(n)}, nullptr);
}

// The list holds no database name, so those of two databases can be compared line by line:
// structure first, then counters, then rows.
QStringList describe(QSqlDatabase admin, const QString &name, QString *error)
{
    QString why;
    QStringList lines = structure(admin, name, &why);
    QHash<QString, QString> counter = counters(admin, name, nullptr, &why);
    QStringList tables = counter.keys();
    tables.sort();
    for (const QString &t : std::as_const(tables))
        lines << QStringLiteral("counter:%1:%2").arg(t, counter.value(t));
    for (const QString &t : filledTables(admin, name, tables, &why)) {
        // Sorting by the first column gives rows a stable order as long as its values are unique.
        for (const QString &row : rows(admin, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(qualified(name, t)), {}, &why))
            lines << QStringLiteral("row:%1:%2").arg(t, row);
    }
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return {};
    }
    return lines;
}

} // namespace SchemaCopies
