/*
 * Puts the four financial pages of an employee under one heading and in one tab widget. All of
 * them work on the same EmployeeRecord. They are created without a parent and get one when the tab
 * widget, or the scroll area for the termination, takes them over.
 */
#include "employees/record/financial/tab_financeiro.h"

#include "employees/record/financial/financeiro_advances.h"
#include "employees/record/financial/financeiro_entries.h"
#include "employees/record/financial/financeiro_receipts.h"
#include "employees/record/financial/financeiro_termination.h"
#include "employees/record/tab_builder.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

FinanceiroTab::FinanceiroTab(EmployeeRecord &record, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet18"));
    auto *layout = new QVBoxLayout(this);
    TabBuilder::listHeading(layout, record, {.flush = true});

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControlFinanceiro"));
    pages->setTabPosition(QTabWidget::West);
    entries = new EntriesTab(record);
    receipts = new ReceiptsTab(record);
    advances = new AdvancesTab(record);
    termination = new TerminationTab(record);
    pages->addTab(entries, QStringLiteral("Acertos diversos"));
    pages->addTab(receipts, QStringLiteral("Recibos"));
    pages->addTab(advances, QStringLiteral("Adiantamentos"));
    // The termination page is long: it scrolls inside the tab.
    auto *scroll = new QScrollArea(pages);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(termination);
    pages->addTab(scroll, QStringLiteral("Rescisão"));
    // Index 3 is the termination page only because of the order of the addTab calls above, so a
    // page inserted before it means changing this number. The page itself sits inside a scroll
    // area, so the tab widget's current widget would be that area and not `termination`.
    connect(pages, &QTabWidget::currentChanged, this, [this] {
        if (pages->currentIndex() == 3)
            termination->refreshCounts();
    });
    layout->addWidget(pages, 1);
}
