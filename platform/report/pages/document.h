#pragma once

#include "platform/report/layout/layout.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

// A report laid out into pages: what the preview shows, the printer prints, the PDF holds and
// the page pictures show, all painted by the one routine of render.h. Positions are millimetres
// from the top-left corner of the sheet.
namespace Report {

struct Item {
    enum class Kind : quint8 { Text, RichText, Image, Line, Rect, Check };
    // What the item belongs to: the page's own header and footer (and the captions a table repeats
    // on a new page), a heading that opens a group or a sub-report, or the rest of the body.
    enum class Role : quint8 { Body, Furniture, Heading };
    Kind kind = Kind::Text;
    Role role = Role::Body;
    Align align = Align::Left;
    bool lastLine = true;          // a justified paragraph's last line is not spread
    bool checked = false;
    quint16 font = 0;              // index into Document::fonts
    float pen = 0.2f;              // mm
    float clipTop = 0;             // RichText: mm of the text above this piece (printed on the page before)
    bool cut = false;              // Text/RichText: the text did not fit its box, which does not grow, and
                                   // its layout does not say the cut is meant (see page_check.h)
    QRectF rect;
    QString text;                  // Text: one line; RichText: the rich text
    QString element;               // Text: the name (or else the field) of the element it prints
    QImage image;
};

struct Page {
    QVector<Item> items;
};

struct Document {
    QString title;
    QString layout;                // the name of the layout it was printed from
    QSizeF pageSize{210, 297};     // mm
    QVector<Font> fonts;
    QVector<Page> pages;
    // A listing (a layout with rows to print) that printed none, having read none or hidden its
    // rows: its pages hold only what surrounds the rows, which a form laid out in its header also
    // does, so the pages alone cannot tell.
    bool rowless = false;

    int pageCount() const { return int(pages.size()); }
    quint16 fontIndex(const Font &font);
    // Every text of the document, page by page, line by line (what a reader of the pages sees).
    QStringList texts() const;
};

// A document of plain text lines in a fixed-pitch font, as a text printer prints them: each line
// at the left margin, `linesPerPage` lines a page (a form feed "\f" at the start of a line also
// starts a new page). The font is Courier New 10 pt unless told.
Document textDocument(const QStringList &lines, const PageSetup &page, int linesPerPage,
                      const Font &font = Font{QStringLiteral("Courier New"), 10});

} // namespace Report
