#pragma once

#include "reports/vouchers/voucher_loader.h"

#include "core/output/report_output.h"

#include <QDialog>

class DateEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Relação de vale transporte": the vouchers due for a period, listed per employee or per
// carrier, their receipts and their export. Every output reads the run's lines once.
class TForm47 : public QDialog {
    Q_OBJECT
public:
    explicit TForm47(QWidget *parent = nullptr);

    QComboBox *ComboBox1 = nullptr;      // company
    DateEdit *DateEdit1 = nullptr;       // period start
    DateEdit *DateEdit2 = nullptr;       // period end
    QButtonGroup *RadioGroup3 = nullptr; // day mode
    QCheckBox *CheckBox9 = nullptr;      // "Considerar dias úteis"
    QLineEdit *XNumEdit4 = nullptr;      // "Qtos dias"
    QLineEdit *XNumEdit1 = nullptr;      // "Dias desconto"
    QButtonGroup *RadioGroup1 = nullptr; // order
    QButtonGroup *RadioGroup2 = nullptr; // per employee / per carrier
    QComboBox *ComboBox3 = nullptr;      // carrier
    QCheckBox *CheckBox1 = nullptr;      // absences
    DateEdit *DateEdit3 = nullptr;       // base period start
    DateEdit *DateEdit4 = nullptr;       // base period end
    QCheckBox *CheckBox2 = nullptr;      // "Imprimir somente com quantidade"
    QGroupBox *PanelRecibo = nullptr;    // "Recibo de Vale Transporte"

    QPushButton *button(const QString &caption, bool receiptPanel = false) const;

    Vouchers::Settings settings() const;
    // The day counter: "Qtos dias" and the base period from the period.
    void VerDias();

    // "Imprimir" / "Gera PDF" of the listing; false when nothing printed.
    bool print(OutputKind kind);
    // The receipts panel's "Imprimir" / "Gera PDF": how many receipts were output.
    int printReceipts(OutputKind kind);
    // "Exporta": rows written, -1 when there was no export.
    int exportSpreadsheet(QString *path = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool load(Vouchers::EmployeeRun *run);
    bool perCarrier() const;
    Vouchers::Order order() const;
    void enableControls();
};

namespace Vouchers {
// Registers the voucher windows' openers with the main window's commands.
void registraJanelas();
} // namespace Vouchers
