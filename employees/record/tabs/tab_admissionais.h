#pragma once

#include <QWidget>

class EmployeeRecord;
class QComboBox;
class SupervisorPanel;

// Tab "Admissionais": company and unit, supervisor, uniform sizes, previous job, references and
// the timetable used to generate attendance; the company list moves the employee to another
// company with all its rows.
class AdmissionaisTab : public QWidget {
    Q_OBJECT
public:
    AdmissionaisTab(EmployeeRecord &record, QWidget *parent = nullptr);
    ~AdmissionaisTab() override;

    QComboBox *companyChange = nullptr; // "Para trocar a empresa verifique a lista" (not bound)
    SupervisorPanel *supervisorPanel = nullptr;
    void fillCompanies();
    // A company chosen in the list (`TForm1.DBLookupComboBox11Click`).
    void companyChosen(const QString &name);
    // The list shows the employee's company.
    void showCompany();

private:
    EmployeeRecord &m_record;
    bool m_filling = false;
};
