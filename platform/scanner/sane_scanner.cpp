/*
 * Lists scanners and reads one page through the SANE C library. A scan opens the device, then
 * starts, describes and reads one frame at a time until the page is complete, and finally converts
 * the raw bytes to a QImage. Failures travel back as a user message beside an empty list or a null
 * image. Two small guard objects undo the SANE calls on every return path, and their order of
 * declaration decides the order of that cleanup.
 */
#include "platform/scanner/sane_scanner.h"

#include <sane/sane.h>

#include <QByteArray>
#include <QtEndian>

#include <cstring>

namespace {

// A page larger than this is refused rather than risk running out of memory (an A4 page at
// 600 dpi in colour is about 100 MB).
constexpr qint64 MaxPageBytes = qint64(768) * 1024 * 1024;

QString statusText(SANE_Status status)
{
    switch (status) {
    case SANE_STATUS_DEVICE_BUSY:
        return QStringLiteral("O scanner está ocupado.");
    case SANE_STATUS_CANCELLED:
        return QStringLiteral("Digitalização cancelada.");
    case SANE_STATUS_NO_DOCS:
        return QStringLiteral("Não há documento no scanner.");
    case SANE_STATUS_JAMMED:
        return QStringLiteral("O papel prendeu no scanner.");
    case SANE_STATUS_COVER_OPEN:
        return QStringLiteral("A tampa do scanner está aberta.");
    case SANE_STATUS_NO_MEM:
        return QStringLiteral("Memória insuficiente para a digitalização.");
    case SANE_STATUS_ACCESS_DENIED:
        return QStringLiteral("Acesso ao scanner negado.");
    default:
        // Statuses without a message of their own show SANE's text for them.
        return QStringLiteral("Falha do scanner: %1.").arg(QString::fromLocal8Bit(sane_strstatus(status)));
    }
}

// SANE started for the life of the object.
struct SaneSession {
    SANE_Status status;
    SaneSession() { status = sane_init(nullptr, nullptr); }
    ~SaneSession()
    {
        // Only a successful sane_init is paired with sane_exit.
        if (status == SANE_STATUS_GOOD)
            sane_exit();
    }
};

// A device opened for the life of the object; cancelled and closed at its end.
struct OpenDevice {
    SANE_Handle handle = nullptr;
    ~OpenDevice()
    {
        // A null handle means nothing was opened, so there is nothing to cancel or close.
        if (handle) {
            sane_cancel(handle);
            sane_close(handle);
        }
    }
};

// Reads one frame; false with `error` set when the device stops before its end.
bool readFrame(SANE_Handle h, const SANE_Parameters &p, QByteArray &data, QString *error)
{
    // Refuses early when the announced size is already too large. SANE gives -1 lines when the
    // height is not known beforehand; those frames are caught by the running check in the loop.
    if (p.lines > 0 && qint64(p.bytes_per_line) * p.lines > MaxPageBytes) {
        *error = QStringLiteral("A página digitalizada é grande demais.");
        return false;
    }
    // The check above keeps this product at or below 768 MiB, so it fits an int.
    if (p.lines > 0)
        data.reserve(p.bytes_per_line * p.lines);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        SANE_Int length = 0;
        const SANE_Status status =
            sane_read(h, reinterpret_cast<SANE_Byte *>(buffer.data()), SANE_Int(buffer.size()), &length);
        // End of file is the normal end of a frame, not an error.
        if (status == SANE_STATUS_EOF)
            return true;
        if (status != SANE_STATUS_GOOD) {
            *error = statusText(status);
            return false;
        }
        // A read may return fewer bytes than asked for, so only the reported length is appended.
        data.append(buffer.constData(), length);
        if (data.size() > MaxPageBytes) {
            *error = QStringLiteral("A página digitalizada é grande demais.");
            return false;
        }
    }
}

// The sample of 8 bits that a sample of `depth` bits at `index` of `line` stands for.
quint8 sample8(const uchar *line, int index, int depth)
{
    // Keeps the high byte: 0xABCD becomes 0xAB.
    if (depth == 16)
        return quint8(qFromUnaligned<quint16>(line + 2 * index) >> 8); // SANE sends host order
    return line[index];
}

QImage toImage(const SANE_Parameters &p, const QList<QByteArray> &frames)
{
    const int width = p.pixels_per_line;
    const int bpl = p.bytes_per_line;
    if (width <= 0 || bpl <= 0 || frames.isEmpty())
        return {};
    // The height comes from the bytes received, not from the announced line count, which may be
    // unknown; an incomplete last line is dropped.
    const int lines = int(frames.first().size() / bpl);
    if (lines <= 0)
        return {};
    if (p.format == SANE_FRAME_GRAY && p.depth == 1) {
        // Line art: a set bit is black.
        QImage image(width, lines, QImage::Format_Mono);
        if (image.isNull())
            return {};
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        // Copied line by line because QImage pads its lines to 4 bytes: 100 pixels need 13 bytes
        // from SANE but take 16 in the image. The smaller length keeps the copy inside both.
        for (int y = 0; y < lines; ++y)
            std::memcpy(image.scanLine(y), frames.first().constData() + qint64(y) * bpl,
                        qMin<qsizetype>(bpl, image.bytesPerLine()));
        return image;
    }
    if (p.depth != 8 && p.depth != 16)
        return {};
    const bool gray = p.format == SANE_FRAME_GRAY;
    QImage image(width, lines, gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (image.isNull())
        return {};
    for (int y = 0; y < lines; ++y) {
        uchar *out = image.scanLine(y);
        if (gray || p.format == SANE_FRAME_RGB) {
            const auto *in = reinterpret_cast<const uchar *>(frames.first().constData()) + qint64(y) * bpl;
            // Gray has one sample per pixel and RGB three interleaved ones, so one loop serves
            // both.
            const int samples = gray ? width : width * 3;
            for (int i = 0; i < samples; ++i)
                out[i] = sample8(in, i, p.depth);
        } else {
            // Three passes, one frame per colour, in the order red, green, blue.
            for (int c = 0; c < 3; ++c) {
                // A missing frame yields an empty array, which the size check below turns into a
                // null image.
                const QByteArray &frame = frames.value(c);
                if (frame.size() < qint64(y + 1) * bpl)
                    return {};
                const auto *in = reinterpret_cast<const uchar *>(frame.constData()) + qint64(y) * bpl;
                for (int x = 0; x < width; ++x)
                    out[x * 3 + c] = sample8(in, x, p.depth);
            }
        }
    }
    return image;
}

} // namespace

QList<ScannerDevice> SaneScanner::devices(QString *error)
{
    QList<ScannerDevice> out;
    SaneSession session;
    if (session.status != SANE_STATUS_GOOD) {
        if (error)
            *error = statusText(session.status);
        return out;
    }
    const SANE_Device **list = nullptr;
    // SANE_TRUE asks for devices attached directly to this machine only.
    if (const SANE_Status s = sane_get_devices(&list, SANE_TRUE); s != SANE_STATUS_GOOD) {
        if (error)
            *error = statusText(s);
        return out;
    }
    // The array ends with a null pointer. It belongs to SANE, so the strings are copied before the
    // session closes.
    for (int i = 0; list && list[i]; ++i) {
        const SANE_Device *d = list[i];
        out.append({QString::fromLocal8Bit(d->name),
                    QStringLiteral("%1 %2").arg(QString::fromLocal8Bit(d->vendor), QString::fromLocal8Bit(d->model))});
    }
    return out;
}

ScanResult SaneScanner::scan(const QString &device)
{
    ScanResult result;
    SaneSession session;
    if (session.status != SANE_STATUS_GOOD) {
        result.error = statusText(session.status);
        return result;
    }
    // Declared after the session, so it is destroyed first: the device is closed before sane_exit
    // runs.
    OpenDevice open;
    if (const SANE_Status s = sane_open(device.toLocal8Bit().constData(), &open.handle); s != SANE_STATUS_GOOD) {
        // Makes sure the destructor doesn't cancel or close a device that never opened.
        open.handle = nullptr;
        result.error = statusText(s);
        return result;
    }
    QList<QByteArray> frames;
    SANE_Parameters p{};
    // One round per frame: gray and RGB pages normally take one, three-pass colour takes three. A
    // failure in any round discards the frames already read.
    for (;;) {
        if (const SANE_Status s = sane_start(open.handle); s != SANE_STATUS_GOOD) {
            result.error = statusText(s);
            return result;
        }
        // Asked after sane_start, when the values are exact rather than estimates. The last
        // frame's values are later used to convert all frames.
        if (const SANE_Status s = sane_get_parameters(open.handle, &p); s != SANE_STATUS_GOOD) {
            result.error = statusText(s);
            return result;
        }
        QByteArray data;
        if (!readFrame(open.handle, p, data, &result.error))
            return result;
        frames.append(data);
        // Three frames are the most a colour page needs, so the loop ends there even if the device
        // doesn't mark the last.
        if (p.last_frame || frames.size() >= 3)
            break;
    }
    result.image = toImage(p, frames);
    // Covers layouts toImage doesn't handle, empty frames and failed image allocation.
    if (result.image.isNull())
        result.error = QStringLiteral("O scanner não entregou uma imagem que o programa possa ler.");
    return result;
}
