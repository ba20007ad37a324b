#pragma once

#include <QDialog>

class DatasetBinder;
class DateEdit;
class MoneyEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// `TForm96` "Histórico de aumentos na função/cargo - dissídios": the collective raises of each
// job function and their application to the function's employees
// (events/raises/collective_raise.h).
class TForm96 : public QDialog {
    Q_OBJECT
public:
    explicit TForm96(QWidget *parent = nullptr);
    ~TForm96() override;

    QTableView *funcoes = nullptr;
    QTableView *aumentos = nullptr;
    DateEdit *data = nullptr;
    MoneyEdit *salario = nullptr;
    MoneyEdit *percentual = nullptr;
    QLineEdit *motivo = nullptr;
    QComboBox *sindicato = nullptr;
    QComboBox *tipo = nullptr;
    QPushButton *gravaGera = nullptr;

    // Refills the union and kind lists from the raises already recorded.
    void Ver();
    void novo();
    void grava();
    void exclui();
    // Leaving "Perc" and "Salário": one computed from the other over the previous salary.
    void saiPercentual();
    void saiSalario();

protected:
    void done(int result) override;

private:
    // Leaving the raise being typed (another row, "Novo", closing): one that "Grava/Gera" did
    // not apply is kept in the history unapplied or dropped, as the clerk chooses. False when
    // the clerk stays on it (a refused post).
    bool leaveRaise(bool closing = false);
    DatasetBinder *m_binder = nullptr;
};

namespace Raises {
// Makes the main window's commands reach `TForm96`.
void registraJanelas();
} // namespace Raises
