#pragma once

#include <QDialog>

#include <memory>
#include <optional>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Ui {
class TForm25;
}

// "Informação sobre a empresa": the company and the registration number of a new employee (also
// used by the attendance window to go to another employee). A company with an automatic
// sequence draws the next number atomically in the database; "Cancela" or the close box give a
// drawn number back when nobody drew another since. Results go to the working context
// (MatriculaAtual, EmpresaAtual, MatriculaProposta, MatriculaValida).
class TForm25 : public QDialog {
    Q_OBJECT
public:
    explicit TForm25(QWidget *parent = nullptr);
    ~TForm25() override;

    QComboBox *Empresa = nullptr;
    QLineEdit *Edit1 = nullptr;       // "Registro"
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *Confirma = nullptr;
    QPushButton *Cancela = nullptr;

    // Tells whether the main window's list shows an employee, so a number taken by an employee
    // the filter hides can be refused here (the dialog then stays open).
    std::function<bool(const QString &numero, const QString &empresa)> visivel;

public slots:
    void DBLookupComboBox1Click();   // a company chosen
    void Edit1Exit();                // the number field left
    void SpeedButton1Click();        // search
    void sButton1Click();            // "Confirma"
    void sButton2Click();            // "Cancela"

    void reject() override;

private:
    std::unique_ptr<Ui::TForm25> ui;
    void devolveNumero();
    int m_drawn = 0;        // last number this dialog drew (0: none)
    QString m_drawnFrom;    // the company it was drawn from
    bool m_finished = false;
    // The number as the field's last exit left it: a click on "Confirma" that has just left the
    // field does not check it (and warn) a second time.
    std::optional<QString> m_checked;
};

namespace Sequencia {
// Draws the next registration number of `empresa` when its sequence is on ("S"): 0 when it is
// off or the draw failed.
int sorteia(const QString &empresa);
// Gives `numero` back when it is still the last one drawn.
bool devolve(const QString &empresa, int numero);
} // namespace Sequencia
