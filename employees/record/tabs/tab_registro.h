#pragma once

#include <QWidget>

class AdditionalPayPanel;
class ChoiceCombo;
class EmployeeRecord;
class ExtensionsPanel;
class SuggestionCombo;

// Tab "Registro": job function and salary, pay basis, union, weekly timetable, experience
// contract, notice and dismissal.
class RegistroTab : public QWidget {
    Q_OBJECT
public:
    RegistroTab(EmployeeRecord &record, QWidget *parent = nullptr);

    ChoiceCombo *cargo = nullptr;
    SuggestionCombo *sindicato = nullptr;
    ExtensionsPanel *prorrogacoes = nullptr;
    AdditionalPayPanel *adicionais = nullptr;

private:
    EmployeeRecord &m_record;
};
