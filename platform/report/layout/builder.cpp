/*
 * Builds a report layout through chained calls. Builder fills the layout it holds, and the calls
 * that choose a band return a BandBuilder that adds elements to it. A BandBuilder gets a function
 * that looks its band up, not a reference, because groups and sub-reports sit in vectors that may
 * move their contents as they grow. That function points back to the Builder, which must stay
 * alive and in place meanwhile. A group must be added before its bands are used, while a
 * sub-report is created when first named.
 */
#include "platform/report/layout/builder.h"

namespace Report {

BandBuilder &BandBuilder::name(const QString &name)
{
    band().name = name;
    return *this;
}

BandBuilder &BandBuilder::height(double mm)
{
    band().height = mm;
    return *this;
}

void BandBuilder::fitTexts(int from) { Report::fitTexts(band(), from); }

void BandBuilder::wrapTexts(int from) { Report::wrapTexts(band(), from); }

// Acts only on elements already in the band, so call it after adding them. In a band of five, a
// from of 3 touches the last two; it must not be negative.
void fitTexts(Band &band, int from)
{
    QVector<Element> &elements = band.elements;
    for (int i = from; i < elements.size(); ++i) {
        Element &e = elements[i];
        if ((e.type == ElementType::Label || e.type == ElementType::Field) && !e.cut)
            e.fit = true;
    }
}

// Labels, fields with a format, and right-aligned or cut fields are left as they are. The others
// get the same two flags as a memo.
void wrapTexts(Band &band, int from)
{
    QVector<Element> &elements = band.elements;
    for (int i = from; i < elements.size(); ++i) {
        Element &e = elements[i];
        if (e.type == ElementType::Field && e.format.isEmpty() && e.align != Align::Right && !e.cut)
            e.wordWrap = e.grow = true;
    }
}

// The reference points into the band's vector and holds only until the next element is added
// there, so set further properties straight away.
Element &BandBuilder::add(Element e)
{
    Band &b = band();
    b.elements.push_back(std::move(e));
    return b.elements.last();
}

Element &BandBuilder::label(const QString &text, const QRectF &rect, const Font &font, Align align)
{
    Element e;
    e.type = ElementType::Label;
    e.text = text;
    e.rect = rect;
    e.font = font;
    e.align = align;
    return add(e);
}

Element &BandBuilder::filled(const QString &name, const QString &pattern, const QStringList &sources, const QRectF &rect,
                             const Font &font, Align align)
{
    Element &e = label(QString(), rect, font, align);
    e.name = name;
    e.pattern = pattern;
    e.sources = sources;
    return e;
}

Element &BandBuilder::field(const QString &field, const QRectF &rect, const QString &format, const Font &font, Align align)
{
    Element e;
    e.type = ElementType::Field;
    e.name = field;
    e.field = field;
    e.rect = rect;
    e.format = format;
    e.font = font;
    e.align = align;
    return add(e);
}

Element &BandBuilder::memo(const QString &field, const QRectF &rect, const Font &font, Align align, const QString &text)
{
    Element e;
    e.type = ElementType::Memo;
    e.name = field;
    e.field = field;
    e.text = text;
    e.rect = rect;
    e.font = font;
    e.align = align;
    e.grow = true;
    e.wordWrap = true;
    return add(e);
}

Element &BandBuilder::richText(const QString &field, const QRectF &rect, const Font &font)
{
    Element e;
    e.type = ElementType::RichText;
    e.name = field;
    e.field = field;
    e.rect = rect;
    e.font = font;
    e.grow = true;
    return add(e);
}

Element &BandBuilder::picture(const QString &name, const QString &field, const QRectF &rect)
{
    Element e;
    e.type = ElementType::Picture;
    e.name = name;
    e.field = field;
    e.rect = rect;
    return add(e);
}

Element &BandBuilder::line(const QRectF &rect, double pen)
{
    Element e;
    e.type = ElementType::Line;
    e.rect = rect;
    e.penWidth = pen;
    return add(e);
}

Element &BandBuilder::box(const QRectF &rect, double pen)
{
    Element e;
    e.type = ElementType::Box;
    e.rect = rect;
    e.penWidth = pen;
    return add(e);
}

Element &BandBuilder::checkBox(const QString &field, const QRectF &rect)
{
    Element e;
    e.type = ElementType::CheckBox;
    e.name = field;
    e.field = field;
    e.rect = rect;
    return add(e);
}

// The pattern is stored in text, not in Element::pattern, which filled() uses.
Element &BandBuilder::system(SystemValue value, const QRectF &rect, const Font &font, Align align, const QString &pattern)
{
    Element e;
    e.type = ElementType::System;
    e.system = value;
    e.rect = rect;
    e.font = font;
    e.align = align;
    e.text = pattern;
    return add(e);
}

Element &BandBuilder::sum(const QString &field, int level, const QRectF &rect, const QString &format, const Font &font,
                          Align align)
{
    Element e;
    e.type = ElementType::Aggregate;
    e.function = AggregateFunction::Sum;
    e.field = field;
    e.scope = level;
    e.rect = rect;
    e.format = format;
    e.font = font;
    e.align = align;
    return add(e);
}

Element &BandBuilder::count(const QString &field, int level, const QRectF &rect, const Font &font, Align align)
{
    Element e;
    e.type = ElementType::Aggregate;
    e.function = AggregateFunction::Count;
    e.field = field;
    e.scope = level;
    e.rect = rect;
    e.font = font;
    e.align = align;
    return add(e);
}

// The name must match a sub-report of the layout, or nothing prints. rect.x() shifts its bands
// from the left margin; on a form, rect.y() also sets where they start within the copy.
Element &BandBuilder::subReport(const QString &subreport, const QRectF &rect)
{
    Element e;
    e.type = ElementType::SubReport;
    e.name = subreport;
    e.subreport = subreport;
    e.rect = rect;
    return add(e);
}

// --- Builder

Builder::Builder(const QString &name, const QString &title)
{
    m_layout.name = name;
    m_layout.title = title;
    m_layout.titleBand.name = QStringLiteral("Titulo");
    m_layout.pageHeader.name = QStringLiteral("Cabecalho");
    m_layout.detail.name = QStringLiteral("Detalhe");
    m_layout.summary.name = QStringLiteral("Sumario");
    m_layout.pageFooter.name = QStringLiteral("Rodape");
}

Builder &Builder::paper(Paper paper)
{
    m_layout.page.paper = paper;
    return *this;
}

Builder &Builder::landscape()
{
    m_layout.page.orientation = Orientation::Landscape;
    return *this;
}

Builder &Builder::margins(double all)
{
    return margins(all, all, all, all);
}

Builder &Builder::margins(double left, double top, double right, double bottom)
{
    m_layout.page.left = left;
    m_layout.page.top = top;
    m_layout.page.right = right;
    m_layout.page.bottom = bottom;
    return *this;
}

Builder &Builder::source(const QString &name)
{
    m_layout.source = name;
    return *this;
}

// Each column is an x from the sheet's edge, as placeLabel() does not add the left margin. With
// {5, 75, 145}, labels run down the column at 5, then 75, then 145, and then a new page starts.
Builder &Builder::labels(const QVector<double> &columns, double width)
{
    m_layout.labels.columns = columns;
    m_layout.labels.width = width;
    return *this;
}

// Copy n starts at the top margin plus n * offset: with a margin of 10 and an offset of 148, two
// copies start at 10 and 158. Fewer than one copy prints as one.
Builder &Builder::form(int copies, double offset)
{
    m_layout.form = true;
    m_layout.copies = copies;
    m_layout.copyOffset = offset;
    return *this;
}

// A height of 0 or less keeps the band's present one, so a band can be asked for again to add
// elements. A positive height is written at once, so the band must already exist.
BandBuilder Builder::band(std::function<Band &()> get, double height)
{
    BandBuilder b(std::move(get));
    if (height > 0)
        b.height(height);
    return b;
}

// The return type has to be spelled out: a deduced one would be a Band by value, a copy instead of
// the layout's own band.
BandBuilder Builder::title(double h)
{
    return band([this]() -> Band & { return m_layout.titleBand; }, h);
}

BandBuilder Builder::pageHeader(double h)
{
    return band([this]() -> Band & { return m_layout.pageHeader; }, h);
}

BandBuilder Builder::detail(double h)
{
    return band([this]() -> Band & { return m_layout.detail; }, h);
}

BandBuilder Builder::summary(double h)
{
    return band([this]() -> Band & { return m_layout.summary; }, h);
}

BandBuilder Builder::pageFooter(double h)
{
    return band([this]() -> Band & { return m_layout.pageFooter; }, h);
}

// The order of calls is the nesting order: the first group is level 0, the outermost. A group
// "Cidade" gets bands named "CidadeCabecalho" and "CidadeRodape".
Builder &Builder::group(const QString &name, const QStringList &fields, bool keepTogether, bool newPage)
{
    Group g;
    g.name = name;
    g.fields = fields;
    g.keepTogether = keepTogether;
    g.newPage = newPage;
    g.header.name = name + QStringLiteral("Cabecalho");
    g.footer.name = name + QStringLiteral("Rodape");
    m_layout.groups.push_back(g);
    return *this;
}

// Applies to the group added last, and does nothing when there is none.
Builder &Builder::repeatHeader()
{
    if (!m_layout.groups.isEmpty())
        m_layout.groups.last().repeatHeader = true;
    return *this;
}

// level is the group's position in the order of group() calls, from 0, and is not checked. Looking
// it up at each use keeps the builder valid when more groups are added.
BandBuilder Builder::groupHeader(int level, double h)
{
    return band([this, level]() -> Band & { return m_layout.groups[level].header; }, h);
}

BandBuilder Builder::groupFooter(int level, double h)
{
    return band([this, level]() -> Band & { return m_layout.groups[level].footer; }, h);
}

// Finds or creates, so bands can be described before or after subReport() is called. A new entry
// reads from the source of its own name until told otherwise. The reference holds only until
// another sub-report is created.
SubReport &Builder::sub(const QString &name)
{
    for (SubReport &s : m_layout.subreports)
        if (s.name == name)
            return s;
    SubReport s;
    s.name = name;
    s.source = name;
    m_layout.subreports.push_back(s);
    return m_layout.subreports.last();
}

Builder &Builder::subReport(const QString &name, const QString &source, const QStringList &masterFields,
                            const QStringList &detailFields)
{
    // A second call for the same name replaces the source and field lists but keeps the elements
    // and groups already added.
    SubReport &s = sub(name);
    s.source = source;
    s.masterFields = masterFields;
    s.detailFields = detailFields;
    s.header.name = name + QStringLiteral("Cabecalho");
    s.detail.name = name + QStringLiteral("Detalhe");
    s.footer.name = name + QStringLiteral("Rodape");
    return *this;
}

BandBuilder Builder::subReportHeader(const QString &name, double h)
{
    // Creates the entry now, even if the returned builder is never used. The lambda copies name
    // because it outlives this call's argument.
    sub(name);
    return band([this, name]() -> Band & { return sub(name).header; }, h);
}

BandBuilder Builder::subReportDetail(const QString &name, double h)
{
    sub(name);
    return band([this, name]() -> Band & { return sub(name).detail; }, h);
}

BandBuilder Builder::subReportFooter(const QString &name, double h)
{
    sub(name);
    return band([this, name]() -> Band & { return sub(name).footer; }, h);
}

Builder &Builder::subReportGroup(const QString &subreport, const QString &name, const QStringList &fields,
                                 bool keepTogether, bool newPage)
{
    Group g;
    g.name = name;
    g.fields = fields;
    g.keepTogether = keepTogether;
    g.newPage = newPage;
    // The sub-report's name goes in front, so a group "Lote" in "Itens" gives
    // "ItensLoteCabecalho", not the "LoteCabecalho" of a main group.
    g.header.name = subreport + name + QStringLiteral("Cabecalho");
    g.footer.name = subreport + name + QStringLiteral("Rodape");
    sub(subreport).groups.push_back(g);
    return *this;
}

// Levels count from 0 within the sub-report, and subReportGroup() must have added this one first:
// an unknown sub-report would be created without groups, leaving nothing to index.
BandBuilder Builder::subReportGroupHeader(const QString &subreport, int level, double h)
{
    return band([this, subreport, level]() -> Band & { return sub(subreport).groups[level].header; }, h);
}

BandBuilder Builder::subReportGroupFooter(const QString &subreport, int level, double h)
{
    return band([this, subreport, level]() -> Band & { return sub(subreport).groups[level].footer; }, h);
}

// Appends without looking for the field, so a second call for it adds another entry and replaces
// nothing.
Builder &Builder::derive(const QString &field, const QStringList &sources, const QString &pattern)
{
    m_layout.derived.push_back(DerivedField{field, sources, pattern});
    return *this;
}

} // namespace Report
