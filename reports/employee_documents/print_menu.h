#pragma once

#include "reports/employee_documents/employee_heading.h"

#include "core/output/report_output.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace Report {
class TableSource;
}

// "Escolha de impressão": the documents of the employee of the working context. Choices whose
// window is not offered by the program stay disabled.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    QLabel *DBText1 = nullptr;       // "Registro"
    QLabel *DBText2 = nullptr;       // "Nome"
    QLabel *DBImage1 = nullptr;      // photograph
    QButtonGroup *RadioGroup1 = nullptr;
    QPushButton *sButton1 = nullptr; // "Imprimir"
    QPushButton *sButton3 = nullptr; // "Gera PDF"

    // The window that a choice opens, or an empty text for the documents printed here.
    static QString openerOf(int choice);

    // Locates the employee; false (the message shown) when there is none to print for.
    bool locate();
    // "Imprimir" / "Gera PDF" of the chosen item: true when something was output or opened.
    bool run(OutputKind kind);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void enableItems();
    bool printReport(int choice, OutputKind kind);

    EmployeeDocuments::EmployeeHeading m_heading;
    std::shared_ptr<Report::TableSource> m_row;
    bool m_located = false;
};

namespace EmployeeDocuments {
void registraJanelas();
}
