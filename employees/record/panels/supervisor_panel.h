#pragma once

#include "employees/record/tabs/detail_tab.h"

// "Encarregados": the supervisors register inside the admission tab, as a detail tab of the
// pattern. Supervisors are added, changed and deleted in its grid; a double click gives the
// chosen one to the current employee.
class SupervisorPanel : public DetailTab {
    Q_OBJECT
public:
    explicit SupervisorPanel(EmployeeRecord &record, QWidget *parent = nullptr);

    static DetailTabConfig description();

    // `TForm1.SMDBGrid1DblClick`.
    void choose();
    // `TForm1.sButton23Click` ("Fecha").
    void closePanel();
};
