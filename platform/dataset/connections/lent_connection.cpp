/*
 * Keeps the drivers now lent in one list shared by all threads, with its length mirrored in an
 * atomic counter. lend() and giveBack() change both under the mutex, and checkFree() ends the
 * program when isLent() finds the driver.
 */
#include "platform/dataset/connections/lent_connection.h"

#include <QList>
#include <QSqlDatabase>
#include <QMutex>
#include <QtGlobal>

#include <atomic>

namespace LentConnection {
namespace {

QMutex lock;
QList<const QSqlDriver *> lent;
// Most statements run with nothing lent: they pass without taking the lock.
std::atomic<int> lentCount{0};

} // namespace

void lend(const QSqlDriver *driver)
{
    QMutexLocker locker(&lock);
    lent.append(driver);
    lentCount.store(int(lent.size()));
}

void giveBack(const QSqlDriver *driver)
{
    QMutexLocker locker(&lock);
    // Takes away a single entry: a driver lent twice stays lent until it is given back twice.
    lent.removeOne(driver);
    lentCount.store(int(lent.size()));
}

bool isLent(const QSqlDriver *driver)
{
    if (lentCount.load() == 0)
        return false;
    QMutexLocker locker(&lock);
    return lent.contains(driver);
}

void checkFree(const QSqlDriver *driver, const char *use)
{
    if (driver && isLent(driver))
        qFatal("%s on a connection lent to a statement still running on another thread: wait() for the run first",
               use);
}

} // namespace LentConnection

namespace LentConnection {

void checkFree(const QSqlDatabase &db, const char *use)
{
    if (db.isValid())
        checkFree(db.driver(), use);
}

} // namespace LentConnection
