#pragma once

#include <QDialog>

class ChoiceCombo;
class Dataset;
class DatasetBinder;
class DateEdit;
class QLineEdit;

// `TForm38` "Curso realizado pelo empregado": the courses of the employee of the working context,
// one row at a time. A row is never left without a course: closing drops a row whose course was
// not chosen; any other row is stored, and a refusal keeps the dialog open with the row as typed.
class TForm38 : public QDialog {
    Q_OBJECT
public:
    TForm38(Dataset &courses, const QString &numero, const QString &funcionario, QWidget *parent = nullptr);
    ~TForm38() override;

    ChoiceCombo *curso = nullptr;
    DateEdit *conclusao = nullptr;
    QLineEdit *cargaHoraria = nullptr;
    QLineEdit *realizadoPor = nullptr;
    DateEdit *vencimento = nullptr;

    void novo();   // "Novo"
    void exclui(); // "Exclui"
    // "Fecha" and the close box: false (still open) when the row could not be stored.
    bool fecha();
    // Esc: as "Fecha".
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void courseChosen();
    Dataset &m_courses;
    DatasetBinder *m_binder;
    QString m_workload; // the chosen course's workload in the course register
    bool m_closing = false;
};
