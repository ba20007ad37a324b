#pragma once

#include <QString>

// Patterns for LIKE built from what a user typed: '%', '_' and '\' are taken as themselves, never
// as wildcards, so "10%" finds "DESCONTO 10%" and not every text with "10" in it.
namespace LikePattern {

// `typed` with the LIKE wildcards and the escape character escaped.
inline QString escaped(const QString &typed)
{
    QString s = typed;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('%'), QLatin1String("\\%"));
    s.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return s;
}

// Texts that begin with `typed`.
inline QString startingWith(const QString &typed) { return escaped(typed) + QLatin1Char('%'); }

// Texts that contain `typed`.
inline QString containing(const QString &typed) { return QLatin1Char('%') + escaped(typed) + QLatin1Char('%'); }

} // namespace LikePattern
