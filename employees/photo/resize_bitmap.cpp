#include "employees/photo/resize_bitmap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Half to even, as the photos stored so far were rounded.
int roundEven(double v)
{
    return int(std::nearbyint(v));
}

// The first and last source index of each of `count` target cells over `size` source cells.
std::vector<std::pair<int, int>> bounds(int size, int count)
{
    std::vector<std::pair<int, int>> out(static_cast<std::size_t>(count));
    const double step = double(size) / count;
    double hi = 0;
    for (int k = 0; k < count; ++k) {
        const double lo = hi;
        hi = lo + step;
        if (hi >= size)
            hi = size - 1;
        // `hi` is held below the end only once it reaches it: from size - 0.5 on it would still
        // round to one past the last index, and while enlarging `lo` can too (0.5 of a one-pixel
        // picture). Both stay on the last index, so no box is empty or reads outside the picture.
        const int last = std::min(roundEven(hi), size - 1);
        out[std::size_t(k)] = {std::min(roundEven(lo), last), last};
    }
    return out;
}

} // namespace

QImage ResizeBitmap(const QImage &source, int width, int height)
{
    if (source.isNull() || width <= 0 || height <= 0)
        return {};
    const QImage s = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    if (s.isNull())
        return {};
    QImage target(width, height, QImage::Format_RGB32);
    if (target.isNull())
        return {};
    const auto rows = bounds(s.height(), height);
    const auto columns = bounds(s.width(), width);
    // Sums of each box's rows, column by column, kept for one target row at a time: the source
    // is read once per target row band instead of once per box.
    std::vector<quint64> r(std::size_t(s.width())), g(r.size()), b(r.size());
    for (int i = 0; i < height; ++i) {
        const auto [y0, y1] = rows[std::size_t(i)];
        std::fill(r.begin(), r.end(), 0);
        std::fill(g.begin(), g.end(), 0);
        std::fill(b.begin(), b.end(), 0);
        for (int y = y0; y <= y1; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(s.constScanLine(y));
            for (int x = 0; x < s.width(); ++x) {
                r[std::size_t(x)] += quint64(qRed(line[x]));
                g[std::size_t(x)] += quint64(qGreen(line[x]));
                b[std::size_t(x)] += quint64(qBlue(line[x]));
            }
        }
        auto *out = reinterpret_cast<QRgb *>(target.scanLine(i));
        for (int j = 0; j < width; ++j) {
            const auto [x0, x1] = columns[std::size_t(j)];
            quint64 R = 0, G = 0, B = 0;
            for (int x = x0; x <= x1; ++x) {
                R += r[std::size_t(x)];
                G += g[std::size_t(x)];
                B += b[std::size_t(x)];
            }
            const double n = double(y1 - y0 + 1) * double(x1 - x0 + 1);
            out[j] = qRgb(roundEven(double(R) / n), roundEven(double(G) / n), roundEven(double(B) / n));
        }
    }
    return target;
}
