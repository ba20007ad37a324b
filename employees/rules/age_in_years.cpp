#include "employees/rules/age_in_years.h"

#include <QString>

#include <cmath>

int IdadeEmAnos(const QDate &birth, const QDate &today)
{
    if (!birth.isValid() || !today.isValid() || birth > today)
        return 0;
    const double years = double(birth.daysTo(today)) / 365.6;
    // The rule reads the two decimals of the text "%0.2f", so it is the text that is taken apart.
    const QString text = QString::asprintf("%0.2f", years);
    const int dot = text.indexOf(QLatin1Char('.'));
    const int whole = text.left(dot).toInt();
    const int hundredths = (text.mid(dot + 1) + QStringLiteral("00")).left(2).toInt();
    const int months = hundredths == 0 ? 0 : int(std::lround(hundredths * 365.6 / 100.0 / 30.47));
    return whole + (months == 12 ? 1 : 0);
}
