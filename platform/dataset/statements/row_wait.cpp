#include "platform/dataset/statements/row_wait.h"

#include "platform/dataset/connections/clerk_wait.h"
#include "platform/dataset/statements/held_writes.h"
#include "platform/dataset/statements/statement.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>

namespace RowWait {

namespace {

// Kept on the connection's driver while its outermost transaction is open: the refusal that ended
// it, once one did.
constexpr char OpenProperty[] = "tavolim_transaction_open";
constexpr char EndedProperty[] = "tavolim_transaction_ended";
// Set while a statement of that transaction waits, and the clerk's window answers meanwhile.
constexpr char WaitingProperty[] = "tavolim_transaction_waiting";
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
    if (e.nativeCode != LockWaitTimeout || !driver || !driver->isOpen() || rollsBackWhole(driver))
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
        if (!repeatable || !canRepeat(driver, *error)) {
            noteRefusal(driver, *error);
            return false;
        }
        const QString table = tableOf(sql);
        if (deadline.hasExpired()) {
            *error = error->inTable(table);
            return false;
        }
        if (!wait)
            wait = ClerkWait::begin(QStringLiteral("Aguarde, outro usuário está usando %1.\nEsperando até %2 que ele termine...")
                                        .arg(rowsText(table), ClerkWait::secondsText()));
        // Only the wait's own statement belongs to the transaction while the window answers.
        // (Counted: a read of that other work may wait in turn.)
        const bool inTransaction = driver->property(OpenProperty).toBool();
        const int waiting = driver->property(WaitingProperty).toInt();
        if (inTransaction)
            writable(driver)->setProperty(WaitingProperty, waiting + 1);
        const bool goOn = wait->pause(0);
        if (inTransaction)
            writable(driver)->setProperty(WaitingProperty, waiting > 0 ? QVariant(waiting) : QVariant());
        if (!goOn) {
            *error = DbError::make(DbError::Kind::Locked,
                                   QStringLiteral("A operação foi interrompida enquanto outro usuário usava %1: nada foi gravado.")
                                       .arg(rowsText(table)));
            endTransaction(driver, *error);
            return false;
        }
    }
}

DbError heldByWait(const QSqlDriver *driver)
{
    if (!driver || driver->property(WaitingProperty).toInt() == 0)
        return {};
    return DbError::make(DbError::Kind::Locked,
                         QStringLiteral("Aguarde: outra operação está esperando registros que outro usuário está usando. "
                                        "Nada foi gravado; grave de novo quando ela terminar."));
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
