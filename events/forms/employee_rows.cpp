/*
 * Adds and deletes dataset rows on the clerk's behalf, showing a refusal in a dialog over the
 * given parent.
 */
#include "events/forms/employee_rows.h"

#include "core/context/working_context.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"

bool appendEmployeeRow(Dataset &d, QWidget *parent)
{
    if (DbError e = d.append(); !e.ok()) {
        Dialogs::warning(errorText(e), parent);
        return false;
    }
    // Filled in only after the append succeeded; posting the row is left to the caller.
    d.setValue(QStringLiteral("Matricula"), context().MatriculaAtual);
    d.setValue(QStringLiteral("Empresa"), context().EmpresaAtual);
    return true;
}

bool removeAfterAsking(Dataset &d, const std::function<QString()> &question, QWidget *parent)
{
    if (d.isEmpty())
        return false;
    // The question is built only here, with a row known to exist, so it may read that row.
    if (!Dialogs::confirm(question(), parent))
        return false;
    if (DbError e = d.remove(); !e.ok())
        Dialogs::warning(errorText(e), parent);
    // True means the clerk confirmed, even if the delete was then refused.
    return true;
}

QString removeQuestion(const QString &key)
{
    return QStringLiteral("Deseja apagar realmente \"%1\" ?").arg(key);
}
