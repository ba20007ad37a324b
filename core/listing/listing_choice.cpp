/*
 * Turns what the user chose in a listing window into the statement to run and the caption to
 * print. Both functions let the listing's own hook replace the default when the choice carries a
 * window, and otherwise build from the description's filters.
 */
#include "core/listing/listing_choice.h"

#include "platform/format/formats.h"

ListingQuery listingStatement(const ListingConfig &config, const ListingChoice &choice)
{
    const ListingFilters &f = config.filters;
    if (config.statement && choice.window)
        return config.statement(*choice.window, choice);
    ListingQuery q(config.baseSelect, config.baseHasWhere);
    if (f.company)
        q.company(choice.company, f.companyCondition, f.companyParam);
    if (f.sector)
        q.unlessAll(choice.sector, f.sectorAllEntry, f.sectorCondition, f.sectorParam);
    if (f.status)
        q.status(choice.status, f.statusColumn);
    // A listing's own control may name another date column; without that entry the configured one
    // is used.
    if (f.period)
        q.period(choice.extra.value(QStringLiteral("periodColumn"), f.periodColumn).toString(), choice.from, choice.to);
    if (config.choiceConditions)
        config.choiceConditions(q, choice);
    // Groups print in the order of their keys; the user's choice orders the rows inside them.
    QStringList columns;
    for (const ListingGroup &g : config.groups)
        columns << g.key;
    // A group key already sorts first, so it is not repeated: groups by Empresa and an order of
    // empresa, Nome give "Empresa, Nome".
    if (choice.order >= 0 && choice.order < config.orders.size())
        for (const QString &c : config.orders[choice.order].columns)
            if (!columns.contains(c, Qt::CaseInsensitive))
                columns << c;
    if (!columns.isEmpty())
        q.orderBy(QStringLiteral(" order by ") + columns.join(QStringLiteral(", ")));
    return q;
}

QString listingCaption(const ListingConfig &config, const ListingChoice &choice)
{
    if (config.captionText && choice.window)
        return config.captionText(*choice.window, choice);
    QStringList parts;
    if (config.filters.period)
        parts << periodCaption(Format::date(choice.from, QStringLiteral("dd/mm/yyyy")),
                               Format::date(choice.to, QStringLiteral("dd/mm/yyyy")));
    if (config.filters.status)
        parts << statusCaption(choice.status);
    // Empty when the listing has neither filter.
    return parts.join(QStringLiteral(" - "));
}
