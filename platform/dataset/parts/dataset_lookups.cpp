/*
 * Fills the lookup and calculated fields of rows already read. computeRows() runs the lookups
 * first, because the handlers for calculated fields may read them, then calls the row handler and
 * after it the batch handler. Lookups with the same table and keys are answered by one query over
 * the distinct keys of the rows. For a single row that query may be left with the connection's
 * HeldWrites to go out with a later statement; lookupsHeld records this, and takeHeldLookups() has
 * to run while the rows still exist, because the held read keeps pointers to them.
 */
#include "platform/dataset/dataset.h"

#include "platform/dataset/parts/dataset_private.h"

#include "platform/dataset/statements/held_writes.h"
#include "platform/dataset/statements/sql_literal.h"
#include "platform/dataset/statements/statement.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <cmath>

using namespace DatasetSql;
using namespace DatasetInternal;

// ---------------------------------------------------------------------------------------------
// DatasetPrivate: lookup and calculated fields

void DatasetPrivate::computeLookups(const QVector<DatasetRow *> &rows, int onlyKeyField)
{
    // Lookups on the same table and keys share one statement. The lookups of one row may wait
    // for the statement that follows (see below); whoever computes them takes them afterwards.
    const bool deferred = rows.size() == 1;
    // Marks the definitions already placed in a group, so each is queried once, with the first
    // definition that shares its table and keys.
    QVector<bool> done(lookupDefs.size(), false);
    for (int g = 0; g < lookupDefs.size(); ++g) {
        if (done[g])
            continue;
        const LookupDef &head = lookupDefs[g];
        QVector<int> group;
        for (int h = g; h < lookupDefs.size(); ++h) {
            const LookupDef &o = lookupDefs[h];
            // The key lists are compared in order and without case: keys A, B and keys B, A form
            // two groups, hence two queries.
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
        // When just one field has changed, lookups that do not depend on it keep their values and
        // cost no query.
        if (onlyKeyField >= 0 && !keyIdx.contains(onlyKeyField))
            continue;
        // Emptied before the search, so a row with a null key or no match does not keep the result
        // of its previous key.
        for (DatasetRow *r : rows)
            for (int h : group)
                r->v[lookupFieldIndex[h]] = QVariant();

        // Row and server may give the same key in different types, so keys are compared as text:
        // an integer 7 and a Double 7.0 both become "7". The 9e18 limit keeps the cast within
        // qlonglong, whose maximum is about 9.22e18.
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
                // Ending each part with a separator keeps composite keys apart: "ab", "c" and "a",
                // "bc" would otherwise both read "abc".
                s += QChar(0x1f);
            }
            return s;
        };
        // Rows with equal keys share one entry, so a hundred rows pointing at the same record ask
        // for it once.
        QHash<QString, QVector<QVariant>> wanted; // key text -> key values
        for (DatasetRow *r : rows) {
            QVector<QVariant> kv;
            bool ok = true;
            for (int i : keyIdx) {
                const QVariant &v = r->v.at(i);
                // A key with any null part can match nothing and is not asked for; the row's
                // lookups stay empty.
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
        // The first answer for each key, from a statement's rows (`next`, and `at` a column), and
        // the answers written into the rows: by value, as a held read is taken later.
        const int keyCount = int(head.lookupKeys.size());
        const int resultCount = int(group.size());
        QVector<int> targetFields;
        for (int h : group)
            targetFields << lookupFieldIndex[h];
        // Columns are read in the order of resultCols, keys first. With two keys and three
        // lookups, columns 0 and 1 form the key and 2 to 4 are the results.
        const auto collect = [keyCount, resultCount, keyText](auto next, auto at, QHash<QString, QVector<QVariant>> &into) {
            while (next()) {
                QVector<QVariant> kv;
                for (int i = 0; i < keyCount; ++i)
                    kv << at(i);
                const QString kt = keyText(kv);
                if (into.contains(kt))
                    continue;
                QVector<QVariant> res;
                for (int h = 0; h < resultCount; ++h)
                    res << at(keyCount + h);
                into.insert(kt, res);
            }
        };
        // The key is taken from the row again at this point, so an answer that comes later goes in
        // only if the row still has the key it was asked for. Results follow the order of the
        // group, as targetFields does.
        const auto fill = [keyIdx, targetFields, keyText](const QVector<DatasetRow *> &targets,
                                                          const QHash<QString, QVector<QVariant>> &answers) {
            for (DatasetRow *r : targets) {
                QVector<QVariant> kv;
                for (int i : keyIdx)
                    kv << r->v.at(i);
                auto it = answers.constFind(keyText(kv));
                if (it == answers.constEnd())
                    continue;
                for (int h = 0; h < targetFields.size(); ++h)
                    r->v[targetFields[h]] = it.value()[h];
            }
        };
        const QList<QVector<QVariant>> keys = wanted.values();
        // Limits the number of keys in one statement: 1200 distinct keys are read in three, of
        // 500, 500 and 200.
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
                // A single key gives "k IN (?, ?)", while two keys give "(a,b) IN ((?,?), (?,?))".
                // The values were added in the same order as the marks.
                tuples << (marks.size() == 1 ? marks.first() : QLatin1Char('(') + marks.join(',') + QLatin1Char(')'));
            }
            QStringList lk;
            for (const QString &k : head.lookupKeys)
                lk << quote(k);
            const QString lhs = lk.size() == 1 ? lk.first() : QLatin1Char('(') + lk.join(',') + QLatin1Char(')');
            const QString sql = QStringLiteral("SELECT ") + resultCols.join(QLatin1String(", ")) + QStringLiteral(" FROM ")
                + quote(head.table) + QStringLiteral(" WHERE ") + lhs + QStringLiteral(" IN (")
                + tuples.join(QLatin1String(", ")) + QLatin1Char(')');
            // One row (a typed value changed it, or it was read again) while its connection
            // holds writes: the read travels with the next statement (the calculated fields'
            // read) and is taken before the computing of the row ends.
            if (deferred && keys.size() <= chunk) {
                HeldWrites *held = HeldWrites::on(connection);
                // The false argument keeps this call from opening the connection; a closed one
                // fails the isOpen() test and the ordinary statement below is used.
                const QSqlDatabase db = QSqlDatabase::database(connection, false);
                QString literal;
                // A held read is kept as finished text, so its values must be written into the
                // SQL. If that fails, or the held writes already have an error, the read is done
                // at once.
                if (held && held->error().ok() && db.isOpen() && DatasetSql::withLiterals(*db.driver(), sql, values, &literal)) {
                    // The copy of rows holds pointers, not the rows themselves, so they must
                    // neither move nor be destroyed until the answer has been taken.
                    held->holdRead(literal, [collect, fill, targets = rows](QSqlQuery &q) {
                        QHash<QString, QVector<QVariant>> answers;
                        collect([&q] { return q.next(); },
                                [&q](int column) {
                                    const QVariant v = q.value(column);
                                    // A NULL result becomes an invalid value, the same as a lookup
                                    // that found nothing.
                                    return v.isNull() ? QVariant() : v;
                                },
                                answers);
                        fill(targets, answers);
                    });
                    // Tells CalcRow::value() that a lookup field read now is not filled yet and
                    // must be fetched first.
                    lookupsHeld = true;
                    break; // nothing found yet: the rows are filled when the answer comes
                }
            }
            Statement q(sql, connection);
            if (const DbError error = q.execPositional(values); !error.ok()) {
                // The rows keep empty lookups; the operation that fetched them reports why.
                lastError = error;
                // Leaves only this group's remaining chunks: answers from earlier chunks are still
                // filled in below, and the next group is still tried.
                break;
            }
            collect([&q] { return q.next(); }, [&q](int column) { return q.value(column); }, found);
        }
        fill(rows, found);
    }
}

void DatasetPrivate::takeHeldLookups()
{
    if (!lookupsHeld)
        return;
    // Cleared before sending, so a nested call made while the answers are coming in returns at
    // once.
    lookupsHeld = false;
    if (HeldWrites *held = HeldWrites::on(connection))
        held->sendReads();
}

void DatasetPrivate::computeRows(const QVector<DatasetRow *> &rows)
{
    // A handler may move or search this same dataset and so end up here again. The nested call
    // computes nothing, which stops endless recursion, and the rows it was given keep their lookup
    // and calculated fields as they were.
    if (rows.isEmpty() || calcDepth > 0)
        return;
    ++calcDepth;
    if (!lookupDefs.isEmpty())
        computeLookups(rows);
    if (!calcDefs.isEmpty()) {
        // Calculated fields are the last ones in the list: with ten fields and three of them
        // calculated, 7 to 9 are emptied. A field the handler does not set therefore stays empty.
        for (DatasetRow *r : rows)
            for (int i = int(fields.size()) - int(calcDefs.size()); i < fields.size(); ++i)
                r->v[i] = QVariant();
        if (q->onCalcFields) {
            for (DatasetRow *r : rows) {
                CalcRow row(q, &r->v);
                q->onCalcFields(row);
            }
        }
        // Both handlers may be set. The batch one runs second, sees what the row handler wrote and
        // can overwrite it. Its CalcRow entries point into the rows, so they are good only during
        // the call.
        if (q->onCalcFieldsBatch) {
            CalcBatch batch;
            batch.m_rows.reserve(rows.size());
            for (DatasetRow *r : rows)
                batch.m_rows.push_back(CalcRow(q, &r->v));
            q->onCalcFieldsBatch(*q, batch);
        }
    }
    // Done before returning because the held read points at these rows, which the caller may
    // discard afterwards, as Dataset::lookup() does with its local one.
    takeHeldLookups(); // when no statement of the calculated fields took it along
    --calcDepth;
}

// ---------------------------------------------------------------------------------------------
// Dataset: lookup and calculated fields

void Dataset::addLookupField(const QString &name, const QString &keyFields, const QString &lookupTable,
                             const QString &lookupKeyColumns, const QString &resultColumn, QMetaType::Type type,
                             int size)
{
    // Only records the definition. Key field n is compared with lookup column n, so both lists
    // need the same length and order: fields A, B with columns X, Y look for X = A and Y = B.
    d->lookupDefs.append({name, splitList(keyFields), lookupTable, splitList(lookupKeyColumns), resultColumn, type, size});
}

void Dataset::addCalculatedField(const QString &name, QMetaType::Type type, int size)
{
    // computeRows() finds the calculated fields by counting these definitions back from the end of
    // the field list, so the list must hold one field for each of them.
    d->calcDefs.append({name, type, size});
}
