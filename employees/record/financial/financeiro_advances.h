#pragma once

#include "employees/record/tabs/detail_tab.h"

class DateEdit;
class MoneyEdit;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class ReceiptPanel;
class TimeEdit;

// Inner tab "Adiantamentos" of the financial tab: the employee's salary advances, their receipt
// and the instalment panel that splits an amount into advances.
class AdvancesTab : public DetailTab {
    Q_OBJECT
public:
    explicit AdvancesTab(EmployeeRecord &record, QWidget *parent = nullptr);

    static DetailTabConfig description();

    void newAdvance();
    // Leaving "Salário base" or "Percentual" works out the amount; leaving "Valor" the percentage.
    void valueFromPercent();
    void percentFromValue();

    void showPanel();       // "Imprimir": the advance receipt's panel
    bool print(bool toPdf);
    ReceiptPanel *panel() const { return m_receipt; }

    // The instalment panel.
    void showInstalments(); // "Parcelamentos"
    void updateInstalment(); // leaving "Qtd de parcelas" or "Periodicidade (dias)"
    void fillEmptyHour();    // leaving its "Hora" with nothing typed
    void registerInstalments(); // "Registrar"
    QFrame *instalmentPanel() const { return m_instalments; }
    DateEdit *start() const { return m_start; }
    QLineEdit *hour() const { return m_hour; }
    MoneyEdit *total() const { return m_total; }
    QLineEdit *count() const { return m_count; }
    MoneyEdit *instalment() const { return m_value; }
    QLineEdit *period() const { return m_period; }
    QPlainTextEdit *text() const { return m_text; }

private:
    void buildInstalmentPanel();

    ReceiptPanel *m_receipt = nullptr;
    QFrame *m_instalments = nullptr;
    DateEdit *m_start = nullptr;
    QLineEdit *m_hour = nullptr;
    MoneyEdit *m_total = nullptr;
    QLineEdit *m_count = nullptr;
    MoneyEdit *m_value = nullptr;
    QLineEdit *m_period = nullptr;
    QPlainTextEdit *m_text = nullptr;
};
