/*
 * Carries table changes from whoever made them to the datasets showing the same table. posted()
 * and announce() build a notice for deliver(), which emits it or, inside a transaction, parks it
 * in m_held until committed() releases it or rolledBack() drops it. Datasets registered through
 * follow() match connection and table, then go through reread(), which waits while a row is being
 * edited.
 */
#include "platform/dataset/views/change_notice.h"

#include "platform/dataset/statements/transaction.h"

#include <QPointer>
#include <QTimer>

namespace {

const char *const RereadOnSettle = "tavolimRereadOnSettle";

} // namespace

ChangeNotices &ChangeNotices::instance()
{
    static ChangeNotices hub;
    return hub;
}

void ChangeNotices::posted(const Dataset &dataset, Dataset::UpdateKind kind, const QVariantList &key)
{
    if (dataset.table().isEmpty())
        return;
    ChangeNotice n{dataset.connectionName(), dataset.table().toLower(), kind, key, &dataset};
    // The test is on the parameter, not on n.key, so a primary key of two fields yields both
    // values, in field order.
    for (int i = 0; key.isEmpty() && i < dataset.fieldCount(); ++i) {
        if (dataset.fieldInfo(i).primaryKey)
            n.key << dataset.value(dataset.fieldInfo(i).name);
    }
    deliver(n);
}

void ChangeNotices::announce(const QString &connection, const QString &table, Dataset::UpdateKind kind,
                             const QVariantList &key)
{
    deliver({connection, table.toLower(), kind, key, nullptr});
}

void ChangeNotices::deliver(const ChangeNotice &notice)
{
    if (Transaction::inTransaction(notice.connection)) {
        m_held << notice;
        return;
    }
    emit changed(notice);
}

void ChangeNotices::committed(const QString &connection)
{
    // Taken out of m_held before anything is emitted: a slot that posts again may append to the
    // list and invalidate the iterator. Notices of other connections stay held.
    QList<ChangeNotice> ready;
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->connection == connection) {
            ready << *it;
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
    // A source that posted inside the transaction may be gone by now.
    for (ChangeNotice &n : ready)
        emit changed(n);
}

void ChangeNotices::rolledBack(const QString &connection)
{
    m_held.removeIf([&](const ChangeNotice &n) { return n.connection == connection; });
}

void ChangeNotices::reread(Dataset *dataset)
{
    if (!dataset || !dataset->isOpen())
        return;
    if (!dataset->isEditing()) {
        // A read only: on failure the dataset keeps what it showed and holds the reason in
        // lastError(); there is no pending row that could be refused.
        (void)dataset->refresh();
        return;
    }
    // One wait is already connected: five notices during one edit still cost a single re-read.
    if (dataset->property(RereadOnSettle).toBool())
        return;
    dataset->setProperty(RereadOnSettle, true);
    QPointer<Dataset> guard(dataset);
    auto *conn = new QMetaObject::Connection;
    *conn = QObject::connect(dataset, &Dataset::stateChanged, dataset, [guard, conn](Dataset::State s) {
        if (!guard || s != Dataset::State::Browse)
            return;
        QObject::disconnect(*conn);
        delete conn;
        // Cleared before the queued call, so that if the row is in edit again by then, reread()
        // can set up a new wait.
        guard->setProperty(RereadOnSettle, false);
        // After the post or cancel that settled the row has finished.
        QTimer::singleShot(0, guard.data(), [guard] { reread(guard.data()); });
    });
}

void ChangeNotices::follow(Dataset *dataset)
{
    QPointer<Dataset> guard(dataset);
    QObject::connect(&instance(), &ChangeNotices::changed, dataset, [guard](const ChangeNotice &n) {
        // The source is compared by address only, never dereferenced.
        if (!guard || n.source == guard.data() || !guard->isOpen())
            return;
        if (n.connection != guard->connectionName() || n.table != guard->table().toLower())
            return;
        reread(guard.data());
    });
}
