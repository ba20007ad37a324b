/*
 * Gives the main window's commands a narrow view of the current record in the data module's
 * TblRegistro. Each method fetches the table anew through registro(), so the object holds no state
 * and keeps working when the data module is created, closed or reopened between calls.
 */
#include "core/shell/employee_row.h"

#include "core/data/data_module.h"
#include "platform/dataset/parts/gone_row.h"

namespace {
Dataset *registro()
{
    // Null stands for no data module, no table or a closed table, and the methods below test for
    // it.
    return hasDM() && DM().TblRegistro && DM().TblRegistro->isOpen() ? DM().TblRegistro : nullptr;
}
} // namespace

bool DataModuleEmployeeRow::hasRow() const
{
    Dataset *ds = registro();
    // A row still being inserted does not count yet, because it is not stored.
    return ds && !ds->isEmpty() && ds->state() != Dataset::State::Insert;
}

bool DataModuleEmployeeRow::post(QString *why)
{
    Dataset *ds = registro();
    if (!ds || !ds->isEditing())
        return true;
    const DbError e = ds->post();
    // A duplicate key that the data module answered itself (its message shown, the row that holds
    // the key shown) leaves nothing pending.
    if (e.ok() || !ds->isEditing())
        return true;
    // The reason is optional: a caller that passes null gets just the false.
    if (why)
        *why = e.message;
    return false;
}

bool DataModuleEmployeeRow::answerGone(const QString &why, QWidget *parent)
{
    Dataset *ds = registro();
    // Without a deleted row pending nothing is asked, and the caller has to report the refusal
    // itself.
    if (!ds || !GoneRow::pending(*ds))
        return false;
    GoneRow::askToDiscard(*ds, why, parent);
    return true;
}

void DataModuleEmployeeRow::cancel()
{
    if (Dataset *ds = registro())
        ds->cancel();
}

QString DataModuleEmployeeRow::numero() const
{
    Dataset *ds = registro();
    return ds ? ds->value(QStringLiteral("numero")).toString() : QString();
}

QString DataModuleEmployeeRow::empresa() const
{
    Dataset *ds = registro();
    return ds ? ds->value(QStringLiteral("Empresa")).toString() : QString();
}

QString DataModuleEmployeeRow::funcionario() const
{
    Dataset *ds = registro();
    return ds ? ds->value(QStringLiteral("funcionario")).toString() : QString();
}
