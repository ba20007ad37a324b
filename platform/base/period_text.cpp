/*
 * Builds the Portuguese texts that refuse a reversed period or a bad month; only monthYearRefusal
 * checks its input, the period texts leave that to the caller.
 */
#include "platform/base/period_text.h"

#include <QRegularExpression>

namespace {
QString asShown(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
} // namespace

QString endBeforeStartText(const QString &startLabel, const QDate &start, const QString &endLabel, const QDate &end)
{
    // One arg() call fills all four places in a single pass, so a "%1" inside a label stays as it
    // is.
    return QStringLiteral("A data de \"%1\" (%2) é anterior à data de \"%3\" (%4). Corrija o período.")
        .arg(endLabel, asShown(end), startLabel, asShown(start));
}

QString periodName(const QString &caption)
{
    QString name = caption;
    // White space must come before the "de", so a caption such as "Idade" is left whole.
    name.remove(QRegularExpression(QStringLiteral("\\s+(de|De|DE)$")));
    return name;
}

QString reversedPeriodText(const QString &caption, const QDate &start, const QDate &end)
{
    const QString name = periodName(caption);
    return QStringLiteral("O período \"%1\" termina (%2) antes de começar (%3). Corrija o período.")
        .arg(name, asShown(end), asShown(start));
}

QString monthYearRefusal(const QString &text, int lastMonth)
{
    static const QRegularExpression whole(QStringLiteral("^(\\d\\d)/\\d{4}$"));
    const QRegularExpressionMatch m = whole.match(text);
    // No match leaves month at 0, which the range below refuses, as it does "13/2024" when
    // lastMonth is 12.
    const int month = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (month >= 1 && month <= lastMonth)
        return {};
    return QStringLiteral("\"%1\" não é um mês válido. Informe mês e ano (mm/aaaa).").arg(text.trimmed());
}
