#pragma once

#include "platform/report/layout/builder.h"

// Small helpers of the employee documents' layouts.
namespace EmployeeDocuments {

inline Report::Font arial(double size, bool bold = false) { return Report::Font{QStringLiteral("Arial"), size, bold}; }

// A name printed under a signature line, centred: a long one goes on in a second line and what
// lies under it moves down.
inline Report::Element &signatureName(Report::BandBuilder &band, const QString &field, const QRectF &rect,
                                      const Report::Font &font = arial(8))
{
    Report::Element &e = band.field(field, rect, {}, font, Report::Align::Center);
    e.wordWrap = e.grow = true;
    return e;
}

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
        // A value longer than its place goes on in further lines; the lines under it move down.
        Report::Element &value = band.field(field, {x + cw, y, width, 4}, format, valueFont);
        value.wordWrap = value.grow = true;
        return x + cw + width + 2;
    }
};

} // namespace EmployeeDocuments
