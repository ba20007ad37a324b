#pragma once

#include "core/listing/listing_config.h"

namespace Listings {

// A column of a listing's detail line, as the descriptions write them.
inline ListingColumn col(const char *field, const char *caption, double width, const QString &format = {},
                         Report::Align align = Report::Align::Left)
{
    return {QString::fromUtf8(field), QString::fromUtf8(caption), width, format, align};
}

} // namespace Listings
