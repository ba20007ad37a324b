#pragma once

#include "core/listing/listing_choice.h"
#include "core/listing/listing_config.h"

class QWidget;

namespace Report {
class TableSource;
}

namespace Listing {

// The listing's spreadsheet: row 1 the head office's name, row 2 "Recursos Humanos", row 3 the
// title, row 4 the period or status caption when the listing has one; then the captions of the
// export columns and one row per record, in the listing's order, each cell keeping its type.
// Opened with the desktop's spreadsheet program; failures are shown as the spreadsheet writer
// shows them. The written file's path goes to `path` when given.
bool exportRows(const ListingConfig &config, const ListingChoice &choice, const Report::TableSource &rows,
                QWidget *parent = nullptr, QString *path = nullptr);

} // namespace Listing
