/*
 * Reads and writes a masked text together with its literals, and runs an optional check on it. The
 * check sees the same text that value() returns, and its reason reaches the user through
 * focusOutEvent when the field is left.
 */
#include "platform/widgets/editors/masked_edit.h"

#include "platform/widgets/checks/field_caption.h"
#include "platform/widgets/checks/refusal_on_leave.h"

#include <QFocusEvent>

MaskedEdit::MaskedEdit(const QString &qtMask, QWidget *parent)
    : QLineEdit(parent)
{
    setInputMask(qtMask + QStringLiteral(";_"));
    connect(this, &QLineEdit::textEdited, this, &MaskedEdit::edited);
}

QVariant MaskedEdit::value() const
{
    // The displayed text keeps a '_' for each blank place, which text() would drop; 123 typed in
    // "000.000.000-00" shows as "123.___.___-__" and is returned with spaces for the underscores.
    QString shown = displayText();
    bool typed = false;
    for (QChar c : shown)
        if (c.isLetterOrNumber())
            typed = true;
    if (!typed)
        return QVariant(QMetaType(QMetaType::QString));
    return shown.replace(QLatin1Char('_'), QLatin1Char(' '));
}

void MaskedEdit::setValue(const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty()) {
        // Text is rewritten only when it differs, since clear() and setText() also move the
        // cursor.
        if (!value().isNull())
            clear();
    } else if (value().toString() != v.toString()) {
        setText(v.toString());
    }
}

void MaskedEdit::setCheck(std::function<QString(const QString &)> check)
{
    m_check = std::move(check);
}

QString MaskedEdit::refusal() const
{
    const QVariant v = value();
    // Named by its caption: the refusal is also the reason a post of the row is refused, read when
    // the focus may be elsewhere.
    return m_check && !v.isNull() ? aboutField(this, m_check(v.toString())) : QString();
}

void MaskedEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    warnRefusalOnLeave(this, event, m_warning, refusal());
}
