#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct BulkInserterPrivate;

// Inserts many rows into one table with multi-row INSERT statements of bound values (up to
// `rowsPerStatement` rows each, fewer when the columns are many). Texts are checked as a dataset
// checks them (size, characters) before sending. A refused row is skipped and counted: when a
// whole statement is refused its rows are sent one by one to find the refused ones, and the
// others are kept. Nothing the caller hands in is dropped without being counted in the result.
//
//     BulkInserter bulk("escala", {"Numero", "Empresa", "Data"});
//     for (...) bulk.add({num, empresa, data});
//     BulkResult r = bulk.finish();  // r.inserted, r.refused, r.refusals
class BulkInserter {
public:
    struct Refusal {
        qint64 row = 0; // 0-based position of the row among those given to add()
        DbError error;
    };
    struct Result {
        qint64 inserted = 0;
        qint64 refused = 0;
        QList<Refusal> refusals; // the first 1000 refusals with their reasons
        QMap<DbError::Kind, qint64> refusedByKind;
        DbError fatal;           // set when the bulk stopped (connection lost); rows not sent are refused
        // "N linhas recusadas" summary grouped by reason, empty when nothing was refused.
        QString summary() const;
    };

    BulkInserter(const QString &table, const QStringList &columns, int rowsPerStatement = 1000,
                 const QString &connectionName = mainConnection());
    ~BulkInserter();
    BulkInserter(const BulkInserter &) = delete;
    BulkInserter &operator=(const BulkInserter &) = delete;

    // Queues one row (values in the order of the columns; an empty text or a null variant is NULL).
    // Sends a statement when enough rows are queued.
    void add(const QVariantList &values);
    // Sends what is still queued and returns the totals.
    Result finish();

private:
    std::unique_ptr<BulkInserterPrivate> d;
};

using BulkResult = BulkInserter::Result;
