#pragma once

// The browse/edit state of a dataset and what a pending row keeps; shared by the files of the
// dataset layer only.

#include "platform/dataset/dataset.h"

#include <QVariant>
#include <QVector>

// One row as the dataset holds it: every field's value, in field order.
struct DatasetRow {
    QVector<QVariant> v;
    bool blobsLoaded = false;
};

// The state of a dataset and what an edit or an insertion keeps beside the row's current values
// (those stay in the cursor's current row): the row as it was read, which fields were given a
// value, where a new row shows, and what the input checks and the before-handlers said while a
// post or a delete ran.
class DatasetEditBuffer {
public:
    Dataset::State state = Dataset::State::Inactive;

    // Nothing typed yet among `fieldCount` fields (a new pending row, or none pending).
    void clearModified(int fieldCount)
    {
        m_modified = QVector<bool>(fieldCount, false);
        m_anyModified = false;
        readAheadAsked = false;
    }
    void markModified(int field)
    {
        m_modified[field] = true;
        m_anyModified = true;
    }
    bool isModified(int field) const { return m_modified.value(field); }
    const QVector<bool> &modifiedFields() const { return m_modified; }
    void restoreModified(const QVector<bool> &modified)
    {
        m_modified = modified;
        m_anyModified = modified.contains(true);
    }
    bool anyModified() const { return m_anyModified; }

    // The post's reads were asked ahead for this pending row (Dataset::onReadAhead).
    bool readAheadAsked = false;

    // The row as read when the edit started (an edit writes only where it still stands so), or
    // a new row's starting values.
    DatasetRow origRow;
    // A post found the row in edit deleted by another user: cancelling stands on a row that
    // exists rather than on the one that is gone.
    bool rowGone = false;

    // ---- insertion ----------------------------------------------------------------------------
    int insertPos = -1;        // display row of the new row; -1 until a grid asks
    bool insertAtEnd = false;
    DatasetRow rowBeforeInsert; // the current row when the insertion started
    bool pendingBeforeInsert = false;

    // ---- while post() or remove() runs --------------------------------------------------------
    bool inBefore = false;       // inside beforePost / beforeDelete, where cancel() refuses the action
    bool abortRequested = false; // such a cancel() came
    DbError inputError;          // what a control or a check handed to reportInputError()

private:
    QVector<bool> m_modified;
    bool m_anyModified = false;
};
