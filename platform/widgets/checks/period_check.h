#pragma once

#include <QString>

class DateEdit;
class QWidget;

// Whether both dates of a report's period are typed. Without them the report would be a page
// without lines under "Período:  a ": the clerk is told `message` and the focus goes to the first
// empty date.
bool periodGiven(DateEdit *from, DateEdit *to, QWidget *parent,
                 const QString &message = QStringLiteral("Informe o período!"));
