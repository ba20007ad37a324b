#pragma once

#include "attendance/payroll/payroll_sheet.h"

#include <QAbstractTableModel>

// The sheet as its window's grid shows it (read-only), with the derived columns beside the data.
class PayrollSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PayrollSheetModel(Payroll::Sheet &sheet, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Call after the sheet changed as a whole, or one row of it.
    void reset();
    void rowChanged(int row);

    // "Matrícula" orders by employee, company and month; "Nome" by company and name.
    void sortByName(bool byName);

private:
    Payroll::Sheet &m_sheet;
};
