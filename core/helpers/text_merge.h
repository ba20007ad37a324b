#pragma once

#include <QString>
#include <QStringList>

// How the replacement goes into the text: every letter in upper case, accented ones too (merged
// documents), or exactly as given (forms that print a name as registered).
enum class ReplacementCase { Upper, AsGiven };

// Replaces `placeholder` (case-sensitive) in every line by `replacement`, by default with every
// letter in upper case: "Serviços" goes in as "SERVIÇOS", never "SERVIçOS".
// Only the occurrences present before the replacement are replaced: a replacement that itself
// holds the placeholder is inserted once per occurrence and not expanded again. An empty
// placeholder changes nothing.
void FindReplace(const QString &placeholder, const QString &replacement, QStringList &lines,
                 ReplacementCase letters = ReplacementCase::Upper);
