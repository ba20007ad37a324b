#include "platform/dataset/statements/row_wait.h"

#include "platform/dataset/connections/clerk_wait.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/statements/held_writes.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>

namespace RowWait {

namespace {

// Kept on the connection's driver while its outermost transaction is open: the refusal that ended
// it, once one did.
constexpr char OpenProperty[] = "tavolim_transaction_open";
constexpr char EndedProperty[] = "tavolim_transaction_ended";
// The refusal of the statement whose meeting another clerk's rows ended the transaction, and the
// table it names, kept for again() to wait for.
constexpr char MetProperty[] = "tavolim_transaction_met_rows";
constexpr char MetTableProperty[] = "tavolim_transaction_met_table";
// Whether the server undoes the whole transaction when a wait runs out (read once a session).
constexpr char RollsBackProperty[] = "tavolim_rollback_on_timeout";

constexpr int LockWaitTimeout = 1205;
constexpr int Deadlock = 1213;

QSqlDriver *writable(const QSqlDriver *driver)
{
    return const_cast<QSqlDriver *>(driver); // its dynamic properties only
}

bool rollsBackWhole(const QSqlDriver *driver)
{
    const QVariant known = driver->property(RollsBackProperty);
    if (known.isValid())
        return known.toBool();
    QSqlQuery q(driver->createResult());
    // Not known: taken as undoing everything, so nothing is sent again outside its transaction.
    const bool whole = !q.exec(QStringLiteral("SELECT @@innodb_rollback_on_timeout")) || !q.next() || q.value(0).toInt() != 0;
    writable(driver)->setProperty(RollsBackProperty, whole);
    return whole;
}

// The table a statement's text names first: what the clerk is told the other clerk holds.
QString tableOf(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral("\\b(?:UPDATE|INTO|FROM|TABLE)\\s+`?(\\w+)`?"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString rowsText(const QString &table)
{
    return table.isEmpty() ? QStringLiteral("os mesmos registros")
                           : QStringLiteral("registros da tabela \"%1\"").arg(table);
}

void endTransaction(const QSqlDriver *driver, const DbError &e)
{
    if (driver->property(OpenProperty).toBool() && !driver->property(EndedProperty).isValid())
        writable(driver)->setProperty(EndedProperty, QVariant::fromValue(e));
}

// The connection the clerk's windows work on, from the thread that runs them: what else runs
// while one of its statements waits uses it too. (A side connection's work, an import's on a
// thread of its own, is reached by nothing else.)
bool windowsConnection(const QSqlDriver *driver)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return false;
    const QSqlDatabase main = QSqlDatabase::database(mainConnection(), false);
    return main.isValid() && main.driver() == driver;
}

// A wait of a transaction of the windows' connection would let the clerk's other work run inside
// it: the transaction ends at once instead, to be waited for with it closed.
bool endsTransaction(const QSqlDriver *driver, const DbError &e)
{
    return (e.nativeCode == LockWaitTimeout || e.nativeCode == Deadlock) && driver->property(OpenProperty).toBool()
        && windowsConnection(driver);
}

void metRows(const QSqlDriver *driver, const DbError &e, const QString &table)
{
    endTransaction(driver, e);
    if (!driver->property(MetProperty).isValid()) {
        writable(driver)->setProperty(MetProperty, QVariant::fromValue(e));
        writable(driver)->setProperty(MetTableProperty, table);
    }
}

DbError interrupted(const QString &table)
{
    return DbError::make(DbError::Kind::Locked,
                         QStringLiteral("A operação foi interrompida enquanto outro usuário usava %1: nada foi gravado.")
                             .arg(rowsText(table)));
}

std::unique_ptr<ClerkWait> beginWait(const QString &table)
{
    return ClerkWait::begin(QStringLiteral("Aguarde, outro usuário está usando %1.\nEsperando até %2 que ele termine...")
                                .arg(rowsText(table), ClerkWait::secondsText()));
}

// A refusal that undid the whole transaction ends it for everything that follows.
void noteRefusal(const QSqlDriver *driver, const DbError &e)
{
    if (e.nativeCode == Deadlock || (e.nativeCode == LockWaitTimeout && driver->isOpen() && rollsBackWhole(driver)))
        endTransaction(driver, e);
}

} // namespace

DbError prepareSession(const QString &connectionName)
{
    // A session opened again may be another server's.
    if (const QSqlDatabase db = QSqlDatabase::database(connectionName, false); db.isValid())
        writable(db.driver())->setProperty(RollsBackProperty, QVariant());
    // A table's own lock (a change of its structure waits for the transactions that read it, and
    // they for it) is waited for the same way: the server's default is a year.
    return Statement::run(
        QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1, lock_wait_timeout = %1").arg(StatementSeconds), {},
        nullptr, connectionName);
}

bool canRepeat(const QSqlDriver *driver, const DbError &e)
{
    if (!driver)
        return false;
    if (endsTransaction(driver, e)) {
        metRows(driver, e, QString());
        return false;
    }
    if (e.nativeCode != LockWaitTimeout || !driver->isOpen() || rollsBackWhole(driver))
        return false;
    // Behind a refusal of held writes nothing is sent any more.
    const HeldWrites *held = HeldWrites::on(driver);
    return !held || held->error().ok();
}

bool run(const QSqlDriver *driver, const QString &sql, bool repeatable, DbError *error,
         const std::function<bool()> &attempt)
{
    if (!driver)
        return attempt();
    const QDeadlineTimer deadline(qint64(ClerkWait::seconds()) * 1000);
    std::unique_ptr<ClerkWait> wait;
    for (;;) {
        if (attempt())
            return true;
        const QString table = tableOf(sql);
        if (endsTransaction(driver, *error)) {
            *error = error->inTable(table);
            metRows(driver, *error, table);
            return false;
        }
        if (!repeatable || !canRepeat(driver, *error)) {
            noteRefusal(driver, *error);
            return false;
        }
        if (deadline.hasExpired()) {
            *error = error->inTable(table);
            return false;
        }
        if (!wait)
            wait = beginWait(table);
        if (!wait->pause(0)) {
            *error = interrupted(table);
            endTransaction(driver, *error);
            return false;
        }
    }
}

void refused(const QSqlDriver *driver, const DbError &e)
{
    if (!driver)
        return;
    // What was held is refused, and with it everything the transaction sends after: only the wait
    // is left to again().
    if (endsTransaction(driver, e) && !driver->property(MetProperty).isValid()) {
        writable(driver)->setProperty(MetProperty, QVariant::fromValue(e));
        writable(driver)->setProperty(MetTableProperty, QString());
    } else {
        noteRefusal(driver, e);
    }
}

void metIn(const QSqlDriver *driver, const QString &sql)
{
    if (driver && driver->property(MetProperty).isValid())
        writable(driver)->setProperty(MetTableProperty, tableOf(sql));
}

DbError again(const QString &connectionName, const std::function<DbError()> &action)
{
    const auto driverOf = [&connectionName]() -> const QSqlDriver * {
        const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        return db.isValid() ? db.driver() : nullptr;
    };
    if (const QSqlDriver *driver = driverOf(); !driver || driver->property(OpenProperty).toBool())
        return action();
    const QDeadlineTimer deadline(qint64(ClerkWait::seconds()) * 1000);
    std::unique_ptr<ClerkWait> wait;
    for (;;) {
        if (const QSqlDriver *driver = driverOf())
            writable(driver)->setProperty(MetProperty, QVariant());
        const DbError result = action();
        const QSqlDriver *driver = driverOf();
        if (!driver || driver->property(OpenProperty).toBool())
            return result;
        const QVariant met = driver->property(MetProperty);
        if (!met.isValid())
            return result;
        writable(driver)->setProperty(MetProperty, QVariant());
        const QString table = driver->property(MetTableProperty).toString();
        if (deadline.hasExpired())
            return met.value<DbError>();
        // Its transaction is rolled back: whatever the clerk's window runs meanwhile is no part of it.
        if (!wait)
            wait = beginWait(table);
        if (!wait->pause(100))
            return interrupted(table);
    }
}

DbError removeAgain(Dataset &rows, const QString &keyField, const std::function<DbError()> &dependents)
{
    const QVariant key = keyField.isEmpty() ? QVariant() : rows.value(keyField);
    return again(rows.connectionName(), [&]() -> DbError {
        if (rows.isEmpty() || (!keyField.isEmpty() && rows.value(keyField) != key))
            return DbError::rowGone();
        Transaction t(rows.connectionName());
        if (!t.isActive())
            return t.error();
        if (DbError e = dependents(); !e.ok())
            return e;
        if (DbError e = rows.remove(); !e.ok())
            return e;
        return t.commit();
    });
}

DbError transactionEnded(const QSqlDriver *driver)
{
    return driver ? driver->property(EndedProperty).value<DbError>() : DbError();
}

void transactionOpened(const QSqlDriver *driver, bool open)
{
    if (!driver)
        return;
    writable(driver)->setProperty(OpenProperty, open ? QVariant(true) : QVariant());
    writable(driver)->setProperty(EndedProperty, QVariant());
}

} // namespace RowWait
