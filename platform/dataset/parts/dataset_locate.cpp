#include "platform/dataset/dataset.h"

#include "platform/dataset/parts/dataset_private.h"

#include "platform/base/cp1252.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/text/like_pattern.h"

using namespace DatasetSql;
using namespace DatasetInternal;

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
            if (!sameValue(r.v.at(idx[k]), values[k], ci, partial && d->fields[idx[k]].type == QMetaType::QString))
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
        // No stored text holds a character outside the columns' character set.
        if (v.typeId() == QMetaType::QString && firstNonCp1252(v.toString()) >= 0)
            return m;
        QString col = quote(f.name);
        // The collation compares most letters without their case, not these: compared in
        // capitals on both sides (only then, so that a key's index still serves the others).
        if (ci && v.typeId() == QMetaType::QString && Cp1252::hasUnfoldedLetter(v.toString())) {
            col = Cp1252::upperSql(col);
            v = Cp1252::upper(v.toString());
        }
        if (!v.isValid()) {
            if (!partial)
                conds << col + QStringLiteral(" IS NULL");
        } else if (partial && f.type == QMetaType::QString) {
            conds << col + QStringLiteral(" LIKE ?");
            condValues << LikePattern::startingWith(v.toString());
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
        Statement q(QStringLiteral("SELECT ") + d->selectList() + from + d->orderBy(false) + QStringLiteral(" LIMIT ?"),
                    d->connection);
        if (const DbError error = q.execPositional(base << chunk); !error.ok()) {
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

// Whether two rows of the set hold the same stored values (pictures aside).
static bool sameStored(const DatasetPrivate &d, const DatasetRow &a, const DatasetRow &b)
{
    for (int i = 0; i < d.storedCount; ++i)
        if (!d.blobStored.contains(i) && !identical(a.v.value(i), b.v.value(i)))
            return false;
    return true;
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
        // The server found the row and told its place among the rows as they are now; the pages
        // at hand may be older (another clerk added or removed rows before it since they were
        // read), and that place in them holds another row. They are read again, so the cursor
        // stands on the row found, never on the one that took its place.
        const DatasetRow *there = d->rowAt(pos);
        if (!there || !sameStored(*d, *there, m.row)) {
            d->markStale(DatasetPrivate::Stale::KeepRow);
            d->ensureFresh();
            there = d->rowAt(pos);
            if (!there || !sameStored(*d, *there, m.row))
                return false;
        }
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
