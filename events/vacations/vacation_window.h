#pragma once

#include <QDialog>

class DatasetBinder;
class DateEdit;
class MoneyEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// `TForm16` "Registro de Férias": the vacation rows of the current employee, one at a time, with
// their pay (events/vacations/vacation_pay.h), the days taken in the acquisition period and the
// vacation receipt.
class TForm16 : public QDialog {
    Q_OBJECT
public:
    explicit TForm16(QWidget *parent = nullptr);
    ~TForm16() override;

    QLineEdit *referencia = nullptr;
    DateEdit *relatoDe = nullptr, *relatoAte = nullptr, *dataDe = nullptr, *dataAte = nullptr;
    MoneyEdit *vlRemunera = nullptr;
    QLabel *somaDias = nullptr;
    QPushButton *reciboPdf = nullptr;

    // The days taken over every row of the current row's acquisition period.
    void SomaDiasReferencia();
    // Leaving `Referencia`: the day sum, then the acquisition period of an earlier vacation of the
    // same period into a row that has none.
    void saiReferencia();
    // "C": the remuneration from the employee's salary and the days taken.
    void calculaRemuneracao();
    void novo();
    void exclui();
    void recibo(bool pdf);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    bool postRow();
    DatasetBinder *m_binder = nullptr;
    DatasetBinder *m_employee = nullptr;
};

namespace Vacations {
// Makes the record's command reach `TForm16`.
void registraJanelas();
} // namespace Vacations
