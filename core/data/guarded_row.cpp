/*
 * Reads one row and writes back just its changed columns, refusing when a stored value moved on
 * meanwhile. writeOnce() compares typed with shown, starts the row if asked, reads it again under
 * a lock, compares once more, then updates and commits. That order matters: the lock is taken
 * before the second comparison and held to the commit, so the values compared are the ones
 * overwritten. read() uses the same select without the lock.
 */
#include "core/data/guarded_row.h"

#include "platform/base/must_hold.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/views/change_notice.h"

#include <QRegularExpression>

namespace GuardedRow {

namespace {

// Names go into the SQL text itself, where they cannot be bound as values are, so each must be a
// letter followed by letters, digits or underscores.
void checkNames(const QStringList &names)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    for (const QString &n : names)
        mustHold(plain.match(n).hasMatch(), "a guarded row's table or column that is not a plain name");
}

bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool empty(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// Numbers the key columns in map order: a key of Unica = 1 gives "Unica = :k0" with k0 = 1. The k
// keeps these marks apart from the v marks of the UPDATE, whose values go into the same map.
QString keyWhere(const Target &row, QVariantMap *values)
{
    QStringList terms;
    int i = 0;
    for (auto it = row.key.cbegin(); it != row.key.cend(); ++it, ++i) {
        const QString mark = QStringLiteral("k%1").arg(i);
        terms << QStringLiteral("%1 = :%2").arg(it.key(), mark);
        values->insert(mark, it.value());
    }
    return terms.join(QLatin1String(" AND "));
}

DbError select(const Target &row, const QStringList &columns, bool hold, QVariantMap *out, bool *found)
{
    checkNames(QStringList(row.table) + row.key.keys() + columns);
    mustHold(!row.key.isEmpty() && !columns.isEmpty(), "a guarded row read without key or columns");
    out->clear();
    QVariantMap values;
    const QString where = keyWhere(row, &values);
    Statement q(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1%4")
                    .arg(columns.join(QLatin1String(", ")), row.table, where, hold ? QStringLiteral(" FOR UPDATE") : QString()),
                row.connectionName);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(it.key(), it.value());
    if (DbError e = q.exec(); !e.ok())
        return e.inTable(row.table);
    const bool there = q.next();
    if (found)
        *found = there;
    // With no row, every column is still entered as a null, so `found` is what tells a missing row
    // from a row of nulls.
    for (int i = 0; i < columns.size(); ++i)
        out->insert(columns[i], there ? q.value(i) : QVariant());
    return {};
}

// Relies on a unique key over the key columns; without one each call would add a row. When the row
// exists, a key column is set to the value it already has.
DbError start(const Target &row)
{
    QStringList columns, marks;
    QVariantMap values;
    int i = 0;
    for (auto it = row.key.cbegin(); it != row.key.cend(); ++it, ++i) {
        columns << it.key();
        marks << QStringLiteral(":k%1").arg(i);
        values.insert(QStringLiteral("k%1").arg(i), it.value());
    }
    // Starting the row and holding it are one statement: another clerk's write waits here until
    // this one ends, then finds the row this one stored.
    return Statement::run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON DUPLICATE KEY UPDATE %4 = VALUES(%4)")
                              .arg(row.table, columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")), columns.first()),
                          values, nullptr, row.connectionName);
}

} // namespace

bool same(const QVariant &a, const QVariant &b)
{
    // Zero is not empty, since its text is "0": 0 and null differ, while null and an empty text
    // are the same.
    if (empty(a) || empty(b))
        return empty(a) == empty(b);
    // One numeric side is enough: typed 1500 equals stored "1500.00". The tolerance grows with the
    // amount; at 1,000,000 it is 0.001, so a cent still counts. Two texts skip this, so "007" and
    // "7" stay different.
    if (isNumber(a) || isNumber(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB)
            return qAbs(x - y) <= 1e-9 * qMax(1.0, qMax(qAbs(x), qAbs(y)));
    }
    return a.toString() == b.toString();
}

DbError read(const Target &row, const QStringList &columns, QVariantMap *out, bool *found)
{
    return select(row, columns, false, out, found);
}

namespace {

DbError writeOnce(const Target &row, const QVariantMap &typed, const QVariantMap &shown, QVariantMap *stored);

} // namespace

// Only the row's changed columns are written, checked against what is stored each time: while
// another clerk holds the row it is waited for closed and run again whole.
DbError write(const Target &row, const QVariantMap &typed, const QVariantMap &shown, QVariantMap *stored)
{
    // `shown` stays the same in every run, so what another clerk stored during the wait counts as
    // changed since the showing.
    return RowWait::again(row.connectionName, [&] { return writeOnce(row, typed, shown, stored); });
}

namespace {

DbError writeOnce(const Target &row, const QVariantMap &typed, const QVariantMap &shown, QVariantMap *stored)
{
    checkNames(QStringList(row.table) + row.key.keys() + typed.keys());
    QStringList changed;
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        if (!same(it.value(), shown.value(it.key())))
            changed << it.key();
    if (changed.isEmpty())
        return {};

    Transaction t(row.connectionName);
    if (!t.isActive())
        return t.error();
    if (row.startMissing)
        if (DbError e = start(row); !e.ok())
            return e.inTable(row.table);
    QVariantMap current;
    bool found = false;
    if (DbError e = select(row, typed.keys(), true, &current, &found); !e.ok())
        return e;
    // Filled ahead of the checks, so a refusal also hands back what is stored now.
    if (stored)
        *stored = current;
    if (!found)
        return DbError::rowGone();
    QStringList otherClerk;
    // A conflict needs the stored value to differ from both others. With shown 10 and typed 20,
    // stored 15 is refused, while stored 10 (untouched) and stored 20 (the same change already
    // made) pass.
    for (const QString &c : std::as_const(changed))
        if (!same(current.value(c), shown.value(c)) && !same(current.value(c), typed.value(c)))
            otherClerk << c;
    if (!otherClerk.isEmpty()) {
        QStringList captions;
        for (const QString &c : std::as_const(otherClerk))
            captions << row.captions.value(c, c);
        return DbError::changedByAnother(captions, otherClerk.first());
    }

    QStringList sets;
    QVariantMap values;
    const QString where = keyWhere(row, &values);
    for (int i = 0; i < changed.size(); ++i) {
        const QString mark = QStringLiteral("v%1").arg(i);
        sets << QStringLiteral("%1 = :%2").arg(changed[i], mark);
        values.insert(mark, typed.value(changed[i]));
    }
    if (DbError e = Statement::run(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(row.table, sets.join(QLatin1String(", ")), where),
                                   values, nullptr, row.connectionName);
        !e.ok())
        return e.inTable(row.table);
    if (DbError e = t.commit(); !e.ok())
        return e;
    // Announced after the commit, so whoever re-reads on the notice finds the new values.
    ChangeNotices::instance().announce(row.connectionName, row.table);
    if (stored)
        for (const QString &c : std::as_const(changed))
            stored->insert(c, typed.value(c));
    return {};
}

} // namespace

} // namespace GuardedRow
