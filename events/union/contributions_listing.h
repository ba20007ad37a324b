#pragma once

#include "core/listing/listing_config.h"

// `TForm84` "Relação de Contribuições Sindicais": the contributions of a company by union, over a
// period of the payment form's date or of the payment's, printed or exported.
namespace UnionWindows {

ListingConfig relacaoContribuicoes();
void registraTForm84();

} // namespace UnionWindows
