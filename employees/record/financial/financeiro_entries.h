#pragma once

#include "employees/record/tabs/detail_tab.h"

class DateEdit;
class PrintModeChoice;
class QFrame;

// Inner tab "Acertos diversos" of the financial tab: the employee's account entries, the document
// attached to an entry and the statement of a period.
class EntriesTab : public DetailTab {
    Q_OBJECT
public:
    explicit EntriesTab(EmployeeRecord &record, QWidget *parent = nullptr);

    static DetailTabConfig description();

    // "Novo": a new entry of the employee dated now.
    void newEntry();
    // Leaving "Data" or "Hora" empty fills today or the time of day.
    void fillEmptyDateAndHour();
    // The document of the entry: a file from the employee's documents folder, cleared, scanned
    // or opened.
    void pickDocument();
    void clearDocument();
    void scanDocument();
    void viewDocument();
    // "Imprime": the statement panel; "Imprimir" there prints the period.
    void showStatementPanel();
    bool printStatement();

    QFrame *statementPanel() const { return m_panel; }
    DateEdit *fromDate() const { return m_from; }
    DateEdit *toDate() const { return m_to; }
    PrintModeChoice *printMode() const { return m_mode; }

private:
    void buildPanel();
    void buildDocumentButtons();

    QFrame *m_panel = nullptr;
    DateEdit *m_from = nullptr;
    DateEdit *m_to = nullptr;
    PrintModeChoice *m_mode = nullptr;
};
