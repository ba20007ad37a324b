#pragma once

#include <QWidget>

class EmployeeRecord;

// Tab "Transporte/Refeição": the six transport-voucher lines with their fares and totals, the
// meals the employee normally takes, and the health-plan and voucher discounts.
class TransporteTab : public QWidget {
    Q_OBJECT
public:
    TransporteTab(EmployeeRecord &record, QWidget *parent = nullptr);

    // The fares again after a company or route was chosen or left.
    void linhaEscolhida();

private:
    EmployeeRecord &m_record;
};
