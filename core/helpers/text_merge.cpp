#include "core/helpers/text_merge.h"

namespace {

QString upperAsciiLetters(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return text;
}

} // namespace

void FindReplace(const QString &placeholder, const QString &replacement, QStringList &lines, ReplacementCase letters)
{
    if (placeholder.isEmpty())
        return;
    const QString inserted = letters == ReplacementCase::Upper ? upperAsciiLetters(replacement) : replacement;
    for (QString &line : lines) {
        qsizetype from = 0;
        qsizetype at;
        while ((at = line.indexOf(placeholder, from, Qt::CaseSensitive)) >= 0) {
            line.replace(at, placeholder.size(), inserted);
            from = at + inserted.size();
        }
    }
}
