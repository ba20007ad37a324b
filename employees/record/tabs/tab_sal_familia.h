#pragma once

#include <QWidget>

class DetailTab;
class EmployeeRecord;

// Tab "Sal. Família": the employee's children under 14 and the presentations of their vaccination
// booklets, each entered in its dialog, and the record card and responsibility statement.
class SalFamiliaTab : public QWidget {
    Q_OBJECT
public:
    SalFamiliaTab(EmployeeRecord &record, QWidget *parent = nullptr);

    DetailTab *children = nullptr; // "FILHOS MENORES DE 14 ANOS"
    DetailTab *booklets = nullptr; // "CADERNETA DE VACINAÇÃO"

    void entradaFilho();   // "Entrada de filho"
    void alteraFilho();    // "Alteração" beside the children
    void excluiFilho();    // "Exclusão de filho"
    void entradaCaderneta(); // "Entrada"
    void alteraCaderneta();  // "Alteração" beside the booklets
    void excluiCaderneta();  // "Exclusão de dados"
    void fichaSalarioFamilia();     // "Ficha de salário família"
    void termoResponsabilidade();   // "Termo de responsabilidade"

private:
    EmployeeRecord &m_record;
};
