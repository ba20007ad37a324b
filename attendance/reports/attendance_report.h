#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/layout/layout.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <memory>

namespace Report {
class Run;
}

// The attendance report of one employee for a period ("FREQUÊNCIA"): layouts `Frequencia` and,
// with the hour bank, `FrequenciaBH`. The days are computed as they are read (their stored
// differences rewritten) and the footer's figures added up here, so the preview and the PDF
// print the same numbers.
namespace AttendanceReport {

struct Prepared {
    std::shared_ptr<Report::TableSource> rows;
    QMap<QString, QString> texts; // element name -> text
    DbError error;                // a failed reading or write: no rows and no texts
};

// The employee (number and company, read from `registro` itself) and the period, both days
// included.
Prepared prepare(const QString &numero, const QString &empresa, QDate start, QDate end,
                 const QString &connection = mainConnection());

// "Frequencia" or, with the hour bank, "FrequenciaBH".
Report::Layout layout(bool bancoHoras);

// A run of the layout over the prepared rows, its texts set and the head office's header.
void apply(Report::Run &run, const Prepared &prepared);

// "São Paulo,31 de janeiro de 2024": the city, a comma without a blank, the end date in words.
QString placeAndDate(const QString &city, QDate end);

} // namespace AttendanceReport
