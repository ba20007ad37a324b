#pragma once

#include <QString>

class DateEdit;
class QWidget;

// Whether the two dates of a report's period make one: each typed whole as a real date, the end
// not before the start. Without them the report would be a page without lines under
// "Período:  a ", or of a period that does not exist. An empty or half-typed date tells the clerk
// `message`; a period that ends before it starts says so, naming both dates. Either way the focus
// goes to the date to correct and nothing is printed.
bool periodGiven(DateEdit *from, DateEdit *to, QWidget *parent,
                 const QString &message = QStringLiteral("Informe o período!"));

// The same for a report's single date: typed whole as a real date, else `message`.
bool dateGiven(DateEdit *date, QWidget *parent, const QString &message);
// The same, the message naming the date by the caption the clerk reads beside it.
bool dateGiven(DateEdit *date, QWidget *parent);
