#pragma once

#include <QWidget>

class DatasetBinder;
class DetailTab;
class EmployeeRecord;
class QLabel;

// Inner tab "Rescisão" of the financial tab: notice and dismissal dates, the termination row of
// the employee, the termination rubrics with their calculator and the five termination documents.
class TerminationTab : public QWidget {
    Q_OBJECT
public:
    explicit TerminationTab(EmployeeRecord &record, QWidget *parent = nullptr);

    DetailTab *rubrics() const { return m_rubrics; }
    QLabel *familyCount() const { return m_family; }
    QLabel *dependantCount() const { return m_dependants; }

    // The counts of family-allowance children and income-tax dependants, read again.
    void refreshCounts();
    // A termination row for an employee who has none, once the clerk types into its fields.
    bool ensureTerminationRow();
    // Leaving "Meses", "Valor" or "Base de cálculo" of the rubric.
    void monthsLeft();
    void calculate();
    // "Nova", "Grava", "Exclui" of the rubrics.
    void newRubric();
    void deleteRubric();

    // The documents. Each posts the rubric and the employee first (the three terms) and says
    // whether it was shown.
    enum class Document { Homologacao, Quitacao, Rescisao, AvisoIndenizado, AvisoTrabalhado };
    bool printDocument(Document which);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildTermination(QWidget *page);
    void buildRubrics();
    bool postTermination();

    EmployeeRecord &m_record;
    DatasetBinder *m_binder = nullptr;
    DetailTab *m_rubrics = nullptr;
    QLabel *m_family = nullptr;
    QLabel *m_dependants = nullptr;
};
