/*
 * Sets up the listing of employees without a dismissal date, with four clock times for each day of
 * the week. The columns are generated day by day, and `extendLayout` later reworks the finished
 * layout, writing the day names above their columns. That step finds the columns by position, so
 * the column widths and the coordinates have to change together.
 */
#include "reports/listings/listing_windows.h"

#include "core/listing/listing_window.h"
#include "core/output/all_entry.h"
#include "core/output/header_source.h"
#include "core/output/listing_filter.h"
#include "platform/report/layout/builder.h"
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued workHoursListingPrinted{"TForm101"};
} // namespace

namespace {

using Report::Align;

} // namespace

ListingConfig Listings::workHours()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm101");
    c.caption = QStringLiteral("Relação com horário de trabalho");
    c.title = QStringLiteral("RELAÇÃO DE EMPREGADOS - HORÁRIOS DE TRABALHO");
    c.landscape = true;
    c.printTime = true;
    c.summaryCaption.clear();
    c.filters.company = true;
    // The selection (`TForm101.Filtro`).
    c.statement = [](const ListingWindow &, const ListingChoice &ch) {
        ListingQuery q(QStringLiteral("Select * From Registro where (dtdesligamento is null)"), true);
        // The company filter may narrow the rows; the order still starts with Empresa because the
        // listing is grouped by it.
        q.company(ch.company);
        q.orderBy(QStringLiteral(" Order By Empresa, Funcionario"));
        return q;
    };
    c.groups = {{QStringLiteral("Empresa"), QStringLiteral("Empresa:"), {}, {}, true}};
    c.columns = {{QStringLiteral("Numero"), QStringLiteral("NÚMERO"), 15, {}, Align::Right},
                 {QStringLiteral("Funcionario"), QStringLiteral("EMPREGADO"), 45}};
    // Monday first, Sunday (day 1 of the record's week) last.
    const QStringList days = {QStringLiteral("SEGUNDA-FEIRA"), QStringLiteral("TERÇA-FEIRA"), QStringLiteral("QUARTA-FEIRA"),
                              QStringLiteral("QUINTA-FEIRA"),  QStringLiteral("SEXTA-FEIRA"), QStringLiteral("SÁBADO"),
                              QStringLiteral("DOMINGO")};
    for (int d = 0; d < 7; ++d) {
        // The fields are numbered from Sunday as 1: Monday (d = 0) reads HD2, ID2, IA2 and HA2,
        // Saturday (d = 5) ends in 7, and Sunday (d = 6) wraps to 1.
        const int n = d == 6 ? 1 : d + 2;
        const QStringList subs = {QStringLiteral("De"), QStringLiteral("às"), QStringLiteral("das"),
                                  d == 0 ? QStringLiteral("ate") : QStringLiteral("até")};
        const QStringList prefixes = {QStringLiteral("HD"), QStringLiteral("ID"), QStringLiteral("IA"), QStringLiteral("HA")};
        for (int i = 0; i < 4; ++i)
            c.columns.append({prefixes[i] + QString::number(n), subs[i], 8, {}, Align::Center});
    }
    // The head office heads this listing, whatever company is chosen.
    c.beforePrint = [](ListingWindow &, Report::Run &run) { applyHeader(run, headerFor(AllEntry::AllCompanies)); };
    // The day names are copied into the callback because it runs after this function has returned.
    c.extendLayout = [days](Report::Builder &b) {
        // The day blocks over their four times.
        Report::BandBuilder head = b.groupHeader(0);
        const Report::Font f{QStringLiteral("Arial"), 7, true};
        // The first two columns take 15 + 45 = 60 and each day four times 8 = 32, so Tuesday's
        // block starts at 60 + 32 = 92.
        for (int d = 0; d < 7; ++d)
            head.label(days[d], {60 + d * 32.0, 6.5, 32, 3.5}, f, Align::Center);
        // Moves the small headings below the day names, to 6.5 + 3.5 = 10. The day names start at
        // 6.5 too, but they are bold, and that test alone keeps them in place. The first two
        // headings lie left of 60 and stay as well.
        for (Report::Element &e : head.band().elements)
            if (e.rect.top() == 6.5 && e.font.bold == false && e.rect.left() >= 60)
                e.rect.moveTop(10);
        head.height(14);
        // The clock times in a smaller face, so that four fit under each day.
        for (Report::Element &e : b.layout().detail.elements)
            if (e.rect.left() >= 60)
                e.font.size = 7;
    };
    return c;
}
