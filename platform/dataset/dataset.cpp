#include "dataset/dataset.h"

#include "dataset/dataset_private.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

using namespace DatasetSql;

namespace {

QList<Dataset *> &registry()
{
    static QList<Dataset *> list;
    return list;
}

QStringList splitList(const QString &text)
{
    QStringList out;
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            out.append(p.trimmed());
    return out;
}

QString likePattern(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('%'), QLatin1String("\\%"));
    s.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return s + QLatin1Char('%');
}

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

const FieldInfo &noField()
{
    static const FieldInfo none;
    return none;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DatasetPrivate: SQL pieces

QSqlDatabase DatasetPrivate::db() const
{
    return QSqlDatabase::database(connection, false);
}

QString DatasetPrivate::selectList() const
{
    QStringList cols;
    for (int i : plainStored)
        cols << quote(fields[i].name);
    return cols.join(QLatin1String(", "));
}

QString DatasetPrivate::orderBy(bool reversed) const
{
    QStringList parts;
    for (const SortKey &k : sort)
        parts << quote(fields[k.field].name) + ((k.desc != reversed) ? QLatin1String(" DESC") : QLatin1String(""));
    return parts.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + parts.join(QLatin1String(", "));
}

bool DatasetPrivate::linkMatchesNothing() const
{
    if (linkFields.isEmpty())
        return false;
    if (linkEmpty)
        return true;
    for (const QVariant &v : linkValues)
        if (!v.isValid() || v.isNull())
            return true;
    return false;
}

QString DatasetPrivate::baseWhere(QVariantList *values) const
{
    QStringList conds;
    if (!filterCond.trimmed().isEmpty())
        conds << QLatin1Char('(') + positional(filterCond, filterValues, values) + QLatin1Char(')');
    if (!linkFields.isEmpty()) {
        if (linkEmpty) {
            conds << QStringLiteral("0 = 1");
        } else {
            for (int i = 0; i < linkFields.size(); ++i) {
                const QVariant &v = linkValues.value(i);
                if (!v.isValid() || v.isNull()) {
                    conds << QStringLiteral("0 = 1");
                } else {
                    conds << quote(fields[linkFields[i]].name) + QStringLiteral(" = ?");
                    values->append(v);
                }
            }
        }
    }
    return conds.join(QLatin1String(" AND "));
}

QString DatasetPrivate::keyset(const DatasetRow &row, bool after, QVariantList *values) const
{
    QStringList terms;
    QString prefix;
    for (int i = 0; i < sort.size(); ++i) {
        const SortKey &k = sort[i];
        const QString col = quote(fields[k.field].name);
        const QVariant &v = row.v[k.field];
        const bool vnull = !v.isValid() || v.isNull();
        const bool greater = after != k.desc;
        QString cmp;
        QVariantList cmpValues;
        if (greater) {
            if (vnull)
                cmp = col + QStringLiteral(" IS NOT NULL");
            else {
                cmp = col + QStringLiteral(" > ?");
                cmpValues << v;
            }
        } else if (!vnull) {
            cmp = QLatin1Char('(') + col + QStringLiteral(" < ? OR ") + col + QStringLiteral(" IS NULL)");
            cmpValues << v;
        }
        if (!cmp.isEmpty()) {
            QStringList eqs;
            for (int j = 0; j < i; ++j) {
                eqs << quote(fields[sort[j].field].name) + QStringLiteral(" <=> ?");
                values->append(row.v[sort[j].field]);
            }
            eqs << cmp;
            values->append(cmpValues);
            terms << QLatin1Char('(') + eqs.join(QLatin1String(" AND ")) + QLatin1Char(')');
        }
        if (i == 0 && !vnull && !k.desc) {
            // A plain range on the first key lets the server use its index.
            prefix = col + (after ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?"));
            if (!after)
                prefix = QLatin1Char('(') + prefix + QStringLiteral(" OR ") + col + QStringLiteral(" IS NULL)");
        }
    }
    if (terms.isEmpty())
        return QStringLiteral("0 = 1");
    QString out = QLatin1Char('(') + terms.join(QLatin1String(" OR ")) + QLatin1Char(')');
    if (!prefix.isEmpty()) {
        values->append(row.v[sort[0].field]);
        out += QStringLiteral(" AND ") + prefix;
    }
    return out;
}

QString DatasetPrivate::identityWhere(const DatasetRow &row, QVariantList *values) const
{
    QStringList conds;
    if (!pkFields.isEmpty()) {
        for (int i : pkFields) {
            conds << quote(fields[i].name) + QStringLiteral(" <=> ?");
            values->append(row.v[i]);
        }
    } else {
        for (int i : plainStored) {
            conds << quote(fields[i].name) + QStringLiteral(" <=> ?");
            values->append(row.v[i]);
        }
    }
    return conds.join(QLatin1String(" AND "));
}

QString DatasetPrivate::fromWhere(const QString &extra, QVariantList *values) const
{
    QString s = QStringLiteral(" FROM ") + quote(info.name);
    QString w = baseWhere(values);
    if (!extra.isEmpty())
        w = w.isEmpty() ? extra : w + QStringLiteral(" AND ") + extra;
    if (!w.isEmpty())
        s += QStringLiteral(" WHERE ") + w;
    return s;
}

// ---------------------------------------------------------------------------------------------
// DatasetPrivate: rows

DatasetRow DatasetPrivate::emptyRow() const
{
    DatasetRow r;
    r.v.resize(fields.size());
    r.blobsLoaded = true;
    return r;
}

void DatasetPrivate::readRow(const QSqlQuery &q, DatasetRow *row) const
{
    row->v.resize(fields.size());
    for (int c = 0; c < plainStored.size(); ++c)
        row->v[plainStored[c]] = normalize(q.value(c));
    row->blobsLoaded = blobStored.isEmpty();
}

bool DatasetPrivate::fetchPage(int page)
{
    if (queryMode)
        return pages.count(page) > 0;
    if (linkMatchesNothing()) {
        // A detail without a master row: no rows, and no statement to learn it.
        DatasetPage p;
        p.calculated = true;
        pages[page] = p;
        if (page == 0)
            count = 0;
        return true;
    }
    QSqlQuery q(db());
    q.setForwardOnly(true);
    QVariantList values;
    QString extra;
    bool reversed = false;
    bool byOffset = true;
    if (keysetOk() && page > 0) {
        auto prev = pages.find(page - 1);
        auto next = pages.find(page + 1);
        if (prev != pages.end() && prev->second.rows.size() == pageSize) {
            extra = keyset(prev->second.rows.last(), true, &values);
            byOffset = false;
        } else if (next != pages.end() && !next->second.rows.isEmpty()) {
            extra = keyset(next->second.rows.first(), false, &values);
            byOffset = false;
            reversed = true;
        }
    }
    QVariantList all;
    QString sqlText = QStringLiteral("SELECT ") + selectList() + fromWhere(extra, &all);
    all.append(values); // the keyset condition comes after the base conditions
    qlonglong limit = pageSize;
    qlonglong offset = qlonglong(page) * pageSize;
    if (byOffset && count >= 0 && keysetOk()) {
        // Near the end of a known count, read backwards: the server skips fewer rows.
        const qlonglong length = qMin<qlonglong>(pageSize, count - offset);
        const qlonglong fromEnd = count - (offset + length);
        if (length > 0 && fromEnd < offset) {
            reversed = true;
            limit = length;
            offset = fromEnd;
        }
    }
    sqlText += orderBy(reversed) + QStringLiteral(" LIMIT ?");
    all << limit;
    if (byOffset) {
        sqlText += QStringLiteral(" OFFSET ?");
        all << offset;
    }
    DbError error;
    if (!run(q, sqlText, all, &error)) {
        lastError = error;
        return false;
    }
    DatasetPage p;
    while (q.next()) {
        DatasetRow r;
        readRow(q, &r);
        p.rows.append(std::move(r));
    }
    if (reversed)
        std::reverse(p.rows.begin(), p.rows.end());
    if (p.rows.size() < pageSize && (!p.rows.isEmpty() || page == 0) && !reversed)
        count = page * pageSize + int(p.rows.size());
    p.lastUse = ++useClock;
    pages[page] = std::move(p);
    evictPages();
    return true;
}

void DatasetPrivate::evictPages()
{
    if (queryMode)
        return;
    const size_t maxPages = size_t(qMax(8, 50000 / qMax(1, pageSize)));
    while (pages.size() > maxPages) {
        auto victim = pages.end();
        const int curPage = cur >= 0 ? cur / pageSize : -1;
        for (auto it = pages.begin(); it != pages.end(); ++it) {
            if (it->first == curPage)
                continue;
            if (victim == pages.end() || it->second.lastUse < victim->second.lastUse)
                victim = it;
        }
        if (victim == pages.end())
            break;
        pages.erase(victim);
    }
}

DatasetRow *DatasetPrivate::rowAt(int pos)
{
    if (!active || pos < 0)
        return nullptr;
    if (count >= 0 && pos >= count)
        return nullptr;
    const int page = pos / pageSize;
    auto it = pages.find(page);
    if (it == pages.end()) {
        if (!fetchPage(page))
            return nullptr;
        it = pages.find(page);
        if (it == pages.end())
            return nullptr;
    }
    DatasetPage &p = it->second;
    p.lastUse = ++useClock;
    const int offset = pos % pageSize;
    if (offset >= p.rows.size())
        return nullptr;
    if (!p.calculated) {
        p.calculated = true;
        QVector<DatasetRow *> rows;
        rows.reserve(p.rows.size());
        for (DatasetRow &r : p.rows)
            rows << &r;
        computeRows(rows);
        // The handlers may have read other pages; the page may have moved in the map.
        it = pages.find(page);
        if (it == pages.end() || offset >= it->second.rows.size())
            return nullptr;
        return &it->second.rows[offset];
    }
    return &p.rows[offset];
}

int DatasetPrivate::knownCount()
{
    if (!active)
        return 0;
    if (count >= 0)
        return count;
    if (queryMode)
        return 0;
    if (linkMatchesNothing()) {
        count = 0;
        return 0;
    }
    QSqlQuery q(db());
    q.setForwardOnly(true);
    QVariantList values;
    const QString sqlText = QStringLiteral("SELECT COUNT(*)") + fromWhere(QString(), &values);
    DbError error;
    if (!run(q, sqlText, values, &error) || !q.next()) {
        lastError = error;
        return 0;
    }
    count = q.value(0).toInt();
    return count;
}

bool DatasetPrivate::positionOf(const DatasetRow &row, int *pos, bool *exists)
{
    if (queryMode || !keysetOk())
        return false;
    QVariantList keyValues;
    const QString keyCond = keyset(row, false, &keyValues);
    QVariantList baseValues;
    QString beforeSql = QStringLiteral("SELECT COUNT(*)") + fromWhere(keyCond, &baseValues);
    baseValues.append(keyValues);
    QVariantList idValues;
    const QString idCond = identityWhere(row, &idValues);
    QVariantList baseValues2;
    QString existsSql = QStringLiteral("SELECT COUNT(*)") + fromWhere(idCond, &baseValues2);
    baseValues2.append(idValues);
    QSqlQuery q(db());
    q.setForwardOnly(true);
    DbError error;
    if (!run(q, QStringLiteral("SELECT (") + beforeSql + QStringLiteral("), (") + existsSql + QLatin1Char(')'),
             baseValues + baseValues2, &error)
        || !q.next()) {
        lastError = error;
        return false;
    }
    *pos = q.value(0).toInt();
    *exists = q.value(1).toInt() > 0;
    return true;
}

bool DatasetPrivate::rereadRow(DatasetRow *row, bool withBlobs, bool *found, DbError *error)
{
    *found = false;
    if (queryMode)
        return true;
    QStringList cols;
    QVector<int> idx;
    for (int i : plainStored) {
        cols << quote(fields[i].name);
        idx << i;
    }
    if (withBlobs)
        for (int i : blobStored) {
            cols << quote(fields[i].name);
            idx << i;
        }
    QVariantList values;
    const QString where = identityWhere(*row, &values);
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!run(q,
             QStringLiteral("SELECT ") + cols.join(QLatin1String(", ")) + QStringLiteral(" FROM ") + quote(info.name)
                 + QStringLiteral(" WHERE ") + where + QStringLiteral(" LIMIT 1"),
             values, error))
        return false;
    if (!q.next())
        return true;
    *found = true;
    for (int c = 0; c < idx.size(); ++c)
        row->v[idx[c]] = normalize(q.value(c));
    if (withBlobs)
        row->blobsLoaded = true;
    return true;
}

void DatasetPrivate::loadBlobs(DatasetRow *row)
{
    if (row->blobsLoaded || blobStored.isEmpty() || queryMode)
        return;
    row->blobsLoaded = true;
    QStringList cols;
    for (int i : blobStored)
        cols << quote(fields[i].name);
    QVariantList values;
    const QString where = identityWhere(*row, &values);
    QSqlQuery q(db());
    q.setForwardOnly(true);
    DbError error;
    if (!run(q,
             QStringLiteral("SELECT ") + cols.join(QLatin1String(", ")) + QStringLiteral(" FROM ") + quote(info.name)
                 + QStringLiteral(" WHERE ") + where + QStringLiteral(" LIMIT 1"),
             values, &error)
        || !q.next())
        return;
    for (int c = 0; c < blobStored.size(); ++c)
        row->v[blobStored[c]] = normalize(q.value(c));
}

void DatasetPrivate::computeLookups(const QVector<DatasetRow *> &rows, int onlyKeyField)
{
    // Lookups on the same table and keys share one statement.
    QVector<bool> done(lookupDefs.size(), false);
    for (int g = 0; g < lookupDefs.size(); ++g) {
        if (done[g])
            continue;
        const LookupDef &head = lookupDefs[g];
        QVector<int> group;
        for (int h = g; h < lookupDefs.size(); ++h) {
            const LookupDef &o = lookupDefs[h];
            if (!done[h] && o.table.compare(head.table, Qt::CaseInsensitive) == 0
                && o.keyFields.join(';').compare(head.keyFields.join(';'), Qt::CaseInsensitive) == 0
                && o.lookupKeys.join(';').compare(head.lookupKeys.join(';'), Qt::CaseInsensitive) == 0) {
                group << h;
                done[h] = true;
            }
        }
        QVector<int> keyIdx;
        for (const QString &k : head.keyFields)
            keyIdx << byName.value(k.toLower(), -1);
        if (keyIdx.contains(-1))
            continue;
        if (onlyKeyField >= 0 && !keyIdx.contains(onlyKeyField))
            continue;
        for (DatasetRow *r : rows)
            for (int h : group)
                r->v[lookupFieldIndex[h]] = QVariant();

        auto keyText = [](const QVector<QVariant> &vals) {
            QString s;
            for (const QVariant &v : vals) {
                if (v.metaType().id() == QMetaType::QDate)
                    s += v.toDate().toString(Qt::ISODate);
                else if (v.metaType().id() == QMetaType::Double && v.toDouble() == double(qlonglong(v.toDouble())))
                    s += QString::number(qlonglong(v.toDouble()));
                else
                    s += v.toString();
                s += QChar(0x1f);
            }
            return s;
        };
        QHash<QString, QVector<QVariant>> wanted; // key text -> key values
        for (DatasetRow *r : rows) {
            QVector<QVariant> kv;
            bool ok = true;
            for (int i : keyIdx) {
                const QVariant &v = r->v[i];
                ok = ok && v.isValid() && !v.isNull();
                kv << v;
            }
            if (ok)
                wanted.insert(keyText(kv), kv);
        }
        if (wanted.isEmpty())
            continue;
        QHash<QString, QVector<QVariant>> found;
        QStringList resultCols;
        for (const QString &k : head.lookupKeys)
            resultCols << quote(k);
        for (int h : group)
            resultCols << quote(lookupDefs[h].result);
        const QList<QVector<QVariant>> keys = wanted.values();
        const int chunk = 500;
        for (int start = 0; start < keys.size(); start += chunk) {
            QVariantList values;
            QStringList tuples;
            for (int i = start; i < qMin<int>(int(keys.size()), start + chunk); ++i) {
                QStringList marks;
                for (const QVariant &v : keys[i]) {
                    marks << QStringLiteral("?");
                    values << v;
                }
                tuples << (marks.size() == 1 ? marks.first() : QLatin1Char('(') + marks.join(',') + QLatin1Char(')'));
            }
            QStringList lk;
            for (const QString &k : head.lookupKeys)
                lk << quote(k);
            const QString lhs = lk.size() == 1 ? lk.first() : QLatin1Char('(') + lk.join(',') + QLatin1Char(')');
            QSqlQuery q(db());
            q.setForwardOnly(true);
            DbError error;
            if (!run(q,
                     QStringLiteral("SELECT ") + resultCols.join(QLatin1String(", ")) + QStringLiteral(" FROM ")
                         + quote(head.table) + QStringLiteral(" WHERE ") + lhs + QStringLiteral(" IN (")
                         + tuples.join(QLatin1String(", ")) + QLatin1Char(')'),
                     values, &error))
                break;
            while (q.next()) {
                QVector<QVariant> kv;
                for (int i = 0; i < head.lookupKeys.size(); ++i)
                    kv << q.value(i);
                const QString kt = keyText(kv);
                if (found.contains(kt))
                    continue;
                QVector<QVariant> res;
                for (int h = 0; h < group.size(); ++h)
                    res << normalize(q.value(int(head.lookupKeys.size()) + h));
                found.insert(kt, res);
            }
        }
        for (DatasetRow *r : rows) {
            QVector<QVariant> kv;
            for (int i : keyIdx)
                kv << r->v[i];
            auto it = found.constFind(keyText(kv));
            if (it == found.constEnd())
                continue;
            for (int h = 0; h < group.size(); ++h)
                r->v[lookupFieldIndex[group[h]]] = it.value()[h];
        }
    }
}

void DatasetPrivate::computeRows(const QVector<DatasetRow *> &rows)
{
    if (rows.isEmpty() || calcDepth > 0)
        return;
    ++calcDepth;
    if (!lookupDefs.isEmpty())
        computeLookups(rows);
    if (!calcDefs.isEmpty()) {
        for (DatasetRow *r : rows)
            for (int i = int(fields.size()) - int(calcDefs.size()); i < fields.size(); ++i)
                r->v[i] = QVariant();
        if (q->onCalcFields) {
            for (DatasetRow *r : rows) {
                CalcRow row(q, &r->v);
                q->onCalcFields(row);
            }
        }
        if (q->onCalcFieldsBatch) {
            CalcBatch batch;
            batch.m_rows.reserve(rows.size());
            for (DatasetRow *r : rows)
                batch.m_rows.push_back(CalcRow(q, &r->v));
            q->onCalcFieldsBatch(*q, batch);
        }
    }
    --calcDepth;
}

void DatasetPrivate::updateCachedRow(int pos, const DatasetRow &row)
{
    if (pos < 0 || posPending)
        return;
    auto it = pages.find(pos / pageSize);
    if (it == pages.end() || pos % pageSize >= it->second.rows.size())
        return;
    it->second.rows[pos % pageSize] = row;
}

// ---------------------------------------------------------------------------------------------
// DatasetPrivate: state

void DatasetPrivate::ensureFresh()
{
    if (stale == Stale::No || !active || state == Dataset::State::Edit || state == Dataset::State::Insert)
        return;
    reload(stale == Stale::KeepRow);
}

void DatasetPrivate::markStale(Stale how)
{
    if (!active)
        return;
    if (how == Stale::First && stale == Stale::KeepRow)
        stale = Stale::First;
    else if (stale == Stale::No)
        stale = how;
    for (const QPointer<Dataset> &det : details)
        if (det)
            det->d->markStale(how == Stale::First ? Stale::First : Stale::KeepRow);
    emit q->rowsReset();
    emit q->currentChanged(-1);
}

QVector<QVariant> DatasetPrivate::masterLinkValues() const
{
    QVector<QVariant> out;
    Dataset *m = master;
    if (!m || !m->d->active)
        return out;
    m->d->ensureFresh();
    const bool hasRow = m->d->cur >= 0 || m->d->state == Dataset::State::Insert;
    if (!hasRow)
        return out;
    for (const QString &f : masterFields) {
        const int i = m->fieldIndex(f);
        out << (i >= 0 ? m->d->curRow.v.value(i) : QVariant());
    }
    return out;
}

void DatasetPrivate::loadLinkValues()
{
    if (detailFields.isEmpty())
        return;
    linkValues = masterLinkValues();
    linkEmpty = linkValues.isEmpty();
}

void DatasetPrivate::notifyDetails(bool force)
{
    for (const QPointer<Dataset> &det : details) {
        if (!det || !det->d->active)
            continue;
        DatasetPrivate *dd = det->d.get();
        const QVector<QVariant> now = dd->masterLinkValues();
        bool same = !force && now.size() == dd->linkValues.size() && (now.isEmpty() == dd->linkEmpty);
        for (int i = 0; same && i < now.size(); ++i)
            same = identical(now[i], dd->linkValues[i]);
        if (same)
            continue;
        if (dd->state == Dataset::State::Edit || dd->state == Dataset::State::Insert) {
            if (dd->anyModified)
                det->post();
            else
                det->cancel();
        }
        dd->markStale(force ? Stale::KeepRow : Stale::First);
    }
}

void DatasetPrivate::reload(bool keepRow)
{
    const DatasetRow old = curRow;
    const int oldCur = cur;
    stale = Stale::No;
    pages.clear();
    count = -1;
    if (queryMode) {
        const DbError e = openQuery();
        if (!e.ok())
            lastError = e;
    }
    loadLinkValues();
    int target = 0;
    if (keepRow && oldCur >= 0) {
        int pos = 0;
        bool exists = false;
        if (positionOf(old, &pos, &exists) && exists)
            target = pos;
        else
            target = qMin(oldCur, knownCount() - 1);
    }
    setCurrent(target);
    bof = cur <= 0;
    eof = cur < 0;
}

void DatasetPrivate::resolvePosition()
{
    if (!posPending || !active)
        return;
    posPending = false;
    int pos = 0;
    bool exists = false;
    if (positionOf(curRow, &pos, &exists) && exists) {
        cur = pos;
        return;
    }
    // The row left the set (a filter or link no longer holds it): stand where it would be.
    setCurrent(qMin(qMax(cur, 0), knownCount() - 1));
}

int DatasetPrivate::insertPosition()
{
    if (state != Dataset::State::Insert)
        return -1;
    if (insertPos < 0) {
        if (insertAtEnd) {
            insertPos = knownCount();
        } else {
            resolvePosition();
            insertPos = qMax(0, cur);
        }
    }
    return insertPos;
}

int DatasetPrivate::knownDisplayRow() const
{
    if (state == Dataset::State::Insert)
        return insertPos;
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
        notifyDetails(false);
    }
}

bool DatasetPrivate::checkBrowseMode()
{
    if (state != Dataset::State::Edit && state != Dataset::State::Insert)
        return true;
    inputError = {};
    emit q->aboutToPost();
    if (anyModified || !inputError.ok())
        return q->post().ok();
    q->cancel();
    return true;
}

DbError DatasetPrivate::fail(const DbError &e)
{
    lastError = e;
    return e;
}

DbError DatasetPrivate::postError(const DbError &e)
{
    lastError = e;
    if (q->onPostError)
        q->onPostError(*q, e);
    lastError = e;
    return e;
}

QVariant DatasetPrivate::valueOf(int index)
{
    if (index < 0 || index >= curRow.v.size())
        return QVariant();
    if (!curRow.blobsLoaded && blobStored.contains(index)) {
        loadBlobs(&curRow);
        if (state == Dataset::State::Browse)
            updateCachedRow(cur, curRow);
    }
    return curRow.v[index];
}

bool DatasetPrivate::sameSortValues(const DatasetRow &a, const DatasetRow &b) const
{
    for (const SortKey &k : sort)
        if (!identical(a.v.value(k.field), b.v.value(k.field)))
            return false;
    return true;
}

bool DatasetPrivate::setFieldValue(int index, const QVariant &value)
{
    if (!active || index < 0 || index >= fields.size()) {
        lastError = DbError::make(DbError::Kind::NotEditable, QStringLiteral("Campo inexistente ou tabela fechada."));
        return false;
    }
    const FieldInfo &f = fields[index];
    if (f.readOnly || queryMode) {
        lastError = DbError::make(DbError::Kind::NotEditable,
                                  QStringLiteral("O campo \"%1\" não pode ser alterado.").arg(f.name), f.name);
        return false;
    }
    QVariant v;
    if (!convert(value, f.type, &v)) {
        lastError = DbError::make(DbError::Kind::InvalidValue,
                                  QStringLiteral("Valor inválido para o campo \"%1\": \"%2\".").arg(f.name, value.toString()),
                                  f.name);
        return false;
    }
    if (state != Dataset::State::Edit && state != Dataset::State::Insert) {
        if (!q->edit().ok())
            return false;
    }
    if (identical(curRow.v[index], v))
        return true;
    curRow.v[index] = v;
    modified[index] = true;
    anyModified = true;
    emit q->fieldChanged(index);
    const auto handler = changeHandlers.constFind(f.name.toLower());
    if (handler != changeHandlers.constEnd() && handler.value())
        handler.value()(Field(q, index));

    // Lookups keyed by this field and the calculated fields follow the typed value.
    if (!lookupDefs.isEmpty() || !calcDefs.isEmpty()) {
        const DatasetRow before = curRow;
        if (!lookupDefs.isEmpty() && calcDepth == 0) {
            ++calcDepth;
            computeLookups({&curRow}, index);
            --calcDepth;
        }
        if (!calcDefs.isEmpty() && calcDepth == 0) {
            // Only the calculated part: the lookups were done above.
            ++calcDepth;
            for (int i = int(fields.size()) - int(calcDefs.size()); i < fields.size(); ++i)
                curRow.v[i] = QVariant();
            if (q->onCalcFields) {
                CalcRow row(q, &curRow.v);
                q->onCalcFields(row);
            }
            if (q->onCalcFieldsBatch) {
                CalcBatch batch;
                batch.m_rows.push_back(CalcRow(q, &curRow.v));
                q->onCalcFieldsBatch(*q, batch);
            }
            --calcDepth;
        }
        for (int i = storedCount; i < fields.size(); ++i)
            if (!identical(before.v[i], curRow.v[i]))
                emit q->fieldChanged(i);
    }
    if (knownDisplayRow() >= 0)
        emit q->displayRowChanged(knownDisplayRow());
    if (!details.isEmpty())
        notifyDetails(false);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Dataset: definition

Dataset::Dataset(QObject *parent) : Dataset(QStringLiteral("tavolim"), parent) {}

Dataset::Dataset(const QString &connectionName, QObject *parent) : QObject(parent), d(new DatasetPrivate(this))
{
    d->connection = connectionName;
    registry().append(this);
}

Dataset::~Dataset()
{
    registry().removeAll(this);
    if (d->master)
        d->master->d->details.removeAll(QPointer<Dataset>(this));
}

void Dataset::setConnectionName(const QString &name) { d->connection = name; }
QString Dataset::connectionName() const { return d->connection; }
void Dataset::setTable(const QString &table) { d->table = table; }
QString Dataset::table() const { return d->table; }
QString Dataset::order() const { return d->orderText; }
QString Dataset::filter() const { return d->filterCond; }
void Dataset::setColumns(const QStringList &columns) { d->onlyColumns = columns; }
void Dataset::setExcludedColumns(const QStringList &columns) { d->excludedColumns = columns; }
void Dataset::setSql(const QString &sql) { d->sql = sql; }
QString Dataset::sql() const { return d->sql; }
void Dataset::setParam(const QString &name, const QVariant &value)
{
    QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    d->params.insert(n.toLower(), value);
}
QVariant Dataset::param(const QString &name) const { return d->params.value(name.toLower()); }
void Dataset::clearParams() { d->params.clear(); }
Dataset *Dataset::master() const { return d->master; }
void Dataset::setPageSize(int rows)
{
    const int size = qMax(10, rows);
    if (size == d->pageSize)
        return;
    d->pageSize = size;
    if (d->active && !d->queryMode) {
        d->pages.clear(); // pages are numbered by their size
    } else if (d->active) {
        d->reload(true);
    }
}
int Dataset::pageSize() const { return d->pageSize; }
DbError Dataset::lastError() const { return d->lastError; }
qint64 Dataset::statementCount() { return DatasetSql::statementCount(); }
void Dataset::forgetTableInfo(const QString &connectionName) { DatasetSql::forgetTables(connectionName); }
void Dataset::reportInputError(const DbError &error)
{
    if (d->inputError.ok())
        d->inputError = error;
}

void Dataset::setOrder(const QString &fieldList)
{
    d->orderText = fieldList;
    if (d->active && !d->queryMode) {
        if (!d->checkBrowseMode())
            return;
        const bool wasActive = d->active;
        const DatasetRow old = d->curRow;
        // Rebuild the sort keys, then stay on the same row.
        QVector<SortKey> keys;
        for (const QString &part : splitList(fieldList)) {
            const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const int i = fieldIndex(words.value(0));
            if (i < 0 || i >= d->storedCount)
                continue;
            keys.append({i, words.value(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0});
        }
        for (int pk : d->pkFields) {
            bool present = false;
            for (const SortKey &k : keys)
                present = present || k.field == pk;
            if (!present)
                keys.append({pk, false});
        }
        d->sort = keys;
        if (wasActive) {
            d->curRow = old;
            d->reload(true);
            emit rowsReset();
            emit currentChanged(d->cur);
        }
    }
}

void Dataset::setFilter(const QString &condition, const QVariantMap &values)
{
    d->filterCond = condition;
    d->filterValues.clear();
    for (auto it = values.begin(); it != values.end(); ++it) {
        QString n = it.key().startsWith(QLatin1Char(':')) ? it.key().mid(1) : it.key();
        d->filterValues.insert(n.toLower(), it.value());
    }
    if (d->active && !d->queryMode) {
        if (!d->checkBrowseMode())
            return;
        d->reload(true);
        emit rowsReset();
        emit currentChanged(d->cur);
        if (afterScroll)
            afterScroll(*this);
        d->notifyDetails(false);
    }
}

void Dataset::setMaster(Dataset *master, const QString &detailFields, const QString &masterFields)
{
    if (d->master)
        d->master->d->details.removeAll(QPointer<Dataset>(this));
    d->master = master;
    d->detailFields = splitList(detailFields);
    d->masterFields = splitList(masterFields);
    if (master)
        master->d->details.append(QPointer<Dataset>(this));
}

void Dataset::addLookupField(const QString &name, const QString &keyFields, const QString &lookupTable,
                             const QString &lookupKeyColumns, const QString &resultColumn, QMetaType::Type type,
                             int size)
{
    d->lookupDefs.append({name, splitList(keyFields), lookupTable, splitList(lookupKeyColumns), resultColumn, type, size});
}

void Dataset::addCalculatedField(const QString &name, QMetaType::Type type, int size)
{
    d->calcDefs.append({name, type, size});
}

void Dataset::setFieldFormat(const QString &field, FieldFormat format)
{
    d->formats.insert(field.toLower(), format);
    const int i = fieldIndex(field);
    if (i >= 0)
        d->fields[i].format = format;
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
        if (c.primaryKey)
            wanted = true;
        for (const QString &part : splitList(orderText))
            if (part.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0).compare(c.name, Qt::CaseInsensitive) == 0)
                wanted = true;
        for (const QString &l : detailFields)
            if (l.compare(c.name, Qt::CaseInsensitive) == 0)
                wanted = true;
        if (!wanted)
            continue;
        FieldInfo f;
        f.name = c.name;
        f.kind = FieldKind::Stored;
        f.type = c.type;
        f.size = c.size;
        f.required = !c.nullable && !c.hasDefault && !c.autoIncrement;
        f.autoIncrement = c.autoIncrement;
        f.primaryKey = c.primaryKey;
        const int idx = int(fields.size());
        if (c.blob)
            blobStored << idx;
        else
            plainStored << idx;
        if (c.primaryKey)
            pkFields << idx;
        fields.append(f);
    }
    storedCount = int(fields.size());
    byName.clear();
    for (int i = 0; i < fields.size(); ++i)
        if (!byName.contains(fields[i].name.toLower()))
            byName.insert(fields[i].name.toLower(), i);

    sort.clear();
    for (const QString &part : splitList(orderText)) {
        const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const int i = byName.value(words.value(0).toLower(), -1);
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
    linkFields.clear();
    for (const QString &l : detailFields) {
        const int i = byName.value(l.toLower(), -1);
        if (i < 0)
            return DbError::make(DbError::Kind::Database,
                                 QStringLiteral("Campo de ligação desconhecido na tabela \"%1\": %2").arg(table, l));
        linkFields << i;
    }
    addExtraFields();
    return {};
}

DbError DatasetPrivate::openQuery()
{
    QSqlDatabase database = db();
    if (!database.isOpen())
        return DbError::make(DbError::Kind::ConnectionLost, QStringLiteral("A conexão com o banco de dados não está aberta."));
    QVariantList values;
    const QString text = positional(sql, params, &values);
    QSqlQuery q(database);
    q.setForwardOnly(true);
    DbError error;
    if (!run(q, text, values, &error))
        return error;
    const QSqlRecord rec = q.record();
    const bool firstTime = fields.isEmpty() || storedCount != rec.count();
    if (firstTime) {
        fields.clear();
        plainStored.clear();
        blobStored.clear();
        pkFields.clear();
        for (int i = 0; i < rec.count(); ++i) {
            FieldInfo f;
            f.name = rec.fieldName(i);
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
        storedCount = int(fields.size());
        byName.clear();
        for (int i = 0; i < fields.size(); ++i)
            if (!byName.contains(fields[i].name.toLower()))
                byName.insert(fields[i].name.toLower(), i);
        addExtraFields();
    }
    pages.clear();
    int n = 0;
    DatasetPage page;
    while (q.next()) {
        DatasetRow r;
        readRow(q, &r);
        r.blobsLoaded = true;
        page.rows.append(std::move(r));
        ++n;
        if (page.rows.size() == pageSize) {
            pages[n / pageSize - 1] = std::move(page);
            page = DatasetPage();
        }
    }
    if (!page.rows.isEmpty())
        pages[n / pageSize] = std::move(page);
    count = n;
    return {};
}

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
        const auto fmt = formats.constFind(f.name.toLower());
        if (fmt != formats.constEnd())
            f.format = fmt.value();
        if (!byName.contains(f.name.toLower()))
            byName.insert(f.name.toLower(), i);
    }
}

DbError Dataset::open()
{
    if (d->active)
        return {};
    d->queryMode = d->table.isEmpty();
    d->fields.clear();
    d->storedCount = 0;
    d->pages.clear();
    d->count = -1;
    d->stale = DatasetPrivate::Stale::No;
    d->linkFields.clear();
    d->linkValues.clear();
    d->linkEmpty = false;
    const DbError e = d->queryMode ? d->openQuery() : d->openTable();
    if (!e.ok()) {
        d->fields.clear();
        return d->fail(e);
    }
    d->active = true;
    d->state = State::Browse;
    d->modified = QVector<bool>(d->fields.size(), false);
    d->anyModified = false;
    d->insertPos = -1;
    d->loadLinkValues();
    d->lastError = {};
    d->setCurrent(0);
    if (!d->lastError.ok()) {
        // The first page was refused (a filter naming an unknown column, a lost connection).
        const DbError e = d->lastError;
        d->active = false;
        d->state = State::Inactive;
        d->pages.clear();
        d->fields.clear();
        d->cur = -1;
        return e;
    }
    d->bof = true;
    d->eof = d->cur < 0;
    emit rowsReset();
    emit stateChanged(State::Browse);
    emit currentChanged(d->cur);
    if (afterScroll)
        afterScroll(*this);
    d->notifyDetails(true);
    return {};
}

void Dataset::close()
{
    if (!d->active)
        return;
    d->active = false;
    d->state = State::Inactive;
    d->pages.clear();
    d->count = -1;
    d->cur = -1;
    d->curRow = DatasetRow();
    d->origRow = DatasetRow();
    d->insertPos = -1;
    d->stale = DatasetPrivate::Stale::No;
    emit rowsReset();
    emit stateChanged(State::Inactive);
    emit currentChanged(-1);
    for (const QPointer<Dataset> &det : d->details)
        if (det)
            det->d->markStale(DatasetPrivate::Stale::First);
}

bool Dataset::isOpen() const { return d->active; }

Dataset::State Dataset::state() const { return d->state; }

bool Dataset::rereadPending() const { return d->active && d->stale != DatasetPrivate::Stale::No; }

bool Dataset::isModified() const { return d->anyModified; }

DbError Dataset::refresh()
{
    if (!d->active)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("A tabela não está aberta.")));
    if (!d->checkBrowseMode())
        return d->lastError;
    const int before = d->cur;
    d->reload(true);
    emit rowsReset();
    emit currentChanged(d->cur);
    if (d->cur != before && afterScroll)
        afterScroll(*this);
    d->notifyDetails(true);
    return {};
}

DbError Dataset::refreshRecord()
{
    d->ensureFresh();
    if (!d->active || d->cur < 0 || isEditing())
        return {};
    if (d->queryMode)
        return refresh();
    DatasetRow r = d->curRow;
    bool found = false;
    DbError error;
    if (!d->rereadRow(&r, false, &found, &error))
        return d->fail(error);
    if (!found) {
        d->reload(true);
        emit rowsReset();
        emit currentChanged(d->cur);
        d->notifyDetails(false);
        return {};
    }
    r.blobsLoaded = d->blobStored.isEmpty();
    d->computeRows({&r});
    d->curRow = r;
    d->updateCachedRow(d->cur, r);
    emit displayRowChanged(d->knownDisplayRow());
    for (int i = 0; i < d->fields.size(); ++i)
        emit fieldChanged(i);
    d->notifyDetails(false);
    return {};
}

void Dataset::invalidateAll(const QString &connectionName)
{
    const QList<Dataset *> all = registry();
    for (Dataset *ds : all)
        if (ds->d->connection == connectionName && ds->d->active)
            ds->d->markStale(DatasetPrivate::Stale::KeepRow);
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
    if (d->state != State::Insert)
        d->resolvePosition();
    return d->state == State::Insert ? -1 : d->cur;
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
    d->resolvePosition();
    return d->state != State::Insert && d->cur < 0;
}

int Dataset::recordCount() const
{
    d->ensureFresh();
    return d->knownCount();
}

bool Dataset::locate(const QString &field, const QVariant &value, LocateOptions options)
{
    return locate(field, QVariantList{value}, options);
}

namespace {

struct Match {
    bool found = false;
    DatasetRow row;
    int position = -1; // known in query mode
};

} // namespace

static Match search(DatasetPrivate *d, const QString &fieldList, const QVariantList &values,
                    Dataset::LocateOptions options)
{
    Match m;
    const QStringList names = splitList(fieldList);
    if (names.isEmpty() || names.size() != values.size())
        return m;
    QVector<int> idx;
    for (const QString &n : names) {
        const int i = d->byName.value(n.toLower(), -1);
        if (i < 0)
            return m;
        idx << i;
    }
    const bool ci = options.testFlag(Dataset::CaseInsensitive);
    const bool partial = options.testFlag(Dataset::PartialKey);
    auto matches = [&](const DatasetRow &r) {
        for (int k = 0; k < idx.size(); ++k)
            if (!sameValue(r.v[idx[k]], values[k], ci, partial && d->fields[idx[k]].type == QMetaType::QString))
                return false;
        return true;
    };
    bool allStored = true;
    for (int i : idx)
        allStored = allStored && i < d->storedCount && !d->blobStored.contains(i);
    if (d->queryMode || !allStored) {
        // Client scan over the rows (query results are all in memory).
        const int n = d->knownCount();
        for (int p = 0; p < n; ++p) {
            DatasetRow *r = d->rowAt(p);
            if (r && matches(*r)) {
                m.found = true;
                m.row = *r;
                m.position = p;
                return m;
            }
        }
        return m;
    }
    QStringList conds;
    QVariantList condValues;
    for (int k = 0; k < idx.size(); ++k) {
        const FieldInfo &f = d->fields[idx[k]];
        QVariant v;
        if (!convert(values[k], f.type, &v))
            return m;
        const QString col = quote(f.name);
        if (!v.isValid()) {
            if (!partial)
                conds << col + QStringLiteral(" IS NULL");
        } else if (partial && f.type == QMetaType::QString) {
            conds << col + QStringLiteral(" LIKE ?");
            condValues << likePattern(v.toString());
        } else {
            conds << col + QStringLiteral(" = ?");
            condValues << v;
        }
    }
    // The server compares without case; candidates are checked here, in the dataset's order.
    const int chunk = 100;
    QString keyCond;
    QVariantList keyValues;
    for (int round = 0; round < 1000; ++round) {
        QStringList all = conds;
        if (!keyCond.isEmpty())
            all << keyCond;
        QVariantList base;
        const QString from = d->fromWhere(all.join(QLatin1String(" AND ")), &base);
        base.append(condValues);
        base.append(keyValues);
        QSqlQuery q(d->db());
        q.setForwardOnly(true);
        DbError error;
        if (!run(q, QStringLiteral("SELECT ") + d->selectList() + from + d->orderBy(false) + QStringLiteral(" LIMIT ?"),
                 base << chunk, &error)) {
            d->lastError = error;
            return m;
        }
        int n = 0;
        DatasetRow last;
        while (q.next()) {
            DatasetRow r;
            d->readRow(q, &r);
            ++n;
            if (matches(r)) {
                m.found = true;
                m.row = r;
                return m;
            }
            last = r;
        }
        if (n < chunk || !d->keysetOk())
            return m;
        keyValues.clear();
        keyCond = d->keyset(last, true, &keyValues);
    }
    return m;
}

bool Dataset::locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    d->ensureFresh();
    if (!d->active || !d->checkBrowseMode())
        return false;
    const Match m = search(d.get(), fields, values, options);
    if (!m.found)
        return false;
    int pos = m.position;
    if (pos < 0) {
        bool exists = false;
        if (!d->positionOf(m.row, &pos, &exists) || !exists)
            return false;
    }
    d->moveTo(pos);
    d->bof = d->eof = false;
    return true;
}

QVariant Dataset::lookup(const QString &fields, const QVariantList &values, const QString &resultFields)
{
    d->ensureFresh();
    if (!d->active)
        return QVariant();
    Match m = search(d.get(), fields, values, {});
    if (!m.found)
        return QVariant();
    if (m.position < 0)
        d->computeRows({&m.row});
    const QStringList names = splitList(resultFields);
    QVariantList out;
    for (const QString &n : names) {
        const int i = fieldIndex(n);
        if (i >= 0 && d->blobStored.contains(i))
            d->loadBlobs(&m.row);
        out << (i >= 0 ? m.row.v[i] : QVariant());
    }
    if (out.size() == 1)
        return out.first();
    return out;
}

// ---------------------------------------------------------------------------------------------
// Dataset: editing

DbError Dataset::edit()
{
    d->ensureFresh();
    if (!d->active)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("A tabela não está aberta.")));
    if (isEditing())
        return {};
    if (d->queryMode)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("Esta consulta é somente leitura.")));
    if (d->cur < 0)
        return insert();
    DatasetRow r = d->curRow;
    bool found = false;
    DbError error;
    if (!d->rereadRow(&r, false, &found, &error) || !found) {
        if (error.ok())
            error = DbError::make(DbError::Kind::RowGone,
                                  QStringLiteral("O registro foi excluído ou alterado por outro usuário."));
        d->lastError = error;
        if (onEditError)
            onEditError(*this, error);
        d->lastError = error;
        return error;
    }
    const bool changed = [&] {
        for (int i = 0; i < d->storedCount; ++i)
            if (!identical(r.v[i], d->curRow.v[i]))
                return true;
        return false;
    }();
    if (changed) {
        d->computeRows({&r});
        d->curRow = r;
        d->updateCachedRow(d->cur, r);
        emit displayRowChanged(d->knownDisplayRow());
        for (int i = 0; i < d->fields.size(); ++i)
            emit fieldChanged(i);
    }
    d->origRow = d->curRow;
    d->modified = QVector<bool>(d->fields.size(), false);
    d->anyModified = false;
    d->state = State::Edit;
    emit stateChanged(State::Edit);
    return {};
}

static DbError startInsert(Dataset *q, DatasetPrivate *d, bool atEnd)
{
    d->ensureFresh();
    if (!d->active)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("A tabela não está aberta.")));
    if (d->queryMode)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("Esta consulta é somente leitura.")));
    if (!d->checkBrowseMode())
        return d->lastError;
    // Where the new row shows in a grid is worked out only when a grid asks (counting a large
    // table for every appended audit row would grow with the table).
    d->insertPos = -1;
    d->insertAtEnd = atEnd;
    d->rowBeforeInsert = d->curRow;
    d->pendingBeforeInsert = d->posPending;
    d->curRow = d->emptyRow();
    const QVector<QVariant> link = d->masterLinkValues();
    for (int i = 0; i < d->linkFields.size() && i < link.size(); ++i)
        d->curRow.v[d->linkFields[i]] = link[i];
    d->computeRows({&d->curRow});
    d->origRow = d->curRow;
    d->modified = QVector<bool>(d->fields.size(), false);
    d->anyModified = false;
    d->state = Dataset::State::Insert;
    d->eof = d->bof = false;
    emit q->rowsReset();
    emit q->stateChanged(Dataset::State::Insert);
    emit q->currentChanged(-1);
    if (q->afterInsert)
        q->afterInsert(*q);
    d->notifyDetails(false);
    return {};
}

DbError Dataset::insert() { return startInsert(this, d.get(), false); }
DbError Dataset::append() { return startInsert(this, d.get(), true); }

DbError Dataset::post()
{
    if (!d->active)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("A tabela não está aberta.")));
    if (!isEditing())
        return {};
    d->inputError = {};
    emit aboutToPost();
    if (!d->inputError.ok()) {
        const DbError e = d->inputError;
        d->inputError = {};
        return d->postError(e);
    }
    d->abortRequested = false;
    if (beforePost) {
        d->inBefore = true;
        beforePost(*this);
        d->inBefore = false;
    }
    if (!isEditing() || d->abortRequested)
        return d->fail(DbError::make(DbError::Kind::Cancelled, QStringLiteral("A gravação foi cancelada.")));
    const bool inserting = d->state == State::Insert;
    if (onUpdateRecord)
        onUpdateRecord(*this, inserting ? UpdateKind::Insert : UpdateKind::Modify);
    if (!isEditing())
        return d->fail(DbError::make(DbError::Kind::Cancelled, QStringLiteral("A gravação foi cancelada.")));

    // What is written: on insert every stored field with a value, on edit the changed ones.
    QVector<int> written;
    for (int i = 0; i < d->storedCount; ++i) {
        const QVariant &v = d->curRow.v[i];
        if (inserting ? (v.isValid() && !v.isNull()) : d->modified[i])
            written << i;
    }
    for (int i : written) {
        const FieldInfo &f = d->fields[i];
        if (f.type == QMetaType::QString) {
            const DbError e = checkText(f.name, f.size, d->curRow.v[i]);
            if (!e.ok())
                return d->postError(e);
        }
    }

    QSqlQuery q(d->db());
    q.setForwardOnly(true);
    DbError error;
    const int oldCur = d->cur;
    if (inserting) {
        QStringList cols, marks;
        QVariantList values;
        for (int i : written) {
            cols << quote(d->fields[i].name);
            marks << QStringLiteral("?");
            values << d->curRow.v[i];
        }
        const QString text = QStringLiteral("INSERT INTO ") + quote(d->info.name) + QStringLiteral(" (")
            + cols.join(QLatin1String(", ")) + QStringLiteral(") VALUES (") + marks.join(QLatin1String(", "))
            + QLatin1Char(')');
        if (!run(q, text, values, &error))
            return d->postError(error);
        for (int pk : d->pkFields) {
            if (d->fields[pk].autoIncrement && !d->curRow.v[pk].isValid()) {
                const QVariant id = q.lastInsertId();
                QVariant v;
                convert(id, d->fields[pk].type, &v);
                d->curRow.v[pk] = v;
            }
        }
    } else if (!written.isEmpty()) {
        QStringList sets;
        QVariantList values;
        for (int i : written) {
            sets << quote(d->fields[i].name) + QStringLiteral(" = ?");
            values << d->curRow.v[i];
        }
        const QString where = d->identityWhere(d->origRow, &values);
        const QString text = QStringLiteral("UPDATE ") + quote(d->info.name) + QStringLiteral(" SET ")
            + sets.join(QLatin1String(", ")) + QStringLiteral(" WHERE ") + where
            + (d->pkFields.isEmpty() ? QStringLiteral(" LIMIT 1") : QString());
        if (!run(q, text, values, &error))
            return d->postError(error);
        if (q.numRowsAffected() == 0)
            return d->postError(DbError::make(DbError::Kind::RowGone,
                                              QStringLiteral("O registro foi excluído por outro usuário.")));
    }

    // Written: read back what the server stored (defaults, conversions) and find the row's place.
    DatasetRow stored = d->curRow;
    bool found = false;
    DbError readError;
    d->rereadRow(&stored, false, &found, &readError);
    stored.blobsLoaded = d->blobStored.isEmpty() || inserting;
    if (!stored.blobsLoaded)
        for (int i : d->blobStored)
            if (d->modified.value(i))
                stored.blobsLoaded = true;
    const bool samePlace = !inserting && found && d->sameSortValues(stored, d->origRow);
    d->computeRows({&stored});
    d->state = State::Browse;
    d->insertPos = -1;
    d->modified = QVector<bool>(d->fields.size(), false);
    d->anyModified = false;
    d->curRow = stored;
    if (samePlace) {
        d->updateCachedRow(d->cur, stored);
        emit stateChanged(State::Browse);
        emit displayRowChanged(d->knownDisplayRow());
    } else {
        d->pages.clear();
        d->count = -1;
        d->cur = qMax(oldCur, 0);
        d->posPending = true;
        emit rowsReset();
        emit stateChanged(State::Browse);
        emit currentChanged(-1);
    }
    d->lastError = {};
    if (afterPost)
        afterPost(*this);
    d->notifyDetails(false);
    return {};
}

void Dataset::cancel()
{
    if (d->inBefore) {
        d->abortRequested = true;
        if (d->state == State::Browse)
            return;
    }
    if (!isEditing())
        return;
    const bool inserting = d->state == State::Insert;
    d->state = State::Browse;
    d->insertPos = -1;
    d->modified = QVector<bool>(d->fields.size(), false);
    d->anyModified = false;
    if (inserting) {
        // Back on the row that was current when the insertion started.
        d->curRow = d->rowBeforeInsert;
        d->posPending = d->pendingBeforeInsert;
        emit rowsReset();
    } else {
        d->curRow = d->origRow;
        emit displayRowChanged(d->knownDisplayRow());
    }
    emit stateChanged(State::Browse);
    emit currentChanged(d->knownDisplayRow());
    for (int i = 0; i < d->fields.size(); ++i)
        emit fieldChanged(i);
    if (afterCancel)
        afterCancel(*this);
    d->notifyDetails(false);
}

DbError Dataset::remove()
{
    d->ensureFresh();
    if (!d->active)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("A tabela não está aberta.")));
    if (d->queryMode)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("Esta consulta é somente leitura.")));
    if (d->state == State::Insert) {
        cancel();
        return {};
    }
    if (d->state == State::Edit)
        cancel();
    d->resolvePosition();
    if (d->cur < 0)
        return d->fail(DbError::make(DbError::Kind::NotEditable, QStringLiteral("Não há registro para excluir.")));
    d->abortRequested = false;
    if (beforeDelete) {
        d->inBefore = true;
        beforeDelete(*this);
        d->inBefore = false;
    }
    if (d->abortRequested)
        return d->fail(DbError::make(DbError::Kind::Cancelled, QStringLiteral("A exclusão foi cancelada.")));
    if (onUpdateRecord)
        onUpdateRecord(*this, UpdateKind::Delete);
    QVariantList values;
    const QString where = d->identityWhere(d->curRow, &values);
    QSqlQuery q(d->db());
    DbError error;
    if (!run(q,
             QStringLiteral("DELETE FROM ") + quote(d->info.name) + QStringLiteral(" WHERE ") + where
                 + (d->pkFields.isEmpty() ? QStringLiteral(" LIMIT 1") : QString()),
             values, &error))
        return d->fail(error);
    const int oldCur = d->cur;
    d->pages.clear();
    d->count = -1;
    d->setCurrent(qMin(oldCur, d->knownCount() - 1));
    d->eof = d->cur < 0;
    d->bof = d->cur <= 0;
    d->lastError = {};
    emit rowsReset();
    emit currentChanged(d->cur);
    if (afterDelete)
        afterDelete(*this);
    d->notifyDetails(false);
    return {};
}

DbError Dataset::applyUpdates()
{
    if (!d->active)
        return {};
    if (isEditing()) {
        const DbError e = post();
        if (!e.ok())
            return e;
    }
    return refreshRecord();
}

// ---------------------------------------------------------------------------------------------
// Dataset: fields

int Dataset::fieldCount() const { return int(d->fields.size()); }

QStringList Dataset::fieldNames() const
{
    QStringList out;
    for (const FieldInfo &f : d->fields)
        out << f.name;
    return out;
}

const FieldInfo &Dataset::fieldInfo(int index) const
{
    if (index < 0 || index >= d->fields.size())
        return noField();
    return d->fields[index];
}

int Dataset::fieldIndex(const QString &name) const { return d->byName.value(name.toLower(), -1); }

Field Dataset::fieldByName(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        qWarning("Dataset %s: unknown field %s", qPrintable(d->table.isEmpty() ? objectName() : d->table),
                 qPrintable(name));
    return Field(this, i);
}

Field Dataset::field(int index)
{
    return Field(this, index >= 0 && index < d->fields.size() ? index : -1);
}

QVariant Dataset::value(const QString &name) const
{
    d->ensureFresh();
    return d->valueOf(fieldIndex(name));
}

bool Dataset::setValue(const QString &name, const QVariant &value)
{
    d->ensureFresh();
    const int i = fieldIndex(name);
    if (i < 0) {
        d->lastError = DbError::make(DbError::Kind::NotEditable, QStringLiteral("Campo inexistente: %1").arg(name), name);
        return false;
    }
    return d->setFieldValue(i, value);
}

QVariantMap Dataset::pendingValues() const
{
    QVariantMap out;
    if (!d->active || !isEditing())
        return out;
    const bool inserting = d->state == State::Insert;
    for (int i = 0; i < d->storedCount; ++i) {
        const QVariant &v = d->curRow.v[i];
        if (inserting ? (v.isValid() && !v.isNull()) : d->modified.value(i))
            out.insert(d->fields[i].name, v);
    }
    return out;
}

DbError Dataset::restoreValues(const QVariantMap &values)
{
    if (!isEditing()) {
        if (const DbError e = edit(); !e.ok())
            return e;
    }
    const auto handlers = std::exchange(d->changeHandlers, {});
    DbError error;
    for (auto it = values.cbegin(); it != values.cend() && error.ok(); ++it) {
        const int i = fieldIndex(it.key());
        if (i < 0)
            error = DbError::make(DbError::Kind::NotEditable, QStringLiteral("Campo inexistente: %1").arg(it.key()), it.key());
        else if (!d->setFieldValue(i, it.value()))
            error = d->lastError;
    }
    d->changeHandlers = handlers;
    return error;
}

// ---------------------------------------------------------------------------------------------
// Dataset: access for models

int Dataset::displayCount() const
{
    d->ensureFresh();
    if (!d->active)
        return 0;
    return d->knownCount() + (d->state == State::Insert ? 1 : 0);
}

int Dataset::displayRow() const
{
    d->ensureFresh();
    d->resolvePosition();
    return d->state == State::Insert ? d->insertPosition() : d->cur;
}

QVariant Dataset::displayValue(int row, int fieldIndex) const
{
    d->ensureFresh();
    d->resolvePosition();
    if (!d->active || fieldIndex < 0 || fieldIndex >= d->fields.size())
        return QVariant();
    int stored = row;
    if (d->state == State::Insert) {
        d->insertPosition();
        if (row == d->insertPos)
            return d->curRow.v[fieldIndex];
        if (row > d->insertPos)
            stored = row - 1;
    } else if (d->state == State::Edit && row == d->cur) {
        return d->curRow.v[fieldIndex];
    }
    if (stored == d->cur && d->cur >= 0 && d->state != State::Insert)
        return d->valueOf(fieldIndex);
    DatasetRow *r = d->rowAt(stored);
    if (!r)
        return QVariant();
    if (!r->blobsLoaded && d->blobStored.contains(fieldIndex))
        d->loadBlobs(r);
    return r->v[fieldIndex];
}

bool Dataset::setDisplayRow(int row)
{
    d->ensureFresh();
    d->resolvePosition();
    if (!d->active)
        return false;
    if (d->state == State::Insert) {
        d->insertPosition();
        if (row == d->insertPos)
            return true;
        const int stored = row > d->insertPos ? row - 1 : row;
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

DbError Dataset::execSql(int *rowsAffected)
{
    if (rowsAffected)
        *rowsAffected = 0;
    QSqlDatabase database = d->db();
    if (!database.isOpen())
        return d->fail(DbError::make(DbError::Kind::ConnectionLost,
                                     QStringLiteral("A conexão com o banco de dados não está aberta.")));
    QVariantList values;
    const QString text = positional(d->sql, d->params, &values);
    QSqlQuery q(database);
    DbError error;
    if (!run(q, text, values, &error))
        return d->fail(error);
    if (rowsAffected)
        *rowsAffected = q.numRowsAffected();
    d->lastError = {};
    return {};
}
