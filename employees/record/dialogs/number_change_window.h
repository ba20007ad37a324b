#pragma once

#include <QDialog>

#include <memory>

class EmployeeRecord;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TForm9;
}

// "Alteração matrícula": gives the current employee (context().MatriculaAtual in
// context().EmpresaAtual) a new registration number, carried into every table that holds it.
class TForm9 : public QDialog {
    Q_OBJECT
public:
    TForm9(EmployeeRecord &record, QWidget *parent = nullptr);
    ~TForm9() override;

    QLineEdit *Edit1 = nullptr;   // "Número "
    QPushButton *Alterar = nullptr;
    QPushButton *Fecha = nullptr;

public slots:
    void Edit1Exit();
    void sButton1Click();

private:
    std::unique_ptr<Ui::TForm9> ui;
    EmployeeRecord &m_record;
};
