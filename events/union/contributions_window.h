#pragma once

#include <QDialog>

class DatasetBinder;
class MoneyEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

// `TForm19` "Registro de Contribuições Sindicais": the union contributions of the current
// employee; a contribution of type "A" carries its collective agreement, whose raise can be
// applied to the employee's salary.
class TForm19 : public QDialog {
    Q_OBJECT
public:
    explicit TForm19(QWidget *parent = nullptr);
    ~TForm19() override;

    QLineEdit *referencia = nullptr;
    QComboBox *sindicato = nullptr;
    QComboBox *tipo = nullptr;
    MoneyEdit *valor = nullptr;
    MoneyEdit *percentual = nullptr;
    QWidget *acordo = nullptr; // the agreement panel
    QPushButton *reajuste = nullptr;

    // Shows the agreement panel for type "A" and reloads the union list.
    void Ver();
    // Leaving the percentage: the amount from it, when none was typed.
    void DBEdit5Exit();
    // Applies the agreement's raise to the employee's salary.
    void sButton6Click();
    void novo();
    void exclui();

protected:
    void done(int result) override;

private:
    bool postRow();
    DatasetBinder *m_binder = nullptr;
};

namespace UnionWindows {
// Makes the record's command reach `TForm19`.
void registraTForm19();
} // namespace UnionWindows
