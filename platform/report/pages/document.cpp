/*
 * Keeps a document's font table free of duplicates, gathers its texts and lays plain lines out as
 * one-line items on pages. Items refer to a font by its position in the table, so fonts may be
 * appended but not reordered.
 */
#include "platform/report/pages/document.h"

#include "platform/report/pages/fonts.h"

namespace Report {

quint16 Document::fontIndex(const Font &font)
{
    for (int i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font)
            return quint16(i);
    fonts.push_back(font);
    return quint16(fonts.size() - 1);
}

QStringList Document::texts() const
{
    QStringList out;
    for (const Page &page : pages)
        for (const Item &item : page.items)
            if (item.kind == Item::Kind::Text || item.kind == Item::Kind::RichText)
                out << item.text;
    return out;
}

Document textDocument(const QStringList &lines, const PageSetup &page, int linesPerPage, const Font &font)
{
    Document doc;
    doc.pageSize = page.size();
    const quint16 f = doc.fontIndex(font);
    const double step = Fonts::lineHeight(font);
    const double width = page.bodyWidth();
    int onPage = 0;
    auto newPage = [&] {
        doc.pages.push_back(Page());
        onPage = 0;
    };
    newPage();
    for (QString line : lines) {
        if (line.startsWith(QLatin1Char('\f'))) {
            line.remove(0, 1);
            newPage();
        } else if (linesPerPage > 0 && onPage >= linesPerPage) {
            newPage();
        }
        if (!line.isEmpty()) {
            Item item;
            item.kind = Item::Kind::Text;
            item.font = f;
            item.rect = QRectF(page.left, page.top + onPage * step, width, step);
            item.text = line;
            doc.pages.last().items.push_back(item);
        }
        // An empty line adds no item but still takes its height.
        ++onPage;
    }
    return doc;
}

} // namespace Report
