/*
 * Writes a listing's rows to a spreadsheet from top to bottom, one running row number placing the
 * headings, column captions and records. Each export column is first matched to a field position,
 * which then picks its value from every record.
 */
#include "core/listing/listing_export.h"

#include "core/output/header_source.h"
#include "core/output/spreadsheet_writer.h"
#include "platform/report/engine/data_source.h"

bool Listing::exportRows(const ListingConfig &config, const ListingChoice &choice, const Report::TableSource &rows,
                         QWidget *parent, QString *path)
{
    SpreadsheetWriter writer(config.title, parent);
    if (!writer.ok())
        return false;
    int row = 1;
    writer.cell(row++, 1, headerFor(AllEntry::AllCompanies).name);
    writer.cell(row++, 1, QStringLiteral("Recursos Humanos"));
    writer.cell(row++, 1, config.exportTitle.isEmpty() ? config.title : config.exportTitle);
    if (const QString caption = listingCaption(config, choice); !caption.isEmpty())
        writer.cell(row++, 1, caption);
    // Columns are matched without regard to case, as the report matches them.
    QList<int> indexes;
    for (int c = 0; c < config.exportColumns.size(); ++c) {
        writer.cell(row, c + 1, config.exportColumns[c].caption);
        // -1 stays when no field matches; the column then keeps its caption and its cells are not
        // written.
        indexes << -1;
        for (int f = 0; f < rows.fields().size() && indexes[c] < 0; ++f)
            if (rows.fields()[f].compare(config.exportColumns[c].field, Qt::CaseInsensitive) == 0)
                indexes[c] = f;
    }
    // With the captions in row 5 and two blank rows, records start in row 8.
    row += 1 + config.exportBlankRows;
    for (const QVariantList &values : rows.rows()) {
        for (int c = 0; c < indexes.size(); ++c)
            if (indexes[c] >= 0)
                writer.cell(row, c + 1, values.value(indexes[c]));
        ++row;
    }
    return writer.finish(path);
}
