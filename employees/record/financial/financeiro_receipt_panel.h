#pragma once

#include <QFrame>

#include <functional>

class PrintModeChoice;
class QPlainTextEdit;
class QPushButton;

// The panel of a receipt: the footer text of every receipt (the head office's `TextoRecibo`),
// the paper or PDF choice and "Imprimir". The footer is stored when printing and when the panel
// is closed.
class ReceiptPanel : public QFrame {
    Q_OBJECT
public:
    // `print` prints the receipt (to PDF when asked) and says whether it did.
    ReceiptPanel(const QString &objectName, std::function<bool(bool toPdf)> print, QWidget *parent = nullptr);

    // Reads the footer and shows the panel.
    void open();
    // "Imprimir": the footer is stored, then the receipt prints and the panel hides.
    bool printReceipt();
    // The close button: hides the panel and stores the footer.
    void closePanel();

    QPlainTextEdit *footer() const { return m_footer; }
    PrintModeChoice *printMode() const { return m_mode; }

private:
    bool storeFooter();

    std::function<bool(bool)> m_print;
    QPlainTextEdit *m_footer = nullptr;
    QString m_shownFooter; // the footer as stored when the panel showed it
    PrintModeChoice *m_mode = nullptr;
};

class EmployeeRecord;
namespace FinancialDocuments {
struct Receipt;
}

namespace FinancialReceipts {

enum class Kind { Payment, Advance };

// Prints a receipt of the current employee with the amount in words and `footer`. Nothing is
// printed, and nothing said, when the employee's company is not registered; a failure to read
// or lay out is told ("Não foi possível gerar o relatório: ").
bool print(Kind kind, EmployeeRecord &record, FinancialDocuments::Receipt receipt, bool toPdf, QWidget *parent);

// Whether the employee's company is registered (a receipt is offered only then).
bool companyFound(EmployeeRecord &record);

} // namespace FinancialReceipts
