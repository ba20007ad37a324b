#include "transport/voucher_slots.h"

#include "registers/statement.h"

#include "dataset/transaction.h"

using Registers::runStatement;

namespace TransportLines {

bool carryRename(QSqlDatabase db, const QString &company, const QString &oldName, const QString &newName,
                 QString *error)
{
    const Registers::Bindings values{{QStringLiteral(":novo"), newName},
                                     {QStringLiteral(":antigo"), oldName},
                                     {QStringLiteral(":empresa"), company}};
    for (int n = 1; n <= SlotCount; ++n) {
        const QString sql = QStringLiteral("UPDATE registro SET trajeto%1 = :novo "
                                           "WHERE trajeto%1 = :antigo AND empresa%1 = :empresa")
                                .arg(n);
        if (!runStatement(db, sql, values, error))
            return false;
    }
    return true;
}

bool pushFares(QSqlDatabase db, QString *error, int *statements)
{
    // One statement per slot instead of six per line. When a company lists the same line twice,
    // the row entered last gives the fare, as it would when the lines are walked in order.
    int sent = 0;
    Transaction transaction(db.connectionName());
    if (!transaction.isActive()) {
        if (error)
            *error = transaction.error().message;
        return false;
    }
    bool ok = true;
    for (int n = 1; n <= SlotCount && ok; ++n) {
        const QString sql = QStringLiteral(
                                "UPDATE registro r JOIN linhas l ON r.empresa%1 = l.Empresa AND r.trajeto%1 = l.Trajeto "
                                "SET r.vale%1 = l.Valor "
                                "WHERE l.id = (SELECT MAX(u.id) FROM linhas u "
                                "WHERE u.Empresa = l.Empresa AND u.Trajeto = l.Trajeto)")
                                .arg(n);
        ++sent;
        ok = runStatement(db, sql, {}, error);
    }
    if (statements)
        *statements = sent;
    if (!ok) {
        transaction.rollback();
        return false;
    }
    const DbError committed = transaction.commit();
    if (!committed.ok() && error)
        *error = committed.message;
    return committed.ok();
}

} // namespace TransportLines
