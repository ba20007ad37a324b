#pragma once

#include "platform/report/layout/layout.h"

#include <functional>

// Builds a layout in code, band by band:
//
//   Report::Builder b("Relatorio", "RELAÇÃO DE FUNCIONÁRIOS");
//   b.landscape();
//   b.group("Empresa", {"Empresa"});
//   b.groupHeader(0, 6).field("Empresa", {0, 1, 120, 4}, {}, {"Arial", 9, true});
//   b.detail(4).field("Numero", {0, 0, 15, 4});
//   b.groupFooter(0, 5).count("Funcionario", 0, {0, 0, 30, 4});
//   Report::Layout layout = b.layout();
//
// Element methods return the new element, so that rarer settings are plain assignments:
//   b.detail(4).memo("Observa", {0, 0, 100, 4}).align = Report::Align::Justify;
namespace Report {

class BandBuilder {
public:
    explicit BandBuilder(std::function<Band &()> band) : m_band(std::move(band)) {}

    Band &band() { return m_band(); }
    BandBuilder &name(const QString &name);
    BandBuilder &height(double mm);

    Element &label(const QString &text, const QRectF &rect, const Font &font = {}, Align align = Align::Left);
    // A text named `name` that its window fills at print time (Run::fill): `pattern` over `sources`
    // (Element::pattern).
    Element &filled(const QString &name, const QString &pattern, const QStringList &sources, const QRectF &rect,
                    const Font &font = {}, Align align = Align::Left);
    Element &field(const QString &field, const QRectF &rect, const QString &format = {}, const Font &font = {},
                   Align align = Align::Left);
    // Multi-line text from a column (or a fixed text when `field` is empty and `text` is given)
    // that wraps inside its width and grows downwards.
    Element &memo(const QString &field, const QRectF &rect, const Font &font = {}, Align align = Align::Left,
                  const QString &text = {});
    Element &richText(const QString &field, const QRectF &rect, const Font &font = {});
    Element &picture(const QString &name, const QString &field, const QRectF &rect);
    Element &line(const QRectF &rect, double pen = 0.2);
    Element &box(const QRectF &rect, double pen = 0.2);
    Element &checkBox(const QString &field, const QRectF &rect);
    // Print date/time or page numbering; `pattern` holds %1 (and %2 for "page N of M").
    Element &system(SystemValue value, const QRectF &rect, const Font &font = {}, Align align = Align::Left,
                    const QString &pattern = {});
    Element &sum(const QString &field, int level, const QRectF &rect, const QString &format = {},
                 const Font &font = {}, Align align = Align::Right);
    Element &count(const QString &field, int level, const QRectF &rect, const Font &font = {},
                   Align align = Align::Right);
    Element &subReport(const QString &subreport, const QRectF &rect);

    // fitTexts() and wrapTexts() below, on this band.
    void fitTexts(int from = 0);
    void wrapTexts(int from = 0);

private:
    Element &add(Element e);
    std::function<Band &()> m_band;
};

// For values that may run longer than their boxes, from the element numbered `from` on: in a box
// that cannot grow (a form's cell, a label) every text fits it (Element::fit: a smaller letter, then
// lines); in a row, every text field without a number or date format wraps and the band grows with
// it. Texts whose cut is meant are left as they are.
void fitTexts(Band &band, int from = 0);
void wrapTexts(Band &band, int from = 0);

class Builder {
public:
    explicit Builder(const QString &name, const QString &title = {});

    Builder &paper(Paper paper);
    Builder &landscape();
    Builder &margins(double all);
    Builder &margins(double left, double top, double right, double bottom);
    Builder &source(const QString &name);
    // Label sheets: left edges of the columns (mm from the sheet's edge) and the label width.
    Builder &labels(const QVector<double> &columns, double width);
    // A one-page form printed `copies` times, each `offset` mm below the previous one.
    Builder &form(int copies = 1, double offset = 0);

    BandBuilder title(double height = 0);
    BandBuilder pageHeader(double height = 0);
    BandBuilder detail(double height = 0);
    BandBuilder summary(double height = 0);
    BandBuilder pageFooter(double height = 0);

    // Adds the next inner group (at most three).
    Builder &group(const QString &name, const QStringList &fields, bool keepTogether = false, bool newPage = false);
    // The group added last prints its header again on every page it runs on to (column captions).
    Builder &repeatHeader();
    BandBuilder groupHeader(int level, double height = 0);
    BandBuilder groupFooter(int level, double height = 0);

    // Sub-reports: rows of the source `source`, linked to the master row by equal fields. An empty
    // `source` makes a block that prints once with the master row.
    Builder &subReport(const QString &name, const QString &source, const QStringList &masterFields = {},
                       const QStringList &detailFields = {});
    BandBuilder subReportHeader(const QString &name, double height = 0);
    BandBuilder subReportDetail(const QString &name, double height = 0);
    BandBuilder subReportFooter(const QString &name, double height = 0);
    // Groups of a sub-report's rows (the next inner one at each call), as group() does for the
    // main rows; their bands are named after the sub-report and the group ("admitidosEmpresaCabecalho").
    Builder &subReportGroup(const QString &subreport, const QString &name, const QStringList &fields,
                            bool keepTogether = false, bool newPage = false);
    BandBuilder subReportGroupHeader(const QString &subreport, int level, double height = 0);
    BandBuilder subReportGroupFooter(const QString &subreport, int level, double height = 0);

    // A field the rows carry that no table holds under that name (Layout::derived): made of
    // `sources`, put together by `pattern` when there are several.
    Builder &derive(const QString &field, const QStringList &sources, const QString &pattern = {});

    Layout &layout() { return m_layout; }

private:
    BandBuilder band(std::function<Band &()> get, double height);
    SubReport &sub(const QString &name);
    Layout m_layout;
};

} // namespace Report
