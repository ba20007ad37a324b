/*
 * Lets the clerk edit the receipt footer, choose paper or PDF and print, and holds the printing
 * shared by payment and advance receipts. The panel knows nothing of the receipt: it stores the
 * footer, then calls the function it was given. `open()` has to come first, because it loads the
 * footer that later stores are compared with. The free functions read company and employee, put
 * the amount into words and send the laid-out document to the output.
 */
#include "employees/record/financial/financeiro_receipt_panel.h"

#include "core/helpers/valor_extenso.h"
#include "core/output/report_output.h"
#include "employees/financial/company_data.h"
#include "employees/financial/financial_documents.h"
#include "employees/record/employee_record.h"
#include "employees/record/panels/print_mode_choice.h"
#include "platform/base/dialogs.h"
#include "platform/report/pages/document.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

ReceiptPanel::ReceiptPanel(const QString &objectName, std::function<bool(bool)> print, QWidget *parent)
    : QFrame(parent)
    , m_print(std::move(print))
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Texto para o  rodapé do recibo"), this), 0, 0, 1, 3);
    m_footer = new QPlainTextEdit(this);
    m_footer->setObjectName(QStringLiteral("TextoRecibo"));
    m_footer->setMaximumHeight(70);
    g->addWidget(m_footer, 1, 0, 1, 3);
    m_mode = new PrintModeChoice(this, QStringLiteral("Impressão convencional"), QStringLiteral("Impressão para PDF"));
    g->addWidget(m_mode, 2, 0, 1, 3);
    auto *printButton = new QPushButton(QStringLiteral("Imprimir"), this);
    printButton->setObjectName(QStringLiteral("Imprimir"));
    auto *close = new QPushButton(QStringLiteral("Fecha"), this);
    close->setObjectName(QStringLiteral("Fecha"));
    g->addWidget(printButton, 3, 1);
    g->addWidget(close, 3, 2);
    connect(printButton, &QPushButton::clicked, this, [this] { printReceipt(); });
    connect(close, &QPushButton::clicked, this, [this] { closePanel(); });
    // Stays hidden when the parent is shown; `open()` is what brings it up.
    hide();
}

void ReceiptPanel::open()
{
    QString text;
    // A failed read is told, but the panel still opens.
    if (DbError e = FinancialData::readReceiptFooter(&text); !e.ok())
        Dialogs::warning(e.message, this);
    m_footer->setPlainText(text);
    // Kept apart from the editor's text, so that storing can tell what the clerk started from.
    m_shownFooter = text;
    show();
}

// Example: the panel opened with "A", another clerk stored "B", and "C" is typed here. The first
// store passes "C" with "A", is refused as changed and takes "B" as the new starting point; the
// next passes "C" with "B".
bool ReceiptPanel::storeFooter()
{
    // The footer is a setting of the head office; a refusal is told, the text stays typed.
    const QString typed = m_footer->toPlainText();
    QString stored;
    if (DbError e = FinancialData::writeReceiptFooter(typed, m_shownFooter, &stored); !e.ok()) {
        // Once told, the clerk's text goes over the other clerk's at the next store.
        if (e.kind == DbError::Kind::Changed)
            m_shownFooter = stored;
        Dialogs::warning(e.message, this);
        return false;
    }
    // The next store starts from the text just written; with the old one kept, the clerk's own
    // change would look like somebody else's.
    m_shownFooter = typed;
    return true;
}

// "Imprimir" of the payment receipt (`TForm1.sBitBtn22Click`) and of the advance receipt (`TForm1.sBitBtn30Click`).
bool ReceiptPanel::printReceipt()
{
    // A refused footer stays typed in the panel, which stays open.
    if (!storeFooter())
        return false;
    // The footer is already stored at this point. If printing reports false, the panel stays open
    // for another try.
    if (!m_print(m_mode->isPdf()))
        return false;
    hide();
    return true;
}

void ReceiptPanel::closePanel()
{
    // A refused store keeps the panel open, so the typed text is not lost from view.
    if (storeFooter())
        hide();
}

namespace FinancialReceipts {

bool companyFound(EmployeeRecord &record)
{
    CompanyData company;
    // A failed read counts as not found, and no message is shown.
    return FinancialData::readCompany(record.empresa(), &company).ok() && company.found;
}

bool print(Kind kind, EmployeeRecord &record, FinancialDocuments::Receipt receipt, bool toPdf, QWidget *parent)
{
    if (!record.hasEmployee())
        return false;
    FinancialDocuments::Heading h;
    DbError e = FinancialData::readCompany(record.empresa(), &h.company);
    // Leaves silently only when the read worked and found no company; a failed read goes on to the
    // message below.
    if (e.ok() && !h.company.found)
        return false;
    if (e.ok())
        e = FinancialData::readEmployee(record.numero(), record.empresa(), &h.employee);
    TValorExtenso extenso;
    extenso.setMoedaSingular(QStringLiteral("REAL"));
    extenso.setMoedaPlural(QStringLiteral("REAIS"));
    extenso.setValor(receipt.valor);
    // `receipt` is a copy, so the caller's receipt does not get the words.
    receipt.extenso = extenso.Extenso().toUpper();
    Report::Document doc;
    QString error = e.message;
    // After a failed read no layout is tried, and `error` still holds that read's message.
    const bool built = e.ok()
                       && (kind == Kind::Payment ? FinancialDocuments::paymentReceipt(h, receipt, &doc, &error)
                                                 : FinancialDocuments::advanceReceipt(h, receipt, &doc, &error));
    if (!built) {
        Dialogs::error(QStringLiteral("Não foi possível gerar o relatório: ") + error, parent);
        return false;
    }
    return ReportOutput::print(doc, toPdf ? OutputKind::Pdf : OutputKind::Screen, parent);
}

} // namespace FinancialReceipts
