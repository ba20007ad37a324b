#pragma once

#include <QDate>
#include <QDialog>

#include <utility>

class DateEdit;
class QComboBox;
class MealRowsModel;
class QLineEdit;
class QTableView;

// "Mostra registros de refeição": the meal rows by date, company, work place and employee, read
// with one statement whatever their number; a double click makes a row the meal table's current.
class TForm63 : public QDialog {
    Q_OBJECT
public:
    explicit TForm63(QWidget *parent = nullptr);

    DateEdit *De = nullptr;
    DateEdit *Ate = nullptr;
    QComboBox *Empresa = nullptr;
    QComboBox *Local = nullptr;
    QLineEdit *Matricula = nullptr;
    QTableView *Grade = nullptr;

    // Reads the rows again from the filters (`TForm63.Filtro`).
    void Filtro();
    void Edit1Exit();
    // Double click: the row becomes current in the meal table and the window closes.
    void escolhe(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MealRowsModel *m_model = nullptr;
    std::pair<QDate, QDate> m_toldReversed; // the reversed period last refused
};
