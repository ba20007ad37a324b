#pragma once

#include "core/listing/listing_config.h"

// "Relação de adiantamentos no período": the advances of one company paid in a period, of one
// job function or one employee name, with each employee's bank data.
namespace Advances {
ListingConfig listingConfig();
}
