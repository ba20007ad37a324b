#include "events/occurrence_log/occurrence_log.h"

#include "core/data/data_module.h"
#include "employees/cascade/key_cascade.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/transaction.h"

namespace OccurrenceLog {

QString appended(const QString &oldText, const QString &text)
{
    return oldText.isEmpty() ? text : oldText + QStringLiteral(" - ") + text;
}

namespace {

DbError appendOnce(const QString &numero, const QString &empresa, QDate data, const QString &text);

} // namespace

// Only the day's row is written: while another clerk holds the employee it is waited for closed
// and run again whole, the day's row read anew (inside another action's transaction, that action
// is the one run again).
DbError append(const QString &numero, const QString &empresa, QDate data, const QString &text)
{
    return RowWait::again(mainConnection(), [&] { return appendOnce(numero, empresa, data, text); });
}

namespace {

DbError appendOnce(const QString &numero, const QString &empresa, QDate data, const QString &text)
{
    std::unique_ptr<Dataset> log = DM().ownDataset(QStringLiteral("TblOcorrencias"));
    if (!log)
        return DbError::make(DbError::Kind::NotEditable, QStringLiteral("Tabela de ocorrências indisponível"));
    // Two clerks recording events of one employee at once would both find no row for the day and
    // both start one: the employee is held while the day's row is looked for and written.
    Transaction t(log->connectionName());
    if (!t.isActive())
        return t.error();
    if (DbError e = Cascade::holdEmployee({numero, empresa}, log->connectionName()); !e.ok())
        return e;
    // The same day's row is found whatever its id; a second one (written before this rule held)
    // is left alone and the first in id order takes the text.
    if (DbError e = log->setFilter(QStringLiteral("(Numero = :vNumero) and (Empresa = :vEmpresa) and (Data = :vData)"),
                                   {{QStringLiteral("vNumero"), numero},
                                    {QStringLiteral("vEmpresa"), empresa},
                                    {QStringLiteral("vData"), data}});
        !e.ok())
        return e;
    if (DbError e = log->setOrder(QStringLiteral("id")); !e.ok())
        return e;
    if (DbError e = log->open(); !e.ok())
        return e;
    const bool found = log->first() && !log->isEmpty();
    if (DbError e = found ? log->edit() : log->append(); !e.ok())
        return e;
    const QString old = found ? log->value(QStringLiteral("Ocorrencia")).toString() : QString();
    log->setValue(QStringLiteral("Numero"), numero);
    log->setValue(QStringLiteral("Empresa"), empresa);
    log->setValue(QStringLiteral("Data"), data);
    log->setValue(QStringLiteral("Ocorrencia"), appended(old, text));
    if (DbError e = log->post(); !e.ok())
        return e;
    return t.commit();
}

} // namespace

} // namespace OccurrenceLog
