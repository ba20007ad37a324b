#pragma once

#include "core/listing/listing_config.h"

// "Relação de benefícios concedidos aos empregados": benefits by company and employee with the
// value, the company's part and the part discounted, summed per employee, company and in all.
namespace Benefits {

ListingConfig benefitListing();

} // namespace Benefits
