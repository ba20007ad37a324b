/*
 * Keeps the receipts grid and fields through the generic detail tab and adds the printing of the
 * current receipt. The print button goes to showPanel(), which stores the row and opens the
 * receipt panel. The panel calls back into print(), which copies the dataset row and the panel's
 * footer into a receipt and hands it to FinancialReceipts. The same dataset row serves the grid,
 * the fields and the printout, so both steps post before going on.
 */
#include "employees/record/financial/financeiro_receipts.h"

#include "employees/financial/financial_documents.h"
#include "employees/record/employee_record.h"
#include "employees/record/financial/financeiro_navigator.h"
#include "employees/record/financial/financeiro_receipt_panel.h"
#include "platform/dataset/dataset.h"

#include <QBoxLayout>
#include <QPlainTextEdit>

DetailTabConfig ReceiptsTab::description()
{
    using K = DetailField::Kind;
    DetailTabConfig c;
    c.objectName = QStringLiteral("tsRecibos");
    c.right = QStringLiteral("TabSheet18");
    c.title = QStringLiteral("Recibos");
    c.dataset = QStringLiteral("TblRecibos");
    c.showsEmployee = false;
    c.grid = {{QStringLiteral("Numero"), QStringLiteral("Número")}, {QStringLiteral("Data")}, {QStringLiteral("Valor")}};
    c.fields = {{QStringLiteral("Data"), QStringLiteral("Data"), K::Date},
                {QStringLiteral("Valor"), QStringLiteral("Valor"), K::Money},
                {QStringLiteral("Número"), QStringLiteral("Numero"), K::Shown},
                {QStringLiteral("Descrição"), QStringLiteral("Descricao"), K::Memo}};
    // Both captions are emptied because the buttons of this tab come from the navigator list
    // below.
    c.newCaption.clear();
    c.deleteCaption.clear();
    c.keyField = QStringLiteral("Numero");
    c.buttons = FinanceiroNavigator::buttons(QStringLiteral("Recibo"), [](DetailTab &t) { t.newRow(); });
    // The cast holds only while this configuration is given to a ReceiptsTab, as the constructor
    // does.
    c.buttons << DetailButton{QStringLiteral("Imprimir"), QStringLiteral("ImprimeRecibo"),
                              [](DetailTab &t) { static_cast<ReceiptsTab &>(t).showPanel(); }};
    return c;
}

ReceiptsTab::ReceiptsTab(EmployeeRecord &record, QWidget *parent)
    : DetailTab(description(), record, parent)
{
    m_panel = new ReceiptPanel(QStringLiteral("PanelRecibo"), [this](bool toPdf) { return print(toPdf); }, this);
    extraArea()->addWidget(m_panel);
}

void ReceiptsTab::showPanel()
{
    attach();
    if (!post())
        return;
    if (!FinancialReceipts::companyFound(record()))
        return;
    m_panel->open();
}

bool ReceiptsTab::print(bool toPdf)
{
    // Posted again here because the row can be edited while the panel is open. An empty dataset
    // prints nothing.
    if (!post() || dataset()->isEmpty())
        return false;
    FinancialDocuments::Receipt r;
    r.numero = dataset()->value(QStringLiteral("Numero"));
    r.data = dataset()->value(QStringLiteral("Data")).toDate();
    r.valor = dataset()->value(QStringLiteral("Valor")).toDouble();
    r.descricao = dataset()->value(QStringLiteral("Descricao")).toString();
    r.rodape = m_panel->footer()->toPlainText();
    return FinancialReceipts::print(FinancialReceipts::Kind::Payment, record(), r, toPdf, this);
}
