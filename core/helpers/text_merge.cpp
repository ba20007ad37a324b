/*
 * Fills placeholders in lines of text, editing the caller's list in place.
 */
#include "core/helpers/text_merge.h"

void FindReplace(const QString &placeholder, const QString &replacement, QStringList &lines, ReplacementCase letters)
{
    if (placeholder.isEmpty())
        return;
    const QString inserted = letters == ReplacementCase::Upper ? replacement.toUpper() : replacement;
    for (QString &line : lines) {
        qsizetype from = 0;
        qsizetype at;
        while ((at = line.indexOf(placeholder, from, Qt::CaseSensitive)) >= 0) {
            line.replace(at, placeholder.size(), inserted);
            // Resuming after the inserted text ends the loop even when that text holds the
            // placeholder.
            from = at + inserted.size();
        }
    }
}
