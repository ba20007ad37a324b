#pragma once

#include <QList>
#include <QString>

struct TableRules;

// A period typed as two dates of one row: its end may not come before its start, or every count
// of days made from it turns negative. Either date left empty is no period yet and passes.
struct PeriodFields {
    QString start;      // column ("DataDe")
    QString end;        // column ("DataAte")
    QString startLabel; // as the clerk knows the field ("De")
    QString endLabel;   // ("Até")
};

namespace PeriodRule {

// Refuses the post of a row of `rules` whose period ends before it starts, naming both fields.
void refuseEndBeforeStart(TableRules &rules, const QList<PeriodFields> &periods);

} // namespace PeriodRule
