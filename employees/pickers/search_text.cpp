#include "employees/pickers/search_text.h"

#include "platform/base/cp1252.h"
#include "platform/base/dialogs.h"

#include <QLineEdit>

namespace SearchText {

QString containsPattern(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('%'), QLatin1String("\\%"));
    s.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + s + QLatin1Char('%');
}

namespace {

// One character (a surrogate pair counts as one) at `i`, and whether the code page keeps it.
QString characterAt(const QString &text, qsizetype i)
{
    return text.mid(i, text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1);
}

bool storable(const QString &ch)
{
    return Cp1252::decode(Cp1252::encode(ch)) == ch;
}

} // namespace

QString firstUnstorable(const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        const QString ch = characterAt(text, i);
        if (!storable(ch))
            return ch;
        i += ch.size();
    }
    return QString();
}

bool accept(QLineEdit *edit, QWidget *parent)
{
    const QString text = edit->text();
    const QString bad = firstUnstorable(text);
    if (bad.isEmpty())
        return true;
    QString kept;
    for (qsizetype i = 0; i < text.size();) {
        const QString ch = characterAt(text, i);
        if (storable(ch))
            kept += ch;
        i += ch.size();
    }
    Dialogs::information(QStringLiteral("O caractere \"%1\" não pode ser usado na busca: a base de dados não o aceita.")
                             .arg(bad),
                         parent);
    edit->setText(kept);
    return false;
}

} // namespace SearchText
