#pragma once

#include "reports/contracts/contract_report.h"

#include <QDialog>

namespace Ui {
class TForm230;
}

// `TForm230` "Contratos e acordos": prints a contract template for one employee or for every
// employee of a company, sector and job function, one document per employee in number order.
// Each employee is merged from his own row of the selection, so the main window's current employee
// does not move; one that the main window's filter hides (a dismissed employee while it shows the
// active ones) is listed but gets no contract.
class TForm230 : public QDialog {
    Q_OBJECT
public:
    explicit TForm230(QWidget *parent = nullptr);
    ~TForm230() override;

    void Filtro();
    void SpeedButton3Click();
    void sButton1Click();

    // The employees the selection holds now (for the grid).
    const QList<ContractMerge::Columns> &selecionados() const { return m_selected; }

    static void registraJanela();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void showSingleEmployee();
    void fillGrid();
    Contracts::PrintOptions options() const;
    Contracts::Selection selection() const;

    Ui::TForm230 *ui;
    bool m_shown = false;
    int m_contrato = 1;
    QString m_numero;
    QString m_empresa;
    QList<ContractMerge::Columns> m_selected;
};
