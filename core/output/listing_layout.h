#pragma once

#include "platform/report/layout/builder.h"

#include <QString>

// The page header every listing shares: the logo (13.2 mm square, stretched) with the company
// name beside it (Arial 7 bold), the title centred (Arial 10 bold), the print date (and time) and
// "Página N de M" on the right (Arial 7), and under the title a caption line for the period or the
// status. Elements are named "Logo", "NomeEmpresa", "Titulo", "DataImpressao", "Pagina" and
// "Legenda"; the caption is right-aligned unless `captionLeft`. Returns the header band so that
// a listing can add its column captions under the caption line (from 15 mm down; the band is
// 15 mm high until something lower is added).
Report::BandBuilder addListingHeader(Report::Builder &builder, const QString &title, bool withTime = false,
                                     bool captionLeft = false);
