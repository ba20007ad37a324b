/*
 * Keeps detail datasets on the rows that belong to their master's current row. setMaster() enters
 * the detail in the master's list, resolveFields() turns the link names into field indexes, and
 * load() or loadAsStands() records the master's values, from which appendConditions() builds the
 * restriction for reading. After a change in the master, notifyDetails() compares those recorded
 * values with the present ones and marks the details that differ as stale. Link fields, link
 * values and master keys are paired by position, so their order must stay the same throughout.
 */
#include "platform/dataset/parts/dataset_links.h"

#include "platform/dataset/parts/dataset_private.h"

using namespace DatasetSql;
using namespace DatasetInternal;

void DatasetLinks::setMaster(Dataset *self, Dataset *master, const QString &detailFields, const QString &masterFields)
{
    // Leaving the old master first keeps the detail in one list at a time, and in it only once
    // when the same master is set again.
    if (m_master)
        m_master->d->links.m_details.removeAll(QPointer<Dataset>(self));
    m_master = master;
    m_detailFields = splitList(detailFields);
    m_masterKeys.clear();
    for (const QString &f : splitList(masterFields))
        m_masterKeys << f.toLower();
    if (master)
        master->d->links.m_details.append(QPointer<Dataset>(self));
}

void DatasetLinks::leaveMaster(Dataset *self)
{
    if (m_master)
        m_master->d->links.m_details.removeAll(QPointer<Dataset>(self));
}

void DatasetLinks::reset()
{
    m_linkFields.clear();
    m_linkValues.clear();
    m_linkEmpty = false;
}

DbError DatasetLinks::resolveFields()
{
    m_linkFields.clear();
    for (const QString &l : m_detailFields) {
        const int i = d.byName.value(l.toLower(), -1);
        if (i < 0)
            return DbError::make(DbError::Kind::Database,
                                 QStringLiteral("Campo de ligação desconhecido na tabela \"%1\": %2").arg(d.table, l));
        m_linkFields << i;
    }
    return {};
}

QVector<QVariant> DatasetLinks::masterValues(bool fresh) const
{
    QVector<QVariant> out;
    Dataset *m = m_master;
    if (!m || !m->d->active)
        return out;
    if (fresh)
        m->d->ensureFresh();
    // A row being inserted counts as current even without a position, so the details follow the
    // values in it.
    const bool hasRow = m->d->cur >= 0 || m->d->edit.state == Dataset::State::Insert;
    if (!hasRow)
        return out;
    out.reserve(m_masterKeys.size());
    for (const QString &key : m_masterKeys) {
        const int i = m->d->byName.value(key, -1);
        // An unknown key still takes its place as an invalid value. This keeps the pairs aligned,
        // and matchesNothing() then reports that no row can match.
        out << (i >= 0 ? m->d->curRow.v.value(i) : QVariant());
    }
    return out;
}

void DatasetLinks::load()
{
    if (m_detailFields.isEmpty())
        return;
    m_linkValues = masterValues();
    // An empty list means the master has no current row; a null link value is a different case and
    // stays in the list.
    m_linkEmpty = m_linkValues.isEmpty();
}

void DatasetLinks::loadAsStands()
{
    if (m_detailFields.isEmpty())
        return;
    m_linkValues = masterValues(false);
    m_linkEmpty = m_linkValues.isEmpty();
}

bool DatasetLinks::matchesNothing() const
{
    if (m_linkFields.isEmpty())
        return false;
    if (m_linkEmpty)
        return true;
    // In SQL a comparison with NULL is never true, so one null among the link values is enough to
    // rule out every row.
    for (const QVariant &v : m_linkValues)
        if (!v.isValid() || v.isNull())
            return true;
    return false;
}

void DatasetLinks::appendConditions(QStringList *conds, QVariantList *values) const
{
    if (m_linkFields.isEmpty())
        return;
    // Leaving the condition out would select the rows of all masters; this one is valid SQL that
    // selects none.
    if (m_linkEmpty) {
        *conds << QStringLiteral("0 = 1");
        return;
    }
    for (int i = 0; i < m_linkFields.size(); ++i) {
        const QVariant &v = m_linkValues.value(i);
        if (!v.isValid() || v.isNull()) {
            *conds << QStringLiteral("0 = 1");
        } else {
            *conds << quote(d.fields[m_linkFields[i]].name) + QStringLiteral(" = ?");
            // Values go in the order of their question marks. A null link writes "0 = 1" instead
            // and adds no value, so the two counts stay equal.
            values->append(v);
        }
    }
}

void DatasetLinks::fillNewRow(DatasetRow *row) const
{
    // The master is asked again instead of using m_linkValues, so the new row gets its present
    // values. Without a master row the list is empty and the link columns are left alone.
    const QVector<QVariant> link = masterValues();
    for (int i = 0; i < m_linkFields.size() && i < link.size(); ++i)
        row->v[m_linkFields[i]] = link[i];
}

QString DatasetLinks::masterExistsCondition(QVariantList *values) const
{
    const Dataset *m = m_master;
    // A master still being inserted has no stored row to check against.
    if (!m || m_linkFields.isEmpty() || !m->d->active || m->d->queryMode || m->d->edit.state == Dataset::State::Insert)
        return {};
    QStringList conds;
    QVariantList linkValues;
    for (int i = 0; i < m_linkFields.size(); ++i) {
        const QVariant &v = d.curRow.v.at(m_linkFields[i]);
        const int mi = m->d->byName.value(m_masterKeys.value(i), -1);
        // One null link value, or a master field that is not a stored column, drops the whole
        // check: with two link fields and one null, no condition is returned.
        if (!v.isValid() || v.isNull() || mi < 0 || mi >= m->d->storedCount)
            return {};
        conds << quote(m->d->fields[mi].name) + QStringLiteral(" = ?");
        linkValues << v;
    }
    // Appended only once every pair has passed, so an early return leaves the caller's list as it
    // was.
    values->append(linkValues);
    return QStringLiteral(" FROM ") + quote(m->d->info.name) + QStringLiteral(" WHERE ") + conds.join(QLatin1String(" AND "))
        + QStringLiteral(" LIMIT 1");
}

void DatasetLinks::notifyDetails(bool force)
{
    for (const QPointer<Dataset> &det : m_details) {
        // The pointer turns null when a detail is destroyed, and a closed detail has no rows to
        // read again.
        if (!det || !det->d->active)
            continue;
        DatasetPrivate *dd = det->d.get();
        const QVector<QVariant> now = dd->links.masterValues();
        // The sizes are compared first, which keeps the loop below inside m_linkValues.
        bool same = !force && now.size() == dd->links.m_linkValues.size() && (now.isEmpty() == dd->links.m_linkEmpty);
        for (int i = 0; same && i < now.size(); ++i)
            same = identical(now[i], dd->links.m_linkValues[i]);
        if (same)
            continue;
        if (dd->edit.state == Dataset::State::Edit || dd->edit.state == Dataset::State::Insert) {
            // A pending row nobody typed in is dropped instead of being stored; a modified one is
            // posted before its link changes.
            if (!dd->edit.anyModified()) {
                det->cancel();
            } else if (const DbError e = det->post(); !e.ok()) {
                // Movements post their details first (checkBrowseMode); this is a change of the
                // link that did not move the cursor. The typing stays in the detail under the
                // link it was typed for, and this dataset's caller learns why.
                d.lastError = e;
                // Skipping the stale mark keeps the refused row in place, while the remaining
                // details are still handled.
                continue;
            }
        }
        // With force the link may be unchanged, so the detail tries to stay on its row. Otherwise
        // its rows belong to another master row and it starts at the first.
        dd->markStale(force ? DatasetPrivate::Stale::KeepRow : DatasetPrivate::Stale::First);
    }
}

// ---------------------------------------------------------------------------------------------
// Dataset: links

void Dataset::setMaster(Dataset *master, const QString &detailFields, const QString &masterFields)
{
    d->links.setMaster(this, master, detailFields, masterFields);
}

Dataset *Dataset::master() const { return d->links.master(); }
