#include "platform/dataset/dataset.h"

#include "platform/dataset/parts/dataset_private.h"
#include "platform/dataset/statements/statement.h"

using namespace DatasetSql;

// ---------------------------------------------------------------------------------------------
// DatasetPrivate: state

void DatasetPrivate::ensureFresh()
{
    if (stale == Stale::No || !active || edit.state == Dataset::State::Edit || edit.state == Dataset::State::Insert)
        return;
    reload(stale == Stale::KeepRow);
}

void DatasetPrivate::markStale(Stale how)
{
    if (!active)
        return;
    postedInSet = -1;
    if (stale == Stale::No) {
        readBeforeStale = readSinceStale;
        readSinceStale = false;
    }
    if (how == Stale::First && stale == Stale::KeepRow)
        stale = Stale::First;
    else if (stale == Stale::No)
        stale = how;
    for (const QPointer<Dataset> &det : links.details())
        if (det)
            det->d->markStale(how == Stale::First ? Stale::First : Stale::KeepRow);
    emit q->rowsReset();
    emit q->currentChanged(-1);
}

void DatasetPrivate::reload(bool keepRow)
{
    const DatasetRow old = curRow;
    const int oldCur = cur;
    stale = Stale::No;
    postedInSet = -1;
    dropPages();
    count = -1;
    if (queryMode) {
        const DbError e = openQuery();
        if (!e.ok())
            lastError = e;
    }
    links.load();
    int target = 0;
    if (keepRow && oldCur >= 0) {
        int pos = 0;
        bool exists = false;
        // The row is most often on the first page, which the cursor reads anyway: it is looked for
        // there by its key before the server is asked for its place.
        if (onFirstPage(old, &pos) || (positionOf(old, &pos, &exists) && exists))
            target = pos;
        else
            target = qMin(oldCur, knownCount() - 1);
    }
    setCurrent(target);
    bof = cur <= 0;
    eof = cur < 0;
}

bool DatasetPrivate::onFirstPage(const DatasetRow &row, int *pos)
{
    if (queryMode || !keysetOk() || !rowAt(0))
        return false;
    const auto first = pages.find(0);
    if (first == pages.end())
        return false;
    const QVector<DatasetRow> &rows = first->second.rows;
    for (int p = 0; p < rows.size(); ++p) {
        bool same = true;
        for (int i : std::as_const(pkFields))
            same = same && DatasetInternal::identical(rows[p].v.value(i), row.v.value(i));
        if (same) {
            *pos = p;
            return true;
        }
    }
    return false;
}

DbError DatasetPrivate::reread(bool keepRow)
{
    lastError = {};
    reload(keepRow);
    return lastError;
}

DbError DatasetPrivate::rereadOrUndo(const std::function<void()> &undo)
{
    const DatasetRow oldRow = curRow;
    const int oldCur = cur;
    const DbError error = reread(true);
    if (!error.ok()) {
        undo();
        curRow = oldRow;
        cur = oldCur;
        (void)reread(true);
    }
    return error;
}

bool DatasetPrivate::postedRowInSet()
{
    if (queryMode || !keysetOk())
        return false;
    // Without a filter or a master link every stored row belongs to the set.
    QVariantList values;
    if (baseWhere(&values).isEmpty())
        return true;
    if (postedInSet >= 0)
        return postedInSet > 0;
    QVariantList idValues;
    const QString idCond = identityWhere(curRow, &idValues);
    values.clear();
    const QString sql = QStringLiteral("SELECT EXISTS(SELECT 1") + fromWhere(idCond, &values) + QLatin1Char(')');
    values.append(idValues);
    Statement q(sql, connection);
    if (const DbError error = q.execPositional(values); !error.ok() || !q.next())
        return false; // resolvePosition() asks again and keeps what the server says
    postedInSet = q.value(0).toInt() > 0 ? 1 : 0;
    return postedInSet > 0;
}

void DatasetPrivate::resolvePosition()
{
    if (!posPending || !active)
        return;
    posPending = false;
    int pos = 0;
    bool exists = false;
    const bool known = positionOf(curRow, &pos, &exists);
    if (known)
        placePostedRow(pos, exists);
    else if (placePending)
        dropPages();
    if (known && exists) {
        cur = pos;
        return;
    }
    // The row left the set (a filter or link no longer holds it): stand where it would be.
    setCurrent(qMin(qMax(cur, 0), knownCount() - 1));
}

int DatasetPrivate::insertPosition()
{
    if (edit.state != Dataset::State::Insert)
        return -1;
    if (edit.insertPos < 0) {
        if (edit.insertAtEnd) {
            edit.insertPos = knownCount();
        } else {
            resolvePosition();
            edit.insertPos = qMax(0, cur);
        }
    }
    return edit.insertPos;
}

int DatasetPrivate::knownDisplayRow() const
{
    if (edit.state == Dataset::State::Insert)
        return edit.insertPos;
    return posPending ? -1 : cur;
}

void DatasetPrivate::setCurrent(int pos)
{
    posPending = false;
    DatasetRow *r = rowAt(pos);
    if (!r && pos > 0) {
        pos = knownCount() - 1;
        r = rowAt(pos);
    }
    if (r) {
        cur = pos;
        curRow = *r;
    } else {
        cur = -1;
        curRow = emptyRow();
        curRow.blobsLoaded = true;
    }
}

void DatasetPrivate::moveTo(int pos)
{
    const int before = posPending ? -2 : cur;
    setCurrent(pos);
    bof = false;
    eof = false;
    if (cur != before) {
        emit q->currentChanged(cur);
        if (q->afterScroll)
            q->afterScroll(*q);
        links.notifyDetails(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Dataset: navigation

bool Dataset::first()
{
    d->ensureFresh();
    if (!d->active || !d->checkBrowseMode())
        return false;
    d->moveTo(0);
    d->bof = true;
    d->eof = d->cur < 0;
    return true;
}

bool Dataset::last()
{
    d->ensureFresh();
    if (!d->active || !d->checkBrowseMode())
        return false;
    d->moveTo(d->knownCount() - 1);
    d->eof = true;
    d->bof = d->cur <= 0;
    return true;
}

bool Dataset::next()
{
    d->ensureFresh();
    d->resolvePosition();
    if (!d->active || !d->checkBrowseMode())
        return false;
    if (d->cur < 0 || !d->rowAt(d->cur + 1)) {
        d->eof = true;
        return true;
    }
    d->moveTo(d->cur + 1);
    return true;
}

bool Dataset::prior()
{
    d->ensureFresh();
    d->resolvePosition();
    if (!d->active || !d->checkBrowseMode())
        return false;
    if (d->cur <= 0) {
        d->bof = true;
        return true;
    }
    d->moveTo(d->cur - 1);
    return true;
}

bool Dataset::moveBy(int distance)
{
    d->ensureFresh();
    d->resolvePosition();
    if (!d->active || !d->checkBrowseMode())
        return false;
    if (distance == 0 || d->cur < 0)
        return true;
    int target = d->cur + distance;
    if (target < 0) {
        d->moveTo(0);
        d->bof = true;
        return true;
    }
    if (!d->rowAt(target)) {
        d->moveTo(d->knownCount() - 1);
        d->eof = true;
        return true;
    }
    d->moveTo(target);
    return true;
}

bool Dataset::setRow(int row)
{
    d->ensureFresh();
    if (!d->active || !d->checkBrowseMode())
        return false;
    if (!d->rowAt(row))
        return false;
    d->moveTo(row);
    return true;
}

int Dataset::row() const
{
    d->ensureFresh();
    if (d->edit.state != State::Insert)
        d->resolvePosition();
    return d->edit.state == State::Insert ? -1 : d->cur;
}

bool Dataset::eof() const
{
    d->ensureFresh();
    return d->eof || d->cur < 0;
}

bool Dataset::bof() const
{
    d->ensureFresh();
    return d->bof || d->cur < 0;
}

bool Dataset::isEmpty() const
{
    d->ensureFresh();
    if (d->edit.state == State::Insert)
        return false;
    // A row just posted that is still among the rows answers the question, and so do the other
    // rows read before it (a distant server is not asked while the post's writes travel later);
    // finding where the row now stands in the order would count the rows before it.
    if (d->posPending && d->active && (d->otherRowsAtPost || d->postedRowInSet()))
        return false;
    d->resolvePosition();
    return d->cur < 0;
}

int Dataset::recordCount() const
{
    d->ensureFresh();
    return d->knownCount();
}

// ---------------------------------------------------------------------------------------------
// Dataset: access for models

int Dataset::displayCount() const
{
    d->ensureFresh();
    if (!d->active)
        return 0;
    return d->knownCount() + (d->edit.state == State::Insert ? 1 : 0);
}

int Dataset::displayRow() const
{
    d->ensureFresh();
    d->resolvePosition();
    return d->edit.state == State::Insert ? d->insertPosition() : d->cur;
}

QVariant Dataset::displayValue(int row, int fieldIndex) const
{
    d->ensureFresh();
    d->resolvePosition();
    if (!d->active || fieldIndex < 0 || fieldIndex >= d->fields.size())
        return QVariant();
    int stored = row;
    if (d->edit.state == State::Insert) {
        d->insertPosition();
        if (row == d->edit.insertPos)
            return d->curRow.v.at(fieldIndex);
        if (row > d->edit.insertPos)
            stored = row - 1;
    } else if (d->edit.state == State::Edit && row == d->cur) {
        return d->curRow.v.at(fieldIndex);
    }
    if (stored == d->cur && d->cur >= 0 && d->edit.state != State::Insert)
        return d->valueOf(fieldIndex);
    DatasetRow *r = d->rowAt(stored);
    if (!r)
        return QVariant();
    if (!r->blobsLoaded && d->blobStored.contains(fieldIndex))
        d->loadBlobs(r);
    return r->v.at(fieldIndex);
}

bool Dataset::setDisplayRow(int row)
{
    d->ensureFresh();
    d->resolvePosition();
    if (!d->active)
        return false;
    if (d->edit.state == State::Insert) {
        d->insertPosition();
        if (row == d->edit.insertPos)
            return true;
        const int stored = row > d->edit.insertPos ? row - 1 : row;
        DatasetRow *r = d->rowAt(stored);
        if (!r)
            return false;
        const DatasetRow target = *r;
        if (!d->checkBrowseMode())
            return false;
        int pos = stored;
        bool exists = false;
        if (d->positionOf(target, &pos, &exists) && !exists)
            return false;
        d->moveTo(pos);
        return true;
    }
    return setRow(row);
}
