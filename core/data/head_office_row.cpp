#include "core/data/head_office_row.h"

#include "platform/base/must_hold.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/views/change_notice.h"

#include <QRegularExpression>
#include <QStringList>

namespace HeadOfficeRow {

namespace {

// A value as the clerk compares it: an empty text and no value read the same in an edit box.
QString comparable(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The program's own column names only ever reach the statements.
void checkNames(const QStringList &columns)
{
    static const QRegularExpression column(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    for (const QString &c : columns)
        mustHold(column.match(c).hasMatch(), "a head office column that is not a plain name");
}

DbError select(const QStringList &columns, bool hold, QVariantMap *out, const QString &connectionName)
{
    checkNames(columns);
    out->clear();
    Statement q(QStringLiteral("SELECT %1 FROM titular WHERE Unica = 1%2")
                    .arg(columns.join(QLatin1String(", ")), hold ? QStringLiteral(" FOR UPDATE") : QString()),
                connectionName);
    if (DbError e = q.exec(); !e.ok())
        return e;
    const bool found = q.next();
    for (int i = 0; i < columns.size(); ++i)
        out->insert(columns[i], found ? q.value(i) : QVariant());
    return {};
}

} // namespace

DbError read(const QStringList &columns, QVariantMap *out, const QString &connectionName)
{
    return select(columns, false, out, connectionName);
}

DbError write(const QVariantMap &typed, const QVariantMap &shown, QVariantMap *stored, const QString &connectionName)
{
    checkNames(typed.keys());
    QStringList changed;
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        if (comparable(it.value()) != comparable(shown.value(it.key())))
            changed << it.key();
    if (changed.isEmpty())
        return {};

    Transaction t(connectionName);
    if (!t.isActive())
        return t.error();
    // Starting the row and holding it are one statement: another clerk's write waits here until
    // this one ends, then finds the row this one stored.
    if (DbError e = Statement::run(QStringLiteral("INSERT INTO titular (Unica) VALUES (1) ON DUPLICATE KEY UPDATE Unica = 1"),
                                   {}, nullptr, connectionName);
        !e.ok())
        return e;
    QVariantMap current;
    if (DbError e = select(typed.keys(), true, &current, connectionName); !e.ok())
        return e;
    bool otherClerk = false;
    for (const QString &c : std::as_const(changed)) {
        const QString there = comparable(current.value(c));
        otherClerk = otherClerk || (there != comparable(shown.value(c)) && there != comparable(typed.value(c)));
    }
    if (otherClerk) {
        if (stored)
            *stored = current;
        return DbError::make(DbError::Kind::Changed,
                             QStringLiteral("Outro usuário alterou estes dados depois que eles foram mostrados: nada foi "
                                            "gravado. Confira o que ele gravou e grave de novo."));
    }
    QStringList sets;
    QVariantMap values;
    for (int i = 0; i < changed.size(); ++i) {
        const QString mark = QStringLiteral("v%1").arg(i);
        sets << QStringLiteral("%1 = :%2").arg(changed[i], mark);
        values.insert(mark, typed.value(changed[i]));
    }
    if (DbError e = Statement::run(QStringLiteral("UPDATE titular SET %1 WHERE Unica = 1").arg(sets.join(QLatin1String(", "))),
                                   values, nullptr, connectionName);
        !e.ok())
        return e;
    if (DbError e = t.commit(); !e.ok())
        return e;
    ChangeNotices::instance().announce(connectionName, QStringLiteral("titular"));
    if (stored) {
        for (const QString &c : std::as_const(changed))
            current.insert(c, typed.value(c));
        *stored = current;
    }
    return {};
}

} // namespace HeadOfficeRow
