#pragma once

#include <QDialog>

class CheckSN;
class Dataset;
class DatasetBinder;
class DateEdit;
class EmployeeRecord;
class QComboBox;
class QLineEdit;

// The family-allowance dialogs, over the child or booklet row that the tab's button started or put
// in edit. A duplicate is told with its message and the row cancelled; any other refusal is told
// with its reason and the dialog stays open with the row as typed.

// `TEntradaFilhoMenor` "Entrada de Filho Menor de 14 anos".
class TEntradaFilhoMenor : public QDialog {
    Q_OBJECT
public:
    TEntradaFilhoMenor(Dataset &children, const QString &funcionario, QWidget *parent = nullptr);
    ~TEntradaFilhoMenor() override;

    QLineEdit *filho = nullptr;
    DateEdit *nascimento = nullptr;
    DateEdit *entrega = nullptr;
    DateEdit *baixa = nullptr;
    CheckSN *certidao = nullptr;
    CheckSN *invalido = nullptr;

    // "Confirma" / "Cancela".
    void confirma();
    void cancela();
    // Leaving one of the three dates.
    void dateLeft();
    // Esc and the close box are "Cancela".
    void reject() override;

private:
    // Posts the row. Duplicate: message, cancel, close. Another refusal: told, stays.
    bool post(bool closeOnDuplicate);
    Dataset &m_children;
    DatasetBinder *m_binder;
};

// `TEntradaCaderneta` "Entrada de Caderneta de Vacinação".
class TEntradaCaderneta : public QDialog {
    Q_OBJECT
public:
    TEntradaCaderneta(Dataset &booklets, const QString &numero, const QString &empresa, const QString &funcionario,
                      QWidget *parent = nullptr);

    QComboBox *filho = nullptr; // this employee's children; not bound to the row
    DateEdit *apresentacao = nullptr;
    QLineEdit *observacao = nullptr;

    void confirma();
    void cancela();
    void reject() override;

private:
    Dataset &m_booklets;
    DatasetBinder *m_binder;
};
