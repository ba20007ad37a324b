#pragma once

#include <QDate>
#include <QString>

#include <utility>

class DateEdit;
class QWidget;

// Whether the two dates of a report's period make one: each typed whole as a real date, the end
// not before the start. Without them the report would be a page without lines under
// "Período:  a ", or of a period that does not exist. An empty or half-typed date tells the clerk
// `message`; a period that ends before it starts says so, naming both dates. Either way the focus
// goes to the date to correct and nothing is printed.
bool periodGiven(DateEdit *from, DateEdit *to, QWidget *parent, const QString &message);
// The same, an empty or half-typed date telling "Informe o período!" where the period is the only
// date the window shows, and naming the period by its caption where the clerk sees other dates.
bool periodGiven(DateEdit *from, DateEdit *to, QWidget *parent);

// The same for a report's single date: typed whole as a real date, else `message`.
bool dateGiven(DateEdit *date, QWidget *parent, const QString &message);
// The same, the message naming the date by the caption the clerk reads beside it.
bool dateGiven(DateEdit *date, QWidget *parent);

// For a list rebuilt whenever a field of its filter is left: whether its period can filter it now.
// A date typed in part is refused by the date itself; an empty date is an open end. A period that
// ends before it starts is told once for each pair typed (`told` keeps the pair: the list is
// rebuilt again as the focus comes back), in `reversedMessage` or else naming the period, and the
// focus goes back to its end. Either way the list waits for the period to be corrected.
bool periodFilters(DateEdit *from, DateEdit *to, QWidget *parent, std::pair<QDate, QDate> &told,
                   const QString &reversedMessage = {});
