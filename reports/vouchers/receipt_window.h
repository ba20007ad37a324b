#pragma once

#include "core/output/report_output.h"

#include <QDialog>

class DateEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Recibo de Vale Transporte": the voucher receipt of the employee of the working context for one
// period, his days counted from his weekly timetable.
class TForm73 : public QDialog {
    Q_OBJECT
public:
    explicit TForm73(QWidget *parent = nullptr);

    QLabel *DBText1 = nullptr;      // registration number
    QLabel *DBText2 = nullptr;      // name
    QLabel *DBImage1 = nullptr;     // photograph
    DateEdit *DateEdit1 = nullptr;  // period start
    DateEdit *DateEdit2 = nullptr;  // period end
    QCheckBox *CheckBox9 = nullptr; // "Considerar dias úteis": only the count shown
    QLineEdit *XNumEdit4 = nullptr; // "Qtos dias"
    QLineEdit *XNumEdit1 = nullptr; // "Dias desconto"
    QCheckBox *CheckBox1 = nullptr; // absences
    DateEdit *DateEdit3 = nullptr;  // base period start
    DateEdit *DateEdit4 = nullptr;  // base period end

    void VerDias();
    // "Imprimir" / "Gera PDF": false when nothing was output (no employee selected, a failed read).
    bool print(OutputKind kind);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *m_pdf = nullptr;
};
