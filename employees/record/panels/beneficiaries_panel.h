#pragma once

#include "employees/record/panels/record_panel.h"

#include <QDate>

// "Relação de beneficiários" over tab "Pessoais". Closing it counts the employee's beneficiaries
// (dependants for income tax) and children under 15 (family allowance) into the employee row and
// copies each such child into the family-allowance rows; nothing is deleted there.
class BeneficiariesPanel : public RecordPanel {
    Q_OBJECT
public:
    BeneficiariesPanel(EmployeeRecord &record, QWidget *tab);

    static RecordPanelConfig description();

    // A beneficiary counted for the family allowance on `today`: "Filho (a)" (blanks around
    // ignored, case kept) born less than 5475 days before.
    static bool isChild(const QString &parentesco, const QDate &nascimento, const QDate &today);

private:
    bool countAndCopy();
};
