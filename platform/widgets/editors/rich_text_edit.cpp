#include "platform/widgets/editors/rich_text_edit.h"

RichTextEdit::RichTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (m_setting)
            return;
        m_changed = true;
        emit edited();
    });
}

QVariant RichTextEdit::value() const
{
    // Shown and not edited: the value as it came, so passing through the memo changes nothing
    // (Qt writes the same document back as different HTML).
    if (!m_changed)
        return m_shown.isEmpty() ? QVariant() : QVariant(m_shown);
    if (document()->isEmpty())
        return QVariant();
    return toHtml();
}

void RichTextEdit::setValue(const QVariant &v)
{
    const QString text = v.isNull() ? QString() : v.toString();
    m_shown = text;
    m_changed = false;
    m_setting = true;
    if (Qt::mightBeRichText(text))
        setHtml(text);
    else
        setPlainText(text);
    m_setting = false;
}
