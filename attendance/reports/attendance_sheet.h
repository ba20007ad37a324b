#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/layout/layout.h"

#include <QDate>
#include <QString>

#include <array>
#include <memory>

namespace Report {
class Run;
}

// The printed attendance sheet ("FOLHA DE PONTO"): one page per active employee with the
// company's data, one line per calendar day of the period with empty boxes to be filled in by
// hand, the four note lines of the head office and two signature lines.
namespace AttendanceSheet {

struct Filter {
    QString empresa;     // "Todas..." every company; empty: none
    QString local;       // "Todos..." every sector
    QDate start, end;
    bool selected = false; // one employee: `numero` of `empresaSelecionada`
    QString numero, empresaSelecionada;
    bool byName = false; // "Empresa, Local, Nome"
};

struct Sheets {
    std::shared_ptr<Report::TableSource> employees; // one row per sheet, with its company's data
    std::shared_ptr<Report::TableSource> days;      // `TblAuxFrequencia`: every sheet's days
    DbError error; // a failed reading of the employees or the companies: no sheets
};

// `TForm60.Filtro` and the day table of each listed employee.
Sheets prepare(const Filter &filter, const QString &connection = mainConnection());

Report::Layout layout();
// The rows, the period caption and the notes (`titular.Linha1`..`Linha4`).
void apply(Report::Run &run, const Filter &filter, const Sheets &sheets, const std::array<QString, 4> &notes);

} // namespace AttendanceSheet
