#pragma once

#include "platform/report/engine/engine.h"
#include "platform/report/layout/layout.h"
#include "platform/report/pages/document.h"

#include <QString>
#include <QVector>

#include <functional>

// Every printed report of the program: the layouts of the listings, forms, receipts, labels,
// sheets and contracts, and the documents that their own code lays out from data already read.
namespace PrintedPages {

struct Entry {
    QString name;
    // A layout, printed with the longest value of every column it shows...
    std::function<Report::Layout()> layout{};
    int rows = 60;
    // Longest values of columns that the report reads from a table declaring them narrower than
    // the widest column of that name elsewhere (the test takes the widest otherwise), and of values
    // the report computes itself where a table's column of the same name holds something else (a
    // credit or debit mark beside a benefit's type).
    QVariantMap values{};
    std::function<void(Report::Run &run)> prepare{};
    // Text columns that hold hours and minutes ("-101:50"): they print as figures, as long as the
    // server's column holds.
    QStringList hours{};
    // ...or a document laid out by its own code, from long values the entry gives it.
    std::function<bool(Report::Document &doc, QString *error)> document{};
    // A layout that prints nothing by design (the report designer's empty start): its page is empty.
    bool blank = false;
};

const QVector<Entry> &catalogue();

// Reports whose pages still have faults to mend, by entry name: their check is expected to fail
// (and fails the run once they print whole, so that the list only shrinks).
const QStringList &pending();

// Texts whose paper, as given, leaves a long value no room for a second line of 6 pt, by entry
// name and then by element: printed smaller, they are not a fault (any other text is).
const QHash<QString, QStringList> &smallerThanLegibleByPaper();

// A text of `n` characters as long names are: capitals, accents, spaces between words.
QString longText(int n);

} // namespace PrintedPages
