#pragma once

#include <QString>

// The bulk change of the folder prefix in the paths of the employees' digital documents
// (`bancoimagens.Caminho`).
namespace PrefixChange {

struct Outcome {
    int changed = 0;
    int tooLong = 0; // left as they were: the new path would not fit in the column
    QString error;   // the database refused the change (nothing changed)
};

inline constexpr int MaxPath = 140;

// Every path that begins with `from` (letter case ignored) gets `to` in its place, except a path
// that already begins with `to` and one that would exceed 140 characters. One transaction.
Outcome troca(const QString &from, const QString &to);

} // namespace PrefixChange
