#pragma once

// Shared by the engine's source files only: the state of one build and the helpers it uses.
// Not part of the report layer's interface (engine.h is).

#include "platform/report/engine/engine.h"
#include "platform/report/pages/fonts.h"

#include <unordered_map>

namespace Report {

// The current row of the main report as a source that hooks and sub-reports can read.
class RowView : public DataSource {
public:
    void setFields(const QStringList &fields)
    {
        m_fields = fields;
        m_index.clear();
        for (int i = 0; i < fields.size(); ++i)
            if (!m_index.contains(fields[i].toLower()))
                m_index.insert(fields[i].toLower(), i);
    }
    void setRow(const QVariantList *row) { m_row = row; }

    bool open(QString *, const DataSource *) override { return true; }
    bool next() override { return false; }
    QStringList fields() const override { return m_fields; }
    QVariant value(int index) const override { return m_row ? m_row->value(index) : QVariant(); }
    int indexOf(const QString &field) const override { return m_index.value(field.toLower(), -1); }

private:
    QStringList m_fields;
    QHash<QString, int> m_index;
    const QVariantList *m_row = nullptr;
};

// Reading a source row by row, keeping the row before (group footers print with the group's
// last row).
struct RowCursor {
    DataSource &source;
    QStringList fields;
    RowView current, previous;
    QVariantList cur, prev;
    bool havePrevious = false;

    RowCursor(DataSource &s, const QStringList &f) : source(s), fields(f)
    {
        current.setFields(f);
        previous.setFields(f);
        current.setRow(&cur);
        previous.setRow(&prev);
    }
};

struct Accumulator {
    double sum = 0;
    int count = 0;
};

struct PageVarRef {
    int page;
    int item;
    SystemValue kind;
    QString pattern;
};

struct Run::State {
    Run &run;
    Document &doc;
    Layout &layout;
    PageSetup page;
    QSizeF pageSize;
    double y = 0;
    double bodyBottom = 0;
    double columnTop = 0;
    int column = 0;
    bool atTop = true;
    bool inFurniture = false;
    int inHeading = 0;            // printing a group's or a sub-report's header (nested)
    bool failed = false;
    QString error;
    int rowsPrinted = 0;
    int copy = 0;
    qint64 fetchNs = 0;
    double flowed = 0;            // height of the body bands placed so far (sub-reports measure their rows by it)
    int breaks = 0;               // pages started and groups flowed back so far (placed items may have moved)

    // Aggregates: level 0 is the whole report, level g + 1 the group g.
    QStringList fields;
    QVector<QVector<Accumulator>> acc;
    QVector<int> rowCount;
    // Per field of `fields`: the decimals its row's line prints it with, when a sum adds it (-1:
    // none), so that each value is added as its line prints it and a total is the sum of the
    // printed lines.
    QVector<int> sumDecimals;
    const DataSource *context = nullptr;

    QHash<const Element *, QString> lastPrinted;
    QHash<quint16, double> lineHeights;
    std::unordered_map<quint16, QFontMetricsF> metrics;
    QHash<const Element *, QPair<QByteArray, QImage>> pictures;
    // The letter a text prints in when it must shrink to stay inside its element's box.
    struct FittedFont {
        QString text;
        QSizeF box;
        Font asked;         // the element's own font
        Font font;          // the one it prints in
        bool wrap = false;  // it prints in lines broken inside the box's width
    };
    QHash<const Element *, FittedFont> fittedFonts;
    QVector<PageVarRef> pageVars;

    struct Checkpoint {
        const Group *group = nullptr;
        bool active = false;
        bool moved = false;
        int page = 0;
        int item = 0;
        double y = 0;
        bool atTop = false;
        int rows = 0;              // detail rows (of any level) printed before the group began
        bool headerPrinted = false;
    };
    // One per open group: the report's groups first, then those of the sub-report printing now
    // (and of a sub-report inside it), so that a group kept together carries its sub-reports along.
    QVector<Checkpoint> checkpoints;
    int detailsPrinted = 0;
    // Groups of the main report below this index repeat their headers on a new page (a group
    // moved whole to a new page carries its own header).
    int repeatBelow = 1 << 30;
    // Titles of the sub-reports whose rows are printing now that repeat on a new page, outermost
    // first, with the master row they print for and their left edge.
    struct RepeatedTitle {
        Band *band = nullptr;
        const DataSource *master = nullptr;
        double x = 0;
    };
    QVector<RepeatedTitle> repeatedTitles;

    // The last group moved to a fresh page, so that the move can be undone when the group turns
    // out not to fit on a page at all.
    struct Move {
        bool pending = false;
        int group = 0;
        int oldPage = 0;
        double oldY = 0;
        int base = 0;
    } lastMove;
    QVector<int> footerStart;     // per page: where the page footer's items begin
    struct Chunk {
        int start;                // first item of the band on its page
        double top;
        double height;
    };
    QVector<QVector<Chunk>> chunks; // per page: the body bands in printing order

    State(Run &r, Document &d) : run(r), doc(d), layout(r.m_layout) {}

    int pageIndex() const { return int(doc.pages.size()) - 1; }

    // Width in mm of `text` in the document's font `font`.
    double textWidth(quint16 font, const QString &text)
    {
        auto it = metrics.find(font);
        if (it == metrics.end())
            it = metrics.emplace(font, Fonts::metrics(doc.fonts[font])).first;
        return Fonts::toMm(it->second.horizontalAdvance(text));
    }

    double lineHeight(quint16 font)
    {
        auto it = lineHeights.find(font);
        if (it == lineHeights.end())
            it = lineHeights.insert(font, Fonts::lineHeight(doc.fonts[font]));
        return *it;
    }

    // --- hooks (engine.cpp)

    bool runHooks(Band &band, const DataSource *row);

    // --- laying out one band (band_layout.cpp)

    // The letter a wrapping caption or a fitted element (Element::fit) prints `text` in, and
    // whether it prints in lines: worked out once per element and again only when the text, the
    // box or the font changes (a row band prints the same caption on every row).
    const FittedFont &fittedFont(const Element &e, const QString &text);
    // A wrapping caption: its own letter, or smaller when one of its words is wider than its box.
    FittedFont shrunkCaption(const Element &e, const QString &text) const;
    // A fitted element: its own letter on one line, or smaller, or in lines inside the box.
    FittedFont fittedInBox(const Element &e, const QString &text) const;
    void emitText(Element &e, const QString &text, QVector<Item> &items, double &height, QVector<int> &vars);
    QString systemText(const Element &e, bool &isPageVar);
    QImage pictureOf(const Element &e, const DataSource *row);
    QVector<Item> layoutBand(Band &band, const DataSource *row, double &height, QVector<int> &pageVarItems);
    // One visible element of a band as laid out where it stands (before anything above it grew):
    // its items and the bottom they reach.
    struct Laid {
        int element = 0;
        int first = 0, end = 0;
        double bottom = 0;
    };
    // Lays out the visible elements of `band` in top-to-bottom order, each once, without moving
    // them under what grew (layoutBand does that).
    QVector<Item> layoutElements(Band &band, const DataSource *row, double &height, QVector<int> &pageVarItems,
                                 QVector<Laid> &laid);
    void layoutElement(Element &e, const DataSource *row, QVector<Item> &items, double &height, QVector<int> &pageVarItems);

    // --- placing (pagination.cpp)

    void append(QVector<Item> &items, const QVector<int> &pageVarItems, double x, double top, double height = -1);
    void newPage();
    void repeatHeaders();
    // Height of what a header must keep on its page: the least heights of the inner groups'
    // headers from `level` on and of one detail row.
    static double followingHeight(const QVector<Group> &groups, int level, const Band &detail);
    void finishPage();
    void keepTogether(double h);
    bool undoMove();
    void ensureSpace(double h);
    void placeBody(QVector<Item> &items, const QVector<int> &pageVarItems, double x, double h, bool breakable = false);
    // Whether a breakable band's lines may start on this page: two of them fit in what is left.
    bool linesFit(const QVector<Item> &items) const;
    bool printBand(Band &band, const DataSource *row, double x = 0, bool label = false, bool countRow = false);

    // --- bands with sub-reports standing inside them (inline_subreports.cpp)

    static bool isInline(const Band &band, const Element &e);
    bool placePiece(QVector<Item> &items, const QVector<int> &pageVarItems, double x, double h);
    void printWithSubReports(Band &band, const DataSource *row, double x);

    // --- groups, rows, sums and counts, sub-reports (groups.cpp)

    void printSubReport(Element &e, const DataSource *master);
    void resetLevels(int fromLevel);
    void accumulate(const QVariantList &row);
    // sumDecimals for `fields`, from the sums and the lines the layout prints.
    QVector<int> sumDecimalsOf(const QStringList &fields) const;
    bool fetch(RowCursor &c);
    void openGroup(Group &group, int level, int checkpoint, RowView &row, bool first, double follow);
    void closeGroup(Group &group, int checkpoint, RowView &row);
    // Prints the rows of `c` (its first row already fetched when `have`) through `groups` and
    // `detail`; `checkpointBase` is where the groups' checkpoints begin. The main report's rows
    // (`main`) are the context of page headers and footers.
    bool walk(RowCursor &c, bool have, QVector<Group> &groups, int checkpointBase, Band &detail, double x, bool main);
    bool rows(DataSource &source);

    // --- label sheets and one-page forms (labels_forms.cpp)

    void placeLabel(QVector<Item> &items, const QVector<int> &vars, double h);
    bool form(DataSource *source);
};

} // namespace Report
