#include "reports/sheets/rest_interval_days.h"

#include "core/helpers/dates.h"
#include "platform/report/engine/data_source.h"

// The day list of the period, kept in memory rather than in a file (`TForm93.CriaArquivoSequencia`).
std::shared_ptr<Report::TableSource> restIntervalDays(const QDate &from, const QDate &to)
{
    auto days = std::make_shared<Report::TableSource>(QStringList{QStringLiteral("DiaSemana"), QStringLiteral("Data")});
    if (!from.isValid() || !to.isValid())
        return days;
    for (QDate d = from; d <= to; d = d.addDays(1))
        days->addRow({DiaSemana(d), d.toString(QStringLiteral("dd/MM/yyyy"))});
    return days;
}
