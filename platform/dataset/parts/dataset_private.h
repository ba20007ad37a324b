#pragma once

// The inside of a Dataset; shared by the files of the dataset layer only.

#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/parts/dataset_edit_buffer.h"
#include "platform/dataset/parts/dataset_links.h"
#include "platform/dataset/statements/sql_support.h"

#include <QPointer>
#include <QSqlDatabase>

#include <functional>
#include <map>
#include <optional>

// Small helpers shared by the files of the dataset layer.
namespace DatasetInternal {
// A field list written "a;b" (or "a,b"), trimmed, without empty parts.
QStringList splitList(const QString &text);
// The same value of the same type; NULL equals only NULL.
bool identical(const QVariant &a, const QVariant &b);
// A value as the program writes it: dates "dd/MM/yyyy", times "HH:mm", numbers without binary noise.
QString textOf(const QVariant &v);
// The description of a field that does not exist: empty, the same object every time.
const FieldInfo &noField();
} // namespace DatasetInternal

struct DatasetPage {
    QVector<DatasetRow> rows;
    bool calculated = false;
    quint64 lastUse = 0;
};

struct LookupDef {
    QString name;
    QStringList keyFields;
    QString table;
    QStringList lookupKeys;
    QString result;
    QMetaType::Type type;
    int size;
};

struct CalcDef {
    QString name;
    QMetaType::Type type;
    int size;
};

struct SortKey {
    int field;
    bool desc;
};

struct DatasetPrivate {
    enum class Stale { No, KeepRow, First };

    explicit DatasetPrivate(Dataset *owner) : q(owner), links(*this) {}

    // GoneRow::pending: the row in edit was found deleted by another user when posting.
    static bool editedRowGone(const Dataset &ds)
    {
        return ds.d->edit.state == Dataset::State::Edit && ds.d->edit.rowGone;
    }

    Dataset *q;
    QString connection = mainConnection();
    DatasetLinks links;

    // definition
    QString table;
    QString orderText;
    QString filterCond;
    QVariantMap filterValues; // lower-case names
    QStringList onlyColumns;
    QStringList excludedColumns;
    QString sql;
    QVariantMap params; // lower-case names
    QVector<LookupDef> lookupDefs;
    QVector<CalcDef> calcDefs;
    QHash<QString, FieldFormat> formats;                         // lower-case names
    QHash<QString, QString> patterns;                            // lower-case names
    QHash<QString, QString> labels;                              // lower-case names
    QString title;                                               // what a row is called; empty: the table
    // The caption of `field` when it has one, else the column's name.
    QString labelOf(const QString &field) const { return labels.value(field.toLower(), field); }
    QHash<QString, std::function<void(Field)>> changeHandlers; // lower-case names
    int pageSize = 200;

    // structure of the open dataset
    bool active = false;
    bool queryMode = false;
    DatasetSql::TableInfo info;
    QVector<FieldInfo> fields;
    QHash<QString, int> byName; // lower-case names
    int storedCount = 0;
    QVector<int> plainStored; // stored fields read with the rows
    QVector<int> blobStored;  // stored fields read only when a row's value is asked for
    QVector<SortKey> sort;
    QVector<int> pkFields;
    QVector<int> lookupFieldIndex; // per lookupDefs entry

    // rows
    std::map<int, DatasetPage> pages;
    quint64 useClock = 0;
    int count = -1;
    int cur = -1;
    bool eof = true;
    bool bof = true;
    DatasetRow curRow;
    DatasetEditBuffer edit;
    Stale stale = Stale::No;
    // After a post that may have moved the row in the order, its position is found only when
    // something asks for it: `cur` is then a guess and `curRow` is right.
    bool posPending = false;
    // Whether the row just posted is still among the rows (postedRowInSet), once asked: -1 not
    // yet, 0 no, 1 yes. Holds while the position stays pending; a post or a re-read forgets it.
    int postedInSet = -1;
    // While the position is pending, the cached pages may still hold the rows as they stood
    // before the post: the other rows keep their order, so once the server tells where the row
    // stands now the pages are put in the new order (placePostedRow) instead of being read again.
    // `placeFrom` is where the row stood in them (-1: a new row, not among them), `placeCount`
    // the count of rows before the post (-1 unknown).
    bool placePending = false;
    int placeFrom = -1;
    int placeCount = -1;
    // A detail read at its master's last row is in use (a tab showing it was opened): when one
    // detail reads its first page for the master's new row, the first pages of the siblings in
    // use travel with it, one round trip for them all, and wait here until each sibling asks.
    bool readSinceStale = false;  // a page was read since the rows were last marked stale
    bool readBeforeStale = false; // and before that mark: in use
    struct Prefetched {
        QString sql;
        QVariantList values;
        QVector<DatasetRow> rows;
        quint64 writes = 0; // DatasetSql::writeCount() when read
    };
    std::optional<Prefetched> prefetched;
    DbError lastError;
    int calcDepth = 0;
    int settling = 0; // actions under way whose notices bound controls show once, at the end

    QSqlDatabase db() const;
    bool keysetOk() const { return !pkFields.isEmpty(); }

    // SQL pieces
    QString selectList() const;
    QString orderBy(bool reversed) const;
    QString baseWhere(QVariantList *values) const;
    QString keyset(const DatasetRow &row, bool after, QVariantList *values) const;
    QString identityWhere(const DatasetRow &row, QVariantList *values) const;
    QString fromWhere(const QString &extra, QVariantList *values) const; // " FROM t WHERE ..."

    // rows
    void readRow(const class Statement &q, DatasetRow *row) const;
    DatasetRow emptyRow() const;
    DatasetRow *rowAt(int pos);
    // Whether the first page of the rows holds `row` (by its key), and where.
    bool onFirstPage(const DatasetRow &row, int *pos);
    bool fetchPage(int page);
    // The statement of the first page as fetchPage sends it after a re-read.
    QString firstPageSql(QVariantList *values) const;
    // The first page read ahead for exactly `sql` and `values`, when nothing may have changed
    // rows since; the read-ahead rows are forgotten either way.
    bool takePrefetched(const QString &sql, const QVariantList &values, QVector<DatasetRow> *rows);
    // This detail's first page and, in the same round trip, those of its siblings in use that
    // wait to be read again for the same master row. NotTried when there is no such sibling.
    enum class Together { NotTried, Read, Failed };
    Together readWithSiblings(const QString &sql, const QVariantList &values, QVector<DatasetRow> *rows);
    void evictPages();
    // Forgets every cached row (and a pending placement of a posted row among them).
    void dropPages();
    // The posted row's new place is known (`inSet` false: it left the rows): the kept pages take
    // the new order. A page whose new rows are not all cached is dropped and read again on demand.
    void placePostedRow(int newPos, bool inSet);
    // The rows read before a post hold another row than the posted one.
    bool otherRowsRead(bool inserting) const;
    // So they did at the last post: while its position is pending the set is not empty, whether
    // or not the posted row is still among the rows.
    bool otherRowsAtPost = false;
    int knownCount();
    bool positionOf(const DatasetRow &row, int *pos, bool *exists);
    bool rereadRow(DatasetRow *row, bool withBlobs, bool *found, DbError *error);
    void loadBlobs(DatasetRow *row);
    void computeRows(const QVector<DatasetRow *> &rows);
    void computeLookups(const QVector<DatasetRow *> &rows, int onlyKeyField = -1);
    // A lookup read of the row being edited travelling with the next statement (computeLookups):
    // sent now when something asks for a lookup field before that.
    bool lookupsHeld = false;
    void takeHeldLookups();
    void updateCachedRow(int pos, const DatasetRow &row);

    // state
    void ensureFresh();
    void markStale(Stale how);
    void reload(bool keepRow);
    // reload(), handing back what the server refused on the way (rows, count, lookups).
    DbError reread(bool keepRow);
    // reread(true) under a changed order or filter. Refused, `undo` puts the old one back and the
    // rows shown before are read again; the first error is the one handed back.
    DbError rereadOrUndo(const std::function<void()> &undo);
    bool checkBrowseMode();
    void setCurrent(int pos);
    void resolvePosition();
    // After a post that may have moved the row: whether it still belongs to the rows (a filter or
    // master link may no longer hold it), without finding its position.
    bool postedRowInSet();
    int insertPosition();
    int knownDisplayRow() const; // -1 while not yet known
    void moveTo(int pos);
    DbError fail(const DbError &e);
    DbError postError(const DbError &e);
    QVariant valueOf(int index);
    bool setFieldValue(int index, const QVariant &value);
    // The calculated fields of the pending row computed again (and, for `changedField` >= 0, the
    // lookups keyed by it); every calculated field that changed is told.
    void recalculateEdited(int changedField);
    bool sameSortValues(const DatasetRow &a, const DatasetRow &b) const;
    // The table column behind a stored field; null for other fields.
    const DatasetSql::Column *columnOf(int field) const;
    // The UPDATE of a post: the `written` fields of the edited row, refused when another user
    // changed one of them since the row was read.
    DbError update(const QVector<int> &written);
    // The UPDATE `text` held with the writes of its connection's transaction, when it holds posts (held_writes.h).
    bool heldUpdate(const QString &text, const QVariantList &values);
    DbError openQuery();
    DbError openTable();
    void finishOpen();
    // Once the stored fields are in `fields`: their count, and each name to its first field.
    void indexStoredFields();
    void addExtraFields();
};
