#pragma once

#include "core/listing/listing_config.h"
#include "core/output/all_entry.h"
#include "core/output/listing_filter.h"

#include <QDate>
#include <QString>

class ListingWindow;

// What the controls of a listing window hold when "Imprimir", "Gera PDF" or the export runs.
struct ListingChoice {
    QString company = AllEntry::AllCompanies;
    QString sector = AllEntry::AllSectors;
    ListingQuery::Status status = ListingQuery::Status::Active;
    QDate from;
    QDate to;
    int order = 0; // position in the description's orders
    // The window the choice was read from, for listings whose statement or caption reads their
    // own controls; null for a choice made up in code.
    const ListingWindow *window = nullptr;
    QVariantMap extra; // what a listing's own controls hold (ListingConfig::extraChoice)
};

// The listing's statement for `choice`: the base select, the conditions of the filters the
// listing has, then the group keys and the chosen order's columns. An order outside the list
// sorts by the groups alone.
ListingQuery listingStatement(const ListingConfig &config, const ListingChoice &choice);

// The caption under the title: "Período: ... a ..." and/or "ATIVOS", "INATIVOS", "ATIVOS E INATIVOS".
QString listingCaption(const ListingConfig &config, const ListingChoice &choice);
