#pragma once

#include <QWidget>

class AdvancesTab;
class EmployeeRecord;
class EntriesTab;
class QTabWidget;
class ReceiptsTab;
class TerminationTab;

// Tab "Financeiro": the employee's number, name, admission and dismissal over four inner tabs
// listed down the left side: entries, receipts, advances and termination.
class FinanceiroTab : public QWidget {
    Q_OBJECT
public:
    explicit FinanceiroTab(EmployeeRecord &record, QWidget *parent = nullptr);

    QTabWidget *pages = nullptr;
    EntriesTab *entries = nullptr;
    ReceiptsTab *receipts = nullptr;
    AdvancesTab *advances = nullptr;
    TerminationTab *termination = nullptr;
};
