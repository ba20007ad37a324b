#pragma once

#include "core/output/report_output.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/report/layout/layout.h"

#include <QDate>
#include <QDialog>
#include <QVariantMap>
#include <QVector>

class DateEdit;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// Advance receipts: one printed receipt for every advance of a period that is not 0.
namespace AdvanceReceipts {

struct Filter {
    QDate de, ate;
    QString empresa;   // "Todas as empresas" or a company
    QString numero;    // one employee of that company; empty: all its employees
};

// One receipt: the company's row, the employee's row and the advance's row, by column name.
struct Receipt {
    QVariantMap company;
    QVariantMap employee;
    QVariantMap advance;
};

// The receipts in printing order: companies by name, each company's employees, each one's
// advances of the period (both dates included, dismissed employees too).
DbError collect(const Filter &f, QVector<Receipt> *out);

Report::Layout layout();
// The run of one receipt with its values and the head-office text put in.
void fill(Report::Run &run, const Receipt &r, const QString &receiptText);

} // namespace AdvanceReceipts

// "Adiantamentos no período": prints the receipts of the advances of a period.
class TForm100 : public QDialog {
    Q_OBJECT
public:
    explicit TForm100(QWidget *parent = nullptr);

    DateEdit *DateEdit1 = nullptr;
    DateEdit *DateEdit2 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QRadioButton *todos = nullptr;
    QRadioButton *selecionado = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QLabel *Label4 = nullptr;
    QPlainTextEdit *DBMemo8 = nullptr;
    QPushButton *sBitBtn30 = nullptr; // "Imprimir"
    QPushButton *sButton3 = nullptr;  // "Gera PDF"

    AdvanceReceipts::Filter filter() const;
    // Prints every receipt in `kind`; the number printed.
    int GeraRecibos(OutputKind kind);
    void pesquisa();

protected:
    void done(int result) override;

private:
    void empresaEscolhida();
    QString m_storedText;
};
