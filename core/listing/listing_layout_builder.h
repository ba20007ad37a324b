#pragma once

#include "core/listing/listing_config.h"
#include "platform/report/layout/layout.h"

// The printed layout that a listing's description gives: the shared page header (logo, company
// name, title, print date, "Página N de M", the caption line); for the outermost group its
// caption and value in bold 9 pt followed by the column captions in 7 pt (in the page header when
// the listing has no groups); inner groups in bold 8 pt, indented; the detail line in 8 pt; group
// footers and the summary with the count and the sums of the summed columns.
namespace Listing {

Report::Layout layoutOf(const ListingConfig &config);

// The status caption ("ATIVOS", "INATIVOS", "ATIVOS E INATIVOS") as a source of a printed text:
// whichever the clerk chooses.
QString statusSources();

} // namespace Listing
