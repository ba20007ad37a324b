#pragma once

#include "platform/report/layout/layout.h"
#include "platform/report/pages/document.h"

#include <QDate>
#include <QString>

// The occurrence record of one employee for a period ("FICHA DE OCORRÊNCIAS", `FichaOcorre`): the
// occurrences of that employee (number and company) dated within the period, both ends included,
// in date order.
namespace OccurrenceRecord {

bool FichaOcorre(const QString &numero, const QString &empresa, const QDate &de, const QDate &ate,
                 Report::Document &doc, QString *error = nullptr);

// Its layout, with the employee's number, name, plate, code and book registration in `head` and
// the company's name after them; its rows are `Data` and `Ocorrencia`.
Report::Layout layout(const QStringList &head);

} // namespace OccurrenceRecord
