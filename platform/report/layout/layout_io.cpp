/*
 * Turns a layout into JSON text and back, and keeps that text in files. save() writes what
 * toJson() makes, and load() hands the bytes it reads to fromJson(). Under them, small writers and
 * readers work in pairs, from the page down through bands to elements, fonts and rectangles. Many
 * writers leave out a value that equals its default, and the reader puts the same default back for
 * a missing key, so the two halves of a pair have to change together. Failures come back as false,
 * with a message when the caller passes somewhere to put it.
 */
#include "platform/report/layout/layout_io.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace Report::LayoutFile {

namespace {

// Declared without a body, so that name() or parse() on an enum that has no list below fails to
// compile.
template <typename E>
struct Names;

// In each of these lists the position of a word is the value of its enumerator, so the order must
// follow the enum in layout.h: Memo is 2 and the word at index 2 is "memo". An enumerator put in
// the middle of the enum needs its word at the same place here, and a word once changed is no
// longer recognised in files already saved.
template <>
struct Names<ElementType> {
    static QStringList list()
    {
        return {"label", "field", "memo", "richText", "picture", "line", "box", "checkBox", "system", "aggregate", "subReport"};
    }
};
template <>
struct Names<Align> {
    static QStringList list() { return {"left", "center", "right", "justify"}; }
};
template <>
struct Names<SystemValue> {
    static QStringList list() { return {"date", "time", "dateTime", "pageNumber", "pageCount", "pageOfPages"}; }
};
template <>
struct Names<AggregateFunction> {
    static QStringList list() { return {"count", "sum"}; }
};
template <>
struct Names<Paper> {
    static QStringList list() { return {"A4", "Letter", "Legal"}; }
};
template <>
struct Names<Orientation> {
    static QStringList list() { return {"portrait", "landscape"}; }
};

// A value past the end of the list gives an empty string, which parse() then reads as its
// fallback.
template <typename E>
QString name(E value)
{
    return Names<E>::list().value(int(value));
}

// A missing key, a value that is not a string and an unknown word all end in `fallback`, since
// none is found in the list. The comparison minds upper and lower case: "a4" is not "A4".
template <typename E>
E parse(const QJsonValue &v, E fallback)
{
    const int at = Names<E>::list().indexOf(v.toString());
    return at < 0 ? fallback : E(at);
}

QJsonArray rectJson(const QRectF &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

// Entries that are missing or not numbers count as 0, so a missing rectangle loads as an empty one
// at the band's corner.
QRectF rectOf(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    return QRectF(a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble());
}

QJsonObject fontJson(const Font &f)
{
    // Family and size are written even at their defaults; the style flags only when set, as
    // fontOf() takes a missing flag for false.
    QJsonObject o{{"family", f.family}, {"size", f.size}};
    if (f.bold) o["bold"] = true;
    if (f.italic) o["italic"] = true;
    if (f.underline) o["underline"] = true;
    return o;
}

Font fontOf(const QJsonObject &o)
{
    // Starting from a default Font lets a missing family or size keep the default instead of
    // turning blank or zero.
    Font f;
    f.family = o.value("family").toString(f.family);
    f.size = o.value("size").toDouble(f.size);
    f.bold = o.value("bold").toBool();
    f.italic = o.value("italic").toBool();
    f.underline = o.value("underline").toBool();
    return f;
}

QJsonObject elementJson(const Element &e)
{
    // A fresh Element is the yardstick for what may be left out. Changing a default in Element
    // therefore also changes how files already saved read, wherever the key was omitted.
    const Element d;
    QJsonObject o{{"type", name(e.type)}, {"rect", rectJson(e.rect)}};
    if (!e.name.isEmpty()) o["name"] = e.name;
    if (!e.text.isEmpty()) o["text"] = e.text;
    if (!e.field.isEmpty()) o["field"] = e.field;
    if (!e.format.isEmpty()) o["format"] = e.format;
    if (!(e.font == d.font)) o["font"] = fontJson(e.font);
    if (e.align != d.align) o["align"] = name(e.align);
    if (e.wordWrap) o["wordWrap"] = true;
    if (e.grow) o["grow"] = true;
    if (e.suppressRepeated) o["suppressRepeated"] = true;
    if (!e.visible) o["visible"] = false;
    if (e.frame) o["frame"] = true;
    if (e.cut) o["cut"] = true;
    if (e.fit) o["fit"] = true;
    if (e.stretch) o["stretch"] = true;
    if (e.penWidth != d.penWidth) o["pen"] = e.penWidth;
    if (e.checked) o["checked"] = true;
    // These settings are written only for the type that uses them; an element of another type
    // loads with their defaults, whatever it held before.
    if (e.type == ElementType::System) o["system"] = name(e.system);
    if (e.type == ElementType::Aggregate) {
        o["function"] = name(e.function);
        o["scope"] = e.scope;
    }
    if (!e.subreport.isEmpty()) o["subreport"] = e.subreport;
    if (!e.pattern.isEmpty()) o["pattern"] = e.pattern;
    if (!e.sources.isEmpty()) o["sources"] = QJsonArray::fromStringList(e.sources);
    // JSON has no binary type, so the picture is encoded as PNG in memory and stored as base64
    // text.
    if (!e.picture.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        e.picture.save(&buffer, "PNG");
        o["picture"] = QString::fromLatin1(png.toBase64());
    }
    return o;
}

Element elementOf(const QJsonObject &o)
{
    // Keys may come in any order or be absent: each read falls back to the value elementJson()
    // leaves out.
    Element e;
    e.type = parse(o.value("type"), ElementType::Label);
    e.rect = rectOf(o.value("rect"));
    e.name = o.value("name").toString();
    e.text = o.value("text").toString();
    e.pattern = o.value("pattern").toString();
    for (const QJsonValue &source : o.value("sources").toArray())
        e.sources << source.toString();
    e.field = o.value("field").toString();
    e.format = o.value("format").toString();
    if (o.contains("font"))
        e.font = fontOf(o.value("font").toObject());
    e.align = parse(o.value("align"), Align::Left);
    e.wordWrap = o.value("wordWrap").toBool();
    e.grow = o.value("grow").toBool();
    e.suppressRepeated = o.value("suppressRepeated").toBool();
    // The default must be true here: elementJson() writes the key only for a hidden element, so a
    // plain toBool() would hide all the others.
    e.visible = o.value("visible").toBool(true);
    e.frame = o.value("frame").toBool();
    e.cut = o.value("cut").toBool();
    e.fit = o.value("fit").toBool();
    e.stretch = o.value("stretch").toBool();
    e.penWidth = o.value("pen").toDouble(e.penWidth);
    e.checked = o.value("checked").toBool();
    e.system = parse(o.value("system"), SystemValue::Date);
    e.function = parse(o.value("function"), AggregateFunction::Count);
    // Scope 0 is the outermost group, so a missing scope has to become -1, the whole report,
    // rather than 0.
    e.scope = o.value("scope").toInt(-1);
    e.subreport = o.value("subreport").toString();
    if (o.contains("picture"))
        e.picture.loadFromData(QByteArray::fromBase64(o.value("picture").toString().toLatin1()), "PNG");
    return e;
}

// A band with nothing set becomes an empty object, and bandOf() turns that, or a missing key, back
// into an empty band. A height of zero or less is not written and loads as 0.
QJsonObject bandJson(const Band &b)
{
    QJsonObject o;
    if (!b.name.isEmpty()) o["name"] = b.name;
    if (b.height > 0) o["height"] = b.height;
    if (!b.visible) o["visible"] = false;
    if (b.breakable) o["breakable"] = true;
    QJsonArray elements;
    for (const Element &e : b.elements)
        elements.append(elementJson(e));
    if (!elements.isEmpty())
        o["elements"] = elements;
    return o;
}

Band bandOf(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    Band b;
    b.name = o.value("name").toString();
    b.height = o.value("height").toDouble();
    // As with elements, only a hidden band carries the key.
    b.visible = o.value("visible").toBool(true);
    b.breakable = o.value("breakable").toBool();
    for (const QJsonValue &e : o.value("elements").toArray())
        b.elements.push_back(elementOf(e.toObject()));
    return b;
}

QJsonArray stringsJson(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// An entry that is not a string becomes an empty one instead of being dropped, so the others keep
// their positions.
QStringList stringsOf(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &s : v.toArray())
        out << s.toString();
    return out;
}

// The order of the array is the nesting, outermost first, and an aggregate's `scope` counts in it:
// with groups A and B, scope 1 is B. Unlike element flags, group flags are written even when
// false.
QJsonArray groupsJson(const QVector<Group> &groups)
{
    QJsonArray out;
    for (const Group &g : groups)
        out.append(QJsonObject{{"name", g.name},
                               {"fields", stringsJson(g.fields)},
                               {"header", bandJson(g.header)},
                               {"footer", bandJson(g.footer)},
                               {"keepTogether", g.keepTogether},
                               {"repeatHeader", g.repeatHeader},
                               {"newPage", g.newPage}});
    return out;
}

QVector<Group> groupsOf(const QJsonValue &v)
{
    QVector<Group> out;
    for (const QJsonValue &gv : v.toArray()) {
        const QJsonObject go = gv.toObject();
        Group g;
        g.name = go.value("name").toString();
        g.fields = stringsOf(go.value("fields"));
        g.header = bandOf(go.value("header"));
        g.footer = bandOf(go.value("footer"));
        g.keepTogether = go.value("keepTogether").toBool();
        g.repeatHeader = go.value("repeatHeader").toBool();
        g.newPage = go.value("newPage").toBool();
        out.push_back(g);
    }
    return out;
}

} // namespace

QByteArray toJson(const Layout &l)
{
    // QJsonObject keeps its keys sorted, so the order of the assignments below does not show in
    // the file, and equal layouts give equal text.
    QJsonObject o;
    // fromJson() refuses a document without exactly this word, so both places must hold the same
    // one.
    o["format"] = QStringLiteral("tavolim-report");
    o["version"] = 1;
    o["name"] = l.name;
    o["title"] = l.title;
    o["source"] = l.source;
    // Margins go by position: left, top, right, bottom, the order in which fromJson() takes them.
    o["page"] = QJsonObject{{"paper", name(l.page.paper)},
                            {"orientation", name(l.page.orientation)},
                            {"margins", QJsonArray{l.page.left, l.page.top, l.page.right, l.page.bottom}}};
    o["titleBand"] = bandJson(l.titleBand);
    o["pageHeader"] = bandJson(l.pageHeader);
    o["groups"] = groupsJson(l.groups);
    o["detail"] = bandJson(l.detail);
    o["summary"] = bandJson(l.summary);
    o["pageFooter"] = bandJson(l.pageFooter);
    QJsonArray subs;
    for (const SubReport &s : l.subreports)
        subs.append(QJsonObject{{"name", s.name},
                                {"source", s.source},
                                {"masterFields", stringsJson(s.masterFields)},
                                {"detailFields", stringsJson(s.detailFields)},
                                {"header", bandJson(s.header)},
                                {"headerWithoutRows", s.headerWithoutRows},
                                {"groups", groupsJson(s.groups)},
                                {"detail", bandJson(s.detail)},
                                {"footer", bandJson(s.footer)}});
    o["subreports"] = subs;
    // Written only when there are columns; without the key the column list loads empty, which is
    // how enabled() tells that this is no label sheet.
    if (l.labels.enabled()) {
        QJsonArray cols;
        for (double c : l.labels.columns)
            cols.append(c);
        o["labels"] = QJsonObject{{"columns", cols}, {"width", l.labels.width}};
    }
    // The presence of the key is itself the flag: there is no separate true or false for a form.
    if (l.form)
        o["form"] = QJsonObject{{"copies", l.copies}, {"copyOffset", l.copyOffset}};
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// `l` is left alone until the text has parsed and its format word has matched; from then on it is
// replaced whole, and missing or odd values fall back to defaults instead of failing. `error` may
// be null.
bool fromJson(const QByteArray &json, Layout &l, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull() || !doc.isObject()) {
        if (error)
            *error = parseError.errorString();
        return false;
    }
    const QJsonObject o = doc.object();
    if (o.value("format").toString() != QLatin1String("tavolim-report")) {
        if (error)
            *error = QStringLiteral("o arquivo não é um leiaute de relatório");
        return false;
    }
    // Clears what the caller's layout held. The sub-reports and label columns are appended further
    // down, so without this they would add to the old ones.
    l = Layout();
    // Set here and not read from the text: whatever comes through this function counts as a user's
    // layout, which prints without its name being catalogued.
    l.designed = true;
    l.name = o.value("name").toString();
    l.title = o.value("title").toString();
    l.source = o.value("source").toString(QStringLiteral("main"));
    const QJsonObject page = o.value("page").toObject();
    l.page.paper = parse(page.value("paper"), Paper::A4);
    l.page.orientation = parse(page.value("orientation"), Orientation::Portrait);
    const QJsonArray m = page.value("margins").toArray();
    // Taken only as a full set of four; with any other number all the margins keep their defaults.
    if (m.size() == 4) {
        l.page.left = m[0].toDouble();
        l.page.top = m[1].toDouble();
        l.page.right = m[2].toDouble();
        l.page.bottom = m[3].toDouble();
    }
    l.titleBand = bandOf(o.value("titleBand"));
    l.pageHeader = bandOf(o.value("pageHeader"));
    l.groups = groupsOf(o.value("groups"));
    l.detail = bandOf(o.value("detail"));
    l.summary = bandOf(o.value("summary"));
    l.pageFooter = bandOf(o.value("pageFooter"));
    for (const QJsonValue &sv : o.value("subreports").toArray()) {
        const QJsonObject so = sv.toObject();
        SubReport s;
        s.name = so.value("name").toString();
        // No "main" fallback here, unlike the layout's own source: an empty source means a block
        // printed once with the master row.
        s.source = so.value("source").toString();
        s.masterFields = stringsOf(so.value("masterFields"));
        s.detailFields = stringsOf(so.value("detailFields"));
        s.header = bandOf(so.value("header"));
        s.headerWithoutRows = so.value("headerWithoutRows").toBool();
        s.groups = groupsOf(so.value("groups"));
        s.detail = bandOf(so.value("detail"));
        s.footer = bandOf(so.value("footer"));
        l.subreports.push_back(s);
    }
    // A missing key gives an empty object, so no columns are added and the width stays 0.
    const QJsonObject labels = o.value("labels").toObject();
    for (const QJsonValue &c : labels.value("columns").toArray())
        l.labels.columns << c.toDouble();
    l.labels.width = labels.value("width").toDouble();
    // Even an empty object makes the layout a form, with one copy and no offset.
    if (o.contains("form")) {
        const QJsonObject f = o.value("form").toObject();
        l.form = true;
        l.copies = f.value("copies").toInt(1);
        l.copyOffset = f.value("copyOffset").toDouble();
    }
    return true;
}

// QSaveFile writes to a temporary file and puts it in place of `path` only on commit, so a save
// that fails midway leaves the earlier file as it was.
bool save(const Layout &layout, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(toJson(layout));
    // An error in write() is remembered by QSaveFile and makes commit() fail, so this one test
    // covers both.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// If the file cannot be opened, `layout` keeps its contents; after that the result and the message
// are those of fromJson().
bool load(const QString &path, Layout &layout, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return fromJson(file.readAll(), layout, error);
}

} // namespace Report::LayoutFile
