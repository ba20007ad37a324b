#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

// Display formats of printed values, written the way the program's layouts write them:
// numbers "#,0.00;-#,0.00", "$#,0.00;($#,0.00)", "#,##0.00%", "0.00 %", "#,0;-#,0",
// "#,0.000;-#,0.000" (sections for positive;negative;zero, '0' a digit that always shows, '#' a
// digit shown when significant, ',' thousands, '.' decimals; other characters print as they are,
// halves round away from zero), and dates and times "dd/mm/yyyy", "dd/mm/yy", "dd / mmmm / yyyy",
// "dd/mm", "h:nn", "hh:mm" (d dd ddd dddd, m mm mmm mmmm, yy yyyy, h hh, n nn (minutes; "mm" right
// after an hour means minutes too), s ss, z zzz; text in quotes prints as it is). The decimal
// separator is '.', the thousands separator ',', and day and month names are Portuguese.
namespace Format {

QString number(double value, const QString &pattern);
QString dateTime(const QDateTime &moment, const QString &pattern);
QString date(const QDate &date, const QString &pattern);
QString time(const QTime &time, const QString &pattern);

// A value as a report prints it: numbers and dates by `pattern` when one is given; otherwise
// numbers in their shortest form, dates "dd/mm/yyyy", times "hh:mm", date-times
// "dd/mm/yyyy hh:mm:ss" (a date-time at midnight prints as a date). Null prints as nothing.
QString value(const QVariant &value, const QString &pattern = QString());

// An amount as currency text: the symbol and its place (before or after, with or without a space)
// as the regional settings `regional` write them, the digits with the program's separators and two
// decimals: "R$ 1,500.00" under pt_BR, "1,500.00 €" under fr_FR. A negative amount has its minus
// sign first.
QString currency(double value, const QLocale &regional = QLocale::system());

// Portuguese month name in lower case, 1 to 12 ("janeiro" ... "dezembro").
QString monthName(int month);

} // namespace Format
