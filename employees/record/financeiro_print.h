#pragma once

#include <QString>

class QGroupBox;
class QRadioButton;
class QWidget;

// The paper or PDF choice of the financial tab's print panels: paper is the preview with the
// print dialog, PDF prints without a dialog to the PDF printer and is enabled only when that
// printer was found.
struct PrintChoice {
    QGroupBox *box = nullptr;
    QRadioButton *paper = nullptr;
    QRadioButton *pdf = nullptr;

    static PrintChoice create(QWidget *parent, const QString &paperText, const QString &pdfText);
    // Enables the PDF choice by whether the PDF printer is installed; paper when it is not.
    void refresh() const;
    bool toPdf() const;
};
