/*
 * Lays out the page header of the listings from the page's body width, and names its elements so
 * that texts and pictures can be set on them later. The logo, company name and caption start out
 * empty.
 */
#include "core/output/listing_layout.h"
#include "core/output/header_source.h"

Report::BandBuilder addListingHeader(Report::Builder &builder, const QString &title, bool withTime, bool captionLeft)
{
    using namespace Report;
    // With a body 190 mm wide, the date block starts at 145; the company name starts at 14.5 and
    // is 129.5 wide, so it ends at 144, 1 mm short of the date.
    const double w = builder.layout().page.bodyWidth();
    const Font small{QStringLiteral("Arial"), 7};
    const Font smallBold{QStringLiteral("Arial"), 7, true};
    BandBuilder band = builder.pageHeader(15);
    band.picture(QStringLiteral("Logo"), QString(), {0, 0, 13.2, 13.2});
    // The company's name runs up to the print date, which stands right-aligned above the page count.
    Report::Element &companyName = band.label(QString(), {14.5, 0.5, w - 45 - 14.5 - 1, 3.5}, smallBold);
    // The default element name that applyHeader() fills; renaming it here alone would part the
    // two.
    companyName.name = QStringLiteral("NomeEmpresa");
    companyName.sources = headerNameSources();
    // Equal margins of 40 mm on both sides keep the title centred on the page body.
    band.label(title, {40, 4, w - 80, 5}, Font{QStringLiteral("Arial"), 10, true}, Align::Center).name =
        QStringLiteral("Titulo");
    Element &date = band.system(withTime ? SystemValue::DateTime : SystemValue::Date, {w - 45, 0.5, 45, 3.5}, small,
                                Align::Right, QStringLiteral("%1"));
    date.name = QStringLiteral("DataImpressao");
    date.format = withTime ? QStringLiteral("dd/mm/yyyy hh:nn") : QStringLiteral("dd/mm/yyyy");
    band.system(SystemValue::PageOfPages, {w - 45, 4, 45, 3.5}, small, Align::Right, QStringLiteral("Página %1 de %2"))
        .name = QStringLiteral("Pagina");
    band.label(QString(), {0, 10, w, 4}, Font{QStringLiteral("Arial"), 8}, captionLeft ? Align::Left : Align::Right)
        .name = QStringLiteral("Legenda");
    return band;
}
