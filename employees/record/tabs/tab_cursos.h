#pragma once

#include <QWidget>

class DetailTab;
class EmployeeRecord;
class QListWidget;

// Tab "Cursos": the employee's schooling, the courses taken (entered in `TForm38`) and the courses
// the employee's job function requires.
class CursosTab : public QWidget {
    Q_OBJECT
public:
    CursosTab(EmployeeRecord &record, QWidget *parent = nullptr);

    DetailTab *realizados = nullptr;   // "Cursos realizados"
    QListWidget *necessarios = nullptr; // "Cursos necessários a função"

    // "Registra curso ".
    void registraCurso();
    // The required courses of the employee's function, read again.
    void fillRequired();

protected:
    void showEvent(QShowEvent *event) override;

private:
    EmployeeRecord &m_record;
};
