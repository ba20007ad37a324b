#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The statements of the employee searches. Every condition and order comes from a fixed list;
// what the user types travels as a bound value.
namespace SearchSql {

// `TForm53`: the employees of one company whose name contains `texto` (any case).
QString picker();
QVariantMap pickerValues(const QString &empresa, const QString &texto);

// `TForm35`: the choices of "Tipo de busca" in order, and the statement for one of them (-1: all).
QStringList searchModes();
QString search(int mode);
QVariantMap searchValues(const QString &texto);

// `TForm36`: completed courses with their employee, optionally those whose course contains `texto`.
QString courses(bool filtered);
QVariantMap courseValues(const QString &texto);

// `TForm61`: status 0 Total, 1 Ativos, 2 Aviso prévio, 3 Desligados; order 0..6 of "Ordenação".
QString finder(int status, bool byCompany, bool byUnit, int order);
QStringList finderOrders();

} // namespace SearchSql
