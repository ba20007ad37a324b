#pragma once

#include "core/output/report_output.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace Report {
class TableSource;
}

// "Impressão de ficha de registro": the standard record card of the employee of the working
// context (preview then print, PDF, pictures) and the back of the A4 card.
class TForm11 : public QDialog {
    Q_OBJECT
public:
    explicit TForm11(QWidget *parent = nullptr);
    ~TForm11() override;

    QButtonGroup *RadioGroup1 = nullptr; // "Ficha Padrão" / "Ficha A4"
    QGroupBox *Panel1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;      // "Verso sem informações"
    QPushButton *sButton2 = nullptr;     // standard "Imprimir"
    QPushButton *sButton5 = nullptr;     // standard "Gera PDF"
    QPushButton *sButton6 = nullptr;     // "Gera Imagem"
    QPushButton *sButton1 = nullptr;     // back "Imprimir"
    QPushButton *sButton4 = nullptr;     // back "Gera PDF"
    QLabel *Label5 = nullptr;            // vacations counted
    QCheckBox *CheckBox1 = nullptr;      // "Incluir fotografia"
    QButtonGroup *RadioGroup2 = nullptr; // "Retrato" / "Paisagem"
    QPushButton *sBitBtn1 = nullptr;     // front "Imprimir"
    QPushButton *sBitBtn2 = nullptr;     // front "Gerar PDF"

    // The standard card: preview, then print when it closes (Screen), or to the PDF printer.
    bool printCard(OutputKind kind);
    // "Gera Imagem": the files written.
    QStringList saveImage();
    bool printBack(OutputKind kind);
    bool printFront(OutputKind kind);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void enableButtons();

    std::shared_ptr<Report::TableSource> m_row;
};
