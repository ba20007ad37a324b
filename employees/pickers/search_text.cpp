#include "employees/pickers/search_text.h"

#include "platform/base/cp1252.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/text/like_pattern.h"
#include "platform/dataset/text/stored_text.h"

#include <QLineEdit>

namespace SearchText {

QString containsPattern(const QString &text)
{
    return LikePattern::containing(text);
}

bool accept(QLineEdit *edit, const QString &field, QWidget *parent)
{
    const QString text = edit->text();
    const DbError refused = StoredText::check(field, text);
    if (refused.ok())
        return true;
    // What is left of the text is searched, so the clerk sees the list go on with it.
    QString kept;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is one character.
        const QString ch = text.mid(i, text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1);
        if (StoredText::check(field, ch).ok())
            kept += ch;
        i += ch.size();
    }
    Dialogs::information(refused.message + QStringLiteral(" Ele foi retirado da busca."), parent);
    edit->setText(kept);
    return false;
}

} // namespace SearchText
