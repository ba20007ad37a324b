/*
 * Offers paper or PDF as a pair of exclusive radio buttons and turns the choice into an
 * OutputKind. Availability is asked anew on refresh, on showing and in kind(), while setKind
 * relies on the enabled state left by the last refresh.
 */
#include "employees/record/panels/print_mode_choice.h"

#include <QHBoxLayout>
#include <QRadioButton>

PrintModeChoice::PrintModeChoice(QWidget *parent, const QString &paperCaption, const QString &pdfCaption)
    : QGroupBox(parent)
{
    setObjectName(QStringLiteral("ModalidadeImpressao"));
    auto *layout = new QHBoxLayout(this);
    m_paper = new QRadioButton(paperCaption, this);
    m_paper->setObjectName(QStringLiteral("ImpressaoPapel"));
    m_pdf = new QRadioButton(pdfCaption, this);
    m_pdf->setObjectName(QStringLiteral("ImpressaoPDF"));
    layout->addWidget(m_paper);
    layout->addWidget(m_pdf);
    layout->addStretch();
    // Paper is chosen before refresh() so one button is checked whatever the printer's state.
    m_paper->setChecked(true);
    refresh();
}

OutputKind PrintModeChoice::kind() const
{
    return m_pdf->isChecked() && ReportOutput::pdfAvailable() ? OutputKind::Pdf : OutputKind::Screen;
}

// Asking for Pdf while that button is disabled selects paper.
void PrintModeChoice::setKind(OutputKind kind)
{
    (kind == OutputKind::Pdf && m_pdf->isEnabled() ? m_pdf : m_paper)->setChecked(true);
}

void PrintModeChoice::refresh()
{
    const bool available = ReportOutput::pdfAvailable();
    m_pdf->setEnabled(available);
    if (!available && m_pdf->isChecked())
        m_paper->setChecked(true);
}

void PrintModeChoice::showEvent(QShowEvent *event)
{
    refresh();
    QGroupBox::showEvent(event);
}
