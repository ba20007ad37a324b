#pragma once

class DetailTab;
class EmployeeRecord;
class RecordPanel;
class QWidget;

// Tab "Ocorrências": the employee's occurrences, read only, with the dates that matter for exams,
// function and unit changes and job stability; the occurrence and warning windows, the occurrence
// record of a period, and the panels of the CIPA terms and of the work accidents.
DetailTab *makeOcorrenciasTab(EmployeeRecord &record, QWidget *parent = nullptr);

namespace OcorrenciasTab {
RecordPanel *cipaPanel(DetailTab &tab);
RecordPanel *accidentPanel(DetailTab &tab);
// "Imprimir": the period window, then the occurrence record of the period.
void imprimir(EmployeeRecord &record, QWidget *parent);
}
