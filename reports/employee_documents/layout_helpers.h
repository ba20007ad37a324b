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
        // Arial's capitals are wider than its small letters: an estimate that does not clip either.
        double cw = 0;
        for (const QChar c : caption)
            cw += (c.isUpper() || c.isDigit() ? 0.25 : 0.2) * captionFont.size;
        if (!caption.isEmpty())
            cw += 1.5;
        if (!caption.isEmpty())
            band.label(caption, {x, y, cw, 4}, captionFont);
        band.field(field, {x + cw, y, width, 4}, format, valueFont);
        return x + cw + width + 2;
    }
};

} // namespace EmployeeDocuments
