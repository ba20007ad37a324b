/*
 * A line edit masked for an hour and minute, whose time() turns what is displayed into text and
 * whose value() gives a null string variant when nothing was typed.
 */
#include "widgets/time_edit.h"

TimeEdit::TimeEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setInputMask(qtMask());
    connect(this, &QLineEdit::textEdited, this, &TimeEdit::edited);
}

QString TimeEdit::qtMask()
{
    return QStringLiteral("09:99;_");
}

QString TimeEdit::time() const
{
    QString t = displayText();
    // Without the colon and blanks an untouched edit has nothing left; "00:00" keeps its zeros and
    // counts as a time.
    if (QString(t).remove(QLatin1Char(':')).remove(QLatin1Char('_')).trimmed().isEmpty())
        return {};
    // A blank left in the time reads as a zero (" 8:00" is "08:00").
    return t.replace(QLatin1Char('_'), QLatin1Char('0')).replace(QLatin1Char(' '), QLatin1Char('0'));
}

QVariant TimeEdit::value() const
{
    const QString t = time();
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

void TimeEdit::setValue(const QVariant &v)
{
    const QString t = v.isNull() ? QString() : v.toString().trimmed();
    if (t == time())
        return;
    if (t.isEmpty())
        clear();
    else
        setText(t);
}
