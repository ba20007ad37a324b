#pragma once

#include "core/output/report_output.h"
#include "platform/report/layout/layout.h"

#include <QDate>

#include <memory>

namespace Report {
class Document;
class TableSource;
} // namespace Report

// "RELAÇÃO DE ITENS EM ESTOQUE": every item with its mean value, what came in, what went out and
// the balance; under each item, when asked, its acquisitions of the chosen period (all of them
// with "Todo"). Two statements whatever the number of items: the items with their sums, and the
// acquisitions.
namespace StockReport {

struct Choice {
    bool acquisitions = false;
    bool allPeriod = true;
    QDate from;
    QDate to;
};

// The items with QtEntrada, QtEntregue, SaldoEstoque and ValorMedio; null with `error` set.
std::shared_ptr<Report::TableSource> items(QString *error);
// The acquisitions of the period with the supplier's name and each line's total.
std::shared_ptr<Report::TableSource> acquisitions(const Choice &choice, QString *error);
// "Período: TODO", "Período: 01/03/2026 a 31/03/2026", or empty without acquisitions.
QString periodLine(const Choice &choice);

// The report's layout over items(), with acquisitions() under each item when asked (source
// "Aquisicoes") and the period line in the label "Periodo".
Report::Layout layout(bool withAcquisitions);

// Reads the rows and lays the report out for the company named `company` (its logo and name).
bool build(const Choice &choice, const QString &company, Report::Document &doc, QWidget *parent = nullptr);
bool print(const Choice &choice, const QString &company, OutputKind kind, QWidget *parent = nullptr);

} // namespace StockReport
