#pragma once

#include "employees/record/panels/record_panel.h"

class QStringListModel;

// "Adicionais" over tab "Registro": the employee's additional pay. The description offers those
// already in use by any employee, read again each time the panel opens.
class AdditionalPayPanel : public RecordPanel {
    Q_OBJECT
public:
    AdditionalPayPanel(EmployeeRecord &record, QWidget *tab);

    static RecordPanelConfig description();
    QStringList descriptions() const;

private:
    void fillDescriptions();
    QStringListModel *m_descriptions = nullptr;
};
