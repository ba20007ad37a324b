#pragma once

#include <QFrame>

class DateEdit;
class DetailTab;
class EmployeeRecord;
class ChoiceCombo;
class PrintModeChoice;
class QCheckBox;
class QListWidget;

// Sub-tab "ASO" of "Direitos/Obrig.": the employee's medical exams with the defaults of a row being
// edited, "L" (no clinic), "Gera ASO", and the printing of the referral ("Guia ASO") and of the
// certificate ("Imprime ASO") through the referral panel and the print-mode panel.
DetailTab *makeAsoTab(EmployeeRecord &record, QWidget *parent = nullptr);

// The two panels of the exam sub-tab, laid over it and shown in turn.
class AsoPanels : public QWidget {
    Q_OBJECT
public:
    AsoPanels(DetailTab &tab, EmployeeRecord &record);

    // `TForm1.TipoDocumentoASO`: 10 preparing the referral, 20 the certificate; the print-mode
    // panel adds 1 (paper) or 2 (PDF).
    int TipoDocumentoASO = 0;

    QFrame *referral = nullptr;  // "GUIA DE ENCAMINHAMENTO PARA EXAMES"
    QFrame *printMode = nullptr; // "MODALIDADE DE IMPRESSÃO "
    QList<QCheckBox *> modalities;
    QListWidget *exams = nullptr;
    ChoiceCombo *clinic = nullptr;
    DateEdit *referralDate = nullptr;
    PrintModeChoice *mode = nullptr;

    void guiaAso();     // "Guia ASO"
    void referralPrint(); // "Imprimir" of the referral panel
    void imprimeAso();  // "Imprime ASO"
    void print();       // "Imprimir" of the print-mode panel

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The referral printed is recorded on the exam it refers to: the open one being typed or
    // shown, or a new one when the exam shown is done.
    void recordReferral();
    DetailTab &m_tab;
    EmployeeRecord &m_record;
    QList<bool> m_ticked; // the referral's boxes as copied by its "Imprimir"
};

namespace AsoTab {
// Defaults of the row being edited: in edit (a new row when there is none), the employee's key,
// and the employee's function and unit where the row has none.
void defaults(DetailTab &tab, EmployeeRecord &record);
// "Gera ASO" (`TForm1.sBitBtn18Click`).
void geraAso(DetailTab &tab, EmployeeRecord &record);
}
