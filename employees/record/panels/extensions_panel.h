#pragma once

#include "employees/record/panels/record_panel.h"

// "Prorrogações de contrato" over tab "Registro": the employee's contract extensions. Closing it
// makes the last extension's period the experience contract's dates.
class ExtensionsPanel : public RecordPanel {
    Q_OBJECT
public:
    ExtensionsPanel(EmployeeRecord &record, QWidget *tab);

    static RecordPanelConfig description();

private:
    bool afterPost();
};
