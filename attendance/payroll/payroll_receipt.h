#pragma once

#include "attendance/payroll/payroll_sheet.h"
#include "platform/report/layout/layout.h"
#include "platform/report/pages/document.h"

#include <QVector>

class QWidget;

// "RECIBO DE PAGAMENTO": the pay receipt of one sheet row, one A4 page with the month's payments
// and discounts, the named rubrics that have a value stacked without gaps, the month's discounts
// by rubric, the totals, the net pay in words, the bank data and the signature fields.
namespace PayrollReceipt {

struct OtherDiscount {
    QString rubrica;
    QVariant valor;
};

// The monthly discounts of the row's employee and month, by rubric.
DbError readOtherDiscounts(const Payroll::Row &row, QVector<OtherDiscount> *out);

// The receipt's layout for the row, its totals, the head-office rubric names and its discounts.
Report::Layout layout(const Payroll::Row &row, const Payroll::Totals &totals, const Payroll::Settings &settings,
                      const QVector<OtherDiscount> &others);
// Lays the receipt out; false with the reason when it cannot be.
bool build(const Payroll::Row &row, const Payroll::Totals &totals, const Payroll::Settings &settings,
           Report::Document &doc, QString *error = nullptr);
// "Imprimir": the maximised preview from which the clerk prints.
void preview(const Payroll::Row &row, const Payroll::Totals &totals, const Payroll::Settings &settings,
             QWidget *parent = nullptr);

// The net pay in words as the receipt prints it: lower case, then 43 asterisks; a net below zero
// reads "menos ..." with a note that the discounts exceed the earnings.
QString netInWords(double liquido);

} // namespace PayrollReceipt
