/*
 * Answers questions about a layout from its plain data and fills numbered placeholders in texts;
 * nothing is cached, so a changed layout gives changed answers.
 */
#include "platform/report/layout/layout.h"

namespace Report {

QSizeF PageSetup::size() const
{
    QSizeF s;
    switch (paper) {
    case Paper::A4: s = QSizeF(210, 297); break;
    case Paper::Letter: s = QSizeF(215.9, 279.4); break;
    case Paper::Legal: s = QSizeF(215.9, 355.6); break;
    }
    // A4 in landscape comes out as 297 x 210, so with the default margins bodyWidth() is 297 -
    // 6.35 - 6.35 = 284.3.
    return orientation == Orientation::Landscape ? s.transposed() : s;
}

const SubReport *Layout::findSubReport(const QString &name) const
{
    for (const SubReport &s : subreports)
        if (s.name == name)
            return &s;
    return nullptr;
}

// The pointers lead into `layout` itself: adding or removing groups or sub-reports may move the
// bands and leave them dangling.
QVector<Band *> allBands(Layout &layout)
{
    QVector<Band *> bands{&layout.titleBand, &layout.pageHeader};
    for (Group &g : layout.groups)
        bands << &g.header;
    bands << &layout.detail;
    // Footers run backwards because the innermost group closes first.
    for (auto it = layout.groups.rbegin(); it != layout.groups.rend(); ++it)
        bands << &it->footer;
    bands << &layout.summary << &layout.pageFooter;
    for (SubReport &s : layout.subreports) {
        bands << &s.header;
        for (Group &g : s.groups)
            bands << &g.header;
        bands << &s.detail;
        for (auto it = s.groups.rbegin(); it != s.groups.rend(); ++it)
            bands << &it->footer;
        bands << &s.footer;
    }
    return bands;
}

QString composeText(const QString &pattern, const QStringList &values)
{
    QString out;
    out.reserve(pattern.size());
    for (int i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('%') && i + 1 < pattern.size() && pattern[i + 1].isDigit()) {
            // All digits in a row make one number: "%12" is the twelfth value, not the first
            // followed by "2". Numbers outside the list, "%0" included, put in nothing.
            int n = 0;
            while (i + 1 < pattern.size() && pattern[i + 1].isDigit())
                n = n * 10 + pattern[++i].digitValue();
            out += values.value(n - 1);
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace Report
