/*
 * Takes a button's click from the employee row to another window and back: the row is posted, its
 * number and company go into the working context, the window opens, and the employee is located
 * and edited again. The descriptor's fields switch these steps on or off. A refused post or
 * preparation ends the run before the window.
 */
#include "employees/record/tab_opener.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "employees/record/employee_record.h"
#include "platform/dataset/dataset.h"

#include <QPointer>
#include <QPushButton>

bool TabOpener::run(EmployeeRecord &record, QWidget *parent) const
{
    // A refused post keeps what was typed and shows why; the window would otherwise open over
    // an employee whose changes are in doubt.
    if (post && !record.post())
        return false;
    if (setContext) {
        WorkingContext &ctx = ::context();
        ctx.MatriculaAtual = record.numero();
        ctx.EmpresaAtual = record.empresa();
    }
    if (prepare && !prepare(parent))
        return false;
    if (window)
        window(parent);
    else if (!command.isEmpty())
        Commands::open(command, parent);
    if (afterWindow)
        afterWindow();
    // Read after the window has closed, so a number or company it changed in the context decides
    // which employee is located.
    if (relocate) {
        const WorkingContext &ctx = ::context();
        record.locate(ctx.MatriculaAtual, ctx.EmpresaAtual, false);
    }
    if (editAgain && record.hasEmployee() && !record.edit())
        record.dataset().cancel();
    return true;
}

void TabOpener::follow(QPushButton *button) const
{
    if (window || command.isEmpty())
        return;
    const QString id = command;
    QPointer<QPushButton> b(button);
    button->setEnabled(Commands::hasOpener(id));
    QObject::connect(&Commands::Registry::instance(), &Commands::Registry::changed, button, [b, id] {
        if (b)
            b->setEnabled(Commands::hasOpener(id));
    });
}
