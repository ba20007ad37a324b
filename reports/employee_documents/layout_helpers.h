#pragma once

#include "platform/report/builder.h"

// Small helpers of the employee documents' layouts.
namespace EmployeeDocuments {

inline Report::Font arial(double size, bool bold = false) { return Report::Font{QStringLiteral("Arial"), size, bold}; }

// One line of a form: captions followed by their values, left to right.
struct Line {
    Report::BandBuilder &band;
    double y;
    Report::Font captionFont = arial(8);
    Report::Font valueFont = arial(8, true);
    // Caption and value from x; returns the x after the value.
    double at(double x, const QString &caption, const QString &field, double width, const QString &format = {})
    {
        const double cw = caption.isEmpty() ? 0 : caption.size() * captionFont.size * 0.21 + 1;
        if (!caption.isEmpty())
            band.label(caption, {x, y, cw, 4}, captionFont);
        band.field(field, {x + cw, y, width, 4}, format, valueFont);
        return x + cw + width + 2;
    }
};

} // namespace EmployeeDocuments
