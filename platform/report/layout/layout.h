#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

// The layout of a printed report, kept as plain data: built in code with Report::Builder
// (builder.h), saved to and loaded from JSON files (layout_io.h), and printed by Report::Run
// (engine.h). Every measure is in millimetres; element positions are relative to the top-left
// corner of their band, bands start at the left page margin.
namespace Report {

enum class Paper { A4, Letter, Legal };
enum class Orientation { Portrait, Landscape };

struct PageSetup {
    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    double left = 6.35, top = 6.35, right = 6.35, bottom = 6.35;

    // Size of the sheet in millimetres, orientation applied.
    QSizeF size() const;
    double bodyWidth() const { return size().width() - left - right; }
};

struct Font {
    QString family = QStringLiteral("Arial");
    double size = 8;               // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const Font &, const Font &) = default;
};

enum class Align { Left, Center, Right, Justify };

enum class ElementType {
    Label,      // static text (`text`)
    Field,      // the value of column `field`, formatted by `format`
    Memo,       // multi-line text: `text`, or column `field` when set; wraps, grows when `grow`
    RichText,   // Qt rich text (HTML or plain) from `text` or `field`; wraps and grows
    Picture,    // picture from a BLOB column `field` or set at run time; stretched
    Line,       // a line from the top-left to the bottom-right corner (horizontal when height 0)
    Box,        // a frame
    CheckBox,   // a small ticked or empty box: ticked when `field` reads true ("S", "1", non-zero, a date)
    System,     // print date, time or page numbering (see `system`)
    Aggregate,  // a count or sum over a group or the whole report
    SubReport,  // the rows of the sub-report `subreport`, from its top; under the band when at its foot
};

enum class SystemValue { Date, Time, DateTime, PageNumber, PageCount, PageOfPages };
enum class AggregateFunction { Count, Sum };

struct Element {
    ElementType type = ElementType::Label;
    QString name;                  // hooks address elements by name
    QRectF rect;                   // mm, relative to the band
    QString text;                  // Label/Memo/RichText text; for System a template with %1 (and %2)
    QString field;                 // bound column
    QString format;                // display format ("#,0.00;-#,0.00", "dd/mm/yyyy", ...)
    Font font;
    Align align = Align::Left;
    bool wordWrap = false;         // Field/Label: break into lines inside the width
    bool grow = false;             // the element (and its band) grows with its text
    bool suppressRepeated = false; // blank when equal to the value printed just above it
    bool visible = true;
    bool frame = false;            // draw a frame around Label/Field/Memo
    bool cut = false;              // a text longer than its box is cut there on purpose (a width the
                                   // form fixes): the page check (page_check.h) lets it pass
    bool fit = false;              // Label/Field/Memo in a box that cannot grow (a one-page form's cell):
                                   // a text that does not fit prints in a smaller letter, then in as
                                   // many lines as the box holds at it; `grow` is not looked at
    bool stretch = false;          // Box/Line: grows with its band, keeping its distance to the bottom
    double penWidth = 0.2;         // mm, lines, boxes and frames
    bool checked = false;          // CheckBox without a field
    SystemValue system = SystemValue::Date;
    AggregateFunction function = AggregateFunction::Count;
    int scope = -1;                // Aggregate: group level 0..2, or -1 for the whole report
    QString subreport;             // SubReport: name of the sub-report
    QImage picture;                // Picture: a fixed picture (kept in layout files as PNG)
    // A text its window fills at print time (Run::fill): `pattern` with %1, %2... standing for
    // `sources`, in order, each the column it prints ("empresas.CidadeEmpresa") or a kind of value
    // ("date:dd/mmmm/yyyy"), so that the page check can print it with every part at its longest.
    QString pattern;
    QStringList sources;
};

// `pattern` with its %1, %2... replaced by `values` (an empty value where one is missing); a
// value is put in as it is, never read again for placeholders.
QString composeText(const QString &pattern, const QStringList &values);

struct Band {
    QString name;                  // hooks run before the band named so prints
    double height = 0;             // mm, the least height of the band
    QVector<Element> elements;
    bool visible = true;
    // Paragraphs of a document: when the band does not fit the rest of the page it breaks between
    // its lines there (two lines at least on each side), as a word processor does, instead of
    // moving whole to the next page.
    bool breakable = false;

    bool isEmpty() const { return height <= 0 && elements.isEmpty(); }
};

struct Group {
    QString name;
    QStringList fields;            // the group changes when any of these columns changes
    Band header;
    Band footer;
    bool keepTogether = false;     // start the group on a new page when it would not fit
    bool newPage = false;          // every group after the first starts on a new page
    bool repeatHeader = false;     // the header prints again at the top of every page the group runs
                                   // on to (a table's column captions)
};

// Rows of another data source printed inside a band, once per row of the main report. Its rows
// may be grouped like the main report's, with counts and sums of their own. A sub-report without
// a source is a block of the master row: its bands print once, with the master's values.
// Placed above the foot of its band, its rows start at its element's top, after the elements
// above it, and the elements under its area move down by however much it grew (the band grows
// with them); placed at the band's foot, it prints after the band.
struct SubReport {
    QString name;
    QString source;                // data source name given to Run::setSource
    QStringList masterFields;      // rows whose `detailFields` equal the master's `masterFields`
    QStringList detailFields;
    Band header;                   // its title: left out when it has no rows
    QVector<Group> groups;         // outermost first
    Band detail;
    Band footer;
    bool headerWithoutRows = false; // the title prints over an empty list too
    bool repeatHeader = false;     // the title prints again at the top of every page its rows run
                                   // on to (a table's column captions)
};

// A field of the rows that no table holds under that name, which the report's statement or code
// works out (an alias, a sum, a count, a text put together), or one whose name other tables use
// for something else (the table's column it is): what it is made of, in the terms of
// Element::sources, so that the page check prints it as long as its sources can make it.
struct DerivedField {
    QString field{};
    QStringList sources{};
    QString pattern{};             // %1, %2... over `sources`; empty: the one source's value as it is
};

// Label sheets: the detail band is one label; labels fill the columns named by their left edges
// (mm from the left edge of the sheet), the first column from top to bottom, then the next.
struct LabelSheet {
    QVector<double> columns;
    double width = 0;              // mm, width of one label
    bool enabled() const { return !columns.isEmpty(); }
};

struct Layout {
    QString name;
    QString title;                 // document title (PDF file names and properties)
    QString source = QStringLiteral("main");
    PageSetup page;
    Band titleBand;                // once, on the first page under the page header
    Band pageHeader;
    QVector<Group> groups;         // outermost first, at most three
    Band detail;
    Band summary;                  // once, after the last row
    Band pageFooter;
    QVector<SubReport> subreports;
    QVector<DerivedField> derived;
    LabelSheet labels;
    // One-page forms: the detail band is the page (placed at the top-left margin), one page per
    // row (a single page when there is no data source); it is painted `copies` times, each copy
    // `copyOffset` mm below the previous one.
    bool form = false;
    int copies = 1;
    double copyOffset = 0;
    // Laid out by a user in the report designer and read from his file: it prints under any name
    // (catalogue.h).
    bool designed = false;

    const SubReport *findSubReport(const QString &name) const;
};

// Every band of the layout, sub-reports included, in printing order (for lookups by name).
QVector<Band *> allBands(Layout &layout);

} // namespace Report
