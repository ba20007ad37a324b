#pragma once

#include "core/listing/listing_config.h"

// "Relação de licenças": the leaves wholly inside a period, by company, with their days and the
// hours away of each company and of all.
namespace Leaves {

ListingConfig leaveListing();

} // namespace Leaves
