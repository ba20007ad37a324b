#pragma once

class DetailTab;
class EmployeeRecord;
class QWidget;

// Sub-tab "Férias" of "Direitos/Obrig.": the employee's acquisition periods, read only, the vacation
// window ("Registro de férias") and the period generator for this employee ("Gera férias").
DetailTab *makeFeriasTab(EmployeeRecord &record, QWidget *parent = nullptr);

namespace FeriasTab {
// "Gera férias" (`TForm1.sBitBtn15Click`): the periods of the employee as being typed.
void geraFerias(EmployeeRecord &record, QWidget *parent);
}
