#include "core/data/period_rule.h"

#include "core/data/table_rules.h"

namespace PeriodRule {

void refuseEndBeforeStart(TableRules &rules, const QList<PeriodFields> &periods)
{
    rules.beforePost.add(QStringLiteral("periodos"), [periods](Dataset &d) -> QString {
        for (const PeriodFields &p : periods) {
            const QDate start = d.fieldByName(p.start).asDate();
            const QDate end = d.fieldByName(p.end).asDate();
            if (start.isValid() && end.isValid() && end < start)
                return QStringLiteral("A data de \"%1\" (%2) é anterior à data de \"%3\" (%4). Corrija o período.")
                    .arg(p.endLabel, end.toString(QStringLiteral("dd/MM/yyyy")), p.startLabel,
                         start.toString(QStringLiteral("dd/MM/yyyy")));
        }
        return {};
    }, RuleOrder::First);
}

} // namespace PeriodRule
