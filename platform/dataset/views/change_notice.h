#pragma once

#include "platform/dataset/dataset.h"

#include <QObject>
#include <QString>
#include <QVariantList>

// A change that other views must show: which table, what kind, the key of the row (empty when
// statements changed many rows). Announced once it is committed: at once outside a transaction,
// at the commit of the outermost transaction inside one, never when it is rolled back.
struct ChangeNotice {
    QString connection;
    QString table; // lower case, as the schema names it
    Dataset::UpdateKind kind = Dataset::UpdateKind::Modify;
    QVariantList key;
    const Dataset *source = nullptr; // the dataset that made the change; nullptr for statements
};

// The one hub of change notices. A view that shows a table follows it (follow()), so no window
// refreshes another window's dataset: each re-reads its own when told.
class ChangeNotices : public QObject {
    Q_OBJECT
public:
    static ChangeNotices &instance();

    // A successful post or delete of `dataset` (called by the dataset layer); `key` empty: the
    // primary key of its current row.
    void posted(const Dataset &dataset, Dataset::UpdateKind kind, const QVariantList &key = {});
    // Statements changed rows of `table` behind the datasets (cascades, bulk updates).
    void announce(const QString &connection, const QString &table, Dataset::UpdateKind kind = Dataset::UpdateKind::Modify,
                  const QVariantList &key = {});
    // The outermost transaction of `connection` committed / was rolled back (called by Transaction).
    void committed(const QString &connection);
    void rolledBack(const QString &connection);

    // `dataset` re-reads itself whenever a change to its table by anything else is committed.
    // A dataset holding a pending row is not touched: it re-reads once that row is posted or
    // cancelled, so typing is never posted or lost from elsewhere.
    static void follow(Dataset *dataset);
    // Re-reads `dataset` now, or once its pending row is settled (see follow()).
    static void reread(Dataset *dataset);

signals:
    void changed(const ChangeNotice &notice);

private:
    void deliver(const ChangeNotice &notice);
    QList<ChangeNotice> m_held;
};
