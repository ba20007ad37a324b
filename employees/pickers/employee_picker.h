#pragma once

#include <QDialog>

class QLineEdit;
class QTableView;
class QueryList;

// "Consulta empregados": picks an employee of the company in context().EmpresaAtual. "Fecha" or
// a double click writes the highlighted employee into the working context (all three fields
// empty when the list is empty); the close box changes nothing.
class TForm53 : public QDialog {
    Q_OBJECT
public:
    explicit TForm53(QWidget *parent = nullptr);

    QLineEdit *Busca = nullptr;
    QTableView *Grade = nullptr;
    QueryList *lista() const { return m_list; }

    // Shows the window modally; true when an employee (or the empty choice) was taken.
    static bool escolhe(QWidget *parent = nullptr);

public slots:
    void Lista();
    void Fecha();

private:
    QueryList *m_list;
};
