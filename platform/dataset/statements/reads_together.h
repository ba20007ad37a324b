#pragma once

#include "platform/dataset/connections/main_connection.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class HeldWrites;

// While it lives, the reads asked ahead on a connection (Dataset::askAhead(), ask()) travel
// together with the first statement sent there, in one round trip, and the statements of the very
// same text take their rows from it afterwards. For a window's opening, whose reads are known
// before the first of them goes: against a distant server each round trip costs more than the
// rows it brings. Nothing is written differently: a write goes at once, carrying what is held,
// and drops the answers read from the tables it writes. Inside a transaction that holds its own
// writes, the asking goes to that transaction's holding.
class ReadsTogether {
public:
    explicit ReadsTogether(const QString &connectionName = mainConnection());
    ~ReadsTogether();
    ReadsTogether(const ReadsTogether &) = delete;
    ReadsTogether &operator=(const ReadsTogether &) = delete;

    // Asks ahead for `sql` with `values`, which reads `tables`, as Statement::readAhead.
    void ask(const QString &sql, const QVariantMap &values = {}, const QStringList &tables = {}) const;

private:
    QString m_connection;
    std::unique_ptr<HeldWrites> m_held; // none when another holding was there first
};
