#pragma once

#include <QGroupBox>

class DatasetModel;
class EmployeeRecord;
class QTableView;

// "Encarregados": the supervisors register inside the admission tab. Supervisors are added,
// changed and deleted here; a double click gives the chosen one to the current employee.
class SupervisorPanel : public QGroupBox {
    Q_OBJECT
public:
    SupervisorPanel(EmployeeRecord &record, QWidget *parent = nullptr);

    QTableView *Grade = nullptr;

    // `TForm1.SMDBGrid1DblClick`.
    void escolhe();
    // `TForm1.sButton23Click` ("Fecha").
    void fecha();

private:
    bool gravaEncarregados();
    EmployeeRecord &m_record;
    DatasetModel *m_model = nullptr;
};
