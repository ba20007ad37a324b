#pragma once

#include "platform/report/layout/layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <QVector>

// Fonts of the layouts on this system, and text measured the same way for every output.
namespace Report::Fonts {

// Maps the layouts' Windows faces to the metric-compatible faces installed with the program
// (Arial and Courier New to Liberation, Tahoma and MS Sans Serif to DejaVu Sans). Runs once.
void installSubstitutions();

QFont toQFont(const Font &font);

// Measures in millimetres, independent of the output device.
double width(const Font &font, const QString &text);
// The metrics behind width(), for callers that measure many texts of one font (their pixels turn
// into millimetres by toMm()).
QFontMetricsF metrics(const Font &font);
double toMm(double pixels);
double lineHeight(const Font &font);
// Breaks `text` into lines no wider than `width` mm (line breaks in the text are kept).
QStringList wrap(const Font &font, const QString &text, double width, QVector<bool> *paragraphEnds = nullptr);
// Height in mm of rich text (HTML or plain) laid out `width` mm wide.
double richTextHeight(const Font &font, const QString &text, double width);
// Where the lines of a rich text end, in mm from its top, in order (a page break may fall on any
// of them).
QVector<double> richTextLineBottoms(const Font &font, const QString &text, double width);

} // namespace Report::Fonts
