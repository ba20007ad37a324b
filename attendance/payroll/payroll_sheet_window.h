#pragma once

#include "attendance/payroll/payroll_sheet.h"

#include <QDialog>

class DateEdit;
class PayrollSheetModel;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

// "Espelho de Relatório de Contabilidade": builds the monthly payroll sheet of one company,
// shows it for review, lets the clerk correct a row (double click), remove one (F11) and save the
// sheet into `folha`.
class TForm68 : public QDialog {
    Q_OBJECT
public:
    explicit TForm68(QWidget *parent = nullptr);
    ~TForm68() override;

    // Controls, named as the window's description names them.
    QLineEdit *MaskEdit1 = nullptr;        // "Mês/Ano"
    QComboBox *DBLookupComboBox1 = nullptr; // "Empresa"
    DateEdit *DateEdit1 = nullptr;
    DateEdit *DateEdit2 = nullptr;
    QSpinBox *LMDMaskEdit1 = nullptr;      // "Carga horária (mensal)"
    QComboBox *ComboBox1 = nullptr;        // unit
    QComboBox *ComboBox2 = nullptr;        // pay type
    QCheckBox *CheckBox1 = nullptr;        // "Recriar, caso exista"
    QRadioButton *porMatricula = nullptr;
    QRadioButton *porNome = nullptr;
    QTableView *SMDBGrid1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *sButton1 = nullptr;       // "Gerar Tabela"
    QPushButton *sButton3 = nullptr;       // "Gravar"
    QPushButton *sButton2 = nullptr;       // "Fecha"
    QPushButton *sBitBtn1 = nullptr;       // calculator

    Payroll::Sheet &sheet() { return m_sheet; }
    // The request the fields make now (month, company, period, hours, unit, type, rebuild).
    Payroll::Request request() const;

    void gerarTabela();
    // Saves every row; false when some row was refused (reported to the clerk).
    bool gravar();
    void ExcluiDaFolha();
    void editaLinha(int row);
    bool hasUnsavedRows() const { return m_unsaved && m_sheet.size() > 0; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void buildLayout();
    void fillLists();

    Payroll::Sheet m_sheet;
    PayrollSheetModel *m_model = nullptr;
    bool m_unsaved = false;
    bool m_closingBySave = false;
};
