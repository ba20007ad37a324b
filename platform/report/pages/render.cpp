/*
 * Paints a document's pages through a QPainter and uses that one routine for pictures, PDF files
 * and printers. Items are stored in millimetres and paintPage() scales them by the dpi it is
 * given, so a caller must pass the resolution its device really has. The PDF and printer paths set
 * up the paper before the painter begins, then ask for a new page only between pages. Failures
 * come back as false or as a shorter list of files, with a message for the user in `error`.
 */
#include "platform/report/pages/render.h"

#include "platform/report/output/pdf_printer.h"
#include "platform/report/pages/fonts.h"

#include "platform/printing/printers.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>

namespace Report {

namespace {

// An inch has 25.4 mm: at 300 dpi a width of 210 mm becomes 2480.3 dots. The fraction is kept, so
// rounding does not shift neighbouring items against each other.
QRectF toDevice(const QRectF &mm, double dpi)
{
    const double k = dpi / 25.4;
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

// Justify takes the default: the last line of a justified paragraph is set flush left.
Qt::Alignment horizontal(Align a)
{
    switch (a) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// Shares the width left over by the words equally among the gaps: three words of 80 in all, in a
// box of 100, get gaps of 10. A single word has no gap and is drawn as it is, which also avoids a
// division by zero.
void paintJustified(QPainter &p, const QRectF &r, const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2) {
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop, text);
        return;
    }
    const QFontMetricsF fm(p.font(), p.device());
    double total = 0;
    for (const QString &w : words)
        total += fm.horizontalAdvance(w);
    const double gap = (r.width() - total) / (words.size() - 1);
    // Gaps under half a space, or negative ones when the words are wider than the box, would run
    // the words together; the line is then drawn flush left.
    if (gap < fm.horizontalAdvance(QLatin1Char(' ')) * 0.5) {
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop, text);
        return;
    }
    double x = r.left();
    for (const QString &w : words) {
        const double ww = fm.horizontalAdvance(w);
        // The extra unit and TextDontClip keep rounding from cutting a word's last letter.
        p.drawText(QRectF(x, r.top(), ww + 1, r.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, w);
        x += ww + gap;
    }
}

// The size is given upright and the orientation apart: a sheet of 297 x 210 mm becomes 210 x 297
// with Landscape. The margins are zero because items are placed from the sheet's corner.
QPageLayout pageLayoutOf(const Document &doc)
{
    const QSizeF s = doc.pageSize;
    const bool landscape = s.width() > s.height();
    const QSizeF portrait = landscape ? s.transposed() : s;
    // The standard sheets by their ids, so that printers and PDF readers name them right.
    QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    for (const QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::Letter, QPageSize::Legal}) {
        const QSizeF known = QPageSize::size(id, QPageSize::Millimeter);
        if (qAbs(known.width() - portrait.width()) < 0.5 && qAbs(known.height() - portrait.height()) < 0.5)
            size = QPageSize(id);
    }
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

} // namespace

// Paints items in list order, so a later one covers an earlier one. The painter's state is saved
// and restored, and a page index out of range paints nothing.
void paintPage(QPainter &p, const Document &doc, int pageIndex, double dpi)
{
    if (pageIndex < 0 || pageIndex >= doc.pages.size())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QVector<QFont> fonts;
    fonts.reserve(doc.fonts.size());
    for (const Font &f : doc.fonts)
        fonts << Fonts::toQFont(f);
    for (const Item &item : doc.pages[pageIndex].items) {
        const QRectF r = toDevice(item.rect, dpi);
        QPen pen(Qt::black);
        // A pen of 0.1 mm would be 0.59 dots wide at 150 dpi; it is raised to one dot so that thin
        // lines stay visible.
        pen.setWidthF(std::max(1.0, item.pen * dpi / 25.4));
        switch (item.kind) {
        case Item::Kind::Text: {
            p.setPen(Qt::black);
            p.setFont(fonts.value(item.font));
            // Text is cut at the sides of its box, never through its letters' feet.
            QRectF box = r;
            box.setHeight(std::max(box.height(), QFontMetricsF(p.font(), p.device()).height()));
            if (item.align == Align::Justify && !item.lastLine)
                paintJustified(p, box, item.text);
            else
                p.drawText(box, horizontal(item.align) | Qt::AlignTop, item.text);
            break;
        }
        case Item::Kind::RichText: {
            // Rich text is laid out for a fixed 96 dpi device and scaled afterwards, so its lines
            // break alike at each output resolution. The image is static because the layout keeps
            // only a pointer to it.
            static const QImage screen = [] {
                QImage i(8, 8, QImage::Format_ARGB32);
                i.setDotsPerMeterX(qRound(96 / 0.0254));
                i.setDotsPerMeterY(qRound(96 / 0.0254));
                return i;
            }();
            QTextDocument text;
            text.documentLayout()->setPaintDevice(const_cast<QImage *>(&screen));
            text.setDefaultFont(fonts.value(item.font));
            text.setDocumentMargin(0);
            if (Qt::mightBeRichText(item.text))
                text.setHtml(item.text);
            else
                text.setPlainText(item.text);
            // In 96 dpi pixels, the units of this layout: 180 mm give 680.3.
            text.setTextWidth(item.rect.width() * 96 / 25.4);
            p.save();
            // The order matters: the move to the box's corner is in device dots, the scaling comes
            // after it (12.5 times at 1200 dpi), and the later shift by `top` is in 96 dpi pixels.
            p.translate(r.topLeft());
            p.scale(dpi / 96, dpi / 96);
            // A piece of a text cut between pages shows only its own lines: the window starts
            // and ends a hair inside the piece, so that a line ending exactly at its edge
            // belongs to one piece only.
            const double top = item.clipTop * 96 / 25.4;
            const double height = item.rect.height() * 96 / 25.4;
            const double hair = item.clipTop > 0 ? 0.05 : 0;
            p.translate(0, -top);
            text.drawContents(&p, QRectF(0, top + hair, item.rect.width() * 96 / 25.4, height - hair));
            p.restore();
            break;
        }
        case Item::Kind::Image:
            if (!item.image.isNull())
                p.drawImage(r, item.image);
            break;
        case Item::Kind::Line:
            p.setPen(pen);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case Item::Kind::Rect:
            p.setPen(pen);
            // Without a brush the frame leaves what was painted inside it visible.
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        case Item::Kind::Check: {
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            if (item.checked) {
                const QRectF in = r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2);
                p.drawLine(in.topLeft(), in.bottomRight());
                p.drawLine(in.bottomLeft(), in.topRight());
            }
            break;
        }
        }
    }
    p.restore();
}

QImage pageImage(const Document &doc, int page, double dpi)
{
    const QSizeF s = doc.pageSize;
    QImage image(qRound(s.width() * dpi / 25.4), qRound(s.height() * dpi / 25.4), QImage::Format_RGB32);
    // Fonts sized in points take their pixel size from the device's resolution, so it must be set
    // before the painter starts and match `dpi`.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter p(&image);
    paintPage(p, doc, page, dpi);
    p.end();
    return image;
}

bool writePdf(const Document &doc, const QString &path, QString *error)
{
    QPdfWriter writer(path);
    if (!writer.pageLayout().isValid()) {
        if (error)
            *error = QStringLiteral("não foi possível criar ") + path;
        return false;
    }
    constexpr int dpi = 1200;
    // Must equal the dpi given to paintPage(), or positions and letters would be scaled
    // differently.
    writer.setResolution(dpi);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Tavolim"));
    writer.setPageLayout(pageLayoutOf(doc));
    QPainter p;
    if (!p.begin(&writer)) {
        if (error)
            *error = QStringLiteral("não foi possível gravar ") + path;
        return false;
    }
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(p, doc, i, dpi);
    }
    if (doc.pageCount() == 0) // an empty report still makes a valid, blank file
        p.drawText(QPointF(0, 0), QString());
    p.end();
    return true;
}

bool printDocument(const Document &doc, QPrinter &printer, QString *error)
{
    // Puts the painter's origin at the sheet's corner, where paintPage() expects it, and not at
    // the corner of the printable area.
    printer.setFullPage(true);
    const QPageLayout layout = pageLayoutOf(doc);
    if (!printer.setPageLayout(layout)) {
        // A printer that cannot print to the edge keeps its margins; the sheet still is the
        // document's and the page is painted from the sheet's corner.
        printer.setPageSize(layout.pageSize());
        printer.setPageOrientation(layout.orientation());
    }
    if (printer.docName().isEmpty())
        printer.setDocName(doc.title);
    QPainter p;
    if (!p.begin(&printer)) {
        if (error)
            *error = QStringLiteral("A impressora \"%1\" não aceitou o documento.").arg(printer.printerName());
        return false;
    }
    const double dpi = printer.resolution();
    // The printer's page numbers count from 1, and 0 means unset: 2 to 3 becomes indexes 1 to 2.
    // An end past the last page is lowered to it, and a start past the end paints no page.
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int to = printer.toPage() > 0 ? std::min(printer.toPage(), doc.pageCount()) - 1 : doc.pageCount() - 1;
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        paintPage(p, doc, i, dpi);
    }
    p.end();
    return true;
}

bool printToPrinter(const Document &doc, const QString &printerName, QString *error)
{
    // The built-in PDF printer is handled before the search in the installed names; an empty
    // result from it counts as failure.
    if (Printers::isBuiltinPdf(printerName))
        return !PdfPrinter::print(doc, error).isEmpty();
    if (!Printers::names().contains(printerName)) {
        if (error)
            *error = QStringLiteral("A impressora \"%1\" não está instalada.").arg(printerName);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    return printDocument(doc, printer, error);
}

// On failure the files already written stay on disk and in the returned list.
QStringList savePageImages(const Document &doc, const QString &baseName, const QString &extension,
                           QString *error, double dpi)
{
    QStringList written;
    const QString ext = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    // Both "jpg" and "jpeg" end as JPEG, saved with quality 92; the -1 below leaves other formats
    // to Qt's default.
    const QByteArray format = ext.toLower() == QLatin1String("jpg") ? QByteArray("JPEG") : ext.toUpper().toLatin1();
    for (int i = 0; i < doc.pageCount(); ++i) {
        const QString path = i == 0 ? baseName + QLatin1Char('.') + ext
                                    : QStringLiteral("%1_%2.%3").arg(baseName).arg(i + 1).arg(ext);
        if (!pageImage(doc, i, dpi).save(path, format.constData(), format == "JPEG" ? 92 : -1)) {
            if (error)
                *error = QStringLiteral("Não foi possível gravar a imagem ") + path;
            return written;
        }
        written << path;
    }
    return written;
}

} // namespace Report
