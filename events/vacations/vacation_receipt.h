#pragma once

#include "platform/report/engine/data_source.h"
#include "platform/report/layout/layout.h"

#include <QString>

#include <memory>

class Dataset;

// The vacation receipt ("RECIBO DE PAGAMENTO DE FÉRIAS"): one A4 page with the vacation row, the
// employee and the employee's company.
namespace VacationReceipt {

// The net value as printed: to the cent, halves away from zero.
double liquidoImpresso(double vlLiquido);
// The words under "Valor por extenso": the printed net in reais, upper case; a net below zero
// reads "MENOS ..." with a note that the discounts exceed the earnings.
QString extenso(double vlLiquido);

Report::Layout layout();
// The single row the receipt prints: the vacation row's stored and calculated fields, the
// employee's and the company's, the printed net and its words.
std::shared_ptr<Report::TableSource> source(const Dataset &ferias, const Dataset &registro);

} // namespace VacationReceipt
