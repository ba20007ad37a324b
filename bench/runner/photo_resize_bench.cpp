// The employee photo from a 24-megapixel picture file: the program's box filter (ResizeBitmap, to
// 92 x 116) against Qt's smooth scaling of the same decoded picture to the same size. The picture
// is read from a JPEG file once; the two scalings alternate over several runs so a busy moment of
// the machine falls on both, and the figure is the ratio of the medians.

#include "bench/runner/bench.h"

#include "employees/photo/resize_bitmap.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

BENCHMARK(photo_resize, "photo.resize-24mp", "Photo 92 x 116 from a 24-megapixel JPEG: ResizeBitmap vs Qt smooth scaling")
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("foto.jpg"));
    {
        QImage made(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < made.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(made.scanLine(y));
            for (int x = 0; x < made.width(); ++x)
                line[x] = qRgb(x * 255 / 6000, y * 255 / 4000, (x ^ y) & 0xFF);
        }
        if (!made.save(path, "JPEG", 90))
            return false;
    }
    const QImage picture(path);
    if (picture.isNull())
        return false;
    const int repeat = int(run.option(QStringLiteral("repeat"), 7));
    std::vector<double> box, smooth;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        const QImage a = ResizeBitmap(picture, 92, 116);
        box.push_back(t.nsecsElapsed() / 1e9);
        t.restart();
        const QImage b = picture.scaled(92, 116, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        smooth.push_back(t.nsecsElapsed() / 1e9);
        if (a.size() != QSize(92, 116) || b.size() != QSize(92, 116))
            return false;
    }
    run.ratio(QStringLiteral("resize"), median(box), QStringLiteral("s"), QStringLiteral("Qt smooth scaling"),
              median(smooth), 5.0);
    return true;
}
