#pragma once

#include <QImage>

// `TForm117.ResizeBitmap`: scales `source` to `width` × `height` by a box filter, whatever its
// proportions. Target row i averages the source rows from y0 to y1, where y0 is the previous
// row's y1 (0 first) and y1 = y0 + source height / height, held at the last source row; columns
// likewise. Both bounds are rounded half to even and included, so neighbouring boxes share
// their border row and column; each colour is the sum over the box divided by its pixel count,
// rounded half to even. The result is opaque RGB32. A null source gives a null image.
QImage ResizeBitmap(const QImage &source, int width, int height);
