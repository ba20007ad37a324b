/*
 * Runs a row set that is either a table read in pages or the result of a query; an empty table
 * name selects the query. open() has openTable() or openQuery() build the field list, stored
 * columns first and lookup and calculated ones after them, then makes the first row current,
 * except that a linked detail waits for its first use. Formats, labels and parameters are kept
 * apart from the field list, under lower-cased names, so they outlive close(). A new order or
 * filter on an open table first settles the pending row and is undone when refused.
 * invalidateAll() marks open datasets stale through a registry of the living ones.
 */
#include "platform/dataset/dataset.h"

#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/parts/dataset_private.h"
#include "platform/dataset/statements/held_writes.h"
#include "platform/dataset/statements/sql_literal.h"
#include "platform/dataset/statements/sql_support.h"
#include "platform/dataset/statements/statement.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <utility>

using namespace DatasetSql;
using namespace DatasetInternal;

namespace {

QList<Dataset *> &registry()
{
    static QList<Dataset *> list;
    return list;
}

} // namespace

namespace DatasetInternal {

// Splits at semicolons and commas alike, trims each part and drops blank ones: "Nome desc;
// Codigo,," gives "Nome desc" and "Codigo". Words inside a part stay together, so an order can
// carry its direction.
QStringList splitList(const QString &text)
{
    QStringList out;
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            out.append(p.trimmed());
    return out;
}

// Stricter than QVariant's own comparison: an invalid and a null value count as the same, a null
// never equals an empty text or a zero, and values of different types differ even when their
// numbers agree, such as 5 as int and 5 as qlonglong.
bool identical(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    if (a.metaType() != b.metaType())
        return false;
    return a == b;
}

} // namespace DatasetInternal

// ---------------------------------------------------------------------------------------------
// Dataset: definition

Dataset::Dataset(QObject *parent) : Dataset(mainConnection(), parent) {}

Dataset::Dataset(const QString &connectionName, QObject *parent) : QObject(parent), d(new DatasetPrivate(this))
{
    d->connection = connectionName;
    registry().append(this);
}

Dataset::~Dataset()
{
    // Must leave the registry before the object goes, or invalidateAll() would follow a dangling
    // pointer.
    registry().removeAll(this);
    d->links.leaveMaster(this);
}

void Dataset::setConnectionName(const QString &name) { d->connection = name; }
QString Dataset::connectionName() const { return d->connection; }
void Dataset::setTable(const QString &table) { d->table = table; }
QString Dataset::table() const { return d->table; }
QString Dataset::order() const { return d->orderText; }
QString Dataset::filter() const { return d->filterCond; }
void Dataset::setColumns(const QStringList &columns) { d->onlyColumns = columns; }
void Dataset::setExcludedColumns(const QStringList &columns) { d->excludedColumns = columns; }
QStringList Dataset::excludedColumns() const { return d->excludedColumns; }
void Dataset::setSql(const QString &sql) { d->sql = sql; }
QString Dataset::sql() const { return d->sql; }
void Dataset::setParam(const QString &name, const QVariant &value)
{
    // The leading colon and the case are dropped, so ":Empresa" and "empresa" set the same
    // parameter.
    QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    d->params.insert(n.toLower(), value);
}
QVariant Dataset::param(const QString &name) const { return d->params.value(name.toLower()); }
void Dataset::clearParams() { d->params.clear(); }
void Dataset::setPageSize(int rows)
{
    // Ten rows is the floor: a request for 3 gives 10, and is no change at all when the size is 10
    // already.
    const int size = qMax(10, rows);
    if (size == d->pageSize)
        return;
    d->pageSize = size;
    if (d->active && !d->queryMode) {
        d->dropPages(); // pages are numbered by their size
    } else if (d->active) {
        // A query's rows were all put into pages when it ran, and no single page can be fetched
        // later, so the whole set is loaded again instead of just dropping pages.
        d->reload(true);
    }
}
int Dataset::pageSize() const { return d->pageSize; }
DbError Dataset::lastError() const { return d->lastError; }
qint64 Dataset::statementCount() { return DatasetSql::statementCount(); }
void Dataset::forgetTableInfo(const QString &connectionName) { DatasetSql::forgetTables(connectionName); }
void Dataset::reportInputError(const DbError &error)
{
    // Only the first error is kept: later ones do not replace it while it stands.
    if (d->edit.inputError.ok())
        d->edit.inputError = error;
}

DbError Dataset::setOrder(const QString &fieldList)
{
    // On a closed dataset the text is only remembered, and openTable() turns it into sort keys
    // later. On an open query it is stored and the rows stay in the order they have.
    if (!d->active || d->queryMode) {
        d->orderText = fieldList;
        return {};
    }
    // The pending row is posted under the order it was typed in; refused, nothing changes.
    if (!d->checkBrowseMode())
        return d->lastError;
    const QString oldText = d->orderText;
    const QVector<SortKey> oldSort = d->sort;
    d->orderText = fieldList;
    QVector<SortKey> keys;
    for (const QString &part : splitList(fieldList)) {
        const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const int i = fieldIndex(words.value(0));
        // Lookup and calculated fields sit at storedCount and beyond; they are not columns the
        // server can sort by, so they are passed over like unknown names.
        if (i < 0 || i >= d->storedCount)
            continue;
        keys.append({i, words.value(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0});
    }
    // The primary key closes the order, so rows that tie on the chosen columns still have one
    // fixed place. With key Codigo, "Nome desc" becomes Nome descending, then Codigo ascending; a
    // key column already named keeps the place and direction it was given.
    for (int pk : d->pkFields) {
        bool present = false;
        for (const SortKey &k : keys)
            present = present || k.field == pk;
        if (!present)
            keys.append({pk, false});
    }
    d->sort = keys;
    // The text and the parsed keys are restored together, since the next openTable() rebuilds the
    // keys from the text and the two must agree.
    const DbError error = d->rereadOrUndo([&] {
        d->orderText = oldText;
        d->sort = oldSort;
    });
    emit rowsReset();
    emit currentChanged(d->cur);
    return d->fail(error);
}

DbError Dataset::setFilter(const QString &condition, const QVariantMap &values)
{
    // Names are normalised as in setParam(), without the colon and in lower case.
    QVariantMap lowered;
    for (auto it = values.begin(); it != values.end(); ++it) {
        QString n = it.key().startsWith(QLatin1Char(':')) ? it.key().mid(1) : it.key();
        lowered.insert(n.toLower(), it.value());
    }
    if (!d->active || d->queryMode) {
        d->filterCond = condition;
        d->filterValues = lowered;
        return {};
    }
    // Settled before the condition changes, because a row still being edited belongs to the rows
    // of the old filter. If this is refused, the old filter stays in force.
    if (!d->checkBrowseMode())
        return d->lastError;
    const QString oldCond = std::exchange(d->filterCond, condition);
    const QVariantMap oldValues = std::exchange(d->filterValues, lowered);
    // A condition the server refuses leaves the rows as they were.
    const DbError error = d->rereadOrUndo([&] {
        d->filterCond = oldCond;
        d->filterValues = oldValues;
    });
    emit rowsReset();
    emit currentChanged(d->cur);
    if (afterScroll)
        afterScroll(*this);
    // The current row may be another one under the new filter, so the details have to follow it.
    d->links.notifyDetails(false);
    return d->fail(error);
}

void Dataset::setFieldFormat(const QString &field, FieldFormat format)
{
    // Remembered by name because each open() rebuilds the field list, and addExtraFields() applies
    // it again. When the field exists already, it is changed at once as well.
    d->formats.insert(field.toLower(), format);
    const int i = fieldIndex(field);
    if (i >= 0)
        d->fields[i].format = format;
}

void Dataset::setDisplayFormat(const QString &field, const QString &pattern)
{
    d->patterns.insert(field.toLower(), pattern);
    const int i = fieldIndex(field);
    if (i >= 0)
        d->fields[i].pattern = pattern;
}

void Dataset::setFieldLabel(const QString &field, const QString &label)
{
    // The first label given to a field wins; an empty one is ignored, so it neither takes the
    // place nor erases a label.
    if (!label.isEmpty() && !d->labels.contains(field.toLower()))
        d->labels.insert(field.toLower(), label);
}

QString Dataset::fieldLabel(const QString &field) const
{
    return d->labelOf(field);
}

void Dataset::setTitle(const QString &title)
{
    d->title = title;
}

QString Dataset::title() const
{
    return d->title.isEmpty() ? d->info.name : d->title;
}

void Dataset::setFieldChangeHandler(const QString &field, std::function<void(Field)> handler)
{
    d->changeHandlers.insert(field.toLower(), std::move(handler));
}

// ---------------------------------------------------------------------------------------------
// Dataset: open and close

DbError DatasetPrivate::openTable()
{
    QSqlDatabase database = db();
    if (!database.isOpen())
        return DbError::make(DbError::Kind::ConnectionLost, QStringLiteral("A conexão com o banco de dados não está aberta."));
    DbError error;
    const TableInfo *t = tableInfo(database, table, &error);
    if (!t)
        return error;
    // A copy is kept, and the lists below hold positions in `fields`, not column numbers of the
    // table: with columns left out the two differ.
    info = *t;
    fields.clear();
    plainStored.clear();
    blobStored.clear();
    pkFields.clear();
    for (const Column &c : info.columns) {
        bool wanted = onlyColumns.isEmpty();
        for (const QString &o : onlyColumns)
            wanted = wanted || o.compare(c.name, Qt::CaseInsensitive) == 0;
        for (const QString &x : excludedColumns)
            if (x.compare(c.name, Qt::CaseInsensitive) == 0)
                wanted = false;
        // These three checks come after the exclusions on purpose, since they overrule them. Row
        // identity needs the primary key, sorting needs the order columns and the link to a master
        // needs the detail fields. With only Nome asked for and key Codigo excluded, both Nome and
        // Codigo are still read.
        if (c.primaryKey)
            wanted = true;
        for (const QString &part : splitList(orderText))
            if (part.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0).compare(c.name, Qt::CaseInsensitive) == 0)
                wanted = true;
        for (const QString &l : links.detailFields())
            if (l.compare(c.name, Qt::CaseInsensitive) == 0)
                wanted = true;
        if (!wanted)
            continue;
        FieldInfo f;
        f.name = c.name;
        f.kind = FieldKind::Stored;
        f.type = c.type;
        f.size = c.size;
        // Required means that the server has nothing to put there by itself: the column refuses
        // null, has no default and is not numbered automatically.
        f.required = !c.nullable && !c.hasDefault && !c.autoIncrement;
        f.autoIncrement = c.autoIncrement;
        f.primaryKey = c.primaryKey;
        const int idx = int(fields.size());
        // Large columns are listed apart, so that rows can be read without them and the current
        // row's fetched separately.
        if (c.blob)
            blobStored << idx;
        else
            plainStored << idx;
        if (c.primaryKey)
            pkFields << idx;
        fields.append(f);
    }
    // Has to run before the order is parsed, which finds its columns through byName, and before
    // addExtraFields(), because storedCount must count stored columns only.
    indexStoredFields();

    sort.clear();
    for (const QString &part : splitList(orderText)) {
        const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const int i = byName.value(words.value(0).toLower(), -1);
        // An unknown order column fails the open here, before any row is read.
        if (i < 0)
            return DbError::make(DbError::Kind::Database,
                                 QStringLiteral("Campo de ordem desconhecido na tabela \"%1\": %2").arg(table, words.value(0)));
        sort.append({i, words.value(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0});
    }
    for (int pk : pkFields) {
        bool present = false;
        for (const SortKey &k : sort)
            present = present || k.field == pk;
        if (!present)
            sort.append({pk, false});
    }
    if (const DbError e = links.resolveFields(); !e.ok())
        return e;
    addExtraFields();
    return {};
}

DbError DatasetPrivate::openQuery()
{
    QSqlDatabase database = db();
    if (!database.isOpen())
        return DbError::make(DbError::Kind::ConnectionLost, QStringLiteral("A conexão com o banco de dados não está aberta."));
    QVariantList values;
    Statement q(positional(sql, params, &values), connection);
    if (const DbError error = q.execPositional(values); !error.ok())
        return error;
    const QSqlRecord rec = q.record();
    // open() empties the field list, so it is always built on opening. When the query is run again
    // with the same number of columns, the existing fields and their formats are kept.
    const bool firstTime = fields.isEmpty() || storedCount != rec.count();
    if (firstTime) {
        fields.clear();
        plainStored.clear();
        blobStored.clear();
        pkFields.clear();
        for (int i = 0; i < rec.count(); ++i) {
            FieldInfo f;
            f.name = rec.fieldName(i);
            // The driver's types are reduced to a few: the smaller integers become Int, both
            // 64-bit ones LongLong, Float becomes Double, and whatever is not listed is treated as
            // text.
            const int t = rec.field(i).metaType().id();
            switch (t) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::UChar:
                f.type = QMetaType::Int;
                break;
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                f.type = QMetaType::LongLong;
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                f.type = QMetaType::Double;
                break;
            case QMetaType::QDate:
            case QMetaType::QTime:
            case QMetaType::QDateTime:
            case QMetaType::QByteArray:
                f.type = QMetaType::Type(t);
                break;
            default:
                f.type = QMetaType::QString;
            }
            f.readOnly = true;
            plainStored << i;
            fields.append(f);
        }
        indexStoredFields();
        addExtraFields();
    }
    dropPages();
    int n = 0;
    DatasetPage page;
    while (q.next()) {
        DatasetRow r;
        readRow(q, &r);
        // Every column of a query is in plainStored, so nothing is left to read later.
        r.blobsLoaded = true;
        page.rows.append(std::move(r));
        ++n;
        if (page.rows.size() == pageSize) {
            // Pages are numbered from zero. With a page size of 10 and 25 rows, row 10 closes page
            // 0 (10 / 10 - 1) and row 20 closes page 1; the 5 left over go after the loop to page
            // 25 / 10 = 2. When the count is an exact multiple, no rows are left over and no empty
            // page is stored.
            pages[n / pageSize - 1] = std::move(page);
            page = DatasetPage();
        }
    }
    if (!page.rows.isEmpty())
        pages[n / pageSize] = std::move(page);
    count = n;
    return {};
}

// Records how many fields are stored, so it must be called before any lookup or calculated field
// is appended. When a query returns two columns of the same name, the name leads to the first.
void DatasetPrivate::indexStoredFields()
{
    storedCount = int(fields.size());
    byName.clear();
    for (int i = 0; i < fields.size(); ++i)
        if (!byName.contains(fields[i].name.toLower()))
            byName.insert(fields[i].name.toLower(), i);
}

// Appends the lookup fields, then the calculated ones, after the stored columns, which keeps every
// stored position unchanged. lookupFieldIndex lists the field positions in the order of
// lookupDefs. The last loop covers all fields, stored ones too.
void DatasetPrivate::addExtraFields()
{
    lookupFieldIndex.clear();
    for (const LookupDef &l : lookupDefs) {
        FieldInfo f;
        f.name = l.name;
        f.kind = FieldKind::Lookup;
        f.type = l.type;
        f.size = l.size;
        f.readOnly = true;
        lookupFieldIndex << int(fields.size());
        fields.append(f);
    }
    for (const CalcDef &c : calcDefs) {
        FieldInfo f;
        f.name = c.name;
        f.kind = FieldKind::Calculated;
        f.type = c.type;
        f.size = c.size;
        f.readOnly = true;
        fields.append(f);
    }
    for (int i = 0; i < fields.size(); ++i) {
        FieldInfo &f = fields[i];
        if (f.type == QMetaType::QDate)
            f.format = FieldFormat::Date;
        else if (f.type == QMetaType::QTime)
            f.format = FieldFormat::Time;
        else if (f.type == QMetaType::QDateTime)
            f.format = FieldFormat::DateTime;
        // Applied after the format derived from the type, so one set through setFieldFormat()
        // prevails.
        const auto fmt = formats.constFind(f.name.toLower());
        if (fmt != formats.constEnd())
            f.format = fmt.value();
        f.pattern = patterns.value(f.name.toLower());
        // A lookup or calculated field named like a stored column does not take the name over:
        // finding by name still gives the stored one.
        if (!byName.contains(f.name.toLower()))
            byName.insert(f.name.toLower(), i);
    }
}

DbError Dataset::openFresh()
{
    if (!d->active)
        return open();
    // A row being edited is left alone: nothing is marked stale and the call still reports
    // success.
    if (!isEditing())
        d->markStale(DatasetPrivate::Stale::KeepRow);
    return {};
}

// Prepares the statements that the next read would send and hands them to the connection's
// HeldWrites. Without one, or when it already carries an error, nothing is asked.
void Dataset::askAhead()
{
    HeldWrites *held = HeldWrites::on(d->connection);
    // A query not open yet reads when opened; a table's set, when it is to be read again.
    const bool willRead = d->active ? d->stale != DatasetPrivate::Stale::No && !isEditing() : d->table.isEmpty();
    if (!held || !held->error().ok() || !willRead)
        return;
    const QSqlDatabase database = d->db();
    if (!database.isOpen())
        return;
    const auto ask = [&](const QString &sql, const QVariantList &values, const QStringList &tables) {
        QString literal = sql;
        // The statement is handed over as plain text with its values written in. When they cannot
        // be written as literals, it is not asked ahead.
        if (values.isEmpty() || withLiterals(*database.driver(), sql, values, &literal))
            held->holdAnswer(literal, tables);
    };
    QVariantList values;
    if (!d->active || d->queryMode) {
        ask(positional(d->sql, d->params, &values), values, {});
        return;
    }
    d->links.loadAsStands();
    if (d->links.matchesNothing())
        return;
    const QString page = d->firstPageSql(&values);
    ask(page, values, {d->info.name});
    // The large columns of the current row, read apart once it is shown: most often it stays on
    // the same row.
    if (d->blobStored.isEmpty() || d->cur < 0 || !d->keysetOk())
        return;
    QStringList cols;
    for (int i : std::as_const(d->blobStored))
        cols << quote(d->fields[i].name);
    QVariantList idValues;
    const QString where = d->identityWhere(d->curRow, &idValues);
    ask(QStringLiteral("SELECT ") + cols.join(QLatin1String(", ")) + QStringLiteral(" FROM ") + quote(d->info.name)
            + QStringLiteral(" WHERE ") + where + QStringLiteral(" LIMIT 1"),
        idValues, {d->info.name});
}

// Gives what the current row holds now, without the ensureFresh() that refreshRecord() starts
// with, so it may be older than the server's. Invalid when closed, without a current row or for an
// unknown field.
QVariant Dataset::valueAsStands(const QString &field) const
{
    const int i = d->byName.value(field.toLower(), -1);
    if (!d->active || d->cur < 0 || i < 0)
        return {};
    return d->curRow.v.value(i);
}

DbError Dataset::open()
{
    if (d->active)
        return {};
    d->queryMode = d->table.isEmpty();
    d->fields.clear();
    d->storedCount = 0;
    d->dropPages();
    d->count = -1;
    d->stale = DatasetPrivate::Stale::No;
    d->links.reset();
    const DbError e = d->queryMode ? d->openQuery() : d->openTable();
    if (!e.ok()) {
        d->fields.clear();
        return d->fail(e);
    }
    d->active = true;
    d->edit.state = State::Browse;
    d->edit.clearModified(int(d->fields.size()));
    d->edit.insertPos = -1;
    // Cleared before the first page is read: setCurrent() tells of a refused page through
    // lastError, tested below, and an older error would pass for a failure of this open.
    d->lastError = {};
    if (!d->queryMode && d->links.isLinked()) {
        // A detail shows the rows of its master's current row, and most details are not on
        // screen when they are opened (every tab of the employee has its own): its rows are read
        // on its first use, as after the master moved.
        d->cur = -1;
        // Until the first use the detail looks empty: an empty row, position -1, and both the
        // beginning and the end reached.
        d->curRow = d->emptyRow();
        d->bof = true;
        d->eof = true;
        d->stale = DatasetPrivate::Stale::First;
        emit rowsReset();
        emit stateChanged(State::Browse);
        emit currentChanged(-1);
        return {};
    }
    d->links.load();
    d->setCurrent(0);
    if (!d->lastError.ok()) {
        // The first page was refused (a filter naming an unknown column, a lost connection).
        const DbError e = d->lastError;
        // Everything set for the open state is taken back before returning, so a failed open
        // leaves the dataset closed and open() can be called again. No signal has been sent yet.
        d->active = false;
        d->edit.state = State::Inactive;
        d->dropPages();
        d->fields.clear();
        d->cur = -1;
        return e;
    }
    d->bof = true;
    // An empty set is at its beginning and its end at once.
    d->eof = d->cur < 0;
    emit rowsReset();
    emit stateChanged(State::Browse);
    emit currentChanged(d->cur);
    if (afterScroll)
        afterScroll(*this);
    d->links.notifyDetails(true);
    return {};
}

void Dataset::close()
{
    if (!d->active)
        return;
    // Closing does not go through checkBrowseMode(): a row still being edited is dropped, not
    // posted.
    d->active = false;
    d->edit.state = State::Inactive;
    d->dropPages();
    d->count = -1;
    d->cur = -1;
    d->curRow = DatasetRow();
    d->edit.origRow = DatasetRow();
    d->edit.insertPos = -1;
    d->stale = DatasetPrivate::Stale::No;
    emit rowsReset();
    emit stateChanged(State::Inactive);
    emit currentChanged(-1);
    // The details showed rows of a master row that is gone, so they are marked for rereading. A
    // detail destroyed meanwhile leaves a null pointer and is skipped.
    for (const QPointer<Dataset> &det : d->links.details())
        if (det)
            det->d->markStale(DatasetPrivate::Stale::First);
}

bool Dataset::isOpen() const { return d->active; }

Dataset::State Dataset::state() const { return d->edit.state; }

bool Dataset::settling() const { return d->settling > 0; }

Dataset::Settling::Settling(Dataset &dataset) : m_d(dataset.d.get()) { ++m_d->settling; }

Dataset::Settling::~Settling()
{
    // Scopes may nest: with two alive, the end of the inner one brings the count from 2 to 1 and
    // says nothing, and only the outer one emits settled(). The count drops first, so settling()
    // is already false for whoever receives the signal.
    if (--m_d->settling == 0)
        emit m_d->q->settled();
}

bool Dataset::rereadPending() const { return d->active && d->stale != DatasetPrivate::Stale::No; }

bool Dataset::isModified() const { return d->edit.anyModified(); }

DbError Dataset::refresh()
{
    if (!d->active)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("A tabela não está aberta.")));
    if (!d->checkBrowseMode())
        return d->lastError;
    const int before = d->cur;
    const DbError error = d->reread(true);
    emit rowsReset();
    emit currentChanged(d->cur);
    // Compares positions, not contents: the handler runs only when the current row's index
    // changed. Signals and details are served even when the reread failed, and the error is
    // returned last.
    if (d->cur != before && afterScroll)
        afterScroll(*this);
    d->links.notifyDetails(true);
    return d->fail(error);
}

DbError Dataset::refreshRecord()
{
    d->ensureFresh();
    if (!d->active || d->cur < 0 || isEditing())
        return {};
    if (d->queryMode)
        return refresh();
    // Works on a copy, so a failed read leaves the row shown as it was.
    DatasetRow r = d->curRow;
    bool found = false;
    DbError error;
    // A photo already shown is read again with the row: whoever showed it asks for it at once,
    // and a distant server charges a round trip for each read.
    const bool withBlobs = !d->blobStored.isEmpty() && d->curRow.blobsLoaded;
    if (!d->rereadRow(&r, withBlobs, &found, &error))
        return d->fail(error);
    // The row is no longer on the server, so its place in the set is void and the whole set is
    // loaded again; this counts as success.
    if (!found) {
        d->reload(true);
        emit rowsReset();
        emit currentChanged(d->cur);
        d->links.notifyDetails(false);
        return {};
    }
    // When the large columns exist but were not read this time, the row says so, and they can be
    // fetched on demand.
    r.blobsLoaded = d->blobStored.isEmpty() || withBlobs;
    // Must precede the two assignments below, so that the current row and its cached copy both
    // carry the recomputed values.
    d->computeRows({&r});
    d->curRow = r;
    d->postedInSet = -1; // what the row holds now may put it in or out of the set
    d->updateCachedRow(d->cur, r);
    emit displayRowChanged(d->knownDisplayRow());
    for (int i = 0; i < d->fields.size(); ++i)
        emit fieldChanged(i);
    d->links.notifyDetails(false);
    return {};
}

void Dataset::invalidateAll(const QString &connectionName)
{
    // Walks a copy of the registry, so that changes to the list do not disturb the loop. Closed
    // datasets need no mark: they read when opened.
    const QList<Dataset *> all = registry();
    for (Dataset *ds : all)
        if (ds->d->connection == connectionName && ds->d->active)
            ds->d->markStale(DatasetPrivate::Stale::KeepRow);
}

// ---------------------------------------------------------------------------------------------
// Dataset: statements of query mode

DbError Dataset::execSql(int *rowsAffected)
{
    // Set to zero first, so a caller who gets an error never sees a count left from before.
    if (rowsAffected)
        *rowsAffected = 0;
    QSqlDatabase database = d->db();
    if (!database.isOpen())
        return d->fail(DbError::make(DbError::Kind::ConnectionLost,
                                     QStringLiteral("A conexão com o banco de dados não está aberta.")));
    QVariantList values;
    Statement q(positional(d->sql, d->params, &values), d->connection);
    if (const DbError error = q.execPositional(values); !error.ok())
        return d->fail(error);
    if (rowsAffected)
        *rowsAffected = q.rowsAffected();
    d->lastError = {};
    return {};
}
