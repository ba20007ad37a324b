#pragma once

// The report layer in one include.
//
// A printed document is a Layout (layout.h): page setup, bands (title, page header, up to three
// nested groups with header and footer, detail, summary, page footer), sub-reports, label sheets
// or one-page forms, each band holding elements (texts, fields, memos, rich text, pictures, lines,
// boxes, check boxes, print date and page numbering, counts and sums). Build it with Builder
// (builder.h) or load it from a JSON file beside the window (layout_io.h).
//
// Print it with a Run (engine.h): give it its rows (SqlSource, TableSource, TextFileSource of
// data_source.h, or a dataset through core/output/dataset_source.h), set captions, and hook
// bands that need decisions at print time. Run::build() lays it out into a Document
// (document.h), which one painting routine (render.h) sends to the preview (preview.h), a
// printer, a PDF file, the built-in PDF printer (pdf_printer.h) or page pictures. Text printers
// get plain lines through text_printer.h.
//
// Listing windows go through core/output/report_output.h ("Imprimir" / "Gera PDF"), build
// their statements with core/output/listing_filter.h and take their page header from
// core/output/listing_layout.h and header_source.h.

#include "platform/format/formats.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/layout/layout.h"
#include "platform/report/layout/layout_io.h"
#include "platform/report/output/pdf_printer.h"
#include "platform/report/output/preview.h"
#include "platform/report/output/text_printer.h"
#include "platform/report/pages/document.h"
#include "platform/report/pages/page_check.h"
#include "platform/report/pages/render.h"
