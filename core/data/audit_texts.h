#pragma once

#include <QString>

#include <span>

class Dataset;

// The texts that insertions, posts and deletions of forty tables write into the audit table
// `acessos`. Each text is the fixed part followed directly by the key value named (no separator
// beyond the fixed part's trailing blank).
namespace AuditTexts {

// How the key value of a text is read from the row.
//   "Campo"                  the field of the row
//   "Campo1+Campo2"          the fields joined by " - "
//   "registro.Codigofunci"   the field of the current employee row
struct Entry {
    const char *dataset;
    const char *insertText; // after a new row was stored; nullptr: none
    const char *insertKey;
    const char *postText;   // after every post (insertions included); nullptr: none
    const char *postKey;
    const char *deleteText; // after a row was deleted; nullptr: none
    const char *deleteKey;
};

std::span<const Entry> entries();
const Entry *find(const QString &datasetName);

// The key value of `keySpec` (see above) on the current row of `row`; `employee` is the employee
// dataset that "registro." keys read.
QString keyValue(const char *keySpec, Dataset &row, Dataset *employee);

} // namespace AuditTexts
