/*
 * Adds a check before posting that reads each pair of dates from the row and returns a refusal for
 * the first pair in reverse order; equal dates pass as a one-day period.
 */
#include "core/data/period_rule.h"

#include "core/data/table_rules.h"
#include "platform/base/period_text.h"

namespace PeriodRule {

void refuseEndBeforeStart(TableRules &rules, const QList<PeriodFields> &periods)
{
    // The list is captured by copy because the check runs after this call has returned.
    rules.beforePost.add(QStringLiteral("periodos"), [periods](Dataset &d) -> QString {
        for (const PeriodFields &p : periods) {
            const QDate start = d.fieldByName(p.start).asDate();
            const QDate end = d.fieldByName(p.end).asDate();
            if (start.isValid() && end.isValid() && end < start)
                return endBeforeStartText(p.startLabel, start, p.endLabel, end);
        }
        return {};
    }, RuleOrder::First);
}

} // namespace PeriodRule
