#pragma once

#include <QDialog>

class DateEdit;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Registro de Refeições": an employee's usual meals, the generators for his period or for one
// date of everyone, and the two deletions.
class TForm62 : public QDialog {
    Q_OBJECT
public:
    explicit TForm62(QWidget *parent = nullptr);

    QComboBox *Empresa = nullptr;
    QLineEdit *Matricula = nullptr;
    QLabel *Nome = nullptr;
    DateEdit *De = nullptr;
    DateEdit *Ate = nullptr;
    QLineEdit *Valores[7] = {}; // DesjejumM, Almoco, DesjejumT, Janta, Ceia, Ticket, Valor
    QGroupBox *Manutencao = nullptr;
    DateEdit *DataPainel = nullptr;
    QComboBox *EmpresaPainel = nullptr;
    QComboBox *LocalPainel = nullptr;

    QPushButton *button(const QString &caption) const;

    void Edit1Exit();         // leaving "Matrícula"
    void buscaEmpregado();    // the search button
    void sButton10Click();    // the employee's usual meals stored
    void sButton9Click();     // generator of the period
    void excluiPeriodo();     // "Exclui"
    void sButton7Click();     // generator of the date ("Adiciona")
    void sButton8Click();     // deletion of the date (panel "Exclui")

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    QPushButton *addButton(const QString &caption, QWidget *parent);
};
