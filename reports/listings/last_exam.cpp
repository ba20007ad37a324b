/*
 * Builds a left join to the latest non-null exam date per employee and company, so an employee
 * without exams keeps the row.
 */
#include "reports/listings/last_exam.h"

QString LastExam::join(const QString &numberColumn, const QString &companyColumn)
{
    return QStringLiteral(" left join (select Matricula, Empresa, max(data) as DtUltimo from aso where (data is not null) "
                          "group by Matricula, Empresa) UltimoExame on (UltimoExame.Matricula = %1) and "
                          "(UltimoExame.Empresa = %2)")
        .arg(numberColumn, companyColumn);
}
