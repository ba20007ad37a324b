#pragma once

#include "reports/work_card_labels/work_card_labels.h"

#include "core/output/report_output.h"

#include <QDialog>
#include <QList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Etiquetas para carteira de trabalho": the work-card labels of the employee of the working
// context, three across an A4 sheet, or as text lines on a text or dot-matrix printer.
class TForm43 : public QDialog {
    Q_OBJECT
public:
    explicit TForm43(QWidget *parent = nullptr);

    QCheckBox *Dossie = nullptr;
    QCheckBox *Contrato = nullptr;
    QPlainTextEdit *TextoContrato = nullptr;
    QCheckBox *Alteracoes = nullptr;
    QCheckBox *Ferias = nullptr;
    QComboBox *Inicio = nullptr;

    // The labels as the ticks and the chosen raise and vacation rows make them.
    QVector<WorkCardLabels::Label> Montar();
    bool print(OutputKind kind);
    // "Impressão direta": false when the user cancelled or the printer refused (said).
    bool printDirect();

    // The raise and vacation rows the labels use (previous/next move through them).
    void moveRaise(int step);
    void moveVacation(int step);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<QVector<WorkCardLabels::Label>> chosenLabels();
    void readEmployee();
    void showRows();

    WorkCardLabels::Employee m_employee;
    QList<WorkCardLabels::Raise> m_raises;
    QList<WorkCardLabels::Vacation> m_vacations;
    int m_raise = 0, m_vacation = 0;
    QLabel *m_raiseText = nullptr;
    QLabel *m_vacationText = nullptr;
    QPushButton *m_pdf = nullptr;
};

namespace WorkCardLabels {
void registraJanelas();
}
