#pragma once

#include "core/output/report_output.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace Report {
class TableSource;
}

// "Comunicações aos setores": the admission memo of the employee of the working context for the
// safety sector, the tools store or the training centre.
class TForm15 : public QDialog {
    Q_OBJECT
public:
    explicit TForm15(QWidget *parent = nullptr);
    ~TForm15() override;

    QButtonGroup *RadioGroup1 = nullptr; // none chosen at start
    QLabel *DBText2 = nullptr;

    // "Imprimir" / "Gera PDF": nothing without a chosen sector.
    bool print(OutputKind kind);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<Report::TableSource> m_row;
    QPushButton *m_pdf = nullptr;
};
