#pragma once

#include <QDialog>

#include <array>

class DateEdit;
class DatasetBinder;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
enum class OutputKind;

// "Planilha de frequencia": blank attendance sheets for the active employees of a company, or
// of one employee, with the head office's four note lines (kept for every later sheet).
class TForm60 : public QDialog {
    Q_OBJECT
public:
    explicit TForm60(QWidget *parent = nullptr);

    QComboBox *Empresa = nullptr;
    DateEdit *De = nullptr;
    DateEdit *Ate = nullptr;
    QComboBox *Local = nullptr;
    QRadioButton *Todos = nullptr;
    QRadioButton *Selecionado = nullptr;
    QPushButton *EscolheEmpregado = nullptr;
    QLabel *NomeEmpregado = nullptr;
    QRadioButton *PorMatricula = nullptr;
    QRadioButton *PorNome = nullptr;
    std::array<QLineEdit *, 4> Linhas{};
    QPushButton *Imprimir = nullptr;
    QPushButton *GeraPDF = nullptr;
    QPushButton *Fecha = nullptr;

    void imprime(OutputKind kind);
    void escolheEmpregado();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DatasetBinder *m_notes = nullptr;
};

namespace SheetWindow {
void registraJanelas();
}
