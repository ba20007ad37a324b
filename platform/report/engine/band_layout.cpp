#include "platform/report/engine/engine_private.h"

#include "platform/format/formats.h"
#include "platform/report/pages/fonts.h"

#include "platform/base/clock.h"

#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <numeric>
#include <optional>

namespace Report {

namespace {

// Measuring and painting round apart by less than this (mm).
constexpr double cutTolerance = 0.15;

bool truthy(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // A date or time column ticks the box when it is set (an exam done on that day).
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().isValid();
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().isValid();
    const QString s = v.toString().trimmed();
    if (s.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0
        || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    const double d = s.toDouble(&isNumber);
    return isNumber && d != 0;
}

} // namespace

// --- laying out one band

namespace {

// A text that does not fit its box prints smaller rather than cut or broken inside a word, down to
// this share of its size (and never under the least legible size).
constexpr double shrinkFloor = 0.75;
constexpr double leastPoints = 5.0;
// The least size a clerk reads on paper without effort: a box that holds its text in more lines at
// this size or more gets them before any text goes smaller (the page check reports what does).
constexpr double legiblePoints = 6.0;
// Measuring a word and laying out its line round apart by less than this (mm).
constexpr double wordTolerance = 0.05;

double leastPointsOf(const Font &font)
{
    return std::max(leastPoints, font.size * shrinkFloor);
}

// A box's text in lines may go down to the least legible size: two lines of a smaller letter read
// better than one cut.
double leastPointsInLines(const Font &font)
{
    return std::min(font.size, leastPoints);
}

// The largest letter from `font`'s own size down to `floor`, a quarter point at a time, that
// `fits`; none when not even the least one does.
std::optional<Font> largestFittingLetter(const Font &font, const std::function<bool(const Font &)> &fits, double floor)
{
    if (fits(font))
        return font;
    Font f = font;
    for (double size = font.size - 0.25; size >= floor - 0.001; size -= 0.25) {
        f.size = size;
        if (fits(f))
            return f;
    }
    return std::nullopt;
}

std::optional<Font> largestFittingLetter(const Font &font, const std::function<bool(const Font &)> &fits)
{
    return largestFittingLetter(font, fits, leastPointsOf(font));
}

// The least letter largestFittingLetter() tries down to `floor`.
Font leastLetter(Font font, double floor)
{
    const int steps = std::max(0, int(std::floor((font.size - floor + 0.001) / 0.25)));
    font.size -= steps * 0.25;
    return font;
}

double widestWordOf(const Font &font, const QStringList &words)
{
    const QFontMetricsF fm = Fonts::metrics(font);
    double w = 0;
    for (const QString &word : words)
        w = std::max(w, Fonts::toMm(fm.horizontalAdvance(word)));
    return w;
}

QStringList wordsOf(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

// The lines a box `height` mm tall holds at a line height of `lineHeight` mm (one at least).
int linesHeld(double height, double lineHeight)
{
    return std::max(1, int(std::floor(height / lineHeight + 0.01)));
}

// A text printed on one line: its line breaks read as spaces.
QString asOneLine(const QString &text)
{
    return QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
}

} // namespace

const Run::State::FittedFont &Run::State::fittedFont(const Element &e, const QString &text)
{
    auto known = fittedFonts.find(&e);
    if (known != fittedFonts.end() && known->text == text && known->box == e.rect.size() && known->asked == e.font)
        return *known;
    return *fittedFonts.insert(&e, e.fit ? fittedInBox(e, text) : shrunkCaption(e, text));
}

Run::State::FittedFont Run::State::shrunkCaption(const Element &e, const QString &text) const
{
    const QStringList words = wordsOf(text);
    const double room = e.rect.width() - wordTolerance;
    // Not even the least size holds the word: it breaks inside its cell as any long text does.
    const Font f = largestFittingLetter(e.font, [&](const Font &f) { return widestWordOf(f, words) <= room; }).value_or(e.font);
    return {text, e.rect.size(), e.font, f, true};
}

Run::State::FittedFont Run::State::fittedInBox(const Element &e, const QString &text) const
{
    const double room = e.rect.width() - wordTolerance;
    const bool wraps = e.type == ElementType::Memo || e.wordWrap;
    // One line, smaller if need be, reads best where the box is meant for one line.
    if (!wraps) {
        const QString line = asOneLine(text);
        const double floor = std::min(e.font.size, std::max(legiblePoints, leastPointsOf(e.font)));
        if (const auto f = largestFittingLetter(e.font, [&](const Font &f) { return Fonts::width(f, line) <= room; }, floor))
            return {text, e.rect.size(), e.font, *f, false};
    }
    // Then lines, each word whole, as many as the box's height holds.
    const QStringList words = wordsOf(text);
    const auto inLines = [&](const Font &f) {
        return widestWordOf(f, words) <= room
               && Fonts::wrap(f, text, e.rect.width()).size() <= linesHeld(e.rect.height(), Fonts::lineHeight(f));
    };
    // Not even the least letter holds it all: it prints at that letter and what the box cannot
    // hold is cut. A box tall enough for two lines of the legible letter never goes under it: a
    // smaller letter there is the layout's fault, and the cut shows it (unless the layout means it).
    Font legible = e.font;
    legible.size = std::min(e.font.size, legiblePoints);
    const double floor = linesHeld(e.rect.height(), Fonts::lineHeight(legible)) >= 2 ? legible.size : leastPointsInLines(e.font);
    return {text, e.rect.size(), e.font, largestFittingLetter(e.font, inLines, floor).value_or(leastLetter(e.font, floor)), true};
}

void Run::State::emitText(Element &e, const QString &text, QVector<Item> &items, double &height, QVector<int> &vars)
{
    Q_UNUSED(vars);
    const int firstItem = int(items.size());
    bool multi = e.type == ElementType::Memo || e.wordWrap || e.grow;
    // A fitted box keeps its height whatever its text.
    const bool grow = e.grow && !e.fit;
    Font printed = e.font;
    if (e.fit) {
        const FittedFont &f = fittedFont(e, text);
        printed = f.font;
        multi = f.wrap;
    } else if (multi && e.type == ElementType::Label) {
        printed = fittedFont(e, text).font;
    }
    const quint16 font = doc.fontIndex(printed);
    double elementHeight = e.rect.height();
    if (!multi) {
        Item item;
        item.kind = Item::Kind::Text;
        item.align = e.align == Align::Justify ? Align::Left : e.align;
        item.font = font;
        item.rect = e.rect;
        if (!(printed == e.font)) {
            // A smaller letter stands on the line its own letter would: it reads in line with its
            // neighbours.
            const double drop = Fonts::toMm(Fonts::metrics(e.font).ascent() - Fonts::metrics(printed).ascent());
            item.rect.adjust(0, std::clamp(drop, 0.0, e.rect.height()), 0, 0);
        }
        item.text = asOneLine(text);
        // The painter cuts a line at the sides of its box.
        item.cut = !e.cut && textWidth(font, item.text) > e.rect.width() + cutTolerance;
        items.push_back(std::move(item));
    } else {
        QVector<bool> ends;
        // Most texts of a listing's wrapping columns fit on their line: measured, not laid out.
        const bool oneLine = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))
                             && textWidth(font, text) <= e.rect.width();
        const QStringList lines = oneLine ? QStringList{text} : Fonts::wrap(doc.fonts[font], text, e.rect.width(), &ends);
        if (oneLine)
            ends = {true};
        const double lh = lineHeight(font);
        const int n = grow ? int(lines.size()) : std::min(int(lines.size()), linesHeld(e.rect.height(), lh));
        const int first = int(items.size());
        for (int i = 0; i < n; ++i) {
            if (lines[i].isEmpty())
                continue;
            Item item;
            item.kind = Item::Kind::Text;
            item.align = e.align;
            item.lastLine = ends.value(i, true);
            item.font = font;
            item.rect = QRectF(e.rect.x(), e.rect.y() + i * lh, e.rect.width(), lh);
            item.text = lines[i];
            items.push_back(std::move(item));
        }
        // Lines beyond the box's height are dropped: the last one shown carries the cut.
        if (n < lines.size() && !e.cut && items.size() > first)
            items.last().cut = true;
        if (grow)
            elementHeight = std::max(e.rect.height(), n * lh);
    }
    if (e.frame) {
        Item frame;
        frame.kind = Item::Kind::Rect;
        frame.pen = float(e.penWidth);
        frame.rect = QRectF(e.rect.x(), e.rect.y(), e.rect.width(), elementHeight);
        items.push_back(std::move(frame));
    }
    const QString element = e.name.isEmpty() ? e.field : e.name;
    for (int i = firstItem; i < items.size(); ++i)
        items[i].element = element;
    height = std::max(height, e.rect.y() + elementHeight);
}

QString Run::State::systemText(const Element &e, bool &isPageVar)
{
    isPageVar = false;
    const QDateTime moment = run.m_moment.isValid() ? run.m_moment : Clock::now();
    QString value;
    switch (e.system) {
    case SystemValue::Date:
        value = Format::date(moment.date(), e.format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : e.format);
        break;
    case SystemValue::Time:
        value = Format::time(moment.time(), e.format.isEmpty() ? QStringLiteral("hh:nn") : e.format);
        break;
    case SystemValue::DateTime:
        value = Format::dateTime(moment, e.format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn") : e.format);
        break;
    default:
        isPageVar = true;
        return e.text;
    }
    return e.text.contains(QLatin1String("%1")) ? e.text.arg(value) : e.text + value;
}

QImage Run::State::pictureOf(const Element &e, const DataSource *row)
{
    if (e.field.isEmpty())
        return e.picture;
    const QVariant v = row ? row->value(e.field) : QVariant();
    const QByteArray bytes = v.toByteArray();
    if (bytes.isEmpty())
        return QImage();
    auto it = pictures.find(&e);
    if (it != pictures.end() && it->first == bytes)
        return it->second;
    const QImage image = QImage::fromData(bytes);
    pictures.insert(&e, qMakePair(bytes, image));
    return image;
}

QVector<Item> Run::State::layoutElements(Band &band, const DataSource *row, double &height, QVector<int> &pageVarItems,
                                         QVector<Laid> &laid)
{
    QVector<Item> items;
    height = band.height;
    QVector<int> order(band.elements.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return band.elements[a].rect.top() < band.elements[b].rect.top();
    });
    laid.clear();
    for (int index : order) {
        Element &e = band.elements[index];
        if (!e.visible)
            continue;
        Laid l;
        l.element = index;
        l.first = int(items.size());
        layoutElement(e, row, items, height, pageVarItems);
        l.end = int(items.size());
        l.bottom = e.rect.bottom();
        for (int i = l.first; i < l.end; ++i)
            l.bottom = std::max(l.bottom, items[i].rect.bottom());
        // A band holds its rules, frames and pictures whole: what prints next starts under them.
        if (l.first < l.end && e.type != ElementType::SubReport)
            height = std::max(height, l.bottom);
        laid.push_back(l);
    }
    return items;
}

QVector<Item> Run::State::layoutBand(Band &band, const DataSource *row, double &height, QVector<int> &pageVarItems)
{
    QVector<Laid> laid;
    QVector<Item> items = layoutElements(band, row, height, pageVarItems, laid);
    // Elements under a text that grew move down with it, in top-to-bottom order.
    QVector<QPair<double, double>> grown; // original bottom, how far everything under it moves
    QVector<QPair<int, const Element *>> stretched;
    for (const Laid &l : laid) {
        const Element &e = band.elements[l.element];
        double shift = 0;
        for (const auto &g : grown)
            if (g.first <= e.rect.top() + 0.01)
                shift = std::max(shift, g.second);
        for (int i = l.first; i < l.end; ++i)
            items[i].rect.translate(0, shift);
        if (l.bottom > e.rect.bottom() + 0.01)
            grown.push_back({e.rect.bottom(), l.bottom - e.rect.bottom() + shift});
        if (shift > 0 && l.first < l.end)
            height = std::max(height, l.bottom + shift);
        if (e.stretch && (e.type == ElementType::Box || e.type == ElementType::Line) && l.first < l.end)
            stretched.push_back({l.first, &e});
    }
    for (const auto &[at, e] : stretched) {
        const double gap = std::max(0.0, band.height - e->rect.bottom());
        QRectF &r = items[at].rect;
        r.setHeight(std::max(r.height(), height - gap - r.top()));
    }
    return items;
}

void Run::State::layoutElement(Element &e, const DataSource *row, QVector<Item> &items, double &height, QVector<int> &pageVarItems)
{
    {
        switch (e.type) {
        case ElementType::Label:
            emitText(e, e.text, items, height, pageVarItems);
            break;
        case ElementType::Field:
        case ElementType::Memo: {
            QString text = e.type == ElementType::Memo && e.field.isEmpty()
                               ? e.text
                               : Format::value(row ? row->value(e.field) : QVariant(), e.format);
            if (e.suppressRepeated) {
                const auto it = lastPrinted.constFind(&e);
                const bool same = it != lastPrinted.constEnd() && *it == text;
                lastPrinted.insert(&e, text);
                if (same)
                    break;
            }
            emitText(e, text, items, height, pageVarItems);
            break;
        }
        case ElementType::Aggregate: {
            if (acc.isEmpty())
                break;
            const int level = std::clamp(e.scope + 1, 0, int(acc.size()) - 1);
            double v = 0;
            if (e.function == AggregateFunction::Count) {
                const int at = e.field.isEmpty() ? -1 : fields.indexOf(e.field);
                v = at < 0 ? rowCount.value(level) : acc[level][at].count;
                if (at < 0 && !e.field.isEmpty()) {
                    for (int i = 0; i < fields.size(); ++i)
                        if (fields[i].compare(e.field, Qt::CaseInsensitive) == 0)
                            v = acc[level][i].count;
                }
            } else {
                for (int i = 0; i < fields.size(); ++i)
                    if (fields[i].compare(e.field, Qt::CaseInsensitive) == 0) {
                        v = acc[level][i].sum;
                        break;
                    }
            }
            QString text = Format::number(v, e.format);
            if (!e.text.isEmpty())
                text = e.text.contains(QLatin1String("%1")) ? e.text.arg(text) : e.text + text;
            emitText(e, text, items, height, pageVarItems);
            break;
        }
        case ElementType::System: {
            bool isPageVar = false;
            const QString text = systemText(e, isPageVar);
            const int before = int(items.size());
            emitText(e, text, items, height, pageVarItems);
            if (isPageVar && items.size() > before) {
                items[before].checked = false;
                pageVarItems << before << int(e.system);
            }
            break;
        }
        case ElementType::RichText: {
            const QString text = e.field.isEmpty() ? e.text : (row ? row->value(e.field).toString() : QString());
            Item item;
            item.kind = Item::Kind::RichText;
            item.font = doc.fontIndex(e.font);
            item.text = text;
            double h = e.rect.height();
            if (e.grow)
                h = std::max(h, Fonts::richTextHeight(e.font, text, e.rect.width()));
            else if (!e.cut && !text.isEmpty())
                item.cut = Fonts::richTextHeight(e.font, text, e.rect.width()) > h + cutTolerance;
            item.rect = QRectF(e.rect.x(), e.rect.y(), e.rect.width(), h);
            items.push_back(std::move(item));
            height = std::max(height, e.rect.y() + h);
            break;
        }
        case ElementType::Picture: {
            Item item;
            item.kind = Item::Kind::Image;
            item.image = pictureOf(e, row);
            item.rect = e.rect;
            if (!item.image.isNull())
                items.push_back(std::move(item));
            break;
        }
        case ElementType::Line:
        case ElementType::Box: {
            Item item;
            item.kind = e.type == ElementType::Line ? Item::Kind::Line : Item::Kind::Rect;
            item.pen = float(e.penWidth);
            item.rect = e.rect;
            items.push_back(std::move(item));
            break;
        }
        case ElementType::CheckBox: {
            Item item;
            item.kind = Item::Kind::Check;
            item.pen = float(e.penWidth);
            item.rect = e.rect;
            item.checked = e.field.isEmpty() ? e.checked : truthy(row ? row->value(e.field) : QVariant());
            items.push_back(std::move(item));
            break;
        }
        case ElementType::SubReport:
            break;
        }
    }
}

} // namespace Report
