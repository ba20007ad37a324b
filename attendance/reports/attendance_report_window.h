#pragma once

#include <QDialog>

class DateEdit;
class QCheckBox;
class QLabel;
class QPushButton;
enum class OutputKind;

// "Escala e frequência" (heading "Relação de frequência e escala de trabalho"): prints the
// attendance of the main window's current employee for a period, with or without the hour bank.
class TForm49 : public QDialog {
    Q_OBJECT
public:
    explicit TForm49(QWidget *parent = nullptr);

    DateEdit *De = nullptr;
    DateEdit *Ate = nullptr;
    QCheckBox *BancoHoras = nullptr;
    QPushButton *Imprimir = nullptr;
    QPushButton *GeraPDF = nullptr;
    QPushButton *Fecha = nullptr;
    QLabel *Numero = nullptr;
    QLabel *Nome = nullptr;

    void imprime(OutputKind kind);

protected:
    void showEvent(QShowEvent *event) override;
};

namespace AttendanceReportWindow {
void registraJanelas();
}
