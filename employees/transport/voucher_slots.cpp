#include "employees/transport/voucher_slots.h"

#include "employees/registers/run_statement.h"

#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/transaction.h"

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

namespace {

bool pushFaresOnce(QSqlDatabase db, QString *error, int *statements);

} // namespace

// Fares only, from the lines as stored: while another clerk holds employees' rows it is waited
// for closed and run again whole.
bool pushFares(QSqlDatabase db, QString *error, int *statements)
{
    QString why;
    const DbError e = RowWait::again(db.connectionName(), [&] {
        why.clear();
        return pushFaresOnce(db, &why, statements) ? DbError::success()
                                                  : DbError::make(DbError::Kind::Database, why);
    });
    if (!e.ok() && error)
        *error = e.message;
    return e.ok();
}

namespace {

bool pushFaresOnce(QSqlDatabase db, QString *error, int *statements)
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
                                "UPDATE registro r JOIN (SELECT l.Empresa, l.Trajeto, l.Valor FROM linhas l "
                                "JOIN (SELECT MAX(id) AS id FROM linhas GROUP BY Empresa, Trajeto) u ON u.id = l.id) f "
                                "ON r.empresa%1 = f.Empresa AND r.trajeto%1 = f.Trajeto SET r.vale%1 = f.Valor")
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

} // namespace

} // namespace TransportLines
