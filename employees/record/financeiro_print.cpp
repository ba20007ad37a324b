/*
 * Builds the pair of radio buttons for paper or PDF and keeps the choice usable: refresh() sets
 * what is enabled, and toPdf() answers from that state.
 */
#include "employees/record/financeiro_print.h"

#include "core/output/report_output.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

PrintChoice PrintChoice::create(QWidget *parent, const QString &paperText, const QString &pdfText)
{
    PrintChoice c;
    c.box = new QGroupBox(QStringLiteral("MODALIDADE DE IMPRESSÃO "), parent);
    auto *row = new QHBoxLayout(c.box);
    c.paper = new QRadioButton(paperText, c.box);
    c.paper->setObjectName(QStringLiteral("ImpressaoPapel"));
    c.pdf = new QRadioButton(pdfText, c.box);
    c.pdf->setObjectName(QStringLiteral("ImpressaoPDF"));
    c.paper->setChecked(true);
    row->addWidget(c.paper);
    row->addWidget(c.pdf);
    return c;
}

void PrintChoice::refresh() const
{
    pdf->setEnabled(ReportOutput::pdfAvailable());
    // A checked radio button stays checked when disabled, so paper is selected explicitly to move
    // the choice off PDF.
    if (!pdf->isEnabled())
        paper->setChecked(true);
}

bool PrintChoice::toPdf() const
{
    return pdf->isEnabled() && pdf->isChecked();
}
