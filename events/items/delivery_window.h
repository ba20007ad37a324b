#pragma once

#include <QDialog>

class DateEdit;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TimeEdit;

// "Entrega de itens coletiva": one item to many active employees at once, and the responsibility
// terms of the employees checked.
class TForm92 : public QDialog {
    Q_OBJECT
public:
    explicit TForm92(QWidget *parent = nullptr);

    DateEdit *Data = nullptr;
    TimeEdit *Hora = nullptr;
    QLineEdit *Item = nullptr;
    QLabel *Descricao = nullptr;
    QLabel *Tamanho = nullptr;
    QLineEdit *Quantidade = nullptr;
    QLineEdit *Valor = nullptr;
    QButtonGroup *Estado = nullptr;   // 0 "Novo", 1 "Usado", 2 "Defeito"
    QButtonGroup *Comodato = nullptr; // 0 "Sim", 1 "Não"
    QLineEdit *Observacoes = nullptr;
    QComboBox *Setor = nullptr;
    QListWidget *Empregados = nullptr;
    DateEdit *DesdeTermo = nullptr;

    QPushButton *button(const QString &caption) const;

    void ListaEmpregados();
    // Leaving "Item": false when the text is no item code.
    bool itemLeft();
    void EntregaItens();
    // Lays out the terms of the employees checked; the number of terms printed.
    int imprimeSelecionados();

private:
    QList<QPair<QString, QString>> m_keys; // number and company of each line of the list
    QList<QPair<QString, QString>> checked() const;
};
