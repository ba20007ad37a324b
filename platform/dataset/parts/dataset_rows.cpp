#include "platform/dataset/dataset.h"

#include "platform/dataset/parts/dataset_private.h"
#include "platform/dataset/statements/sql_literal.h"
#include "platform/dataset/statements/statement.h"

#include <QSqlQuery>

#include <algorithm>
#include <utility>

using namespace DatasetSql;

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

QString DatasetPrivate::baseWhere(QVariantList *values) const
{
    QStringList conds;
    if (!filterCond.trimmed().isEmpty())
        conds << QLatin1Char('(') + positional(filterCond, filterValues, values) + QLatin1Char(')');
    links.appendConditions(&conds, values);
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

void DatasetPrivate::readRow(const Statement &q, DatasetRow *row) const
{
    row->v.resize(fields.size());
    for (int c = 0; c < plainStored.size(); ++c)
        row->v[plainStored[c]] = q.value(c);
    row->blobsLoaded = blobStored.isEmpty();
}

bool DatasetPrivate::fetchPage(int page)
{
    if (queryMode)
        return pages.count(page) > 0;
    if (links.matchesNothing()) {
        // A detail without a master row: no rows, and no statement to learn it.
        DatasetPage p;
        p.calculated = true;
        pages[page] = p;
        if (page == 0)
            count = 0;
        return true;
    }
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
    readSinceStale = true;
    DatasetPage p;
    Together together = Together::NotTried;
    if (page == 0 && byOffset && !reversed)
        together = takePrefetched(sqlText, all, &p.rows) ? Together::Read : readWithSiblings(sqlText, all, &p.rows);
    if (together == Together::Failed)
        return false;
    if (together == Together::NotTried) {
        Statement q(sqlText, connection);
        if (const DbError error = q.execPositional(all); !error.ok()) {
            lastError = error;
            return false;
        }
        while (q.next()) {
            DatasetRow r;
            readRow(q, &r);
            p.rows.append(std::move(r));
        }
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

QString DatasetPrivate::firstPageSql(QVariantList *values) const
{
    const QString sqlText = QStringLiteral("SELECT ") + selectList() + fromWhere(QString(), values) + orderBy(false)
        + QStringLiteral(" LIMIT ? OFFSET ?");
    *values << qlonglong(pageSize) << qlonglong(0);
    return sqlText;
}

bool DatasetPrivate::takePrefetched(const QString &sql, const QVariantList &values, QVector<DatasetRow> *rows)
{
    std::optional<Prefetched> p = std::exchange(prefetched, std::nullopt);
    if (!p || p->writes != writeCount() || p->sql != sql || p->values != values)
        return false;
    *rows = std::move(p->rows);
    return true;
}

DatasetPrivate::Together DatasetPrivate::readWithSiblings(const QString &sql, const QVariantList &values,
                                                          QVector<DatasetRow> *rows)
{
    Dataset *master = links.master();
    QSqlDatabase database = db();
    if (!master || !database.isOpen())
        return Together::NotTried;
    LiteralCache literals;
    QStringList texts(QString{});
    if (!withLiterals(*database.driver(), sql, values, &texts[0], &literals))
        return Together::NotTried;
    QList<DatasetPrivate *> siblings;
    QList<Prefetched> reads;
    for (const QPointer<Dataset> &other : master->d->links.details()) {
        DatasetPrivate *sd = other ? other->d.get() : nullptr;
        if (!sd || sd == this || !sd->active || sd->queryMode || sd->connection != connection || sd->stale != Stale::First
            || !sd->readBeforeStale || sd->edit.state != Dataset::State::Browse)
            continue;
        // Its link values as its own re-read will take them, from the same master row.
        sd->links.load();
        if (sd->links.matchesNothing())
            continue;
        Prefetched read;
        read.sql = sd->firstPageSql(&read.values);
        QString text;
        if (!withLiterals(*database.driver(), read.sql, read.values, &text, &literals))
            continue;
        texts << text;
        siblings << sd;
        reads << std::move(read);
        // Read ahead once: a sibling that does not ask for its rows before the master moves on
        // (a loop over the master's rows) is not read ahead again until it reads rows itself.
        sd->readBeforeStale = false;
    }
    if (siblings.isEmpty())
        return Together::NotTried;
    for (int i = 1; i < texts.size(); ++i)
        countStatement();
    QSqlQuery q(database);
    q.setForwardOnly(true);
    DbError error;
    if (!run(q, texts.join(QStringLiteral(";\n")), {}, &error)) {
        lastError = error;
        return Together::Failed;
    }
    const auto readRows = [&q](const DatasetPrivate *d, QVector<DatasetRow> *out) {
        while (q.next()) {
            DatasetRow r;
            r.v.resize(d->fields.size());
            for (int c = 0; c < d->plainStored.size(); ++c)
                r.v[d->plainStored[c]] = normalize(q.value(c));
            r.blobsLoaded = d->blobStored.isEmpty();
            out->append(std::move(r));
        }
    };
    readRows(this, rows);
    const quint64 writes = writeCount();
    // A sibling whose statement the server refused reads its page itself, and meets the refusal.
    for (int i = 0; i < siblings.size() && q.nextResult(); ++i) {
        reads[i].writes = writes;
        readRows(siblings[i], &reads[i].rows);
        siblings[i]->prefetched = std::move(reads[i]);
    }
    return Together::Read;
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

void DatasetPrivate::dropPages()
{
    pages.clear();
    placePending = false;
}

bool DatasetPrivate::otherRowsRead(bool inserting) const
{
    if (stale != Stale::No)
        return false; // rows of a transaction undone since may be among them
    qsizetype cached = 0;
    for (const auto &[page, rows] : pages)
        cached += rows.rows.size();
    // The posted row stands at most once among them; a new one not at all.
    const qsizetype others = inserting ? 1 : 2;
    return cached >= others || count >= others;
}

void DatasetPrivate::placePostedRow(int newPos, bool inSet)
{
    if (!placePending)
        return;
    placePending = false;
    // The typing of a row in edit or insert is no row of the set: what the pages hold is read again.
    if (edit.state != Dataset::State::Browse) {
        pages.clear();
        return;
    }
    const int from = placeFrom;
    // Where the row at `i` in the new order stood in the kept pages; -1 for the posted row itself.
    const auto source = [&](int i) {
        if (inSet && i == newPos)
            return -1;
        const int among = inSet && i > newPos ? i - 1 : i; // among the other rows
        return from >= 0 && among >= from ? among + 1 : among;
    };
    std::map<int, DatasetPage> placed;
    for (const auto &[page, old] : pages) {
        DatasetPage p;
        p.calculated = true;
        p.lastUse = old.lastUse;
        bool complete = true;
        for (int i = page * pageSize; i < (page + 1) * pageSize; ++i) {
            const int j = source(i);
            if (j < 0) {
                p.rows.append(curRow);
                continue;
            }
            const auto it = pages.find(j / pageSize);
            if (it == pages.end()) {
                complete = false;
                break;
            }
            if (j % pageSize >= it->second.rows.size())
                break; // a short page is the last one: the rows end there
            // Rows share their values: placing one copies no value.
            p.rows.append(it->second.rows.at(j % pageSize));
            p.calculated = p.calculated && it->second.calculated;
        }
        if (complete)
            placed.emplace(page, std::move(p));
    }
    pages = std::move(placed);
    if (count < 0 && placeCount >= 0)
        count = placeCount - (from >= 0 ? 1 : 0) + (inSet ? 1 : 0);
}

DatasetRow *DatasetPrivate::rowAt(int pos)
{
    if (!active || pos < 0)
        return nullptr;
    // A row asked for by its position before the posted row's place is known: the kept pages
    // may not hold it there.
    if (placePending)
        dropPages();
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
    if (links.matchesNothing()) {
        count = 0;
        return 0;
    }
    QVariantList values;
    Statement q(QStringLiteral("SELECT COUNT(*)") + fromWhere(QString(), &values), connection);
    if (const DbError error = q.execPositional(values); !error.ok() || !q.next()) {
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
    Statement q(QStringLiteral("SELECT (") + beforeSql + QStringLiteral("), (") + existsSql + QLatin1Char(')'), connection);
    if (const DbError error = q.execPositional(baseValues + baseValues2); !error.ok() || !q.next()) {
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
    Statement q(QStringLiteral("SELECT ") + cols.join(QLatin1String(", ")) + QStringLiteral(" FROM ") + quote(info.name)
                    + QStringLiteral(" WHERE ") + where + QStringLiteral(" LIMIT 1"),
                connection);
    if (*error = q.execPositional(values); !error->ok())
        return false;
    if (!q.next())
        return true;
    *found = true;
    for (int c = 0; c < idx.size(); ++c)
        row->v[idx[c]] = q.value(c);
    if (withBlobs)
        row->blobsLoaded = true;
    return true;
}

void DatasetPrivate::loadBlobs(DatasetRow *row)
{
    if (row->blobsLoaded || blobStored.isEmpty() || queryMode)
        return;
    QStringList cols;
    for (int i : blobStored)
        cols << quote(fields[i].name);
    QVariantList values;
    const QString where = identityWhere(*row, &values);
    Statement q(QStringLiteral("SELECT ") + cols.join(QLatin1String(", ")) + QStringLiteral(" FROM ") + quote(info.name)
                    + QStringLiteral(" WHERE ") + where + QStringLiteral(" LIMIT 1"),
                connection);
    if (const DbError error = q.execPositional(values); !error.ok()) {
        lastError = error; // not marked loaded: the next read asks again
        return;
    }
    row->blobsLoaded = true;
    if (!q.next())
        return;
    for (int c = 0; c < blobStored.size(); ++c)
        row->v[blobStored[c]] = q.value(c);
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
