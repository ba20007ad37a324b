#pragma once

#include <QDialog>

class DateEdit;
class MoneyEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "Gera adiantamentos - Geral": salary advances in bulk for the active employees of one company,
// by percentage of the salary or by value, and their removal by period.
class TForm66 : public QDialog {
    Q_OBJECT
public:
    explicit TForm66(QWidget *parent = nullptr);

    DateEdit *DateEdit1 = nullptr;      // payment date
    QLineEdit *MaskEdit1 = nullptr;     // "Hora"
    QComboBox *DBLookupComboBox1 = nullptr;
    MoneyEdit *RxCalcEdit1 = nullptr;   // percentage
    MoneyEdit *RxCalcEdit2 = nullptr;   // value
    QComboBox *ComboBox1 = nullptr;     // job function
    QRadioButton *sobreescrever = nullptr;
    QRadioButton *somar = nullptr;
    QRadioButton *cargaRegistrada = nullptr;
    QRadioButton *cargaDe = nullptr;
    QSpinBox *XNumEdit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    DateEdit *DateEdit2 = nullptr, *DateEdit3 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    DateEdit *DateEdit4 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    DateEdit *DateEdit7 = nullptr, *DateEdit8 = nullptr;
    QCheckBox *CheckBox5 = nullptr;
    DateEdit *DateEdit9 = nullptr, *DateEdit10 = nullptr;
    DateEdit *DateEdit5 = nullptr, *DateEdit6 = nullptr; // "EXCLUIR ADIANTAMENTOS"
    QPushButton *sButton5 = nullptr;    // "Gerar"
    QPushButton *sButton2 = nullptr;    // "Excluir"
    QPushButton *sButton1 = nullptr;    // "Fecha"

    void gerar();
    void excluir();
};
