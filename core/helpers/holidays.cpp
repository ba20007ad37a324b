/*
 * Turns the yearly "day/month" texts of `feriados` into the dates that fall within a range,
 * leaving out Sundays. `VerFeriados` ties the steps together: it reads the texts, counts their
 * dates and keeps the count in the shared context.
 */
#include "core/helpers/holidays.h"

#include "core/context/working_context.h"
#include "platform/dataset/statements/statement.h"

#include <QSqlError>

#include <algorithm>

QStringList SqlHolidayRepository::diasMes()
{
    m_lastError.clear();
    QStringList rows;
    Statement query(QStringLiteral("SELECT DiaMes FROM feriados ORDER BY DiaMes"), m_db.connectionName());
    if (DbError e = query.exec(); !e.ok()) {
        m_lastError = errorText(e);
        return rows;
    }
    while (query.next())
        rows.append(query.value(0).toString());
    return rows;
}

QList<QDate> DatasFeriados(QDate start, QDate end, const QStringList &diasMes)
{
    QList<QDate> dates;
    if (!start.isValid() || !end.isValid() || start > end)
        return dates;
    struct DayMonth {
        int day;
        int month;
    };
    QList<DayMonth> holidays;
    for (const QString &text : diasMes) {
        const QStringList parts = text.trimmed().split(QLatin1Char('/'));
        // Texts of another shape are skipped without an error.
        if (parts.size() != 2 || parts[0].size() > 2 || parts[1].size() > 2)
            continue;
        bool dayOk = false;
        bool monthOk = false;
        const int day = parts[0].toInt(&dayOk);
        const int month = parts[1].toInt(&monthOk);
        if (dayOk && monthOk)
            holidays.append({day, month});
    }
    // Each holiday is tried in every year touched, so a range over New Year finds both ends.
    for (qint64 year = start.year(); year <= end.year(); ++year) {
        for (const DayMonth &h : holidays) {
            // "29/02" makes a valid date only in leap years and drops out in the others.
            const QDate date(static_cast<int>(year), h.month, h.day);
            if (date.isValid() && date >= start && date <= end && date.dayOfWeek() != Qt::Sunday)
                dates.append(date);
        }
    }
    // Dates were added in list order within each year, and as text "01/05" comes before "25/01".
    std::sort(dates.begin(), dates.end());
    return dates;
}

int ContaFeriados(QDate start, QDate end, const QStringList &diasMes)
{
    return static_cast<int>(DatasFeriados(start, end, diasMes).size());
}

int VerFeriados(QDate start, QDate end, HolidayRepository &feriados)
{
    // Each call overwrites the count in the context; an empty list stores 0.
    context().QtdFeriados = ContaFeriados(start, end, feriados.diasMes());
    return context().QtdFeriados;
}
