#include "platform/dataset/dataset.h"

#include "platform/dataset/parts/dataset_private.h"

#include "platform/dataset/statements/statement.h"

#include <cmath>

using namespace DatasetSql;
using namespace DatasetInternal;

// ---------------------------------------------------------------------------------------------
// DatasetPrivate: lookup and calculated fields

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
                else if (v.metaType().id() == QMetaType::Double && std::abs(v.toDouble()) < 9e18
                         && v.toDouble() == double(qlonglong(v.toDouble())))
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
                const QVariant &v = r->v.at(i);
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
            Statement q(QStringLiteral("SELECT ") + resultCols.join(QLatin1String(", ")) + QStringLiteral(" FROM ")
                            + quote(head.table) + QStringLiteral(" WHERE ") + lhs + QStringLiteral(" IN (")
                            + tuples.join(QLatin1String(", ")) + QLatin1Char(')'),
                        connection);
            if (const DbError error = q.execPositional(values); !error.ok()) {
                // The rows keep empty lookups; the operation that fetched them reports why.
                lastError = error;
                break;
            }
            while (q.next()) {
                QVector<QVariant> kv;
                for (int i = 0; i < head.lookupKeys.size(); ++i)
                    kv << q.value(i);
                const QString kt = keyText(kv);
                if (found.contains(kt))
                    continue;
                QVector<QVariant> res;
                for (int h = 0; h < group.size(); ++h)
                    res << q.value(int(head.lookupKeys.size()) + h);
                found.insert(kt, res);
            }
        }
        for (DatasetRow *r : rows) {
            QVector<QVariant> kv;
            for (int i : keyIdx)
                kv << r->v.at(i);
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

// ---------------------------------------------------------------------------------------------
// Dataset: lookup and calculated fields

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
