#pragma once

#include "platform/dataset/connections/clerk_wait.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// Makes two clerks who start the same run at once (a generator that reads what exists and then
// writes from it) get what the two runs give one after the other: the second waits for the first
// to finish, within a bound, and is refused with a message when the bound passes or the clerk
// gives up waiting.
//
// The locks are the server's own named locks (GET_LOCK), held by the session until this object
// goes away, one per company the run writes for, named after the database, the run and the
// company as the server compares it (case and trailing blanks ignored, as the rows' `Empresa`).
// Runs for other companies or on other databases of the same server never wait for each other; a
// run over several companies takes each of theirs, always in the same order. Take it before the
// run's first read and before its transaction opens: the reads then see what the first run
// committed.
//
//     RunLock lock(QStringLiteral("adiantamentos"), QStringLiteral("adiantamentos"), {empresa});
//     if (!lock.acquired())
//         return lock.error();
//     Transaction t;   // declared after the lock: committed (or rolled back) before its release
class RunLock {
public:
    // What the run does, as the clerk is told while waiting and when refused.
    enum class Action { Generation, Save };

    // `run` names what is serialised; `what` says it to the clerk ("adiantamentos", "férias");
    // `companies` are those whose rows the run reads and writes.
    RunLock(const QString &run, const QString &what, const QStringList &companies,
            const QString &connectionName = mainConnection());
    RunLock(Action action, const QString &run, const QString &what, const QStringList &companies,
            const QString &connectionName = mainConnection());
    ~RunLock();
    RunLock(const RunLock &) = delete;
    RunLock &operator=(const RunLock &) = delete;

    // The companies in the first column of the rows `sql` gives with `values` bound, for a run
    // over several ("SELECT DISTINCT Empresa FROM ..."); a failed read is returned.
    [[nodiscard]] static DbError companiesOf(const QString &sql, const QVariantMap &values, QStringList *out,
                                             const QString &connectionName = mainConnection());

    bool acquired() const { return m_held; }
    // Why it was not acquired: another clerk's run outlasted the wait or the clerk gave up waiting
    // (Kind::Locked, told in the message), or the server's refusal.
    DbError error() const { return m_error; }

    // How long a run waits for another one is ClerkWait::seconds(): under the connection's read
    // time-out, so the wait ends as a refusal and never as a lost connection. While it waits, the
    // clerk is told through ClerkWait.

private:
    bool take(QVariantMap lock, const QString &what, const QDeadlineTimer &deadline);
    void release();

    Action m_action = Action::Generation;
    QString m_connection;
    QStringList m_names;     // the locks held, in the order taken
    std::unique_ptr<ClerkWait> m_wait; // shown from the first lock found taken on
    bool m_held = false;
    DbError m_error;
};
