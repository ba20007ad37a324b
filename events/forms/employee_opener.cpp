/*
 * Stores under a command id a handler whose steps run at each call, not at registration, so the
 * employee it reads is the one current in TblRegistro at that moment.
 */
#include "events/forms/employee_opener.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"

void registerEmployeeOpener(const QString &id, std::function<void()> open)
{
    Commands::registerOpener(id, [open = std::move(open)](QWidget *) {
        Dataset &r = *DM().TblRegistro;
        // A row in edit state with nothing changed is not posted; the handler goes straight on to
        // the context.
        if (r.isEditing() && r.isModified())
            if (DbError e = r.post(); !e.ok()) {
                Dialogs::warning(errorText(e));
                return;
            }
        context().MatriculaAtual = r.value(QStringLiteral("numero")).toString();
        context().EmpresaAtual = r.value(QStringLiteral("Empresa")).toString();
        open();
    });
}
