#pragma once

#include "employees/record/panels/record_panel.h"

// "Pensão Alimentícia" over tab "Pessoais": the one alimony row of the employee, started the
// first time the panel opens and edited every time after.
class AlimonyPanel : public RecordPanel {
    Q_OBJECT
public:
    AlimonyPanel(EmployeeRecord &record, QWidget *tab);

    static RecordPanelConfig description();

private:
    void editTheRow();
};
