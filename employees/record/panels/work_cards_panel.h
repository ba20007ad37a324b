#pragma once

#include "employees/record/panels/record_panel.h"

// "Outras carteiras profissionais" over tab "Documentos": the employee's other work cards.
class WorkCardsPanel : public RecordPanel {
    Q_OBJECT
public:
    WorkCardsPanel(EmployeeRecord &record, QWidget *tab);

    static RecordPanelConfig description();
};
