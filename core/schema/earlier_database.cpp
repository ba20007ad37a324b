// Conversion of a database of the earlier program: the same tables, but no row keys, no unique keys,
// no version, and column types that drifted (pictures in text columns, widths that grew by hand).
//
// Every table is rebuilt beside the old one from schema.sql and the rows are copied over; only when
// every table copied cleanly are the old and new tables swapped by one atomic RENAME. Any failure
// drops the new tables, so the old database is left exactly as it was.

#include "core/schema/schema.h"
#include "core/schema/script.h"
#include "platform/dataset/connections/lent_connection.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace Schema {

using namespace detail;

namespace {

// Table x is rebuilt as novo__x; the swap renames x to velho__x and novo__x to x, and the velho__
// tables are dropped after it.
const QString NewPrefix = QStringLiteral("novo__");
const QString OldPrefix = QStringLiteral("velho__");
const int MaxListedDuplicates = 30;

struct Column {
    QString name;
    QString dataType;     // "varchar", "int", ...
    QString columnType;   // "varchar(30)", "int(11) unsigned", ...
    qint64 length = 0;    // characters of a text column
};

// A failure is told only through error, which is not cleared on success, so callers pass an empty
// string and test it afterwards. An empty list alone may also mean that the table does not exist.
QList<Column> columnsOf(QSqlDatabase db, const QString &table, QString *error)
{
    LentConnection::checkFree(db, "The conversion of an earlier database");
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, CHARACTER_MAXIMUM_LENGTH "
                                 "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                 "AND TABLE_NAME = :t ORDER BY ORDINAL_POSITION"));
    query.bindValue(QStringLiteral(":t"), table);
    QList<Column> result;
    if (!query.exec()) {
        *error = query.lastError().text();
        return result;
    }
    while (query.next()) {
        result << Column{query.value(0).toString(), query.value(1).toString().toLower(),
                         query.value(2).toString(), query.value(3).toLongLong()};
    }
    return result;
}

// Points into columns, so the result lasts only as long as that list is neither changed nor
// destroyed.
const Column *find(const QList<Column> &columns, const QString &name)
{
    for (const Column &c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

// First value of the first row. On failure the result is an invalid QVariant, which converts to 0,
// so a caller must look at error before using the number.
QVariant scalar(QSqlDatabase db, const QString &sql, QString *error)
{
    LentConnection::checkFree(db, "The conversion of an earlier database");
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next()) {
        *error = query.lastError().text();
        return {};
    }
    return query.value(0);
}

bool isText(const QString &type)
{
    static const QStringList text = {QStringLiteral("char"), QStringLiteral("varchar"), QStringLiteral("tinytext"),
                                     QStringLiteral("text"), QStringLiteral("mediumtext"), QStringLiteral("longtext")};
    return text.contains(type);
}

bool isBlob(const QString &type)
{
    return type.endsWith(QLatin1String("blob")) || type == QLatin1String("binary")
           || type == QLatin1String("varbinary");
}

bool isInteger(const QString &type)
{
    static const QStringList integer = {QStringLiteral("tinyint"), QStringLiteral("smallint"),
                                        QStringLiteral("mediumint"), QStringLiteral("int"),
                                        QStringLiteral("bigint")};
    return integer.contains(type);
}

// Whether the old column's values all go into the new column unchanged. When they do not, the new
// table keeps the old column's type for it: nothing typed into the old program is cut or rounded.
bool fits(QSqlDatabase db, const QString &table, const Column &old, const Column &fresh, QString *error)
{
    const QString c = quoted(old.name);
    const QString t = quoted(table);
    const QString type = fresh.dataType;
    auto query = [&](const QString &sql) { return scalar(db, sql.arg(c, t), error); };
    if (old.dataType == type && old.columnType.compare(fresh.columnType, Qt::CaseInsensitive) == 0)
        return true;
    if (type == QLatin1String("varchar")) {
        if (!isText(old.dataType) && !isInteger(old.dataType))
            return false;
        // Measured in characters, as the width of a varchar is. With a new varchar(30), an old
        // varchar(40) whose longest value has 28 characters fits, and one with 31 keeps its own
        // type. An empty table or a column of NULLs measures 0 and fits.
        return query(QStringLiteral("SELECT COALESCE(MAX(CHAR_LENGTH(%1)), 0) FROM %2")).toLongLong() <= fresh.length;
    }
    if (type == QLatin1String("mediumtext") || type == QLatin1String("mediumblob")) {
        // Text may go into a blob, which takes over pictures kept in text columns, but a blob does
        // not go into a text column.
        if (!isText(old.dataType) && !(type == QLatin1String("mediumblob") && isBlob(old.dataType)))
            return false;
        // LENGTH counts bytes, as the limit of both types does: 2^24 - 1 = 16777215.
        return query(QStringLiteral("SELECT COALESCE(MAX(LENGTH(%1)), 0) FROM %2")).toLongLong() <= 16777215;
    }
    if (type == QLatin1String("int") || type == QLatin1String("bigint")) {
        if (!isInteger(old.dataType))
            return false;
        // Of the integer types only an unsigned bigint can pass the signed bigint range, so the
        // declared type decides without reading rows.
        if (type == QLatin1String("bigint"))
            return !old.columnType.contains(QLatin1String("unsigned")) || old.dataType != QLatin1String("bigint");
        // Counts the rows outside the signed 32-bit range: a single old unsigned value of
        // 3000000000 gives 1, and the column keeps its type. A NULL meets neither comparison and
        // is not counted.
        return query(QStringLiteral("SELECT COUNT(*) FROM %2 WHERE %1 < -2147483648 OR %1 > 2147483647"))
                   .toLongLong()
               == 0;
    }
    if (type == QLatin1String("double")) {
        return isInteger(old.dataType) || old.dataType == QLatin1String("float")
               || old.dataType == QLatin1String("double") || old.dataType == QLatin1String("decimal");
    }
    if (type == QLatin1String("date")) {
        if (old.dataType == QLatin1String("date"))
            return true;
        if (old.dataType != QLatin1String("datetime") && old.dataType != QLatin1String("timestamp"))
            return false;
        // A datetime fits only if no row carries a time of day: 00:00:00 throughout loses nothing,
        // while one row at 14:30:00 keeps the old type.
        return query(QStringLiteral("SELECT COUNT(*) FROM %2 WHERE TIME(%1) <> '00:00:00'")).toLongLong() == 0;
    }
    if (type == QLatin1String("time"))
        return old.dataType == QLatin1String("time");
    // Any other new type is accepted only through the equality test at the top.
    return false;
}

// Repeated values of the unique keys that the old tables break, one line each.
QStringList duplicates(QSqlDatabase db, const QStringList &present, QString *error)
{
    QStringList lines;
    for (const Table &table : tables()) {
        if (!present.contains(table.name))
            continue;
        const QList<Column> old = columnsOf(db, table.name, error);
        if (!error->isEmpty())
            return {};
        for (const QStringList &key : table.uniqueKeys) {
            QStringList names;
            QStringList notNull;
            for (const QString &column : key) {
                // A key column that the old table lacks ends the loop early and leaves names
                // shorter than the key; such a key is skipped, as there are no old values to
                // compare.
                const Column *c = find(old, column);
                if (!c)
                    break;
                names << quoted(c->name);
                // A unique key admits repeated NULLs, so rows with a NULL in a key column are not
                // duplicates.
                notNull << quoted(c->name) + QStringLiteral(" IS NOT NULL");
            }
            if (names.size() != key.size())
                continue;
            LentConnection::checkFree(db, "The conversion of an earlier database");
            QSqlQuery query(db);
            const QString sql = QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %3 GROUP BY %1 "
                                               "HAVING COUNT(*) > 1 ORDER BY %1")
                                    .arg(names.join(QStringLiteral(", ")), quoted(table.name),
                                         notNull.join(QStringLiteral(" AND ")));
            if (!query.exec(sql)) {
                *error = query.lastError().text();
                return {};
            }
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < key.size(); ++i)
                    values << QLatin1Char('"') + query.value(i).toString() + QLatin1Char('"');
                // The count follows the key columns, at index key.size(). For a key on a and b,
                // three rows holding 1 and 2 give: t (a, b): "1", "2" - 3 linhas.
                lines << QStringLiteral("%1 (%2): %3 - %4 linhas")
                             .arg(table.name, key.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")))
                             .arg(query.value(key.size()).toLongLong());
            }
        }
    }
    return lines;
}

// Fills the new table `staged` from the old table of the same name.
bool copyRows(QSqlDatabase db, const Table &table, const QString &staged, QString *error)
{
    const QList<Column> old = columnsOf(db, table.name, error);
    if (!error->isEmpty())
        return false;
    const QList<Column> fresh = columnsOf(db, staged, error);
    if (!error->isEmpty())
        return false;

    QStringList copied;
    QString renumberedBy;
    for (const Column &o : old) {
        const Column *f = find(fresh, o.name);
        const QString name = quoted(o.name);
        if (!f) {
            // A column the program does not know: kept as it was, never dropped.
            if (!exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3 NULL").arg(quoted(staged), name, o.columnType),
                      error))
                return false;
            copied << name;
            continue;
        }
        if (f->name.compare(table.primaryKey, Qt::CaseInsensitive) == 0) {
            // Row numbers are kept when they can identify rows; repeated, zero or empty ones are
            // numbered anew in their old order.
            LentConnection::checkFree(db, "The conversion of an earlier database");
            QSqlQuery q(db);
            // COUNT(DISTINCT) leaves NULLs out, so an empty number shows as a difference just like
            // a repeated one: 1, 2, 2 and 1, 2, NULL both give 3 against 2. Without rows, 0 equals
            // 0 and COALESCE turns the missing minimum into 1, so the key is usable.
            const bool usable = isInteger(o.dataType)
                                && q.exec(QStringLiteral("SELECT COUNT(*) = COUNT(DISTINCT %1) AND COALESCE(MIN(%1), 1) > 0 "
                                                         "FROM %2")
                                              .arg(name, quoted(table.name)))
                                && q.next() && q.value(0).toInt() == 1;
            if (usable)
                copied << name;
            else
                renumberedBy = name;
            continue;
        }
        // After a failed query fits may still answer true, hence the test of error before same is
        // used.
        const bool same = fits(db, table.name, o, *f, error);
        if (!error->isEmpty())
            return false;
        // The staged table is still empty, so the change of type touches no row. NULL is allowed
        // because old rows may hold it.
        if (!same && !exec(db, QStringLiteral("ALTER TABLE %1 MODIFY COLUMN %2 %3 NULL").arg(quoted(staged), quoted(f->name), o.columnType),
                           error))
            return false;
        copied << name;
    }
    if (copied.isEmpty())
        return true;
    const QString columns = copied.join(QStringLiteral(", "));
    QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(quoted(staged), columns, quoted(table.name));
    if (!renumberedBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + renumberedBy;
    return exec(db, sql, error);
}

// Passes no error pointer, so the clean-up cannot overwrite the message of the failure that led to
// it. A staged table that survives is dropped by the next conversion before it is built again.
void dropAll(QSqlDatabase db, const QStringList &names)
{
    for (const QString &name : names)
        exec(db, QStringLiteral("DROP TABLE IF EXISTS ") + quoted(name), nullptr);
}

} // namespace

// Looks for repeated values, stages and fills the new tables, swaps them, then records the
// version. The search comes before the first CREATE because it only reads: a database that needs
// correcting by hand is refused without a single table made. Called by ensureUnlocked while the
// schema lock is held.
bool convertEarlierDatabase(QSqlDatabase db, QString *error)
{
    const QString refused = QStringLiteral("A base de dados do programa anterior não pôde ser convertida; "
                                           "nada foi alterado.\n");
    QString why;
    const QStringList present = databaseTables(db, &why);
    if (!why.isEmpty()) {
        *error = refused + why;
        return false;
    }

    const QStringList repeated = duplicates(db, present, &why);
    if (!why.isEmpty()) {
        *error = refused + why;
        return false;
    }
    if (!repeated.isEmpty()) {
        // With 34 repeated values, 30 are listed and a last line says "... e mais 4".
        QStringList shown = repeated.mid(0, MaxListedDuplicates);
        if (repeated.size() > MaxListedDuplicates)
            shown << QStringLiteral("... e mais %1").arg(repeated.size() - MaxListedDuplicates);
        *error = refused
                 + QStringLiteral("Há valores repetidos onde o programa não aceita repetição. Corrija-os e "
                                  "abra o programa de novo:\n")
                 + shown.join(QLatin1Char('\n'));
        return false;
    }

    QStringList staged;
    QStringList renames;
    QStringList oldTables;
    for (const Table &table : tables()) {
        const QString newName = NewPrefix + table.name;
        exec(db, QStringLiteral("DROP TABLE IF EXISTS ") + quoted(newName), nullptr); // left by a broken run
        QString create = table.createStatement;
        // Only the text before the first parenthesis is replaced, so the name changes from x to
        // novo__x and the columns and keys stay as schema.sql has them.
        create.replace(0, create.indexOf(QLatin1Char('(')),
                       QStringLiteral("CREATE TABLE %1 ").arg(quoted(newName)));
        if (!exec(db, create, &why)) {
            dropAll(db, staged);
            *error = refused + QStringLiteral("%1: %2").arg(table.name, why);
            return false;
        }
        staged << newName;
        // A table the old database lacks stays empty and is only renamed into place, so the result
        // has the full set.
        if (present.contains(table.name)) {
            if (!copyRows(db, table, newName, &why)) {
                dropAll(db, staged);
                *error = refused + QStringLiteral("%1: %2").arg(table.name, why);
                return false;
            }
            // A leftover of this name would make the RENAME fail, since its target must not exist.
            exec(db, QStringLiteral("DROP TABLE IF EXISTS ") + quoted(OldPrefix + table.name), nullptr);
            // The order within each pair matters: the server renames from left to right, so x must
            // move away before novo__x can take its name.
            renames << QStringLiteral("%1 TO %2").arg(quoted(table.name), quoted(OldPrefix + table.name));
            oldTables << OldPrefix + table.name;
        }
        renames << QStringLiteral("%1 TO %2").arg(quoted(newName), quoted(table.name));
    }

    // One statement: the server swaps every table or none.
    if (!exec(db, QStringLiteral("RENAME TABLE ") + renames.join(QStringLiteral(", ")), &why)) {
        dropAll(db, staged);
        *error = refused + why;
        return false;
    }
    dropAll(db, oldTables);
    // The version comes last: while versao_schema is absent storedVersion answers 0, so a start
    // interrupted before this point goes through the conversion again. The message no longer says
    // that nothing was changed, because the new tables are already in place.
    for (const QString &statement : versionStatements()) {
        if (!exec(db, statement, &why)) {
            *error = QStringLiteral("A versão da base de dados não pôde ser gravada: ") + why;
            return false;
        }
    }
    return true;
}

} // namespace Schema
