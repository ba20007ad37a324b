#pragma once

#include "attendance/payroll/payroll_sheet.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// "Edição da Planilha": edits one row of the payroll sheet in place. Every change of a data
// column shows the new totals at once; the row reaches `folha` when the sheet is saved. The bank
// data belong to the employee record, the rubric names to the head office and the monthly
// discounts to `despesasmes`, and are written there.
class TForm69 : public QDialog {
    Q_OBJECT
public:
    TForm69(Payroll::Sheet &sheet, int row, const Payroll::Request &request, QWidget *parent = nullptr);
    ~TForm69() override;

    // The edit of a data column of the row, for the window's own wiring and for tests.
    QLineEdit *edit(Payroll::Col column) const { return m_edits.value(int(column)); }
    // The label that shows a derived value ("SalarioProporcional", "Liquido", ...).
    QLabel *shown(const QString &name) const { return m_shown.value(name); }
    QLabel *rubricCaption(Payroll::Col column) const { return m_rubricCaptions.value(int(column)); }
    QLineEdit *Banco = nullptr;
    QLineEdit *Agencia = nullptr;
    QLineEdit *ContaCorrente = nullptr;
    QPushButton *sButton1 = nullptr;  // "Refazer"
    QPushButton *sButton3 = nullptr;  // "Imprimir"
    QPushButton *sButton2 = nullptr;  // "Fecha"
    QPushButton *sButton4 = nullptr;  // "Rubricas"
    QPushButton *sButton6 = nullptr;  // "Descontos Relacionados"
    QPushButton *sBitBtn1 = nullptr;  // calculator

    // The rubric panel.
    QFrame *rubricPanel = nullptr;
    QLineEdit *discountName(int i) const { return m_discountNames[i]; }
    QLineEdit *paymentName(int i) const { return m_paymentNames[i]; }
    QCheckBox *paymentFlag(int i) const { return m_paymentFlags[i]; }
    QCheckBox *considera30 = nullptr;
    void abreRubricas();
    void fechaRubricas();

    // The monthly discounts panel.
    QFrame *discountPanel = nullptr;
    QTabWidget *discountPages = nullptr;
    QLineEdit *rubrica = nullptr;
    QLineEdit *valor = nullptr;
    QTableWidget *discountGrid = nullptr;
    void abreDescontos();
    void novoDesconto();
    void rubricaDeixada();
    // The entry stored for the rubric typed becomes the one edited, showing its amount unless
    // another amount was typed, which stays (OtherAmount).
    enum class StoredDiscount { None, SameAmount, OtherAmount };
    StoredDiscount abreDescontoGravado();
    static DbError valorAlterado();
    bool gravaDesconto();
    void editaDesconto(int gridRow);
    void excluiDesconto(int gridRow);
    void fechaDescontos();

    void RotulaRubricas();
    void refazer();
    void imprimir();
    int row() const { return m_row; }

protected:
    void done(int result) override;

private:
    void build();
    QLineEdit *addEdit(QWidget *parent, Payroll::Col column, int x, int y, int width = 90);
    QLabel *addShown(QWidget *parent, const QString &name, int x, int y, int width = 90);
    void applyEdit(Payroll::Col column);
    void showRow();
    void readEmployeeBank();
    bool writeEmployeeBank();
    void loadDiscounts();
    // The rubric panel's texts and flags by the column that keeps each, and putting them back.
    QVariantMap rubricasDigitadas() const;
    void poeRubricas(const QVariantMap &values);
    void poeRubrica(const QString &column, const QVariant &value);
    // Shows the rubrics as stored now; false, told, when they cannot be read.
    bool mostraRubricasGravadas();

    Payroll::Sheet &m_sheet;
    int m_row;
    Payroll::Request m_request;
    QHash<int, QLineEdit *> m_edits;
    QHash<QString, QLabel *> m_shown;
    QHash<int, QLabel *> m_rubricCaptions;
    QLabel *m_header[9] = {};
    QLabel *m_photo = nullptr;
    QLineEdit *m_discountNames[Payroll::RubricCount] = {};
    QLineEdit *m_paymentNames[Payroll::RubricCount] = {};
    QCheckBox *m_paymentFlags[Payroll::RubricCount] = {};
    QString m_bank[3];
    // The monthly discount being typed: its id (0 for a new one) and whether it is open for typing.
    qint64 m_discountId = 0;
    QVariantMap m_discountShown; // the open discount as it was read, to write only what changed
    bool m_discountOpen = false;
    bool m_removed = false;
    QVariantMap m_rubricasGravadas;  // the rubrics as stored when the panel showed them
    QVariantMap m_rubricasMostradas; // and as the panel showed them
};
