#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;
class QTableView;
class QueryList;
namespace Ui {
class TForm53;
}

// "Consulta empregados": picks an employee of the company in context().EmpresaAtual. "Fecha" or
// a double click writes the highlighted employee into the working context (all three fields
// empty when the list is empty); the close box changes nothing.
class TForm53 : public QDialog {
    Q_OBJECT
public:
    explicit TForm53(QWidget *parent = nullptr);
    ~TForm53() override;

    QLineEdit *Busca = nullptr;
    QTableView *Grade = nullptr;
    QueryList *lista() const { return m_list; }

    // Shows the window modally; true when an employee (or the empty choice) was taken.
    static bool escolhe(QWidget *parent = nullptr);

public slots:
    void Lista();
    void Fecha();

private:
    std::unique_ptr<Ui::TForm53> ui;
    QueryList *m_list;
};
