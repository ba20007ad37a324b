#include "platform/base/period_text.h"

QString endBeforeStartText(const QString &startLabel, const QDate &start, const QString &endLabel, const QDate &end)
{
    return QStringLiteral("A data de \"%1\" (%2) é anterior à data de \"%3\" (%4). Corrija o período.")
        .arg(endLabel, end.toString(QStringLiteral("dd/MM/yyyy")), startLabel, start.toString(QStringLiteral("dd/MM/yyyy")));
}
