#pragma once

#include <QDialog>

class EmployeeRecord;
class QLabel;
class QLineEdit;
class QPushButton;

// "Alteração matrícula": gives the current employee (context().MatriculaAtual in
// context().EmpresaAtual) a new registration number, carried into every table that holds it.
class TForm9 : public QDialog {
    Q_OBJECT
public:
    TForm9(EmployeeRecord &record, QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;   // "Número "
    QPushButton *Alterar = nullptr;
    QPushButton *Fecha = nullptr;

public slots:
    void Edit1Exit();
    void sButton1Click();

private:
    EmployeeRecord &m_record;
};
