#pragma once

#include "reports/user_report/employee_query.h"
#include "reports/user_report/report_designer.h"

#include <QDialog>
#include <QPointer>

namespace Ui {
class TForm40;
}

// `TForm40` "Relatório montado pelo usuário": employees chosen by status and work sector, ordered
// by up to five of a fixed list of columns, then laid out by the user in the report designer or
// exported, with the columns ticked, to a spreadsheet.
class TForm40 : public QDialog {
    Q_OBJECT
public:
    explicit TForm40(QWidget *parent = nullptr);
    ~TForm40() override;

    // Builds the employee statement from the controls; false (the reason shown) when an order box
    // holds a text that is not one of its columns.
    bool Filtro();
    void sBitBtn1Click();
    void sButton2Click();
    void SpeedButton3Click();
    // Leaving order box `box` (2 to 5) while an earlier one is empty.
    void orderBoxLeft(int box);
    // Writes the spreadsheet of the current statement; the file's path in `path`.
    bool ExportaExcel(QString *path = nullptr);

    ReportDesigner *designer() const { return m_designer; }
    UserReport::Query query() const { return m_query; }

    static void registraJanela();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    UserReport::Status status() const;
    // Filtro(), then "Nenhum empregado com este filtro" when nobody is chosen.
    bool someEmployee();

    Ui::TForm40 *ui;
    bool m_shown = false;
    UserReport::Query m_query;
    QPointer<ReportDesigner> m_designer;
};
