/*
 * Measures text in millimetres: widths, line heights, wrapped lines, and the height and line
 * bottoms of rich text. Plain text is measured against a 1200 dpi reference image, while rich text
 * is laid out by a QTextDocument at 96 dpi. Both take their font from toQFont(), which sets up the
 * substitutions first. The two rich text functions share layRichText(), so for the same arguments
 * their results describe the same layout.
 */
#include "platform/report/pages/fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <mutex>

namespace Report::Fonts {

namespace {

// Text is measured on a 1200 dpi reference so that widths carry no screen hinting.
constexpr double referenceDpi = 1200.0;

const QImage &reference()
{
    // Nothing is painted on this image; it only carries the resolution, 1200 / 0.0254 = 47244 dots
    // a metre.
    static const QImage image = [] {
        QImage i(8, 8, QImage::Format_ARGB32);
        i.setDotsPerMeterX(qRound(referenceDpi / 0.0254));
        i.setDotsPerMeterY(qRound(referenceDpi / 0.0254));
        return i;
    }();
    return image;
}

double toPx(double mm) { return mm * referenceDpi / 25.4; }

} // namespace

void installSubstitutions()
{
    static std::once_flag once;
    // Each toQFont() call comes through here, so the table is filled once even when threads arrive
    // together.
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    });
}

QFont toQFont(const Font &font)
{
    installSubstitutions();
    QFont f(font.family);
    // Qt rejects a point size of zero or less, so such a font gets 8 points.
    f.setPointSizeF(font.size > 0 ? font.size : 8);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Hinting would fit glyphs to the pixels of one resolution, and the measured widths would then
    // not carry over to another.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double toMm(double px) { return px * 25.4 / referenceDpi; }

QFontMetricsF metrics(const Font &font) { return QFontMetricsF(toQFont(font), &reference()); }

double width(const Font &font, const QString &text)
{
    return toMm(QFontMetricsF(toQFont(font), &reference()).horizontalAdvance(text));
}

double lineHeight(const Font &font)
{
    return toMm(QFontMetricsF(toQFont(font), &reference()).lineSpacing());
}

QStringList wrap(const Font &font, const QString &text, double widthMm, QVector<bool> *ends)
{
    QStringList out;
    if (ends)
        ends->clear();
    const QFont f = toQFont(font);
    const double w = toPx(widthMm);
    // Without folding "\r\n" first, each paragraph would keep a stray "\r". The split keeps empty
    // parts, so an empty text gives one empty line.
    const QStringList paragraphs = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString &para : paragraphs) {
        if (para.isEmpty()) {
            out << QString();
            if (ends)
                ends->push_back(true);
            continue;
        }
        const int firstOfParagraph = int(out.size());
        QTextLayout layout(para, f, &reference());
        QTextOption option;
        // A word wider than the box is broken inside instead of running past the edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(w);
            QString piece = para.mid(line.textStart(), line.textLength());
            // Qt counts the space at a break as part of the line before it, which would add to the
            // width of that piece. Spaces typed at the end of a paragraph go too.
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            out << piece;
        }
        layout.endLayout();
        if (ends) {
            // A paragraph wrapped into three lines adds false, false, true, so `ends` keeps one
            // entry per returned line.
            for (int i = firstOfParagraph; i < out.size(); ++i)
                ends->push_back(i == out.size() - 1);
        }
    }
    return out;
}

namespace {

// Rich text is laid out at 96 dpi, as the screen shows it, and scaled to the page.
void layRichText(QTextDocument &doc, const Font &font, const QString &text, double widthMm)
{
    static const QImage screen = [] {
        QImage i(8, 8, QImage::Format_ARGB32);
        i.setDotsPerMeterX(qRound(96 / 0.0254));
        i.setDotsPerMeterY(qRound(96 / 0.0254));
        return i;
    }();
    // The layout keeps this pointer, which is why the image is static. The cast is needed because
    // Qt takes a non-const device.
    doc.documentLayout()->setPaintDevice(const_cast<QImage *>(&screen));
    doc.setDefaultFont(toQFont(font));
    // The default margin of a QTextDocument would narrow the text and add to its height.
    doc.setDocumentMargin(0);
    if (Qt::mightBeRichText(text))
        doc.setHtml(text);
    else
        doc.setPlainText(text);
    // A width of 100 mm becomes about 378 pixels; the callers turn their results back with 25.4 /
    // 96.
    doc.setTextWidth(widthMm * 96 / 25.4);
}

} // namespace

double richTextHeight(const Font &font, const QString &text, double widthMm)
{
    QTextDocument doc;
    layRichText(doc, font, text, widthMm);
    return doc.size().height() * 25.4 / 96;
}

QVector<double> richTextLineBottoms(const Font &font, const QString &text, double widthMm)
{
    QTextDocument doc;
    layRichText(doc, font, text, widthMm);
    QVector<double> bottoms;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        const QRectF box = doc.documentLayout()->blockBoundingRect(block);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // A line's position is relative to its block, so the top of the block is added before
            // converting to millimetres.
            bottoms << (box.top() + line.y() + line.height()) * 25.4 / 96;
        }
    }
    // Table cells side by side come one after the other as blocks, so bottoms of 5, 10 and 5, 10
    // must be sorted into 5, 5, 10, 10. Equal values are kept.
    std::sort(bottoms.begin(), bottoms.end());
    return bottoms;
}

} // namespace Report::Fonts
