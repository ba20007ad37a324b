#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/layout/layout.h"

#include <QDate>
#include <QString>

#include <array>
#include <memory>

// "Relação de Contabilidade": the saved payroll sheet of a month, as a short payment list or as
// the full accounting listing.
namespace Accounting {

struct Selection {
    QString mes;        // "MM/YYYY"
    QString empresa;
    QDate de, ate;      // the sheet's period, which the saved rows must have exactly
    QString unidade;    // "Todas as Unidades" or a unit
    QString tipo;       // "Todos os tipos", "Horista", ...
    bool byName = false;
};

// The month's last day, or an invalid date when the text is no month.
QDate lastDay(const QString &mes);

// The saved rows of the selection, with each row's monthly discounts (read for all rows in one
// grouped statement) and its amount to pay in cash. Employees admitted after the month's last day
// or dismissed before it are left out, as are rows without their employee.
DbError read(const Selection &s, std::shared_ptr<Report::TableSource> *rows);

struct Header {
    QString empresa;    // the chosen company's name
    QString cabecalho;  // its header text
};

// "RELATÓRIO DE PAGAMENTOS - SINTÉTICO" and "RELATÓRIO DE CONTABILIDADE - ANALÍTICO".
Report::Layout simpleLayout(const Selection &s, const Header &h);
Report::Layout fullLayout(const Selection &s, const Header &h, const std::array<QString, 13> &paymentNames,
                          const std::array<QString, 13> &discountNames);

} // namespace Accounting
