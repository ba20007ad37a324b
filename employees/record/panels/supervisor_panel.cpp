/*
 * Edits the list of supervisors in a grid and lets a double click copy the chosen name into the
 * employee row. Choosing and closing both post the list first, and a refused post leaves the panel
 * open.
 */
#include "employees/record/panels/supervisor_panel.h"

#include "employees/record/employee_record.h"
#include "platform/dataset/dataset.h"

DetailTabConfig SupervisorPanel::description()
{
    DetailTabConfig c;
    c.objectName = QStringLiteral("SMFramePanelEncarregados");
    c.right = QStringLiteral("TabSheet4"); // it lives on the admission tab
    c.title = QStringLiteral("Encarregados");
    c.dataset = QStringLiteral("TblEncarregados");
    c.showsEmployee = false;
    c.grid = {{QStringLiteral("Encarregado"), QStringLiteral("Encarregado")}};
    c.editableGrid = true;
    c.newCaption = QStringLiteral("+");
    c.deleteCaption = QStringLiteral("-");
    c.keyField = QStringLiteral("Encarregado");
    c.buttons = {{QStringLiteral("Fecha"), QStringLiteral("sButton23"),
                  [](DetailTab &tab) { static_cast<SupervisorPanel &>(tab).closePanel(); }}};
    c.onDoubleClick = [](DetailTab &tab) { static_cast<SupervisorPanel &>(tab).choose(); };
    return c;
}

SupervisorPanel::SupervisorPanel(EmployeeRecord &record, QWidget *parent)
    : DetailTab(description(), record, parent)
{
}

void SupervisorPanel::choose()
{
    if (!post())
        return;
    Dataset &employee = record().dataset();
    // The name is copied only into an employee row already in edit; otherwise the panel stays open
    // and that row is unchanged.
    if (!employee.isEditing())
        return;
    const QString name = dataset()->value(QStringLiteral("Encarregado")).toString();
    if (name.isEmpty())
        return;
    // Sets the field without posting, so the employee row stays in edit.
    employee.setValue(QStringLiteral("Encarregado"), name);
    hide();
}

void SupervisorPanel::closePanel()
{
    if (post())
        hide();
}
