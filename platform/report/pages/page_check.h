#pragma once

#include "platform/report/pages/document.h"

#include <QString>
#include <QVector>

#include <functional>

// What a clerk would see as a fault on a printed page, found from the laid-out document: a text
// cut at the side or foot of its box (the layout marks it, Item::cut, unless the element says the
// cut is meant), two texts printed over each other, a line or frame drawn through a text, a text
// running over the paper's edge, a page with nothing on it but its header and footer, one whose
// only rows are a heading's (its rows went on to the next page, or never came), a listing printed
// without a single row, and a text printed under 6 pt, which a clerk reads only with effort.
namespace Report {

struct PageFault {
    enum class Kind { Cut, Overlap, OffPaper, Empty, Alone, NoRows, Small };
    Kind kind = Kind::Cut;
    int page = 0;    // from 0
    QString text;    // the text cut, too small or off the paper, the heading left alone, or the first of two that overlap
    QString other;   // Overlap: the other text; empty when a line or frame crosses `text`
    QString element; // the element that printed `text`, where known (Item::element)
    QString describe() const;
};

QVector<PageFault> pageFaults(const Document &doc);

// Every document a Run lays out is shown to this observer (none unless set), so that a check of
// the program's printed pages sees each report whichever window prints it. An empty function
// removes it.
void setBuildObserver(std::function<void(const Document &)> observer);
void notifyBuilt(const Document &doc);

} // namespace Report
