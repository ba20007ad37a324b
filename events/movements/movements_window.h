#pragma once

#include "events/movements/movement_recorder.h"

#include <QDialog>

class DateEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// `TForm20` "Movimentação de pessoal": a change of function, a transfer and a dismissal of the
// data module's current employee, each with its printed request form. A number typed in a tab
// makes that employee current (the first one with the number among those the main window shows);
// on opening and after the picker the employee's company goes with the number, so two companies
// sharing a number never swap employees.
class TForm20 : public QDialog {
    Q_OBJECT
public:
    enum Tab { Funcao = 0, Transferencia = 1, Dispensa = 2 };

    explicit TForm20(QWidget *parent = nullptr);
    ~TForm20() override;

    // Controls by tab, for the tests and the printed forms.
    QTabWidget *tabs = nullptr;
    QLineEdit *numero[3] = {};
    QLabel *nome[3] = {};
    DateEdit *data[3] = {};
    QPushButton *grava[3] = {};
    QPushButton *imprime[3] = {};
    QPushButton *geraPdf[3] = {};
    QComboBox *de[3] = {}; // senders ("De:"); the transfer tab has none
    QComboBox *para[3] = {};
    QLabel *funcaoAnteriorLabel = nullptr;
    QComboBox *novaFuncao = nullptr;
    QComboBox *motivoMudanca = nullptr;
    QLineEdit *outroMotivo = nullptr;
    QLineEdit *motivoTransferencia = nullptr;
    QComboBox *novaUnidade = nullptr;
    QLineEdit *horarioAtual = nullptr;
    QComboBox *novoHorario = nullptr;
    QCheckBox *cartaoExterno = nullptr, *cartaoInterno = nullptr, *fichaRegistro = nullptr;
    QPlainTextEdit *motivoDispensa = nullptr;
    QComboBox *autorizacao = nullptr;

    // Leaving the number field of `tab`. `empresa` empty: a number typed by the user, looked up
    // alone; otherwise the employee of that company.
    void saiNumero(int tab, const QString &empresa = QString());
    // Enables the recording buttons unless the employee's last change of that kind is today.
    void VerUltimos();
    void gravaMudanca();
    void gravaTransferencia();
    void gravaDispensa();
    void imprimir(int tab, bool pdf);

    // What the window remembers of the employee before a movement.
    QString funcaoAnterior() const { return m_funcaoAnterior; }
    double salarioAnterior() const { return m_salarioAnterior; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildFuncao();
    QWidget *buildTransferencia();
    QWidget *buildDispensa();
    QWidget *employeeRow(int tab);
    QWidget *buttons(int tab, const QString &recordCaption);
    void pick(int tab);
    QString chosen(const QComboBox *combo) const;
    bool postPendingEmployee();

    QString m_funcaoAnterior;
    double m_salarioAnterior = 0;
    QString m_unidadeAnterior, m_horarioAnterior;
    bool m_shown = false;
};

namespace Movements {
// Makes the main window's command reach `TForm20`.
void registraJanelas();
} // namespace Movements
