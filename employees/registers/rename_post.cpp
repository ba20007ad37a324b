#include "employees/registers/rename_post.h"

#include "core/data/data_module.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/transaction.h"

#include <QSqlDatabase>
#include <QVariantMap>

namespace Registers {

DbError postCarryingRename(Dataset &dataset, const QString &keyField, const QString &oldName,
                           const CarryRename &carry, QWidget *parent)
{
    const QString newName = dataset.value(keyField).toString();
    QVariantMap typed;
    for (const QString &name : dataset.fieldNames()) {
        const FieldInfo &info = dataset.fieldInfo(dataset.fieldIndex(name));
        if (info.kind == FieldKind::Stored && !info.readOnly && !info.autoIncrement)
            typed.insert(name, dataset.value(name));
    }

    Transaction transaction(dataset.connectionName());
    if (!transaction.isActive()) {
        Dialogs::error(transaction.error().message, parent);
        return transaction.error();
    }
    const DbError posted = DM().grava(dataset, parent);
    if (!posted.ok()) {
        // Nothing was written: the refused row keeps what was typed (or the data module moved
        // to the row that already has that name).
        transaction.commit();
        return posted;
    }
    if (oldName.isEmpty() || !carry)
        return transaction.commit();

    DbError carried = carry(oldName, newName);
    if (carried.ok())
        carried = transaction.commit();
    if (carried.ok())
        return carried;

    (void)transaction.rollback(); // the carry's refusal is the error told
    // Back on the row as the database still has it, with the typing put back for another try.
    (void)dataset.refresh(); // the carry's refusal is the error told; locate() below finds the row or not
    if (dataset.locate(keyField, oldName)) {
        for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
            if (dataset.value(it.key()) != it.value())
                dataset.setValue(it.key(), it.value());
        }
    }
    const DbError shown = DbError::make(carried.kind == DbError::Kind::None ? DbError::Kind::Database : carried.kind,
                                        QStringLiteral("Alteração não gravada: %1").arg(carried.message));
    Dialogs::error(shown.message, parent);
    return shown;
}

CarryRename carryOn(const Dataset &dataset,
                    std::function<bool(QSqlDatabase, const QString &, const QString &, QString *)> routine)
{
    const QString connection = dataset.connectionName();
    return [connection, routine](const QString &oldName, const QString &newName) {
        QString why;
        if (routine(QSqlDatabase::database(connection), oldName, newName, &why))
            return DbError::success();
        return DbError::make(DbError::Kind::Database, why);
    };
}

} // namespace Registers
