#pragma once

#include "employees/record/tabs/detail_tab.h"

class QGroupBox;
class QLineEdit;
class QTableWidget;
class QToolButton;

// Tab "Empréstimos": the items lent to the employee (uniforms, protective equipment, tools),
// each chosen by its code or from the item search, and their printed receipt and contract. The
// contract editor and the collective delivery come with their own windows; their buttons stay
// disabled until then.
class EmprestimosTab : public DetailTab {
    Q_OBJECT
public:
    explicit EmprestimosTab(EmployeeRecord &record, QWidget *parent = nullptr);

    static DetailTabConfig description();

    // "Novo": the employee posted, then a new loan of today, now, new, not under contract.
    void novo();
    // Leaving the item code: an item not registered cancels the loan row ("Item não cadastrado!");
    // otherwise an empty or zero value takes the item's mean value.
    bool codigoSaiu();
    // The button beside the code: the item search.
    void consultaItens();
    // Typing in the search: the items whose description holds the text.
    void filtraItens(const QString &text);
    // A double click on a found item: it becomes the loan's item.
    void escolheItem(int row);
    // The search panel's close box: the highlighted found item (the first when none is) becomes
    // the loan's item, then the panel hides. Its "Fecha" only hides it.
    void fechaConsulta();
    // "Imprime Termo" (the receipt) or "Imprime Comodato" (the contract), each from the rows as
    // stored and the templates as they are now.
    void imprime(bool contrato);
    // "E" (the loan agreement) and "Coletivo" (the collective delivery).
    void abre(const QString &window, bool employeeToo);
    // "Exclui": "Deseja apagar realmente ..." (No by default).
    void exclui();

    QGroupBox *painelItens = nullptr;
    QLineEdit *itemBusca = nullptr;
    QTableWidget *itensAchados = nullptr;
    QToolButton *fechaItens = nullptr; // the panel's close box

private:
    bool setItem(int codigo);
};
