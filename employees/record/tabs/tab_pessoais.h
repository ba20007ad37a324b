#pragma once

#include <QWidget>

class AlimonyPanel;
class BeneficiariesPanel;
class EmployeeRecord;
class QGroupBox;
class RadioChoice;
class SuggestionCombo;

// Tab "Pessoais": personal data of the current employee.
class PessoaisTab : public QWidget {
    Q_OBJECT
public:
    PessoaisTab(EmployeeRecord &record, QWidget *parent = nullptr);

    SuggestionCombo *nacionalidade = nullptr;
    RadioChoice *possuiDefi = nullptr;
    RadioChoice *deficiencia = nullptr;
    QGroupBox *painelDescricao = nullptr;
    BeneficiariesPanel *beneficiarios = nullptr;
    AlimonyPanel *pensao = nullptr;

    // `TForm1.DBComboBox8Exit`: a Brazilian has no foreigner data.
    void nacionalidadeSaiu();
    // `TForm1.DBRadioGroup13Exit`.
    void possuiDefiSaiu();
    void habilitaDeficiencia(bool enabled);

private:
    EmployeeRecord &m_record;
};
