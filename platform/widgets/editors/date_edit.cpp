#include "platform/widgets/editors/date_edit.h"

#include "platform/widgets/checks/field_caption.h"
#include "platform/widgets/checks/refusal_on_leave.h"

#include <QFocusEvent>

DateEdit::DateEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setInputMask(qtMask());
    connect(this, &QLineEdit::textEdited, this, &DateEdit::edited);
}

QString DateEdit::qtMask()
{
    // In Qt '9' is a required digit and '0' an optional one: the reverse of the old toolkit.
    return QStringLiteral("00/00/9999;_");
}

bool DateEdit::isBlank() const
{
    // The shown text carries the mask's blank character where nothing was typed.
    const QString t = displayText();
    return t.isEmpty() || t.at(0) == QLatin1Char('_') || t.at(0) == QLatin1Char(' ');
}

QDate DateEdit::date() const
{
    if (isBlank())
        return {};
    const QString t = displayText();
    if (t.contains(QLatin1Char('_')))
        return {};
    return QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
}

bool DateEdit::isAcceptable() const
{
    return isBlank() || date().isValid();
}

QString DateEdit::refusal() const
{
    return isAcceptable() ? QString() : aboutField(this, QStringLiteral("\"%1\" não é uma data válida.").arg(displayText()));
}

QVariant DateEdit::value() const
{
    const QDate d = date();
    if (d.isValid())
        return d;
    if (!isBlank())
        return displayText();
    return QVariant(QMetaType(QMetaType::QDate));
}

void DateEdit::setDate(const QDate &d)
{
    // Moving through employees rewrites every field: leave an unchanged one alone.
    if (d.isValid()) {
        const QString t = d.toString(QStringLiteral("dd/MM/yyyy"));
        if (displayText() != t)
            setText(t);
    } else if (!isBlank()) {
        clear();
    }
}

void DateEdit::setValue(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        setDate({});
    else
        setDate(v.toDate());
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    warnRefusalOnLeave(this, event, m_warning, refusal());
}
