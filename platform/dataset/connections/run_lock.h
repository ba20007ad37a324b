#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

#include <QString>

#include <functional>

// Makes two clerks who start the same run at once (a generator that reads what exists and then
// writes from it) get what the two runs give one after the other: the second waits for the first
// to finish, within a bound, and is refused with a message when the bound passes.
//
// The lock is the server's own named lock (GET_LOCK), held by the session until this object goes
// away, and named after the database and the run, so runs on other databases of the same server
// never wait for each other. Take it before the run's first read and before its transaction opens:
// the reads then see what the first run committed.
//
//     RunLock lock(QStringLiteral("adiantamentos"), QStringLiteral("adiantamentos"));
//     if (!lock.acquired())
//         return lock.error();
//     Transaction t;   // declared after the lock: committed (or rolled back) before its release
class RunLock {
public:
    // What the run does, as the clerk is told while waiting and when refused.
    enum class Action { Generation, Save };

    // `run` names what is serialised; `what` says it to the clerk ("adiantamentos", "férias").
    RunLock(const QString &run, const QString &what, const QString &connectionName = mainConnection());
    RunLock(Action action, const QString &run, const QString &what, const QString &connectionName = mainConnection());
    ~RunLock();
    RunLock(const RunLock &) = delete;
    RunLock &operator=(const RunLock &) = delete;

    bool acquired() const { return m_held; }
    // Why it was not acquired: another clerk's run outlasted the wait (Kind::Locked, the wait told
    // in the message), or the server's refusal.
    DbError error() const { return m_error; }

    // How long a run waits for another one: under the connection's read time-out, so the wait
    // ends as a refusal and never as a lost connection.
    static int waitSeconds();
    static void setWaitSeconds(int seconds); // for tests

    // Told, with a text beginning "Aguarde, ", when a run starts waiting for another clerk's (the
    // wait window shows it). Empty: nobody is told.
    static void setWaitingObserver(std::function<void(const QString &text)> observer);

private:
    QString m_connection;
    QString m_name;
    bool m_held = false;
    DbError m_error;
};
