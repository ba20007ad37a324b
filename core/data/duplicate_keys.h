#pragma once

#include <QString>

// The tables on which a refused duplicate key is answered by the data module: the message (when
// the table has one) in an information box, the pending row cancelled, and the dataset moved to
// the row that already holds the key.
namespace DuplicateKeys {

struct Rule {
    const char *dataset;
    const char *message; // nullptr: no message
    const char *fields;  // search columns, values taken from the refused row; empty: only cancel
};

const Rule *find(const QString &datasetName);

} // namespace DuplicateKeys
