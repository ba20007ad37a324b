#pragma once

#include "core/output/listing_filter.h"

// The status after a listing's period: " -  ATIVOS" (two blanks, as the listings print it),
// " - INATIVOS", " - ATIVOS E INATIVOS".
inline QString statusSuffix(ListingQuery::Status status);

// The suffix as a source of a printed text (Report::Element::sources): whichever the clerk chooses.
inline QString statusSuffixSources()
{
    using S = ListingQuery::Status;
    return QStringLiteral("oneof:") + QStringList{statusSuffix(S::Active), statusSuffix(S::Inactive), statusSuffix(S::Both)}
                                          .join(QLatin1Char('|'));
}

inline QString statusSuffix(ListingQuery::Status status)
{
    switch (status) {
    case ListingQuery::Status::Active:
        return QStringLiteral(" -  ATIVOS");
    case ListingQuery::Status::Inactive:
        return QStringLiteral(" - INATIVOS");
    case ListingQuery::Status::Both:
        break;
    }
    return QStringLiteral(" - ATIVOS E INATIVOS");
}
