/*
 * Declares the dialog that gathers the choices for both reports and prints the chosen one; its
 * controls are public pointers, set by the constructor and read by `imprime`.
 */
#pragma once

#include <QDialog>

class DateEdit;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
// Declared without its values, which keeps the output header out of here; code that names a value
// must include that header.
enum class OutputKind;

// "Relação de frequência de empregados": the attendance summary or the headcount of a company
// for a period.
class TForm52 : public QDialog {
    Q_OBJECT
public:
    explicit TForm52(QWidget *parent = nullptr);

    DateEdit *De = nullptr;
    DateEdit *Ate = nullptr;
    QComboBox *Empresa = nullptr;
    QComboBox *Local = nullptr;
    QComboBox *Encarregado = nullptr;
    QRadioButton *PorMatricula = nullptr;
    QRadioButton *PorNome = nullptr;
    QCheckBox *SomenteComApontamento = nullptr;
    QRadioButton *Resumo = nullptr;
    QRadioButton *Efetivo = nullptr;
    QPushButton *Imprimir = nullptr;
    QPushButton *GeraPDF = nullptr;
    QPushButton *Fecha = nullptr;

    void imprime(OutputKind kind);

protected:
    void showEvent(QShowEvent *event) override;
};

namespace SummaryWindow {
void registraJanelas();
}
