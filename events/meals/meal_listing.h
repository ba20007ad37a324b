#pragma once

#include "core/listing/listing_config.h"

// "Relação de Refeições no Período": one line per active employee with his meals summed over
// the period.
namespace Meals {

ListingConfig mealListing();
void registraJanelas();

} // namespace Meals
