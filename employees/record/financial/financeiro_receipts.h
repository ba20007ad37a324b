#pragma once

#include "employees/record/tabs/detail_tab.h"

class ReceiptPanel;

// Inner tab "Recibos" of the financial tab: the employee's payment receipts and their printing.
class ReceiptsTab : public DetailTab {
    Q_OBJECT
public:
    explicit ReceiptsTab(EmployeeRecord &record, QWidget *parent = nullptr);

    static DetailTabConfig description();

    // "Imprimir" of the navigator: the receipt panel, when the employee's company is registered.
    void showPanel();
    bool print(bool toPdf);
    ReceiptPanel *panel() const { return m_panel; }

private:
    ReceiptPanel *m_panel = nullptr;
};
