/*
 * Writes the union contributions of one company in a single run. It loads the employee numbers
 * that already have the reference into a set, walks the company's employees, works out an amount
 * for the remaining ones of the chosen union and inserts them in bulk. Reads, inserts and commit
 * share one transaction inside a repeatable closure, which runs under a run lock. The counts are
 * filled in and the change announced only after that closure has succeeded.
 */
#include "events/union/contribution_generator.h"

#include "events/union/union_amounts.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/connections/run_lock.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/bulk_insert.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/views/change_notice.h"

#include <QSet>

namespace ContributionGenerator {

QString Result::message() const
{
    if (!error.isEmpty())
        return QStringLiteral("As contribuições não foram geradas: %1").arg(error);
    // With 12 written and 2 refused this reads "Contribuições geradas: 12. Recusadas: 2.", and the
    // reasons follow on a new line when there are any.
    QString text = QStringLiteral("Contribuições geradas: %1. Recusadas: %2.").arg(written).arg(refused);
    if (!refusals.isEmpty())
        text += QLatin1Char('\n') + refusals;
    return text;
}

Result gera(const Request &req)
{
    Result result;
    // Taken before the transaction, so this run reads what a simultaneous one committed.
    RunLock lock(QStringLiteral("contribsindicais"), QStringLiteral("contribuições sindicais"), {req.empresa});
    if (!lock.acquired()) {
        result.error = errorText(lock.error());
        return result;
    }
    // Read and written in the transaction, nothing asked: while another clerk holds rows it writes
    // it is waited for closed and run again whole, under the same run lock.
    BulkResult r;
    const DbError stored = RowWait::again(mainConnection(), [&]() -> DbError {
        Transaction t;
        if (!t.isActive())
            return t.error();
        // Who already has a contribution of this reference: one statement for the whole company.
        Statement existing(QStringLiteral("select distinct Matricula from ContribSindicais where (Empresa = :vem) "
                                          "and (coalesce(Referencia, '') = :vre)"));
        existing.bind({{QStringLiteral("vem"), req.empresa}, {QStringLiteral("vre"), req.referencia}});
        if (DbError e = existing.exec(); !e.ok())
            return e;
        // Built inside the closure, so a repeated attempt starts from what the database holds then
        // and not from numbers marked by the attempt before.
        QSet<QString> done;
        while (existing.next())
            done.insert(existing.value(0).toString());

        Statement employees(QStringLiteral("select numero, Empresa, Sindicato, Moeda, salario, ContribPadrao from registro "
                                           "where (Empresa = :vem) and (Salario is not null) and (DtDesligamento is null) "
                                           "and (Sindicato is not null) and (ContribPadrao is not null) order by numero"));
        employees.bind(QStringLiteral("vem"), req.empresa);
        if (DbError e = employees.exec(); !e.ok())
            return e;
        // An empty type leaves a null character, which matches neither 'A' nor 'S': the amount is
        // then fixed plus percentage, and Tipo is stored as null.
        const QChar tipo = req.tipo.isEmpty() ? QChar() : req.tipo.at(0);
        BulkInserter bulk(QStringLiteral("contribsindicais"),
                          {QStringLiteral("Matricula"), QStringLiteral("Empresa"), QStringLiteral("Sindicato"),
                           QStringLiteral("Moeda"), QStringLiteral("Referencia"), QStringLiteral("DataGuia"),
                           QStringLiteral("Tipo"), QStringLiteral("Percentual"), QStringLiteral("Valor")});
        while (employees.next()) {
            const QString sindicato = employees.value(2).toString();
            const QString numero = employees.value(0).toString();
            // The union is compared here and not in the query, where the column's collation could
            // ignore letter case.
            if (sindicato != req.sindicato || done.contains(numero))
                continue;
            // Marked before the row is queued: if the query gave number 15 twice for this union,
            // the second would be skipped above.
            done.insert(numero);
            const double salario = employees.value(4).toDouble();
            QVariant percentual, valor;
            if (tipo == QLatin1Char('A')) {
                const double padrao = employees.value(5).toDouble();
                percentual = padrao;
                valor = UnionAmounts::percentualDoSalario(padrao, salario);
            } else if (tipo == QLatin1Char('S')) {
                // Percentual stays null for this type, as the amount comes from the salary alone.
                valor = UnionAmounts::diaDeSalario(salario);
            } else {
                percentual = req.percentual;
                valor = UnionAmounts::fixoMaisPercentual(req.valorFixo, req.percentual, salario);
            }
            bulk.add({numero, employees.value(1), sindicato, employees.value(3), req.referencia, req.dataGuia,
                      tipo.isNull() ? QVariant() : QVariant(QString(tipo)), percentual, valor});
        }
        // Refused rows do not stop the run: they are counted and the others are committed. A fatal
        // error returns before the commit.
        r = bulk.finish();
        if (!r.fatal.ok())
            return r.fatal;
        return t.commit();
    });
    if (!stored.ok()) {
        result.error = errorText(stored);
        return result;
    }
    result.written = int(r.inserted);
    result.refused = int(r.refused);
    result.refusals = r.summary();
    ChangeNotices::instance().announce(mainConnection(), QStringLiteral("contribsindicais"),
                                       Dataset::UpdateKind::Insert);
    return result;
}

} // namespace ContributionGenerator
