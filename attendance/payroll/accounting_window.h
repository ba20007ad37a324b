#pragma once

#include "attendance/payroll/accounting_report.h"
#include "core/output/report_output.h"

#include <QDialog>

class DateEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Relatório de Contabilidade": prints the saved payroll sheet of a month and company as the
// short payment list or the full accounting listing.
class TForm70 : public QDialog {
    Q_OBJECT
public:
    explicit TForm70(QWidget *parent = nullptr);

    QLineEdit *MaskEdit1 = nullptr;
    QComboBox *DBLookupComboBox1 = nullptr;
    QComboBox *ComboBox1 = nullptr;  // unit
    QComboBox *ComboBox2 = nullptr;  // pay type
    DateEdit *DateEdit1 = nullptr;
    DateEdit *DateEdit2 = nullptr;
    QRadioButton *porMatricula = nullptr, *porNome = nullptr;
    QRadioButton *simples = nullptr, *completa = nullptr;
    QPushButton *sButton5 = nullptr; // "Imprimir"
    QPushButton *sButton3 = nullptr; // "Gera PDF"
    QPushButton *sButton1 = nullptr; // "Fecha"

    Accounting::Selection selection() const;
    void mesDeixado();
    // "Imprimir" (Screen) and "Gera PDF" (Pdf); false when nothing printed.
    bool imprime(OutputKind kind);
    // Lays the chosen report out, for the outputs and the tests.
    bool prepare(Report::Document &doc);

private:
    bool run(const std::function<bool(Report::Run &)> &out);
};
