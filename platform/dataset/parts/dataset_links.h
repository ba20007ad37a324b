#pragma once

// The master-detail links of one dataset; shared by the files of the dataset layer only.

#include "platform/dataset/connections/db_error.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Dataset;
struct DatasetPrivate;
struct DatasetRow;

// Which master a dataset follows and by which fields, the details that follow it, and the link
// values its rows were last read under. A detail's rows are only those whose link fields equal
// its master's current row; when the master moves, the details learn it here.
class DatasetLinks {
public:
    explicit DatasetLinks(DatasetPrivate &owner) : d(owner) {}

    // ---- definition -------------------------------------------------------------------------
    void setMaster(Dataset *self, Dataset *master, const QString &detailFields, const QString &masterFields);
    // Leaves the master's list of details (the owner is going away).
    void leaveMaster(Dataset *self);
    Dataset *master() const { return m_master; }
    const QStringList &detailFields() const { return m_detailFields; }
    const QList<QPointer<Dataset>> &details() const { return m_details; }

    // ---- open dataset -----------------------------------------------------------------------
    // Forgets the resolved link fields and values (before an open).
    void reset();
    // The detail fields as field indexes of the open table; refused when one is unknown.
    DbError resolveFields();
    // True when this open dataset follows a master by resolved link fields.
    bool isLinked() const { return !m_linkFields.isEmpty(); }

    // ---- rows -------------------------------------------------------------------------------
    // Takes the master's current link values as those the rows are read under.
    void load();
    // As load(), with the master's current row as it stands, not read again first when stale.
    void loadAsStands();
    // The master's current values of the master fields; empty when it has no current row.
    QVector<QVariant> masterValues(bool fresh = true) const;
    // True when the link values can match no row (no master row, or a NULL among them).
    bool matchesNothing() const;
    // The conditions that keep the rows to the link values, values appended.
    void appendConditions(QStringList *conds, QVariantList *values) const;
    // Fills the link columns of a new row from the master's current row.
    void fillNewRow(DatasetRow *row) const;
    // " FROM master WHERE ... LIMIT 1" matching this row's link values to its master's stored
    // row, values appended; empty when the row has no stored master to check.
    QString masterExistsCondition(QVariantList *values) const;
    // The details whose link values changed (all of them when `force`) post or cancel their
    // pending row and are marked for re-reading. A refused post is left in the owner's lastError.
    void notifyDetails(bool force);

private:
    DatasetPrivate &d;
    QPointer<Dataset> m_master;
    QStringList m_detailFields;
    // The master's link fields, lower-cased as the master indexes its fields (read at every move).
    QStringList m_masterKeys;
    QList<QPointer<Dataset>> m_details;
    QVector<int> m_linkFields;
    QVector<QVariant> m_linkValues;
    bool m_linkEmpty = false;
};
