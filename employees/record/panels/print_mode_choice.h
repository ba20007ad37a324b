#pragma once

#include "core/output/report_output.h"

#include <QGroupBox>

class QRadioButton;

// The two radio choices with which a print panel of the record sends its document to paper or to
// the PDF printer: "Impressão papel" (chosen at start: a maximised preview, then the print dialog)
// or "Impressão PDF" (no dialog, straight to the PDF printer of the head-office row). The PDF
// choice is offered only while that printer is installed; it is looked at again whenever the
// choice is shown, so a printer found later in the session is offered.
//
//     auto *mode = new PrintModeChoice(panel);            // or with other captions
//     ...
//     ReportOutput::print(run, mode->kind(), panel);       // Screen or Pdf
class PrintModeChoice : public QGroupBox {
    Q_OBJECT
public:
    explicit PrintModeChoice(QWidget *parent = nullptr,
                             const QString &paperCaption = QStringLiteral("Impressão papel"),
                             const QString &pdfCaption = QStringLiteral("Impressão PDF"));

    // Screen for paper, Pdf for the PDF printer. Paper when PDF is chosen but the printer has gone.
    OutputKind kind() const;
    bool isPdf() const { return kind() == OutputKind::Pdf; }
    void setKind(OutputKind kind);

    QRadioButton *paperButton() const { return m_paper; }
    QRadioButton *pdfButton() const { return m_pdf; }

    // Enables the PDF choice by the printer's presence (falls back to paper without it).
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QRadioButton *m_paper;
    QRadioButton *m_pdf;
};
