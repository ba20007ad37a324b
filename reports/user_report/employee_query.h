#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The employees of the user-built report and export: by status and work sector, ordered by up to
// five of a fixed list of columns.
namespace UserReport {

enum class Status { Both, Active, Inactive };

// "Numero", "Funcionario", "Empresa", "Cargo", "CIC", "Admissao", "DtDesligamento", "Lotacao".
const QStringList &orderColumns();

// The order list of the five boxes: "Empresa" when the first is empty, otherwise the boxes up to
// the first empty one. A text that is none of the order columns (any letter case) is refused:
// the result is empty and `refused` names it.
QString orderList(const QStringList &boxes, QString *refused);

struct Query {
    QString sql;
    QVariantMap binds;
};

// Every column of `registro`; the sector list's text is a condition unless it begins with "Todos".
Query employeeQuery(Status status, const QString &sector, const QString &order);

} // namespace UserReport
