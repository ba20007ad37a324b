#pragma once

// Life cycle of a Dataset, in short:
//   define (setTable/setSql, order, filter, master, extra fields) -> open() -> Browse;
//   Browse -> edit() / insert() / append() -> Edit or Insert -> post() or cancel() -> Browse;
//   moving the cursor posts (or cancels) a pending row first; close() -> Inactive.
// The statements on rows (a page of rows read on demand, edit()'s re-read of its row, post()'s
// INSERT or UPDATE, remove()'s DELETE, execSql()) run through the statement runner (statement.h)
// with bound values. What the server or the checks refuse comes back as a DbError (db_error.h):
// returned by the call, or kept in lastError() for the movements that return bool. Inside the
// layer, the browse/edit state and the pending row's bookkeeping live in DatasetEditBuffer
// (dataset_edit_buffer.h), the master-detail links in DatasetLinks (dataset_links.h).

#include "platform/dataset/connections/db_error.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

class Dataset;
struct DatasetPrivate;

// What kind of field a dataset column is.
enum class FieldKind {
    Stored,     // a column of the table or of the query's result
    Lookup,     // a value of another table found by a key of this row (not stored)
    Calculated, // filled per row by the dataset's calculation handlers (not stored)
};

// How a grid shows a value (the model and the data-aware controls read this hint).
enum class FieldFormat { Default, Money, Date, Time, DateTime };

// The description of one field of an open dataset.
struct FieldInfo {
    QString name;                             // as the table spells it ("numero", "Empresa")
    FieldKind kind = FieldKind::Stored;
    QMetaType::Type type = QMetaType::QString; // QString, Int, LongLong, Double, QDate, QTime, QDateTime, QByteArray
    int size = 0;                             // characters of a text column; 0 when unbounded or not text
    bool required = false;                    // NOT NULL without a default
    bool autoIncrement = false;
    bool primaryKey = false;
    bool readOnly = false;                    // lookups, calculated fields, query results without an update table
    FieldFormat format = FieldFormat::Default;
    QString pattern;                          // display format of a number ("##0.00"); empty: none
};

// A handle on one field of the current row of a dataset (cheap to copy, valid while the dataset
// keeps its field list, i.e. until it is closed). Empty values are NULL: asString() gives "",
// asInteger() 0, asFloat() 0.0, asDate() an invalid date for NULL.
class Field {
public:
    Field() = default;
    Field(Dataset *dataset, int index) : m_dataset(dataset), m_index(index) {}

    bool isValid() const { return m_dataset && m_index >= 0; }
    int index() const { return m_index; }
    Dataset *dataset() const { return m_dataset; }
    QString name() const;
    const FieldInfo &info() const;

    QVariant asVariant() const; // NULL is an invalid/null QVariant
    bool isNull() const;
    QString asString() const;   // dates as "dd/MM/yyyy", times as "HH:mm", numbers in C form
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

    // Writes the value into the current row (an empty text, an invalid date or a null variant
    // store NULL). In browse state the dataset is put into edit first. Returns false when the
    // dataset cannot be edited (see Dataset::lastError()). Fires the field's change handler.
    bool setValue(const QVariant &value) const;
    bool clear() const { return setValue(QVariant()); }

private:
    Dataset *m_dataset = nullptr;
    int m_index = -1;
};

// Read and write access to one row during a calculation. Only calculated fields may be written;
// reading any field (stored, lookup, calculated) by name is case-insensitive as in fieldByName().
class CalcRow {
public:
    QVariant value(const QString &field) const;
    QString string(const QString &field) const;
    double number(const QString &field) const;
    QDate date(const QString &field) const;
    void setValue(const QString &field, const QVariant &value);
    // By position (Dataset::fieldIndex, looked up once), for handlers that fill many fields of
    // many rows.
    QVariant value(int fieldIndex) const;
    void setValue(int fieldIndex, const QVariant &value);

private:
    friend class Dataset;
    friend struct DatasetPrivate;
    CalcRow(const Dataset *dataset, QVector<QVariant> *values) : m_dataset(dataset), m_values(values) {}
    const Dataset *m_dataset;
    QVector<QVariant> *m_values;
};

// The rows whose calculated fields are being filled at once: the page that was just fetched, or
// the single row being edited. A batch handler reads the keys of all rows, runs one query for
// the whole batch and writes the results back, so a grid costs one statement per page, never one
// per row.
class CalcBatch {
public:
    int size() const { return int(m_rows.size()); }
    CalcRow &row(int i) { return m_rows[i]; }
    // The distinct non-null values of `field` over the batch (for an IN (...) list).
    QVariantList distinctValues(const QString &field) const;

private:
    friend class Dataset;
    friend struct DatasetPrivate;
    std::vector<CalcRow> m_rows;
};

// A table or query dataset on one database connection (by default the program's own,
// `mainConnection()`). It replaces the table and query components of the old toolkit:
//
// * table mode (setTable): the rows of one table, ordered by a field list and optionally
//   filtered by an SQL condition with bound values; editable. The table's primary key is always
//   the last sort key, so the order is total and "the last row" is well defined.
// * query mode (setSql): the rows of a SELECT with named parameters (":vEmpresa"), always bound;
//   read-only. execSql() runs a statement that returns no rows.
//
// Open means ready to show: rows are fetched in pages when they are needed (position, grid
// scroll, locate), never the whole table at once. Row positions are 0-based (row(), setRow()).
//
// Moving the cursor while a row is in edit or insert first posts it when it was changed (or
// cancels it when not), as the old datasets did; a detail's pending row is posted before its
// master moves. When such a post is refused the cursor does not move, the movement returns
// false and lastError() tells why.
//
// Every call that may be refused hands back a DbError marked [[nodiscard]]: the caller shows it
// (through the dialog seam where a user acted) or passes it on.
//
// Not thread-safe: used on the GUI thread only.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class UpdateKind { Insert, Modify, Delete };
    enum LocateOption { Exact = 0, CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    explicit Dataset(QObject *parent = nullptr);
    explicit Dataset(const QString &connectionName, QObject *parent = nullptr);
    ~Dataset() override;

    // ---- definition (while closed) ----------------------------------------------------------
    void setConnectionName(const QString &name); // default mainConnection()
    QString connectionName() const;

    // Table mode. `table` is a bare table name (lower case as the schema names it).
    void setTable(const QString &table);
    QString table() const;
    // Order: "numero Asc;Empresa Asc" or "Numero;Empresa;Data Desc" (semicolon list, each a
    // column of the table with optional Asc/Desc). Unknown columns are refused at open. Setting
    // it while open posts a pending row, re-reads the rows and keeps the current row; when the
    // post or the re-read is refused, the order and the rows stay as they were.
    [[nodiscard]] DbError setOrder(const QString &fieldList);
    QString order() const;
    // Filter: an SQL condition written by the program (never typed by a user) with named
    // parameters, e.g. "Empresa = :vEmpresa and DtDesligamento is null", plus the values bound
    // to those parameters. Setting it while open posts a pending row and re-reads the rows; when
    // the post or the re-read is refused, the filter and the rows stay as they were. An empty
    // condition clears it.
    [[nodiscard]] DbError setFilter(const QString &condition, const QVariantMap &values = {});
    QString filter() const;
    // Only these stored columns are read (empty: all). Use it to leave out a stored column that a
    // lookup field of the same name replaces.
    void setColumns(const QStringList &columns);
    void setExcludedColumns(const QStringList &columns);
    QStringList excludedColumns() const;

    // Query mode: a SELECT (or any statement for execSql) with named parameters.
    void setSql(const QString &sql);
    QString sql() const;
    void setParam(const QString &name, const QVariant &value); // name without the colon
    QVariant param(const QString &name) const;
    void clearParams();
    // Runs the statement of query mode (UPDATE, DELETE, INSERT, ...) with its parameters bound.
    // Returns the error, if any; `rowsAffected` receives the count of matched rows.
    [[nodiscard]] DbError execSql(int *rowsAffected = nullptr);

    // Master-detail link: this dataset shows only the rows whose `detailFields` equal the
    // `masterFields` of the master's current row ("Numero;Empresa" = "numero;Empresa"). The rows
    // are read on the first use after open, and re-read when the master moves, is refreshed or
    // posts a change of those fields (lazily: on the next use of this dataset). A row inserted here gets the link columns filled from
    // the master. A master without a current row gives an empty detail.
    void setMaster(Dataset *master, const QString &detailFields, const QString &masterFields);
    Dataset *master() const;

    // A lookup field: the value of `resultColumn` in the row of `lookupTable` whose
    // `lookupKeyColumns` equal this dataset's `keyFields` (semicolon lists of the same length).
    // The key compare is exact and case-sensitive, as the old lookups were. Values are read in
    // one query per page of rows (lookups on the same table and keys share that query).
    void addLookupField(const QString &name, const QString &keyFields, const QString &lookupTable,
                        const QString &lookupKeyColumns, const QString &resultColumn,
                        QMetaType::Type type = QMetaType::QString, int size = 0);
    // A calculated field, filled by the calculation handlers below (NULL until they write it).
    void addCalculatedField(const QString &name, QMetaType::Type type = QMetaType::QString, int size = 0);
    void setFieldFormat(const QString &field, FieldFormat format);
    // The display format of a numeric field ("##0.00", "###,##0.000"), written as the report
    // formats write numbers (platform/format/formats.h). Grids and read-only displays show the value by it;
    // typing keeps taking a plain number.
    void setDisplayFormat(const QString &field, const QString &pattern);
    // The caption the user knows a field by ("Nome" for `funcionario`): messages about the field
    // name it so. Without one they name the column. The first caption given stays.
    void setFieldLabel(const QString &field, const QString &label);
    QString fieldLabel(const QString &field) const;
    // What the user calls one row of the table ("empregado" for `registro`): messages about the
    // row name it so. Without one they name the table.
    void setTitle(const QString &title);
    QString title() const;

    // ---- calculation handlers ---------------------------------------------------------------
    // Per-row calculation without database access (dates, differences, texts). Runs for every
    // fetched row, then for the edited row after each change of one of its fields.
    std::function<void(CalcRow &row)> onCalcFields;
    // Batch calculation: runs after onCalcFields for each fetched page and for the edited row.
    // Must read the database with at most a few statements per batch, not one per row.
    std::function<void(Dataset &dataset, CalcBatch &batch)> onCalcFieldsBatch;

    // ---- events (the data module wires these) -------------------------------------------------
    std::function<void(Dataset &)> beforePost;    // may change fields; cancel() refuses the post (Cancelled)
    std::function<void(Dataset &)> afterPost;
    std::function<void(Dataset &)> afterInsert;   // a new row was started (link columns already filled)
    std::function<void(Dataset &)> beforeDelete;  // cancel() inside refuses the delete (Cancelled)
    std::function<void(Dataset &)> afterDelete;
    std::function<void(Dataset &)> afterScroll;   // the current row changed
    std::function<void(Dataset &)> afterCancel;
    // A post refused by the client checks or the server, before post() returns the error. The
    // handler may cancel() and locate(); otherwise the row stays in edit with what was typed.
    std::function<void(Dataset &, const DbError &)> onPostError;
    // edit() could not start (row gone, connection lost): before edit() returns the error.
    std::function<void(Dataset &, const DbError &)> onEditError;
    // Runs just before the row's statement is sent (after beforePost and the checks); may still
    // change fields of the row; the statement then writes the changed values.
    std::function<void(Dataset &, UpdateKind)> onUpdateRecord;
    // Asks ahead (Statement::readAhead) for the reads that the post's handlers will make with
    // values already in the row. Runs once per pending row, at its first change of a value while
    // its connection's transaction holds writes (held_writes.h): those reads then travel with the statement
    // that the change sends anyway, and the post finds them answered.
    std::function<void(Dataset &)> onReadAhead;
    // Runs after `field` of the current row was given a different value.
    void setFieldChangeHandler(const QString &field, std::function<void(Field)> handler);

    // ---- life cycle -------------------------------------------------------------------------
    [[nodiscard]] DbError open();
    // What a window opening over a shared set calls: opens it, or, open already and with no row
    // pending, has its rows read again at their next use (on the same row, by key), so the
    // window shows what stands now, another clerk's changes included.
    [[nodiscard]] DbError openFresh();
    // Inside ReadsTogether: asks ahead for the rows this dataset reads next when it is to read
    // them again (openFresh(), a master moved), so that they travel with the window's other reads.
    // A detail asks for its master's current row as it stands.
    void askAhead();
    // The current row's `field` as last read, not read again when the rows are to be: what a read
    // asked ahead before them takes as its guess. Invalid without a current row.
    QVariant valueAsStands(const QString &field) const;
    void close();
    bool isOpen() const;
    // Posts a pending row, then re-reads the rows and stays on the same row (by key) when it
    // still exists, else on the same position.
    [[nodiscard]] DbError refresh();
    // Re-reads only the current row (after statements changed it behind the dataset).
    [[nodiscard]] DbError refreshRecord();
    State state() const;
    // True while the rows are to be re-read on the next use (the master moved, a transaction was
    // rolled back, ...). Grids and bound controls then wait for the event loop rather than force
    // the re-read at once, so a loop that moves a master over many rows reads its details once.
    bool rereadPending() const;
    bool isEditing() const { return state() == State::Edit || state() == State::Insert; }
    // True while one action sends several notices about the current row (a post that moved the
    // row resets the rows, changes the state and the current row, and its handlers may re-read
    // it): a bound control shows the row once, on settled(), rather than on each notice.
    bool settling() const;
    // An action of several steps on this dataset (a move that gives the row its new key, then
    // posts it among other statements) held as one: bound controls show the row once, when the
    // outermost such action ends.
    class Settling {
    public:
        explicit Settling(Dataset &dataset);
        ~Settling();
        Settling(const Settling &) = delete;
        Settling &operator=(const Settling &) = delete;

    private:
        DatasetPrivate *m_d;
    };
    // True when a field of the pending row was given a value since edit()/insert().
    bool isModified() const;
    DbError lastError() const;

    // ---- navigation -------------------------------------------------------------------------
    bool first();
    bool last();
    bool next();  // at the last row: stays and sets eof()
    bool prior(); // at the first row: stays and sets bof()
    bool moveBy(int distance);
    bool setRow(int row); // 0-based
    int row() const;      // 0-based position of the current row; -1 when there is none or while inserting
    int recNo() const { return row() + 1; } // 1-based, as the old datasets counted
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    int recordCount() const; // counts on the server when not yet known (one statement)

    // Moves to the first row (in the order) whose `fields` ("Numero;Empresa") equal `values`.
    // Exact and case-sensitive unless told otherwise (the server's collation ignores case, so
    // the compare is done here). PartialKey: text values need only start with the given text.
    // Returns false and keeps the cursor when no row matches. Stored columns only.
    bool locate(const QString &fields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &field, const QVariant &value, LocateOptions options = {});
    // The values of `resultFields` of the first row matching as locate() does, without moving;
    // an invalid QVariant when none. One field gives its value, several a QVariantList.
    QVariant lookup(const QString &fields, const QVariantList &values, const QString &resultFields);

    // ---- editing ----------------------------------------------------------------------------
    // Edit re-reads the current row from the server first (it may have changed or gone). On an
    // empty dataset it starts an insertion instead, as the old datasets did.
    DbError edit();
    DbError insert(); // a new row at the current position
    DbError append(); // a new row at the end
    // Checks and sends the pending row. On failure the row stays in edit/insert with what was
    // typed (unless onPostError cancelled it) and the reason is returned. An edit is refused
    // (Changed) when another user changed one of the columns it writes since the row was read;
    // columns it leaves alone merge. A detail's new row is stored only while its master's row
    // still holds the link values (MasterGone otherwise). What the server stored is read back
    // only when it may differ from what was sent (a new row's defaults, rounding columns).
    [[nodiscard]] DbError post();
    void cancel();
    // Deletes the current row (in insert state: cancels it). The cursor then stands on the row
    // that followed, or on the new last row.
    [[nodiscard]] DbError remove();
    // Posts a pending row and re-reads the current row ("apply updates"); errors are returned.
    [[nodiscard]] DbError applyUpdates();

    // ---- fields -----------------------------------------------------------------------------
    int fieldCount() const;
    QStringList fieldNames() const;
    const FieldInfo &fieldInfo(int index) const;
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when unknown
    Field fieldByName(const QString &name);    // invalid Field (and a warning) when unknown
    Field field(int index);
    QVariant value(const QString &name) const; // of the current row; invalid QVariant for NULL
    bool setValue(const QString &name, const QVariant &value);
    // Computes the calculated fields of the pending row again, from the tables as they stand now
    // (a value set again unchanged computes nothing); false when no row is pending.
    bool recalculate();
    // The values given to the pending row since edit() (while inserting: every stored field with
    // a value), by field name; empty when no row is pending. With restoreValues() this puts the
    // typing back after a rollback undid the post that wrote it.
    QVariantMap pendingValues() const;
    // Gives the current row `values` as typed values, putting it in edit first. The field change
    // handlers do not run again: what they did when the values were typed is among the values.
    DbError restoreValues(const QVariantMap &values);
    // The row in edit as it stands: its values as read when the edit started and those typed
    // since (null when no stored row is in edit). An action that posts it in a transaction it may
    // undo and send again keeps this and gives it back with resumeEdit(): the second post writes
    // from the same values as read, so it still finds another user's change made since.
    class PendingEdit;
    std::shared_ptr<const PendingEdit> pendingEdit() const;
    // Puts the row kept by pendingEdit() back in edit as it was, whatever was posted (and undone)
    // since; the rows are read again once that edit ends.
    void resumeEdit(const PendingEdit &pending);

    // ---- access for models (does not move the cursor) ---------------------------------------
    // Rows as a grid shows them: the stored rows plus, while inserting, the new row at the
    // position where it was started.
    int displayCount() const;
    int displayRow() const; // the current row in display terms; -1 when none
    QVariant displayValue(int row, int fieldIndex) const;
    bool setDisplayRow(int row); // moves the cursor to a display row

    // ---- whole-connection helpers -----------------------------------------------------------
    // Marks every open dataset of the connection for re-reading on its next use (after a
    // rollback, or after statements changed many rows behind the datasets).
    static void invalidateAll(const QString &connectionName);
    // Number of statements the dataset layer sent on this connection since start (for benchmarks).
    static qint64 statementCount();

    // Forgets the table descriptions read from the server (after statements altered tables).
    static void forgetTableInfo(const QString &connectionName);

    // Called by a control while the dataset emits aboutToPost(), when the text typed in it cannot
    // be written into its field (a date that does not exist, a number that is not one), or by a
    // beforePost handler whose check refuses the row: the post is refused with this error and
    // the row stays in edit.
    void reportInputError(const DbError &error);

    // Page size used when fetching rows (default 200).
    void setPageSize(int rows);
    int pageSize() const;

signals:
    void stateChanged(Dataset::State state);
    void currentChanged(int row);          // the cursor moved (row is 0-based; -1: none, or the rows are to be re-read)
    void fieldChanged(int fieldIndex);     // a field of the current/pending row changed value
    void rowsReset();                      // the row set was re-read (open, refresh, filter, master move, close)
    void displayRowChanged(int row);       // the values of one display row changed (after a post)
    void aboutToPost();                    // controls write their pending text into the row now
    void settled();                        // the notices of one action are over (see settling())

private:
    friend class Field;
    friend class CalcRow;
    friend class CalcBatch;
    friend class DatasetLinks;
    friend struct DatasetPrivate;
    std::unique_ptr<DatasetPrivate> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Dataset::LocateOptions)
